// Runs work over the rows of an image, band by band, on the pool or on the calling thread. No
// result may depend on where the bands begin or on who runs them.

#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>

#include "algo/runtime/thread_pool.h"

namespace zrq {

// Without a pool, or with one thread, the calling thread does the work.
struct Workers {
  ZRQ_THREAD_POOL* pool = nullptr;
  uint32_t threads = 1;
};

struct Band {
  int Rows() const { return end - begin; }

  int begin, end;
  std::byte* scratch;  // 128-aligned, this band's own while it runs, and not cleared.
};

struct BandPlan {
  int rowMultiple = 2;    // Bands begin on multiples of this; 2 keeps the Bayer phase.
  int maxRows = INT_MAX;  // At least rowMultiple.
  uint64_t scratchBytes = 0;
  // Where the scratch lies. It must hold one band's; fewer bands run at once if not every thread's.
  std::span<std::byte> work = {};
};

void RunBands(Workers workers, int rows, const BandPlan& plan,
              void (*function)(const void* context, Band band), const void* context);

// Calls function(Band) for bands that together are the rows [0, rows).
template <class Function>
void ForEachBand(Workers workers, int rows, const BandPlan& plan, const Function& function) {
  const auto call = [](const void* context, Band band) {
    (*static_cast<const Function*>(context))(band);
  };
  RunBands(workers, rows, plan, call, &function);
}

template <class Function>
void ForEachBand(Workers workers, int rows, const Function& function) {
  ForEachBand(workers, rows, BandPlan{}, function);
}

}  // namespace zrq
