// The library as a whole: every ISP type when memory or threads run out, on many threads, and for a
// long time.

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/handle.h"
#include "tests/support/heap.h"
#include "tests/support/tiers.h"
#include "tests/whole/client.h"

namespace zrisp::test {
namespace {

class WholeLibrary : public testing::Test {
 protected:
  // What one use of a handle gives.
  struct Outcome {
    ZR_ISP_STATUS creation = ZR_ISP_OK, threads = ZR_ISP_OK, work = ZR_ISP_OK;
    size_t digest = 0;
  };

  WholeLibrary() {
    Choices none;
    Client(ZR_ISP_TYPE_PIPELINE, none).WriteTuningFiles();
    types_.push_back(ZR_ISP_TYPE_PIPELINE);
  }

  Outcome Use(uint32_t ispType) const { return Use(ispType, configuration_); }
  Outcome Use(uint32_t ispType, const std::string& configuration) const {
    Choices none;
    Client client(ispType, none);
    Outcome outcome{client.Create(configuration.c_str())};
    if (outcome.creation != ZR_ISP_OK) return outcome;
    client.SwitchEverythingOn();
    outcome.threads = client.SetThreadNum(2);
    outcome.work = client.Work();
    outcome.digest = client.digest();
    EXPECT_EQ(client.Destroy(), ZR_ISP_OK);
    return outcome;
  }

