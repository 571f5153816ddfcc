// The life of handles, on one thread and on many.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/handle.h"
#include "tests/support/heap.h"

namespace zrisp::test {
namespace {

constexpr InitInfo kInfo{8, 8};

TEST(Handles, AreRefusedUnlessOpen) {
  void* stale = nullptr;
  ASSERT_EQ(ZR_ISP_CreateHandle(&stale, nullptr, ZR_ISP_TYPE_FLIP, &kInfo), ZR_ISP_OK);
  ASSERT_EQ(ZR_ISP_DestroyHandle(stale), ZR_ISP_OK);
  ImageProcParam block{};
  // Three kinds of bad handle: one that was open and has been destroyed, the address of ordinary
  // memory, and null.
  for (void* handle : {stale, static_cast<void*>(&block), static_cast<void*>(nullptr)}) {
    EXPECT_EQ(ZR_ISP_GetValue(handle, "Version", &block, sizeof block), ZR_ISP_E_HANDLE);
    EXPECT_EQ(ZR_ISP_SetValue(handle, "FlipType", &block, sizeof block), ZR_ISP_E_HANDLE);
    EXPECT_EQ(ZR_ISP_Process(handle, ZR_ISP_PRC_IMAGE, &block, sizeof block), ZR_ISP_E_HANDLE);
    EXPECT_EQ(ZR_ISP_DestroyHandle(handle), ZR_ISP_E_HANDLE);
  }
}

// The allocator tends to give a new manager the memory of the one just freed; its handle is new.
TEST(Handles, StayDestroyedWhateverIsCreatedAfterThem) {
  std::vector<void*> destroyed;
  void* open = nullptr;
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(ZR_ISP_CreateHandle(&open, nullptr, ZR_ISP_TYPE_FLIP, &kInfo), ZR_ISP_OK);
    // The search comes before the push, so a match would mean that a destroyed handle's value has
    // been given out again.
    EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), open), 0);
    destroyed.push_back(open);
    ASSERT_EQ(ZR_ISP_DestroyHandle(open), ZR_ISP_OK);
  }
  // With a handle open, perhaps in memory that an earlier one used, each old value must still be
  // refused, and the last check finds that none of those calls closed the open one.
  ASSERT_EQ(ZR_ISP_CreateHandle(&open, nullptr, ZR_ISP_TYPE_FLIP, &kInfo), ZR_ISP_OK);
  ParamValueInteger version{};
  EXPECT_EQ(ZR_ISP_GetValue(open, "Version", &version, sizeof version), ZR_ISP_OK);
  for (void* handle : destroyed) {
    EXPECT_EQ(ZR_ISP_GetValue(handle, "Version", &version, sizeof version), ZR_ISP_E_HANDLE);
    EXPECT_EQ(ZR_ISP_DestroyHandle(handle), ZR_ISP_E_HANDLE);
  }
  EXPECT_EQ(ZR_ISP_DestroyHandle(open), ZR_ISP_OK);
}

size_t CountThreads() {
  // The kernel keeps one entry here for each thread of the process, so the count includes the
  // test's own threads.
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return std::distance(begin(tasks), end(tasks));
}

// Workers inherit the affinity of the thread that creates them, and "ThreadNum" 0 counts only the
// processors it allows.
TEST(Handles, StartAWorkerForEachProcessorTheCallerMayUse) {
  // The narrowed affinity ends with this thread, so the other tests keep theirs. The temporary
  // jthread joins at the end of the statement, so the test cannot return before the checks have
  // run.
  std::jthread([] {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // Two processors must be fewer than the caller had, or a count that ignored the affinity could
    // give the same result.
    if (CPU_COUNT(&allowed) < 3) GTEST_SKIP() << "needs three processors";
    cpu_set_t two;
    CPU_ZERO(&two);
    // The loop needs no bound on cpu, since at least three processors are set in allowed.
    for (int cpu = 0; CPU_COUNT(&two) < 2; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &two);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);

    const Handle started(ZR_ISP_TYPE_FLIP, 8, 8);  // for the log's thread
    const size_t before = CountThreads();
    const Handle cfa(ZR_ISP_TYPE_CFA, 8, 8);
    ASSERT_EQ(cfa.Get<ParamValueInteger>("ThreadNum").CurValue, 0);
    const size_t withDefault = CountThreads();
    ASSERT_EQ(cfa.Set("ThreadNum", 2), ZR_ISP_OK);
    // Equal counts show that 0 started as many threads as an explicit 2. The next check rules out
    // that neither started one.
    EXPECT_EQ(withDefault, CountThreads());
    EXPECT_GT(withDefault, before);
  });
}

