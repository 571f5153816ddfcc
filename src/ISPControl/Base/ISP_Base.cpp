/*
 * Holds a module's named parameters and steers its requests to handlers. LoadParamList fills the
 * records from a configuration file or the embedded description; GetValue copies a value out,
 * while SetValue checks a new value on a copy and leaves the storing to the derived class.
 * Dispatch finds the route for the module's type and the process type, and RunImage stands between
 * an image route and its handler to swap in temporary buffers where the caller's overlap or are
 * misaligned in a way the route cannot serve.
 */
#include "src/ISPControl/Base/ISP_Base.h"

#include <algorithm>
#include <cstring>

#include "algo/runtime/plane.h"
#include "src/ISPControl/Base/ImageRequest.h"
#include "src/Tools/Buffer.h"
#include "src/Tools/ISPType.h"
#include "src/Tools/InnerTool.h"
#include "src/Tools/PixelFormat.h"
#include "src/XmlParse/XmlParse.h"

namespace zrisp {
namespace {

constexpr LogSource kLog("..\\src\\ISPControl\\Base\\ISP_Base");

ZR_ISP_STATUS ReadDescription(const char* path, XmlParse& description) {
  if (!path) {
    const ZR_ISP_STATUS status = description.InitFromResource(kDescriptionResource);
    kLog.Success("UpdateParamList InitFromResource nRet[%x]", status);
    return status;
  }
  const ZR_ISP_STATUS status = description.Init(path);
  kLog.Success("UpdateParamList Init from file strPath[%s], nRet[%x]", path, status);
  return status;
}

ZR_ISP_STATUS AssignValue(ParamRecord& record, const void* value, uint32_t size) {
  if (record.enType == ParamType::kString) {
    // The text ends within the caller's block and within the record; nothing past either is read.
    auto& text = record.value.string.CurValue;
    const size_t limit = std::min<size_t>(size, sizeof text);
    // No terminator within the limit means refusal. With a size of 4, "abc" and its zero byte
    // pass, as strnlen gives 3, but four letters give 4 and are refused; a size of 0 is refused
    // too.
    if (strnlen(static_cast<const char*>(value), limit) == limit) return ZR_ISP_E_PARAMETER;
    std::strncpy(text, static_cast<const char*>(value), sizeof text - 1);
    return ZR_ISP_OK;
  }
  // A number is the first word of its block; an array comes as the whole block.
  const bool number = record.HoldsInteger() || record.enType == ParamType::kFloat;
  const uint32_t needed = number ? sizeof(int32_t) : GetValueSize(record.enType);
  if (size < needed) return ZR_ISP_E_PARAMETER;
  std::memcpy(&record.value, value, needed);
  return ZR_ISP_OK;
}

}  // namespace

void LogStoredValue(const LogSource& log, const SetValueTexts& texts, const ParamRecord& record) {
  const auto write = [&](const auto& text, auto value) {
    log.Info(texts.verbosity, text, record.szName, value, ZR_ISP_OK);
  };
  switch (record.enType) {
    case ParamType::kFloat: return write(texts.real, record.value.real.CurValue);
    case ParamType::kString: return write(texts.string, record.value.string.CurValue);
    case ParamType::kIntegerArray: return write(texts.integers, record.value.integers.Length);
    case ParamType::kFloatArray: return write(texts.reals, record.value.reals.Length);
    default: return write(texts.integer, record.value.integer.CurValue);
  }
}

ZR_ISP_STATUS CISP_Base::GetValue(const char* strKey, void* pstValue, uint32_t nValueSize) {
  const ParamRecord* record = HasKeyAndValue(strKey, pstValue) ? FindRecord(strKey) : nullptr;
  if (!record) return ZR_ISP_E_PARAMETER;
  const uint32_t size = GetValueSize(record->enType);
  // A block that is too small gets a code of its own, distinct from that of an unknown name, and
  // nothing is copied into it.
  if (nValueSize < size) return ZR_ISP_E_BUFFER_SIZE;
  std::memcpy(pstValue, &record->value, size);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Base::SetValue(const char* strKey, const void* pstValue, uint32_t nValueSize) {
  const ParamRecord* record = HasKeyAndValue(strKey, pstValue) ? FindRecord(strKey) : nullptr;
  if (!record) return ZR_ISP_E_PARAMETER;
  if (record->IsNamed(kVersionName)) return ZR_ISP_E_NOT_SUPPORTED;
  ParamRecord updated = *record;
  if (const ZR_ISP_STATUS status = AssignValue(updated, pstValue, nValueSize)) return status;
  // FindRecord gives a const pointer; its distance from the start of records_ yields the same
  // record for writing.
  return StoreValue(records_[record - records_.data()], updated);
}

ZR_ISP_STATUS CISP_Base::GetNeedSize(uint32_t enPixelType, uint32_t nWidth, uint32_t nHeight,
                                     uint64_t* pNeedSize) {
  if (pNeedSize) *pNeedSize = GetImageBytes(nWidth, nHeight, GetBitsPerPixel(enPixelType));
  return ZR_ISP_OK;
}

ZR_ISP_STATUS CISP_Base::LoadParamList(const char* pcConfigFile) {
  const bool embedded = !pcConfigFile || !*pcConfigFile;
  // LoadModuleFile resolves names against this folder, so it is set even when the embedded
  // description is used.
  configDir_ = embedded ? kTuningFolder : GetDirectory(pcConfigFile);
  if (configDir_.empty()) return ZR_ISP_E_FILE_NOT_FOUND;
  return UpdateParamList(embedded ? nullptr : pcConfigFile);
}

// Reads the records from a configuration file or, without a path, from the embedded description.
ZR_ISP_STATUS CISP_Base::UpdateParamList(const char* path) {
  XmlParse description;
  if (const ZR_ISP_STATUS status = ReadDescription(path, description)) return status;
  const char* category = GetISPTypeName(enISPType_);
  if (!category) return ZR_ISP_E_NOT_SUPPORTED;
  NameList list;
  if (const ZR_ISP_STATUS status = description.GetNameList(category, &list)) return status;
  if (list.total > list.count) {
    kLog.Error("%s: %u features, the first %u read", category, list.total, list.count);
  }

  // The old records are dropped only once the name list has been read. Pointers that FindRecord
  // gave out earlier are invalid from here on.
  records_.clear();
  records_.reserve(list.count);
  for (const char* name : std::span(list.names, list.count)) {
    ParamRecord record{};
    if (const ZR_ISP_STATUS status = description.GetValueFromXml(category, name, &record)) {
      return status;
    }
    // The version comes from the module's code, whatever the description says, and SetValue
    // refuses to change it.
    if (record.IsNamed(kVersionName)) record.value.integer.CurValue = GetVersion();
    // For a repeated name the first record stays and later ones are dropped.
    if (!FindRecord(name)) records_.push_back(record);
  }
  return ZR_ISP_OK;
}

const ParamRecord* CISP_Base::FindRecord(std::string_view name) const {
  for (const ParamRecord& record : records_) {
    if (record.IsNamed(name)) return &record;
  }
  return nullptr;
}

const ParamRecord* CISP_Base::FindUnkeyed(std::string_view name) const {
  const ParamRecord* record = FindRecord(name);
  return record && record->nAlgorithmIndex == 0 ? record : nullptr;
}

const Route* CISP_Base::FindRoute(std::span<const Route> routes, uint32_t enPrcType) const {
  for (const Route& route : routes) {
    if (route.enISPType == enISPType_ && route.enPrcType == enPrcType) return &route;
  }
  return nullptr;
}

ZR_ISP_STATUS CISP_Base::Dispatch(std::span<const Route> routes, uint32_t enPrcType, void* pstParam,
                                  uint32_t nParamSize) {
  const Route* route = FindRoute(routes, enPrcType);
  if (!route) return ZR_ISP_E_NOT_SUPPORTED;
  // A missing or short block also goes straight to the route's wrapper, which refuses it with
  // ZR_ISP_E_PARAMETER before the handler runs.
  if (!route->image || !pstParam || nParamSize < sizeof(ImageProcParam)) {
    return route->run(*this, pstParam, nParamSize);
  }
  return RunImage(*route, *static_cast<ImageProcParam*>(pstParam));
}

// A request that the handler will refuse for its buffers is left to it, so that it keeps its code.
ZR_ISP_STATUS CISP_Base::RunImage(const Route& route, ImageProcParam& param) {
  const uint64_t sourceBytes = SourceSize(param);
  uint64_t resultBytes = 0;
  // Both sizes must be known and covered by the caller's buffers before anything is compared or
  // copied, as the copies below read sourceBytes and resultBytes in full.
  const bool whole =
      HasBuffers(param) && sourceBytes != 0 && param.nSrcBufLen >= sourceBytes &&
      GetNeedSize(param.enSrcPixelType, param.nWidth, param.nHeight, &resultBytes) == ZR_ISP_OK &&
      param.nDstBufSize >= resultBytes;
  if (!whole) return route.run(*this, &param, sizeof param);

  // No request of 8-bit samples has a deeper result, so the source's depth decides for both.
  const bool words = HasSampleWords(param.enSrcPixelType);
  const bool served = route.served == Overlaps::kAny ||
                      (route.served == Overlaps::kSameStart && param.pSrcBuf == param.pDstBuf);
  // With kSameStart, a destination that begins 100 bytes into the source forces a copy, while one
  // at the very same address does not. For 16-bit samples processed in place at an odd address,
  // both flags become true and the handler works on two separate buffers.
  const bool copySource =
      (!served && zrq::Overlap(param.pSrcBuf, sourceBytes, param.pDstBuf, resultBytes)) ||
      (words && !IsAlignedFor<uint16_t>(param.pSrcBuf));
  const bool moveResult = words && !IsAlignedFor<uint16_t>(param.pDstBuf);
  if (!copySource && !moveResult) return route.run(*this, &param, sizeof param);

  Buffer source, result;
  // Failing here leaves the caller's block and buffers untouched, as the handler has not run.
  if ((copySource && !source.Reserve(sourceBytes)) ||
      (moveResult && !result.Reserve(resultBytes))) {
    kLog.Error("Malloc buffers apart failed, NeedLen[%d]",
               SaturateSize(copySource * sourceBytes + moveResult * resultBytes));
    return ZR_ISP_E_RESOURCE;
  }
  // The caller's block never holds an address of these. The result is copied back whatever the
  // handler answers, so the destination holds what the handler would have left in it.
  ImageProcParam apart = param;
  if (copySource) apart.pSrcBuf = std::memcpy(source.data(), param.pSrcBuf, sourceBytes);
  if (moveResult) {
    // The room starts with the destination's own bytes, so those the handler does not write come
    // back unchanged.
    apart.pDstBuf = std::memcpy(result.data(), param.pDstBuf, resultBytes);
    // The cast loses nothing, since resultBytes was found to be at most the 32-bit nDstBufSize.
    apart.nDstBufSize = static_cast<uint32_t>(resultBytes);
  }
  const ZR_ISP_STATUS status = route.run(*this, &apart, sizeof apart);
  if (moveResult) std::memcpy(param.pDstBuf, result.data(), resultBytes);
  // The pointers and the buffer size go back to the caller's values first, so that the assignment
  // below passes on only what else the handler wrote into the block.
  apart.pSrcBuf = param.pSrcBuf;
  apart.pDstBuf = param.pDstBuf;
  apart.nDstBufSize = param.nDstBufSize;
  param = apart;
  return status;
}

}  // namespace zrisp
