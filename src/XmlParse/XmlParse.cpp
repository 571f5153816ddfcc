/*
 * An XML parameter description is turned into a ParamRecord for each value asked for. Init and
 * InitFromResource both end in Parse, which replaces the document that the queries then walk, from
 * the ISPParam root through a category to its entries. The element name of an entry chooses the
 * record's type, and the type chooses which child elements are read. FeatureReader remembers the
 * first failure while reading goes on, so the status is asked once at the end. A query before the
 * first load finds no document and fails.
 */
#include "src/XmlParse/XmlParse.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "log/log.h"
#include "os/file.h"
#include "os/system.h"
#include "src/Tools/InnerTool.h"

namespace zrisp {
namespace {

using tinyxml2::XMLElement;

constexpr char kLogSource[] = "..\\src\\XmlParse\\XmlParse";
constexpr LogSource kLog(kLogSource);

bool HasHexPrefix(std::string_view text) {
  return text.starts_with("0x") || text.starts_with("0X");
}

bool IsWord(std::string_view text, std::string_view lowerCaseWord) {
  // Setting bit 0x20 turns an ASCII capital into its small letter, 'T' 0x54 into 't' 0x74. The
  // second word must be lower case, and words of different lengths are unequal.
  return std::equal(text.begin(), text.end(), lowerCaseWord.begin(), lowerCaseWord.end(),
                    [](char a, char b) { return (a | 0x20) == b; });
}

// A text that is not a number reads as 0.
template <class Number>
Number ParseNumber(const char* text) {
  if constexpr (std::is_floating_point_v<Number>) {
    return os::ParseFloat(text);
  } else {
    // strtoll would skip these blanks itself, but the prefix test needs the first character. The
    // base is 10, not 0, so that "010" is ten and not octal eight. The 64-bit result is then cut
    // to the field: "0xFFFFFFFF" fills an unsigned key and gives -1 in an int32_t.
    text += std::strspn(text, " \t\r\n");
    return static_cast<Number>(std::strtoll(text, nullptr, HasHexPrefix(text) ? 16 : 10));
  }
}

bool CopyText(std::string_view text, std::span<char> field) {
  // The terminator needs a place too, so a field of 64 takes 63 characters. A text that is too
  // long leaves the field untouched.
  if (text.size() >= field.size()) return false;
  field[text.copy(field.data(), text.size())] = '\0';
  return true;
}

// Reads the child elements of a feature, all of which are required, and keeps the first failure.
class FeatureReader {
 public:
  explicit FeatureReader(const XMLElement& feature) : feature_(feature) {}

  ZR_ISP_STATUS status() const { return status_; }

  template <class Number>
  void Read(const char* name, Number& number) {
    number = ParseNumber<Number>(TextOf(feature_.FirstChildElement(name)));
  }

  void ReadBoolean(const char* name, int32_t& value) {
    const char* text = TextOf(feature_.FirstChildElement(name));
    const std::string_view word = text;
    // After the prefix, text[2] is at worst the terminator. The cast is needed because isxdigit
    // must not be given a negative char. A hexadecimal value is stored as it is, so 0x2 gives 2,
    // not 1.
    const bool hexadecimal = HasHexPrefix(word) && std::isxdigit(static_cast<uint8_t>(text[2]));
    if (hexadecimal || word == "0" || word == "1") {
      value = ParseNumber<int32_t>(text);
    } else {
      value = IsWord(word, "true");
      // A missing element arrives here as an empty word. Its ZR_ISP_E_RESOURCE is already noted,
      // and this second failure does not replace it.
      if (!value && !IsWord(word, "false")) Fail(ZR_ISP_E_PARAMETER);
    }
  }

  void ReadText(const char* name, std::span<char> field) {
    if (!CopyText(TextOf(feature_.FirstChildElement(name)), field)) Fail(ZR_ISP_E_PARAMETER);
  }

  // Reads the elements `name`, or their children `inner`, as far as they fit. Returns the count.
  template <class Number, size_t kCapacity>
  uint32_t ReadAll(const char* name, const char* inner, Number (&numbers)[kCapacity]) {
    uint32_t count = 0;
    // Elements beyond the capacity are passed over without a failure. One that lacks the inner
    // child still takes a place, as 0, and fails the reader.
    for (const XMLElement* element = feature_.FirstChildElement(name); element && count < kCapacity;
         element = element->NextSiblingElement(name)) {
      const XMLElement* holder = inner ? element->FirstChildElement(inner) : element;
      numbers[count++] = ParseNumber<Number>(TextOf(holder));
    }
    if (count == 0) Fail(ZR_ISP_E_RESOURCE);
    return count;
  }

