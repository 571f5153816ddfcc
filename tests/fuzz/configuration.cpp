// Configuration files. A valid one is changed element by element and then byte by byte, and if a
// pipeline comes of it, that is given frames.

#include <tinyxml2.h>

#include <string>
#include <utility>
#include <vector>

#include "src/Tools/ISPType.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/files.h"
#include "tests/whole/client.h"

namespace zrisp::test {
namespace {

using tinyxml2::XMLElement;

// clang-format off
constexpr const char* kWords[] = {
    "Integer", "Boolean", "Float", "String", "Enumeration", "IntegerArray", "FloatArray",
    "AlgorithmIndex", "CurValue", "Value", "Length", "FileName", "EnumEntry", "pFeature",
    "ThreadNum", "Version", "ROIRect", "Method", "Scale", "DstPixelType", "Gain", "CCMat", "CLUT",
    "CFA", "Pipeline", "true", "0x", "CLUT.bin", "NoiseCurve.bin", "C:\\Windows\\..", "%n%s", ""};
// clang-format on

void Collect(XMLElement& element, std::vector<XMLElement*>& elements) {
  // Descriptions are left out, so no change is spent on them, but the walk still goes through
  // their children.
  if (std::string_view(element.Name()) != "Description") elements.push_back(&element);
  for (auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    Collect(*child, elements);
  }
}

// Collect puts the root first. It is dropped here because Change works through an element's parent
// and the document has to keep its root.
std::vector<XMLElement*> AllBelow(XMLElement& root) {
  std::vector<XMLElement*> elements;
  Collect(root, elements);
  elements.erase(elements.begin());
  return elements;
}

// Algorithm keys have the form 0x03LLKKKK.
uint32_t AnyKey(Choices& choices) {
  // Drawn in separate declarations, since the order of calls within one expression is not fixed
  // and the same input must give the same key. Library 2, group 1 and key 5 make 0x03020105.
  const uint32_t library = choices.Below(8), group = choices.Below(6), key = choices.Below(16);
  return 0x03000000 | library << 16 | group << 8 | key;
}

// Makes one change. Numbers 8 and 9 both fall to the default, so a new integer comes up more often
// than any other change.
void Change(XMLElement& element, Choices& choices) {
  const auto text = [&] {
    if (!choices.Unusual()) return std::string(choices.OneOf(kWords));
    // Lengths on both sides of 64 and of 1024, and one far beyond them.
    return std::string(choices.OneOf({63, 64, 1023, 1024, 5000}), 'x');
  };
  switch (choices.Below(10)) {
    case 0: return element.SetText(choices.AnyReal());
    case 1: return element.SetText(text().c_str());
    case 2: return element.SetName(text().c_str());
    case 3: return element.SetAttribute("Name", text().c_str());
    // This frees the element together with its children, so neither may be touched afterwards.
    case 4: return element.Parent()->DeleteChild(&element);
    case 5: element.Parent()->InsertEndChild(element.DeepClone(element.GetDocument())); return;
    case 6: return element.SetText(AnyKey(choices));
    case 7: return element.InsertNewChildElement("AlgorithmIndex")->SetText(AnyKey(choices));
    default: return element.SetText(choices.AnyInteger(element.IntText()));
  }
}

// Leaves only the categories of the stages, so that every change counts, and makes them quick.
void Trim(const std::vector<const char*>& stages, XMLElement& root) {
  // The next sibling is fetched before the category may be deleted.
  for (XMLElement* next = root.FirstChildElement(); next;) {
    XMLElement* category = std::exchange(next, next->NextSiblingElement());
    // Attribute returns null unless the value equals the name, so its result serves as a yes or
    // no.
    const auto isIts = [&](const char* name) { return category->Attribute("Name", name); };
    if (!isIts("Pipeline") && std::ranges::none_of(stages, isIts)) root.DeleteChild(category);
  }
  for (XMLElement* element : AllBelow(root)) {
    if (element->Attribute("Name", "ThreadNum")) {
      // Trim comes before the first change, when CurValue is still in its place.
      element->FirstChildElement("CurValue")->SetText(2);
    }
    // The other method takes seconds to fill its table.
    if (element->Attribute("Name", "Method") && !element->FirstChildElement("AlgorithmIndex")) {
      element->FirstChildElement("CurValue")->SetText(0);
    }
  }
}

// Elements are changed while the document is well formed, at most 11 times. Only the printed text
// is then resized and spoilt, so a run may test the reading of values, the parser, or both.
std::string AnyConfiguration(const std::vector<const char*>& stages, Choices& choices) {
  constexpr int kMostChanges = 12;
  tinyxml2::XMLDocument document;
  document.Parse(Configuration(stages).c_str());
  Trim(stages, *document.RootElement());
  for (int changes = choices.Below(kMostChanges); changes > 0; --changes) {
    // Collected again for every change, because the last one may have deleted elements that the
    // old list points to.
    const std::vector<XMLElement*> elements = AllBelow(*document.RootElement());
    if (!elements.empty()) Change(*elements[choices.Below(elements.size())], choices);
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  std::string text = printer.CStr();
  text.resize(choices.Length(text.size()));
  choices.Spoil({reinterpret_cast<uint8_t*>(text.data()), text.size()});
  return text;
}

}  // namespace

// The thread count is the file's, since a changed file may give that number another meaning.
size_t Fuzz(Choices& choices, int32_t /*threads*/) {
  const auto anyType = [&] { return ImageIspTypes()[choices.Below(ImageIspTypes().size())]; };
  const uint32_t first = anyType();
  // The first stage is kept apart, as the client is also told its type. Up to three more may
  // follow, and a type may come twice.
  std::vector<const char*> stages = {GetISPTypeName(first)};
  while (stages.size() < 4 && choices.Unusual()) stages.push_back(GetISPTypeName(anyType()));
  const std::string path = WriteFile("Temp/Tunebay/Config.xml", AnyConfiguration(stages, choices));

  Client client(ZR_ISP_TYPE_PIPELINE, choices, first);
  client.WriteTuningFiles();
  // A refused file is a valid outcome. Its status stands in for the digest, so both runs on an
  // input must be refused alike.
  if (const ZR_ISP_STATUS status = client.Create(path.c_str())) return status;
  client.Work();
  client.ChangeScene();
  client.Work();
  return client.digest();
}

}  // namespace zrisp::test
