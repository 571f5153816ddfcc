// Reads parameter descriptions: the one compiled into the library, and configuration files, which
// have the same schema (docs/configuration.md).

#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ZrISPControl.h"
#include "src/XmlParse/ParamRecord.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace zrisp {

inline constexpr uint32_t kDescriptionResource = 123;

// The text of a compiled-in resource; empty for an unknown one. The build generates it from res/.
std::string_view LoadXmlResource(uint32_t id);

struct NameList {
  static constexpr uint32_t kCapacity = 32;

  uint32_t count;
  uint32_t total;  // Of the category, which may hold more than the list.
  char names[kCapacity][64];
};

class XmlParse {
 public:
  XmlParse();
  ~XmlParse();

  // Each replaces what was read before.
  ZR_ISP_STATUS Init(const char* path);
  ZR_ISP_STATUS InitFromResource(uint32_t id);

  // The first 32 names of a category, and how many it holds; none if there is no such category.
  ZR_ISP_STATUS GetNameList(const char* category, NameList* list) const;
  // Fills a zeroed record. Of two features with one name the later holds.
  ZR_ISP_STATUS GetValueFromXml(const char* category, const char* name, ParamRecord* record) const;

  static ParamType GetParamType(std::string_view elementName);
  static ZR_ISP_STATUS GetAlgorithmIndex(const tinyxml2::XMLElement& feature, uint32_t* key);

 private:
  ZR_ISP_STATUS Parse(std::string_view text);
  const tinyxml2::XMLElement* FirstEntryOf(const char* category) const;

  std::unique_ptr<tinyxml2::XMLDocument> document_;
};

}  // namespace zrisp