  std::vector<uint32_t> types_{AllIspTypes().begin(), AllIspTypes().end()};
  const std::string configuration_ =
      WriteFile("Temp/Tunebay/ZrISPConfig.xml", Configuration({"LSC", "CFA", "Rotate"}));
};

TEST_F(WholeLibrary, EveryTypeWorksOnEveryTierWhateverItsMemoryHeld) {
  ForEachTier([&](zrq::Tier) {
    for (const uint32_t type : types_) {
      SCOPED_TRACE(testing::Message() << "ISP type " << std::hex << type);
      heap::SetRubbish(0x3C);
      const Outcome first = Use(type);
      EXPECT_EQ(first.creation, ZR_ISP_OK);
      EXPECT_EQ(first.work, ZR_ISP_OK);
      heap::SetRubbish(0xFF);
      EXPECT_EQ(Use(type).digest, first.digest);
    }
  });
}

TEST_F(WholeLibrary, EveryImageTypeRefusesMissingAndShortBuffers) {
  for (const uint32_t type : ImageIspTypes()) {
    SCOPED_TRACE(testing::Message() << "ISP type " << std::hex << type);
    const Handle handle(type, 32, 16);
    const Picture source = Picture::Noise(UsualPixelType(type), 32, 16);
    const Picture untouched = Picture::Noise(ZR_PIXEL_RGB8, 32, 16), room = untouched;
    const auto answerTo = [&](const auto& spoil) {
      ImageProcParam request = ImageRequest(source, room);
      spoil(request);
      return handle.Process(ZR_ISP_PRC_IMAGE, request);
    };
    EXPECT_EQ(answerTo([](auto& request) { request.pSrcBuf = nullptr; }), ZR_ISP_E_PARAMETER);
    EXPECT_EQ(answerTo([](auto& request) { request.pDstBuf = nullptr; }), ZR_ISP_E_PARAMETER);
    EXPECT_EQ(answerTo([](auto& request) { --request.nSrcBufLen; }), ZR_ISP_E_BUFFER_SIZE);
    EXPECT_EQ(answerTo([](auto& request) { request.nDstBufSize = 511; }), ZR_ISP_E_BUFFER_SIZE);
    EXPECT_TRUE(Same(room, untouched));
  }
}

TEST_F(WholeLibrary, AFailedAllocationIsAnErrorAndLeaksNothing) {
  for (const uint32_t type : types_) {
    // The first use also leaves what the process keeps for good, such as the handle's lock.
    const Outcome expected = Use(type);
    for (int successes = 0;; ++successes) {
      SCOPED_TRACE(testing::Message() << "allocation " << successes << " of " << std::hex << type);
      const size_t before = heap::LiveBytes();
      Outcome outcome;
      {
        const heap::Failure failure(successes);
        outcome = Use(type);
        if (!failure.HasHappened()) break;
      }
      ASSERT_EQ(heap::LiveBytes(), before);
      // Only the log can be done without.
      if (!outcome.creation && outcome.threads == expected.threads && !outcome.work) {
        ASSERT_EQ(outcome.digest, expected.digest);
      }
    }
  }
}

TEST_F(WholeLibrary, AWorkerThatCannotStartIsAResourceErrorAndLeavesNothing) {
  // Holds the logger's thread, so that every thread a use starts is a worker of its modules.
  const Handle logging(ZR_ISP_TYPE_LSC, 8, 8);
  std::vector<std::pair<uint32_t, std::string>> uses;
  for (const uint32_t type : types_) uses.emplace_back(type, configuration_);
  // The first stage's workers have started when the second's cannot.
  uses.emplace_back(ZR_ISP_TYPE_PIPELINE, WriteConfiguration({"CFA", "Sharpen"}));
  for (const auto& [type, configuration] : uses) {
    const Outcome expected = Use(type, configuration);
    ASSERT_EQ(expected.creation, ZR_ISP_OK);
    for (int successes = 0;; ++successes) {
      SCOPED_TRACE(testing::Message() << "thread " << successes << " of " << std::hex << type);
      const size_t bytes = heap::LiveBytes();
      const int threads = heap::UnjoinedThreads();
      Outcome outcome;
      {
        const heap::ThreadRefusal refusal(successes);
        outcome = Use(type, configuration);
        if (!refusal.HasHappened()) {
          EXPECT_EQ(outcome.digest, expected.digest);
          break;
        }
      }
      ASSERT_EQ(heap::LiveBytes(), bytes);
      ASSERT_EQ(heap::UnjoinedThreads(), threads);
      if (outcome.creation != ZR_ISP_OK) {
        EXPECT_EQ(outcome.creation, ZR_ISP_E_RESOURCE);
      } else {
        // The new count is refused, and the handle goes on with the one it had.
        EXPECT_EQ(outcome.threads, ZR_ISP_E_RESOURCE);
        EXPECT_EQ(outcome.work, expected.work);
        EXPECT_EQ(outcome.digest, expected.digest);
      }
    }
  }
}

TEST_F(WholeLibrary, EightThreadsUseEveryTypeAtOnce) {
  std::map<uint32_t, size_t> alone;
  for (const uint32_t type : types_) alone[type] = Use(type).digest;

  std::vector<std::jthread> threads;
  for (size_t thread = 0; thread < 8; ++thread) {
    threads.emplace_back([&, thread] {
      // Each type is met by two threads at a time.
      for (size_t i = 0; i < types_.size(); ++i) {
        const uint32_t type = types_[(i + thread / 2 * 8) % types_.size()];
        EXPECT_EQ(Use(type).digest, alone.at(type)) << std::hex << type;
      }
    });
  }
  threads.clear();
}

// Without the pages of files, which the system drops and fetches as it likes.
size_t ResidentBytes() {
  size_t mapped = 0, resident = 0, ofFiles = 0;
  std::ifstream("/proc/self/statm") >> mapped >> resident >> ofFiles;
  return (resident - ofFiles) * sysconf(_SC_PAGESIZE);
}

TEST_F(WholeLibrary, TenThousandFramesNeedNoMoreMemoryThanTheFirst) {
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);  // Or the system may round memory up at any time.
  const Handle pipeline(WriteConfiguration({"CFA", "ColorCorrectPipeLine", "Flip"},
                                           {{"CFA", "ThreadNum", "2"},
                                            {"ColorCorrectPipeLine", "ThreadNum", "2"},
                                            {"ColorCorrectPipeLine", "GammaType", "3"}}),
                        32, 16);
  const Picture raw = Picture::Noise(ZR_PIXEL_BAYER_RG8, 32, 16);
  Picture result(ZR_PIXEL_RGB8, 32, 16);
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) ASSERT_EQ(pipeline.Process(raw, result), ZR_ISP_OK);
  };
  // A sanitizer's own records take a while to reach their size.
  run(1000);
  const size_t resident = ResidentBytes();
  const uint64_t allocations = heap::Allocations();
  run(10000);
  EXPECT_EQ(heap::Allocations(), allocations);
  EXPECT_LT(ResidentBytes(), resident + (256 << 10));
}

}  // namespace
}  // namespace zrisp::test
