/*
 * Splits the rows into bands and lets runners draw them from one shared atomic counter until the
 * rows run out. RunBands settles how many runners there are from the threads and the scratch
 * space, BandRows sizes the bands, and each runner keeps one piece of scratch for all the bands it
 * takes. The queue lives on the caller's stack, so the pool's run must not return before its
 * runners have finished.
 */
#include "algo/runtime/bands.h"

#include <algorithm>
#include <atomic>

#include "algo/runtime/mem_tab.h"

namespace zrq {
namespace {

// More bands than threads, so that a thread which is held up does not hold up the frame.
constexpr int kBandsPerThread = 4;

// Each runner owns a piece of scratch and takes the next band until none is left.
struct BandQueue {
  static uint32_t Runner(void* context, int32_t runner, int32_t /*count*/, int32_t /*thread*/) {
    BandQueue& queue = *static_cast<BandQueue*>(context);
    std::byte* scratch = queue.work + runner * queue.scratchBytes;
    // Every runner overshoots the end once before it stops; 64 bits keep the counter from
    // overflowing even with rows near INT_MAX.
    for (int64_t begin; (begin = queue.next.fetch_add(queue.bandRows)) < queue.rows;) {
      const int64_t end = std::min(begin + queue.bandRows, queue.rows);
      queue.function(queue.context, {static_cast<int>(begin), static_cast<int>(end), scratch});
    }
    return kOk;
  }

  void (*function)(const void*, Band);
  const void* context;
  int64_t rows;
  int64_t bandRows;
  std::byte* work;
  uint64_t scratchBytes;
  std::atomic<int64_t> next = 0;
};

// For 1080 rows, 4 runners and a multiple of 2, 16 bands are wanted: 34 units, or 68 rows each,
// the last band having 60. A maxRows below rowMultiple would give bands of 0 rows, and the counter
// would never advance.
int64_t BandRows(int64_t rows, int64_t runners, const BandPlan& plan) {
  const int64_t bands = runners == 1 ? 1 : runners * kBandsPerThread;
  const int64_t units = (rows + bands * plan.rowMultiple - 1) / (bands * plan.rowMultiple);
  return std::min<int64_t>(units, plan.maxRows / plan.rowMultiple) * plan.rowMultiple;
}

}  // namespace

void RunBands(Workers workers, int rows, const BandPlan& plan,
              void (*function)(const void* context, Band band), const void* context) {
  if (rows <= 0) return;
  const uint64_t scratchBytes = Round128(plan.scratchBytes);
  uint64_t fitting = workers.pool ? workers.threads : 1;
  // Too little scratch lowers the number of runners instead of failing.
  if (scratchBytes > 0) fitting = std::min<uint64_t>(fitting, plan.work.size() / scratchBytes);
  const int32_t runners = std::max(static_cast<int32_t>(fitting), 1);

  BandQueue queue{.function = function,
                  .context = context,
                  .rows = rows,
                  .bandRows = BandRows(rows, runners, plan),
                  .work = plan.work.data(),
                  .scratchBytes = scratchBytes};
  if (runners == 1) {
    BandQueue::Runner(&queue, 0, 1, 0);
  } else {
    ZrqThreadPoolRun(workers.pool, BandQueue::Runner, &queue, runners, 1);
  }
}

}  // namespace zrq