TEST(Handles, KeepTheirThreadCountWhenTheSystemRefusesANewOne) {
  const Handle cfa(ZR_ISP_TYPE_CFA, 8, 8);
  ASSERT_EQ(cfa.Set("ThreadNum", 3), ZR_ISP_OK);
  {
    // The refusal lives only in this block, so the same request for 5 can succeed at the end of
    // the test.
    const heap::ThreadRefusal refusal(1);
    EXPECT_EQ(cfa.Set("ThreadNum", 5), ZR_ISP_E_RESOURCE);
  }
  EXPECT_EQ(cfa.Get<ParamValueInteger>("ThreadNum").CurValue, 3);
  const Picture raw = Picture::Noise(ZR_PIXEL_BAYER_RG8, 8, 8);
  Picture result(ZR_PIXEL_RGB8, 8, 8);
  // Reading back 3 is not enough: a frame must still get through after the failed change.
  EXPECT_EQ(cfa.Process(raw, result), ZR_ISP_OK);
  EXPECT_EQ(cfa.Set("ThreadNum", 5), ZR_ISP_OK);
}

TEST(Handles, AreNotCreatedFromBadArguments) {
  void* handle = nullptr;
  // Each call has one fault: no place for the handle, no sizes, an unknown type, or a pipeline
  // without a configuration.
  EXPECT_EQ(ZR_ISP_CreateHandle(nullptr, "", ZR_ISP_TYPE_FLIP, &kInfo), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(ZR_ISP_CreateHandle(&handle, "", ZR_ISP_TYPE_FLIP, nullptr), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(ZR_ISP_CreateHandle(&handle, "", 0x20013, &kInfo), ZR_ISP_E_NOT_SUPPORTED);
  EXPECT_EQ(ZR_ISP_CreateHandle(&handle, nullptr, ZR_ISP_TYPE_PIPELINE, &kInfo),
            ZR_ISP_E_PARAMETER);
  // No failed call may leave a value in the caller's variable.
  EXPECT_EQ(handle, nullptr);
}

TEST(Handles, RefuseMissingAndShortBlocks) {
  const Handle handle(ZR_ISP_TYPE_FLIP, 8, 8);
  // The size passed is the true size of the block, 8 bytes less than the structure, so the call
  // has to refuse it by that size.
  const GuardedBytes tooShort(sizeof(ImageProcParam) - 8);
  EXPECT_EQ(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_IMAGE, nullptr, 88), ZR_ISP_E_PARAMETER);
  EXPECT_EQ(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_IMAGE, tooShort.data(), tooShort.size()),
            ZR_ISP_E_PARAMETER);
}

TEST(Handles, CanBeDestroyedWhileOtherThreadsUseThem) {
  const Picture source = Picture::Noise(ZR_PIXEL_MONO8, 8, 8);
  // It starts as null, so the first calls may be answered with the handle error.
  std::atomic<void*> shared = nullptr;
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      const Picture destination(ZR_PIXEL_MONO8, 8, 8);
      for (int round = 0; round < 100; ++round) {
        ImageProcParam request = ImageRequest(source, destination);
        const ZR_ISP_STATUS status =
            ZR_ISP_Process(shared, ZR_ISP_PRC_IMAGE, &request, sizeof request);
        // A new handle may have got the old one's address, and not be ready yet.
        EXPECT_TRUE(status == ZR_ISP_OK || status == ZR_ISP_E_HANDLE ||
                    status == ZR_ISP_E_NOT_CREATED)
            << status;
        void* fresh = nullptr;
        ASSERT_EQ(ZR_ISP_CreateHandle(&fresh, nullptr, ZR_ISP_TYPE_FLIP, &kInfo), ZR_ISP_OK);
        // The exchange hands each old handle to just one thread, so none is destroyed twice, while
        // the other threads may still be processing with it.
        ZR_ISP_DestroyHandle(shared.exchange(fresh));
      }
    });
  }
  // Clearing joins the threads. Their 400 rounds create 400 handles and take out the first null
  // and 399 handles, which leaves one for the last line to destroy.
  threads.clear();
  EXPECT_EQ(ZR_ISP_DestroyHandle(shared), ZR_ISP_OK);
}

}  // namespace
}  // namespace zrisp::test
