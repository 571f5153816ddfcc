// Files for tests: parameter files, configuration files and the log. All lie in one temporary
// folder, which the library sees as the Windows directory.

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrisp::test {

// The first call makes the folder, and the end of the program removes it.
const std::string& SystemRoot();

// Writes a file below the system root, with its folders, and returns its full path.
std::string WriteFile(const std::string& name, std::string_view bytes);

template <class T>
std::string WriteFile(const std::string& name, const std::vector<T>& values) {
  return WriteFile(name, {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)});
}

// Empty if there is no such file.
std::string ReadFile(const std::string& path);

// Gives one element of one feature a text.
struct Override {
  const char* category;
  const char* feature;
  std::string text;
  const char* element = "CurValue";
};

// The text of a configuration file with these stages and the embedded description's parameters.
std::string Configuration(const std::vector<const char*>& stages,
                          const std::vector<Override>& overrides = {});

// The same as a file; returns its path.
std::string WriteConfiguration(const std::vector<const char*>& stages,
                               const std::vector<Override>& overrides = {});

// What has been logged since the last call. It is complete once the last handle is destroyed.
std::string TakeLog();

}  // namespace zrisp::test
