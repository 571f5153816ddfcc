/*
 * Drives handles through creation, processing and the setting of values, and compares the text
 * that reaches the log with what those calls should leave there. Many tests take the log once to
 * drop earlier lines, act, and take it again, so the order of these steps matters. Levels and
 * configurations are supplied as files, and a test that writes a level file removes it so that
 * later tests run without it. The last test uses no handle and works on the queue of lines
 * directly.
 */
#include <gmock/gmock.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log/log_queue.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"
#include "tests/support/handle.h"

namespace zrisp::test {
namespace {

using testing::HasSubstr;

// A single pixel is its own mirror image, so source and expected result are the same. The handle
// is a temporary, destroyed at the end of the statement, so one call logs a whole life.
void FlipOnce() {
  const Picture pixel(ZR_PIXEL_MONO8, 1, 1, {7});
  EXPECT_TRUE(Handle(ZR_ISP_TYPE_FLIP, 1, 1).Turns(pixel, pixel));
}

// The lines of a log that hold a text.
std::vector<std::string> LinesWith(const std::string& log, const std::string& text) {
  std::vector<std::string> lines;
  // Each line keeps its newline, and text after the last newline is left out.
  for (size_t start = 0, end; (end = log.find('\n', start)) != log.npos; start = end + 1) {
    std::string line = log.substr(start, end + 1 - start);
    if (line.find(text) != line.npos) lines.push_back(std::move(line));
  }
  return lines;
}

// A configuration of `stages` stages of one module, whose category holds `features` features: its
// own, then unused integers.
std::string ConfigurationOf(const char* module, size_t stages, int features) {
  tinyxml2::XMLDocument document;
  document.Parse(Configuration(std::vector(stages, module)).c_str());
  // The walk below has no other end than a match, so the configuration must have a category named
  // after the module.
  tinyxml2::XMLElement* category = document.RootElement()->FirstChildElement();
  while (!category->Attribute("Name", module)) category = category->NextSiblingElement();
  int count = 0;
  for (auto* child = category->FirstChildElement(); child; child = child->NextSiblingElement()) {
    ++count;
  }
  // Existing features count towards the total: with 5 of its own and 40 asked for, a category
  // gains Unused5 to Unused39. With 0 asked for, nothing is added.
  for (; count < features; ++count) {
    tinyxml2::XMLElement* feature = category->InsertNewChildElement("Integer");
    feature->SetAttribute("Name", ("Unused" + std::to_string(count)).c_str());
    for (const char* element : {"DefaultValue", "MinValue", "MaxValue", "CurValue"}) {
      feature->InsertNewChildElement(element)->SetText(0);
    }
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  return printer.CStr();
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
  // The part of the identifier before the semicolon names this folder. No folder is written for
  // the camera 123 itself, yet creation must succeed and be logged.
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
    // Both sides are truth values, so the line must be present at level 2 and absent at 1 and 4.
    EXPECT_EQ(testing::Value(TakeLog(), HasSubstr("Process success")), level == 2) << level;
    std::filesystem::remove(ini);
  }
}

// What a caller or a file supplies cannot start a line of its own; the log stays one line a call.
TEST(Log, EscapesTheControlCharactersOfACallersText) {
  const std::string ini = WriteFile("Temp/ZrISPLog/LogServer.ini", "[Level]\r\nLogDebugLevel=3");
  TakeLog();
  EXPECT_EQ(Handle(0x30000, 4, 5, "cam\nFORGED").status(), ZR_ISP_E_NOT_SUPPORTED);
  // The part after the semicolon is what appears as DevID, so this reaches another field than the
  // call above.
  EXPECT_NE(Handle("Nobody;cam\r\x01\x7F\t", 4, 4).status(), ZR_ISP_OK);
  EXPECT_EQ(Handle(ZR_ISP_TYPE_DDS, 4, 4).SetText("NoiseCurve", "a\nb\x1B.bin"), ZR_ISP_OK);
  std::filesystem::remove(ini);

  std::string log = TakeLog();
  EXPECT_THAT(log, HasSubstr("strCameraID[cam\\nFORGED]"));
  EXPECT_THAT(log, HasSubstr("DevID:cam\\r\\x01\\x7F\\t  "));
  EXPECT_THAT(log, HasSubstr("[a\\nb\\x1B.bin]"));
  // Each line's own ending holds control characters, so the endings are removed first. Any that
  // remain must have come from the supplied text.
  for (size_t end = log.find("Solution:\r\n"); end != log.npos; end = log.find("Solution:\r\n")) {
    log.erase(end, std::strlen("Solution:\r\n"));
  }
  // The unsigned parameter keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and
  // counting as control characters.
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
  EXPECT_EQ(std::count_if(log.begin(), log.end(), control), 0) << log;
}

// A line that reaches its length limit ends before a character or an escape that it cannot hold
// whole, at every place that the cut may fall.
TEST(Log, CutsALongLineBetweenCharacters) {
  // The pieces are characters of two, three and four bytes, then control bytes that grow from one
  // byte to an escape of four or two.
  const struct {
    std::string supplied, logged;
  } kPieces[] = {{"\u00E9", "\u00E9"},
                 {"\u20AC", "\u20AC"},
                 {"\U0001F600", "\U0001F600"},
                 {"\x01", "\\x01"},
                 {"\t", "\\t"}};
  for (const auto& [supplied, logged] : kPieces) {
    // No logged piece is longer than four bytes, so moving the start by 0 to 3 puts the cut at
    // each offset within it.
    for (size_t shift = 0; shift < 4; ++shift) {
      std::string id(shift, 'a');
      while (id.size() < LogSlot::kSize) id += supplied;
      TakeLog();
      EXPECT_EQ(Handle(0x30000, 4, 5, id.c_str()).status(), ZR_ISP_E_NOT_SUPPORTED);
      const std::vector<std::string> lines = LinesWith(TakeLog(), "strCameraID[");
      ASSERT_EQ(lines.size(), 1u);
      const std::string& line = lines[0];
      // One more piece would not have fitted, so nothing was cut too early. For a piece of four
      // bytes the line may fall at most three short of the limit.
      EXPECT_GT(line.size() + logged.size(), LogSlot::kSize - 1) << line;
      EXPECT_LE(line.size(), LogSlot::kSize - 1) << line;

      constexpr std::string_view kEnding = "     Solution:\r\n";
      ASSERT_TRUE(line.ends_with(kEnding)) << line;
      const size_t start = line.find("strCameraID[") + std::strlen("strCameraID[") + shift;
      // What lies between the leading letters and the ending must consist of whole pieces.
      // Stripping them leaves nothing, while half a character or escape would remain and fail the
      // check.
      std::string text = line.substr(start, line.size() - kEnding.size() - start);
      for (; text.starts_with(logged); text.erase(0, logged.size())) {
      }
      EXPECT_EQ(text, "") << line;
    }
  }
}

// What a configuration holds beyond 32 names or 32 features is not used, and the log says so once
// for each reading of the file: each stage reads its category.
TEST(Log, TellsOfWhatAConfigurationHoldsBeyond32) {
  // Exactly 32 is within the limit and logs nothing. Forty names give one line, as the list is
  // read once, but two Gamma stages with 33 features give two.
  const struct {
    const char* module;
    size_t stages;
    int features;
    const char* line;
    size_t count;
  } kCases[] = {
      {"Flip", 32, 0, "", 0},
      {"Flip", 40, 0, "Description:Pipeline: 40 names, the first 32 kept     ", 1},
      {"Gamma", 1, 32, "", 0},
      {"Gamma", 1, 40, "Description:Gamma: 40 features, the first 32 read     ", 1},
      {"Gamma", 2, 33, "Description:Gamma: 33 features, the first 32 read     ", 2},
  };
  for (const auto& [module, stages, features, line, count] : kCases) {
    TakeLog();
    const std::string path = WriteFile("many.xml", ConfigurationOf(module, stages, features));
    EXPECT_EQ(Handle(path, 64, 64).status(), ZR_ISP_OK) << module << stages;
    // This text occurs in both messages, the one about names and the one about features.
    const std::vector<std::string> cuts = LinesWith(TakeLog(), ", the first 32 ");
    ASSERT_EQ(cuts.size(), count) << module << stages;
    for (const std::string& cut : cuts) {
      EXPECT_THAT(cut, testing::StartsWith("Error "));
      EXPECT_THAT(cut, HasSubstr(line));
    }
  }
}

TEST(Log, IsRotatedAtFiveMebibytes) {
  // The file is filled to 5,242,879 bytes, one short of five mebibytes, so the next line takes it
  // past the limit.
  WriteFile("Temp/ZrISPLog/ISPCtrl_00.log", std::string((5 << 20) - 1, '.'));
  FlipOnce();
  EXPECT_THAT(ReadFile(SystemRoot() + "/Temp/ZrISPLog/ISPCtrl_01.log"), HasSubstr("Init success"));
  EXPECT_LT(TakeLog().size(), 1000u);
}

TEST(Log, FallsBackToDriveDAndThenToNothing) {
  // /dev/null is not a directory, so no folder can be made below it and the usual place for the
  // log fails.
  const ScopedVariable root("ZRISP_SYSTEM_ROOT", "/dev/null");
  const ScopedVariable temporary("TMPDIR", SystemRoot());
  FlipOnce();
  const std::string drive = SystemRoot() + "/ZrISP-" + std::to_string(geteuid());
  EXPECT_THAT(ReadFile(drive + "/ZrISPLog/ISPCtrl_00.log"), HasSubstr("Init success"));

  // Now neither place can be used, and the flip must still succeed without a log.
  const ScopedVariable nowhere("TMPDIR", "/dev/null");
  FlipOnce();
}

TEST(Log, DropsLinesWhenItsQueueIsFull) {
  const auto queue = std::make_unique<LogQueue>();
  // The queue holds 60 lines, here "0" to "59". The next is refused, and popping "0" makes room
  // for "60". The front is then "1", so the refused line displaced nothing.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(queue->Push(1, std::to_string(i)));
  EXPECT_FALSE(queue->Push(1, "dropped"));
  queue->Pop();
  EXPECT_TRUE(queue->Push(1, "60"));
  EXPECT_EQ(queue->Front()->Line(), "1");
}

}  // namespace
}  // namespace zrisp::test
