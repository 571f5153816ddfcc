// Paths in Windows form, and reading parameter files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "os/file.h"
#include "src/ISPControl/Base/LoadedFile.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace zrisp::test {
namespace {

namespace fs = std::filesystem;

TEST(Paths, FindTheWindowsDirectory) {
  // Case and the kind of slash make no difference, neither in the drive nor in the folder's name.
  EXPECT_EQ(os::NativePath("c:/windows\\Temp"), SystemRoot() + "/Temp");
  // Sharing the first letters is not enough: the folder's name must end where "Windows" ends.
  EXPECT_EQ(os::NativePath("C:\\WindowsApps"), std::nullopt);
  // From here the root is unset, and the fallbacks are tried in turn: first the state folder,
  // then, with that emptied too, the one below the home folder.
  const ScopedVariable noRoot("ZRISP_SYSTEM_ROOT", "");
  const ScopedVariable state("XDG_STATE_HOME", "/state");
  EXPECT_EQ(os::NativePath("C:\\Windows\\a"), "/state/ZrISP/a");
  const ScopedVariable noState("XDG_STATE_HOME", "");
  const ScopedVariable home("HOME", "/home/me");
  EXPECT_EQ(os::NativePath("C:\\Windows"), "/home/me/.local/state/ZrISP");
}

TEST(Paths, KeepDriveDToTheUser) {
  const fs::path temporary = fs::path(WriteFile("drive/empty", "")).parent_path();
  const ScopedVariable variable("TMPDIR", temporary);
  const fs::path drive = temporary / ("ZrISP-" + std::to_string(geteuid()));
  EXPECT_EQ(os::NativePath("D:\\a"), drive / "a");
  // The first call has made the folder, open to its owner alone.
  EXPECT_EQ(fs::status(drive).permissions(), fs::perms::owner_all);

  // A link with the expected name is refused, even though it leads to an existing folder.
  fs::remove(drive);
  fs::create_directory_symlink(temporary, drive);
  EXPECT_EQ(os::NativePath("D:\\a"), std::nullopt);
}

TEST(ParameterFiles, ReplaceTheLoadedOneOnlyWhenReadWhole) {
  const char* folder = SystemRoot().c_str();
  fs::permissions(WriteFile("readonly.bin", "abc"), fs::perms::owner_read);
  // 4 GiB is one byte more than 32 bits can count. The file gets its size without its contents
  // being written.
  fs::resize_file(WriteFile("huge.bin", ""), uint64_t{1} << 32);
  // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((SystemRoot() + "/pipe").c_str(), 0600), 0);

  LoadedFile file;
  ASSERT_EQ(file.Load("readonly.bin", folder), ZR_ISP_OK);
  // After every failure the object must still hold the three bytes loaded first.
  for (const char* name : {"missing.bin", ".", "huge.bin", "pipe", "/dev/zero"}) {
    EXPECT_EQ(file.Load(name, folder), ZR_ISP_E_FILE_NOT_FOUND) << name;
    EXPECT_EQ(std::string(file.data(), file.data() + file.size()), "abc");
  }
  // The path is absolute, so the folder does not matter. An empty file counts as loaded, which is
  // why the size alone cannot tell.
  EXPECT_EQ(file.Load(WriteFile("empty.bin", "").c_str(), "elsewhere"), ZR_ISP_OK);
  EXPECT_TRUE(file.IsLoaded());
  EXPECT_EQ(file.size(), 0u);
}

}  // namespace
}  // namespace zrisp::test
