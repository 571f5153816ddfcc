// What every module does alike: it holds named parameters, reads parameter files from its
// configuration folder, and routes a request to a handler. All calls arrive under the handle's
// lock, so a module needs none of its own.

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ZrISPControl.h"
#include "log/log.h"
#include "src/ISPControl/Base/LoadedFile.h"
#include "src/XmlParse/ParamRecord.h"

namespace zrisp {

class CISP_Base;

// The overlaps of an image request's destination with its source that its handler serves exactly.
// Dispatch sets every other overlap aside: it copies the source, and the handler reads the copy.
// Samples in 16-bit words that start at an odd address are set aside too, the source as a copy and
// the destination as room that is copied to it afterwards, so no handler reads or writes a sample
// where it lies. Copies are made only for such a request, so the others cost no memory.
enum class Overlaps {
  kAny,        // The handler sets the source aside itself, or refuses the request.
  kSameStart,  // A destination that starts at the source: every sample is read before its own
               // place is written, and nothing else is.
  kNone,
};

// One row of a module's routing table. Make it with RouteTo or RouteImage.
struct Route {
  uint32_t enISPType;
  uint32_t enPrcType;
  ZR_ISP_STATUS (*run)(CISP_Base& module, void* pstParam, uint32_t nParamSize);
  Overlaps served = Overlaps::kAny;  // Of an image request.
  bool image = false;                // Whether the block is an ImageProcParam.
};

template <auto Handler>
struct TypedHandler;

template <class Module, class Block, ZR_ISP_STATUS (Module::*Handler)(Block&)>
struct TypedHandler<Handler> {
  using BlockType = Block;

  static ZR_ISP_STATUS Run(CISP_Base& module, void* pstParam, uint32_t nParamSize) {
    if (!pstParam || nParamSize < sizeof(Block)) return ZR_ISP_E_PARAMETER;
    return (static_cast<Module&>(module).*Handler)(*static_cast<Block*>(pstParam));
  }
};

// Routes to `ZR_ISP_STATUS Module::Handler(Block&)`, which only ever sees a whole block.
template <auto Handler>
constexpr Route RouteTo(uint32_t enISPType, uint32_t enPrcType) {
  static_assert(!std::is_same_v<typename TypedHandler<Handler>::BlockType, ImageProcParam>,
                "An image request says which overlaps it serves: route it with RouteImage.");
  return {enISPType, enPrcType, &TypedHandler<Handler>::Run};
}

// Routes an image request, whose handler serves the overlaps `served`.
template <auto Handler>
constexpr Route RouteImage(uint32_t enISPType, Overlaps served) {
  return {enISPType, ZR_ISP_PRC_IMAGE, &TypedHandler<Handler>::Run, served, true};
}

// What a module writes to the log when a value has been stored. Each text is given the name, the
// value or an array's length, and the result.
struct SetValueTexts {
  Verbosity verbosity;
  LogFormat<const char*, int32_t, ZR_ISP_STATUS> integer;
  LogFormat<const char*, float, ZR_ISP_STATUS> real;
  LogFormat<const char*, const char*, ZR_ISP_STATUS> string;
  LogFormat<const char*, uint32_t, ZR_ISP_STATUS> integers;
  LogFormat<const char*, uint32_t, ZR_ISP_STATUS> reals;
};

void LogStoredValue(const LogSource& log, const SetValueTexts& texts, const ParamRecord& record);

class CISP_Base {
 public:
  explicit CISP_Base(uint32_t enISPType) : enISPType_(enISPType) {}
  virtual ~CISP_Base() = default;
  CISP_Base(const CISP_Base&) = delete;
  CISP_Base& operator=(const CISP_Base&) = delete;

  // Called once. Without a configuration file the parameters are the embedded description's.
  virtual ZR_ISP_STATUS Init(const InitInfo* pstInfo, const char* pcConfigFile) = 0;
  virtual ZR_ISP_STATUS GetValue(const char* strKey, void* pstValue, uint32_t nValueSize);
  // Checks the arguments and hands the new value to StoreValue. Ranges are the next request's job.
  virtual ZR_ISP_STATUS SetValue(const char* strKey, const void* pstValue, uint32_t nValueSize);
  virtual ZR_ISP_STATUS Process(uint32_t enPrcType, void* pstParam, uint32_t nParamSize) = 0;
  // Bytes of the result for such a source. Unless overridden, those of the source.
  virtual ZR_ISP_STATUS GetNeedSize(uint32_t enPixelType, uint32_t nWidth, uint32_t nHeight,
                                    uint64_t* pNeedSize);
  virtual uint32_t GetVersion() = 0;

 protected:
  // Lets `record` become `updated`, and does whatever follows from that.
  virtual ZR_ISP_STATUS StoreValue(ParamRecord& record, const ParamRecord& updated) = 0;

  // The first test of GetValue and SetValue, for modules that log its failure.
  static bool HasKeyAndValue(const char* strKey, const void* pstValue) {
    return strKey && *strKey && pstValue;
  }

  uint32_t ispType() const { return enISPType_; }

  ZR_ISP_STATUS LoadParamList(const char* pcConfigFile);
  std::span<const ParamRecord> records() const { return records_; }
  // Null if there is no such record.
  const ParamRecord* FindRecord(std::string_view name) const;
  // Likewise if it has an algorithm key, which makes it the library's and not the module's.
  const ParamRecord* FindUnkeyed(std::string_view name) const;
  // The current value of a record that may be missing.
  static int32_t IntegerOf(const ParamRecord* record, int32_t fallback = 0) {
    return record ? record->value.integer.CurValue : fallback;
  }
  static const char* TextOf(const ParamRecord* record) {
    return record ? record->value.string.CurValue : "";
  }

  // Loads a parameter file, whose name may be relative to the configuration folder.
  ZR_ISP_STATUS LoadModuleFile(const char* name, LoadedFile& file) const {
    return file.Load(name, configDir_.c_str());
  }

  // The route for this module's ISP type and the process type, or null.
  const Route* FindRoute(std::span<const Route> routes, uint32_t enPrcType) const;
  // Runs that route; without one the request is not supported.
  ZR_ISP_STATUS Dispatch(std::span<const Route> routes, uint32_t enPrcType, void* pstParam,
                         uint32_t nParamSize);

 private:
  // Runs an image route, with its buffers set aside where the route cannot serve them.
  ZR_ISP_STATUS RunImage(const Route& route, ImageProcParam& param);

  ZR_ISP_STATUS UpdateParamList(const char* path);

  const uint32_t enISPType_;
  std::vector<ParamRecord> records_;  // In the order of the description.
  std::string configDir_;
};

}  // namespace zrisp