  template <class Block>
  void ReadRange(Block& block) {
    Read("MinValue", block.MinValue);
    Read("MaxValue", block.MaxValue);
  }

  template <class Block>
  void ReadArray(Block& block) {
    Read("Length", block.Length);
    ReadAll("Value", nullptr, block.Values);
    ReadRange(block);
  }

 private:
  const char* TextOf(const XMLElement* element) {
    // GetText is also null for an element that holds no text, so an empty element counts as
    // missing. The empty string returned below lets the caller go on and read 0.
    const char* text = element ? element->GetText() : nullptr;
    if (!text) Fail(ZR_ISP_E_RESOURCE);
    return text ? text : "";
  }

  void Fail(ZR_ISP_STATUS status) {
    if (status_ == ZR_ISP_OK) status_ = status;
  }

  const XMLElement& feature_;
  ZR_ISP_STATUS status_ = ZR_ISP_OK;
};

ZR_ISP_STATUS ReadValue(const XMLElement& feature, ParamRecord& record) {
  FeatureReader reader(feature);
  auto& value = record.value;
  switch (record.enType) {
    case ParamType::kInteger:
      // A version needs no value elements; its value stays zeroed as the caller passed it in.
      if (record.IsNamed(kVersionName)) break;
      reader.Read("DefaultValue", value.integer.DefaultValue);
      reader.ReadRange(value.integer);
      reader.Read("CurValue", value.integer.CurValue);
      break;
    case ParamType::kBoolean:
      reader.ReadBoolean("DefaultValue", value.boolean.DefaultValue);
      reader.ReadBoolean("CurValue", value.boolean.CurValue);
      break;
    case ParamType::kFloat:
      reader.ReadRange(value.real);
      reader.Read("CurValue", value.real.CurValue);
      break;
    case ParamType::kEnumeration:
      reader.Read("DefaultValue", value.enumeration.DefaultValue);
      value.enumeration.EntryCount =
          reader.ReadAll("EnumEntry", "Value", value.enumeration.Entries);
      reader.Read("CurValue", value.enumeration.CurValue);
      break;
    case ParamType::kString: reader.ReadText("FileName", value.string.CurValue); break;
    case ParamType::kIntegerArray: reader.ReadArray(value.integers); break;
    case ParamType::kFloatArray: reader.ReadArray(value.reals); break;
    default: return ZR_ISP_E_RESOURCE;
  }
  return reader.status();
}

void LogValue(const ParamRecord& record) {
  const char* name = record.szName;
  const uint32_t key = record.nAlgorithmIndex;
  const auto& value = record.value;
  switch (record.enType) {
    case ParamType::kInteger:
      return kLog.Detail("GetValueFromXml Type:[Integer], Key[%s], Index[%x], Value[%d].", name,
                         key, value.integer.CurValue);
    case ParamType::kBoolean:
      return kLog.Detail("GetValueFromXml Type:[Bool], Key[%s], Index[%x], Value[%d].", name, key,
                         value.boolean.CurValue);
    case ParamType::kFloat:
      return kLog.Detail("GetValueFromXml Type:[Float], Key[%s], Index[%x], Value[%f].", name, key,
                         value.real.CurValue);
    case ParamType::kString:
      return kLog.Detail("GetValueFromXml Type:[String], Key[%s], Index[%x], Value[%s].", name, key,
                         value.string.CurValue);
    case ParamType::kEnumeration:
      return kLog.Detail("GetValueFromXml Type:[Enum], Key[%s], Index[%x], Value[%d].", name, key,
                         value.enumeration.CurValue);
    case ParamType::kIntegerArray:
      return kLog.Detail("GetValueFromXml Type:[IntArray], Key[%s], Index[%x], ArrayLen[%d].", name,
                         key, value.integers.Length);
    // The type here is kFloatArray: for kNone, ReadValue fails before anything is logged.
    default:
      return kLog.Detail("GetValueFromXml Type:[FloatArray], Key[%s], Index[%x], ArrayLen[%d].",
                         name, key, value.reals.Length);
  }
}

}  // namespace

// Defined here, where tinyxml2.h is included: the header merely declares XMLDocument, and
// unique_ptr needs the whole type to delete it.
XmlParse::XmlParse() = default;
XmlParse::~XmlParse() = default;

ZR_ISP_STATUS XmlParse::Init(const char* path) {
  if (!path || !*path) return ZR_ISP_E_PARAMETER;
  if (!CheckFileExists(kLogSource, path)) return ZR_ISP_E_FILE_NOT_FOUND;
  os::File file;
  if (!file.Open(path, os::File::Mode::kRead) || file.Size() > INT32_MAX) return ZR_ISP_E_PARAMETER;
  std::string text(file.Size(), '\0');
  return file.Read(text.data(), text.size()) ? Parse(text) : ZR_ISP_E_PARAMETER;
}

ZR_ISP_STATUS XmlParse::InitFromResource(uint32_t id) {
  if (id == 0) return ZR_ISP_E_PARAMETER;
  const std::string_view text = LoadXmlResource(id);
  return text.empty() ? ZR_ISP_E_RESOURCE : Parse(text);
}

ZR_ISP_STATUS XmlParse::Parse(std::string_view text) {
  // The old document goes even if the new text does not parse. tinyxml2 keeps its own copy of the
  // text, so the caller's buffer may end with the call.
  document_ = std::make_unique<tinyxml2::XMLDocument>();
  const bool parsed = document_->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
  return parsed ? ZR_ISP_OK : ZR_ISP_E_PARAMETER;
}

const XMLElement* XmlParse::FirstEntryOf(const char* category) const {
  const XMLElement* root = document_ ? document_->FirstChildElement("ISPParam") : nullptr;
  if (!root || !category) return nullptr;
  for (auto* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
    // Given a value, Attribute answers only if it matches. The first category of a name is taken,
    // and one without entries looks the same as none.
    if (child->Attribute("Name", category)) return child->FirstChildElement();
  }
  return nullptr;
}

ZR_ISP_STATUS XmlParse::GetNameList(const char* category, NameList* list) const {
  if (!document_) return ZR_ISP_E_NOT_CREATED;
  list->count = 0;
  list->total = 0;
  for (auto* entry = FirstEntryOf(category); entry; entry = entry->NextSiblingElement()) {
    // Counting goes on without storing: of 40 entries, count is 32 and total 40. Names past the
    // limit are not checked either.
    if (++list->total > NameList::kCapacity) continue;
    const char* name = entry->Attribute("Name") ? entry->Attribute("Name") : entry->GetText();
    if (!name || !*name) return ZR_ISP_E_RESOURCE;
    if (!CopyText(name, list->names[list->count])) return ZR_ISP_E_PARAMETER;
    ++list->count;
  }
  return ZR_ISP_OK;
}

ZR_ISP_STATUS XmlParse::GetValueFromXml(const char* category, const char* name,
                                        ParamRecord* record) const {
  if (!name || !record || !CopyText(name, record->szName)) return ZR_ISP_E_PARAMETER;
  const XMLElement* feature = nullptr;
  for (auto* entry = FirstEntryOf(category); entry; entry = entry->NextSiblingElement()) {
    if (entry->Attribute("Name", name)) feature = entry;
  }
  if (!feature) return ZR_ISP_E_RESOURCE;

  record->enType = GetParamType(feature->Name());
  // The condition takes a nonzero status as a failure, so it depends on ZR_ISP_OK being zero.
  if (const ZR_ISP_STATUS status = GetAlgorithmIndex(*feature, &record->nAlgorithmIndex)) {
    return status;
  }
  if (const ZR_ISP_STATUS status = ReadValue(*feature, *record)) return status;
  if (!record->IsNamed(kVersionName)) LogValue(*record);
  return ZR_ISP_OK;
}

ParamType XmlParse::GetParamType(std::string_view elementName) {
  // In the order of ParamType, from kInteger on.
  constexpr std::string_view kNames[] = {"Integer",     "Boolean",      "Float",     "String",
                                         "Enumeration", "IntegerArray", "FloatArray"};
  const auto* found = std::find(std::begin(kNames), std::end(kNames), elementName);
  // "Float" is at index 2 and becomes 3, kFloat; the 1 steps over kNone. Reordering one of the two
  // lists alone breaks the cast.
  return found == std::end(kNames) ? ParamType::kNone : static_cast<ParamType>(found - kNames + 1);
}

ZR_ISP_STATUS XmlParse::GetAlgorithmIndex(const XMLElement& feature, uint32_t* key) {
  if (!key) return ZR_ISP_E_PARAMETER;
  *key = 0;
  FeatureReader reader(feature);
  // The key is optional and stays 0 without its element. The reader takes a missing child for a
  // failure, so presence is tested first; an element that is there but empty still fails.
  if (feature.FirstChildElement("AlgorithmIndex")) reader.Read("AlgorithmIndex", *key);
  return reader.status();
}

}  // namespace zrisp
