/*
 * Keeps the tests' files in one temporary folder and builds configurations out of the library's
 * own embedded description. The first call of SystemRoot makes the folder and sets the variable
 * that names it; writing files and taking the log go through that call, so they cannot come before
 * it. Configuration edits a parsed copy of the description and returns it as text, which
 * WriteConfiguration stores.
 */
#include "tests/support/files.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "src/XmlParse/XmlParse.h"

namespace zrisp::test {
namespace {

// Looks at direct children only and compares the Name attribute, whatever the tag. A name that is
// missing throws, so a misspelt one cannot leave a configuration silently unchanged.
tinyxml2::XMLElement& ChildNamed(tinyxml2::XMLElement& parent, const char* name) {
  for (auto* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (child->Attribute("Name", name)) return *child;
  }
  throw std::invalid_argument(std::string("the description has no ") + name);
}

}  // namespace

const std::string& SystemRoot() {
  static const struct Folder {
    Folder() {
      // Replaces the X's in place, so the variable can be set only afterwards. The members below
      // are initialized before this body runs.
      if (!mkdtemp(path.data())) throw std::runtime_error("no temporary folder");
      setenv("ZRISP_SYSTEM_ROOT", path.c_str(), 1);
    }
    ~Folder() {
      // A forked child that exits normally runs this destructor too, but its process id differs
      // from the stored one.
      if (getpid() == owner) std::filesystem::remove_all(path);
    }

    std::string path = std::filesystem::temp_directory_path() / "zrisp-test-XXXXXX";
    pid_t owner = getpid();  // A test's child process leaves the folder alone.
  } kRoot;
  return kRoot.path;
}

std::string WriteFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = SystemRoot() + '/' + name;
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // its path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string Configuration(const std::vector<const char*>& stages,
                          const std::vector<Override>& overrides) {
  const std::string_view description = LoadXmlResource(kDescriptionResource);
  tinyxml2::XMLDocument document;
  document.Parse(description.data(), description.size());
  tinyxml2::XMLElement& root = *document.RootElement();

  for (const char* stage : stages) {
    // Each stage is appended, so the order of the list is the order in the pipeline.
    ChildNamed(root, "Pipeline").InsertNewChildElement("pFeature")->SetText(stage);
  }
  for (const Override& change : overrides) {
    tinyxml2::XMLElement& feature = ChildNamed(ChildNamed(root, change.category), change.feature);
    // An element that exists gets the new text; one that the description lacks is added, so that
    // no override is lost.
    tinyxml2::XMLElement* element = feature.FirstChildElement(change.element);
    if (!element) element = feature.InsertNewChildElement(change.element);
    element->SetText(change.text.c_str());
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  return printer.CStr();
}

std::string WriteConfiguration(const std::vector<const char*>& stages,
                               const std::vector<Override>& overrides) {
  return WriteFile("ZrISPConfig.xml", Configuration(stages, overrides));
}

std::string TakeLog() {
  const std::string path = SystemRoot() + "/Temp/ZrISPLog/ISPCtrl_00.log";
  std::string text = ReadFile(path);
  // Removing the file is what limits the next call to newer entries. If there is none, this does
  // nothing.
  std::filesystem::remove(path);
  return text;
}

}  // namespace zrisp::test
