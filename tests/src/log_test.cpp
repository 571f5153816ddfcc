#include <gmock/gmock.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "log/log_queue.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"
#include "tests/support/handle.h"

namespace zrisp::test {
namespace {

using testing::HasSubstr;

void FlipOnce() {
  const Picture pixel(ZR_PIXEL_MONO8, 1, 1, {7});
  EXPECT_TRUE(Handle(ZR_ISP_TYPE_FLIP, 1, 1).Turns(pixel, pixel));
}

TEST(Log, KeepsTheLineOfAnOnlyHandleThatFails) {
  TakeLog();
  EXPECT_EQ(Handle(0x30000, 4, 5).status(), ZR_ISP_E_NOT_SUPPORTED);
  const std::string log = TakeLog();
  EXPECT_THAT(
      log,
      testing::MatchesRegex(
          "Error   [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{4}  DevID:LocalConfig  "
          "Source-Line:ZrISPControl.dll\\(CISPManager-L[0-9]{4}\\)  ProcessName:control_test\\([0-9]+\\)     "
          "Description:Init failed, nRet\\[80000001\\] strCameraID\\[\\], enISPType\\[0x00030000\\], "
          "nWidth\\[4\\], nHeight\\[5\\]     Solution:\r\n"));
}

TEST(Log, GoesOnAfterACamerasOwnFolderHasFailed) {
  WriteFile("Temp/Tunebay/Family/ZrISPConfig.xml", Configuration({"Flip"}));
  TakeLog();
  EXPECT_EQ(Handle("Family;123", 4, 4).status(), ZR_ISP_OK);
  EXPECT_THAT(TakeLog(), HasSubstr("Init success strCameraID[Family;123]"));
}

TEST(Log, HasSuccessesFromLevel2) {
  for (const int level : {1, 2, 4}) {
    const std::string ini = WriteFile("Temp/ZrISPLog/LogServer.ini",
                                      "[Level]\r\nLogDebugLevel = " + std::to_string(level));
    TakeLog();
    FlipOnce();
    EXPECT_EQ(testing::Value(TakeLog(), HasSubstr("Process success")), level == 2) << level;
    std::filesystem::remove(ini);
  }
}

// What a caller or a file supplies cannot start a line of its own; the log stays one line a call.
TEST(Log, EscapesTheControlCharactersOfACallersText) {
  const std::string ini = WriteFile("Temp/ZrISPLog/LogServer.ini", "[Level]\r\nLogDebugLevel=3");
  TakeLog();
  EXPECT_EQ(Handle(0x30000, 4, 5, "cam\nFORGED").status(), ZR_ISP_E_NOT_SUPPORTED);
  EXPECT_NE(Handle("Nobody;cam\r\x01\x7F\t", 4, 4).status(), ZR_ISP_OK);
  EXPECT_EQ(Handle(ZR_ISP_TYPE_DDS, 4, 4).SetText("NoiseCurve", "a\nb\x1B.bin"), ZR_ISP_OK);
  std::filesystem::remove(ini);

  std::string log = TakeLog();
  EXPECT_THAT(log, HasSubstr("strCameraID[cam\\nFORGED]"));
  EXPECT_THAT(log, HasSubstr("DevID:cam\\r\\x01\\x7F\\t  "));
  EXPECT_THAT(log, HasSubstr("[a\\nb\\x1B.bin]"));
  for (size_t end = log.find("Solution:\r\n"); end != log.npos; end = log.find("Solution:\r\n")) {
    log.erase(end, std::strlen("Solution:\r\n"));
  }
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
  EXPECT_EQ(std::count_if(log.begin(), log.end(), control), 0) << log;
}

TEST(Log, IsRotatedAtFiveMebibytes) {
  WriteFile("Temp/ZrISPLog/ISPCtrl_00.log", std::string((5 << 20) - 1, '.'));
  FlipOnce();
  EXPECT_THAT(ReadFile(SystemRoot() + "/Temp/ZrISPLog/ISPCtrl_01.log"), HasSubstr("Init success"));
  EXPECT_LT(TakeLog().size(), 1000u);
}

TEST(Log, FallsBackToDriveDAndThenToNothing) {
  const ScopedVariable root("ZRISP_SYSTEM_ROOT", "/dev/null");
  const ScopedVariable temporary("TMPDIR", SystemRoot());
  FlipOnce();
  const std::string drive = SystemRoot() + "/ZrISP-" + std::to_string(geteuid());
  EXPECT_THAT(ReadFile(drive + "/ZrISPLog/ISPCtrl_00.log"), HasSubstr("Init success"));

  const ScopedVariable nowhere("TMPDIR", "/dev/null");
  FlipOnce();
}

TEST(Log, DropsLinesWhenItsQueueIsFull) {
  const auto queue = std::make_unique<LogQueue>();
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(queue->Push(1, std::to_string(i)));
  EXPECT_FALSE(queue->Push(1, "dropped"));
  queue->Pop();
  EXPECT_TRUE(queue->Push(1, "60"));
  EXPECT_EQ(queue->Front()->Line(), "1");
}

}  // namespace
}  // namespace zrisp::test
