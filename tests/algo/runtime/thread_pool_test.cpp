// The thread pool, and the bands that run on it.

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "algo/runtime/bands.h"
#include "src/ISPControl/Base/AlgorithmInstance.h"
#include "tests/support/heap.h"

namespace {
// Tests that set this must put it back to 0, since later pools in the same process would see it
// too.
long g_processors = 0;  // The machine's, if 0.
}  // namespace

extern "C" {
// Both names belong to the linker's --wrap option for sysconf: calls go to the __wrap_ function,
// and __real_ leads to the original. Without that option the override has no effect.
decltype(sysconf) __real_sysconf;

long __wrap_sysconf(int name) {
  return name == _SC_NPROCESSORS_ONLN && g_processors ? g_processors : __real_sysconf(name);
}
}

namespace zrisp::test {
namespace {

using namespace zrq;

// `threads` must stay declared before `status`: members are initialised in that order, and
// creating the pool reads and may rewrite `threads` through its address.
struct Pool : ThreadPool {
  explicit Pool(int32_t count) : threads(count), status(CreateThreadHandle(&threads)) {}

  int32_t threads;
  ZR_ISP_STATUS status;
};

// Plain increments suffice because no two calls should share an index; one that ran twice would
// show as a count other than 1.
uint32_t CountVisits(void* visits, int32_t start, int32_t count, int32_t /*thread*/) {
  for (int i = start; i < start + count; ++i) ++static_cast<int*>(visits)[i];
  return kOk;
}

TEST(ThreadPool, RunsEveryIndexOnceWhileCallersTakeTurns) {
  const Pool pool(3);
  const auto caller = [&] {
    // Starts with an empty run, and varies the chunk from 1 to 7 so that many runs end in a
    // partial one.
    for (int n = 0; n < 100; ++n) {
      std::vector<int> visits(n);
      ASSERT_EQ(ZrqThreadPoolRun(pool.get(), CountVisits, visits.data(), n, 1 + n % 7), kOk);
      ASSERT_EQ(std::ranges::count(visits, 1), n);
    }
  };
  // Declared after the pool, so it is joined before the pool goes away.
  const std::jthread other(caller);
  caller();
}

TEST(ThreadPool, StealsFromAWorkerThatIsHeldUp) {
  // Chunk 0 ends only when all others have run, the rest of its own share among them.
  const auto task = [](void* context, int32_t start, int32_t, int32_t) {
    // If the other worker did not take over the remaining chunks, `done` would stay below 7 and
    // the test would hang rather than fail.
    std::atomic<int>& done = *static_cast<std::atomic<int>*>(context);
    while (start == 0 && done < 7) std::this_thread::yield();
    ++done;
    return kOk;
  };
  std::atomic<int> done = 0;
  // The temporary pool lives until the end of this statement, and so until the run is over.
  ZrqThreadPoolRun(Pool(2).get(), task, &done, 8, 1);
  EXPECT_EQ(done, 8);
}

TEST(ThreadPool, HasAtMost64Workers) {
  EXPECT_EQ(Pool(65).status, kErrInvalidValue);
  EXPECT_EQ(Pool(-1).status, kErrInvalidValue);
  g_processors = 96;
  // A count of 0 asks for one worker per processor, here 96, and the cap is written back to
  // `threads`.
  EXPECT_EQ(Pool(0).threads, 64);
  g_processors = 0;
}

TEST(ThreadPool, FailsWholeWhenAWorkerDoesNotStart) {
  // Counted before the pool is made, so that the two workers which did start must have been joined
  // again for the counts to agree.
  const int threads = heap::UnjoinedThreads();
  const heap::Failure failure(3);  // After its memory and two workers.
  const Pool pool(4);
  EXPECT_EQ(pool.status, ZR_ISP_E_RESOURCE);
  EXPECT_EQ(pool.get(), nullptr);
  EXPECT_EQ(heap::UnjoinedThreads(), threads);
}

TEST(ThreadPool, BindsItsWorkers) {
  // On a thread of its own, because the caller is bound too.
  std::jthread([] {
    const Pool pool(2);
    const int processor = sched_getcpu();
    // Skips the test where the processor's number does not suit the mask or the count of
    // processors.
    if (processor >= std::min(ZrqGetProcessorCount(), 63)) return;
    const uint64_t mask = uint64_t{1} << processor;
    EXPECT_EQ(ZrqThreadPoolSetAffinity(pool.get(), mask, 3), kErrProcessType);
    ASSERT_EQ(ZrqThreadPoolSetAffinity(pool.get(), mask, kAffinityPinned), kOk);
    // Covers the bands that the caller runs itself, as well as those of the workers.
    ForEachBand({pool.get(), 2}, 8, [&](Band) { EXPECT_EQ(sched_getcpu(), processor); });
  });
}

TEST(Bands, CoverTheRowsWithScratchOfTheirOwn) {
  const Pool pool(5);
  // 100 bytes of scratch take a slot of 128, so 356 bytes hold two slots, and the 100 left over do
  // not make a third.
  alignas(128) std::byte work[2 * 128 + 100];  // Room for two of the five.
  for (const int rows : {1, 7, 103}) {
    std::vector<int> visits(rows);
    const BandPlan plan{.rowMultiple = 4, .maxRows = 10, .scratchBytes = 100, .work = work};
    ForEachBand({pool.get(), 5}, rows, plan, [&](Band band) {
      EXPECT_EQ(band.begin % 4, 0);
      // The limit of 10 rows comes down to 8, the nearest multiple of 4 below it.
      EXPECT_LE(band.Rows(), 8);
      EXPECT_TRUE(band.scratch == work || band.scratch == work + 128);
      *band.scratch = std::byte(band.begin);
      // Gives another band the chance to overwrite the mark if two of them shared a slot at the
      // same time.
      std::this_thread::yield();
      EXPECT_EQ(*band.scratch, std::byte(band.begin));
      CountVisits(visits.data(), band.begin, band.Rows(), 0);
    });
    EXPECT_EQ(std::ranges::count(visits, 1), rows);
  }
}

}  // namespace
}  // namespace zrisp::test
