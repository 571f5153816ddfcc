/*
 * Collects rows from static constants in the modules' files, times them with Google Benchmark and
 * prints a line for each row that ran. The rows are gathered before main starts; main then checks
 * the arguments, makes a temporary folder and registers two or three benchmarks per row, told
 * apart by a suffix. A row's factory builds handle, settings and frame when its benchmark first
 * runs, and the job it returns is what gets timed. Table keeps the fastest time under each name
 * and joins the variants again when it prints.
 */
#include "bench/bench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <type_traits>

#include "algo/runtime/cpu.h"

namespace zrisp::bench {
namespace {

constexpr char kOneThread[] = "/one";
constexpr char kAllThreads[] = "/all";
constexpr char kPeer[] = "/peer";

// A local static is built on first use, so Rows constants can append to it in whatever order the
// files' static initialisers run.
std::vector<Row>& AllRows() {
  static std::vector<Row> rows;
  return rows;
}

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / ("zrisp-bench-" + std::to_string(getpid()));
}

void Apply(void* handle, const Setting& setting) {
  const auto set = [&]<class T>(const T& value) {
    if constexpr (std::is_invocable_v<T>) {
      // The function runs here, during setup and outside the timing, and its text passes through
      // this visitor again as a string.
      return Apply(handle, {setting.name, value()});
    } else if constexpr (std::is_same_v<T, std::string>) {
      Check(ZR_ISP_SetValue(handle, setting.name, value.c_str(), value.size() + 1), setting.name);
    } else {
      Check(ZR_ISP_SetValue(handle, setting.name, &value, sizeof value), setting.name);
    }
  };
  std::visit(set, setting.value);
}

// Other programs only ever make a run slower, so the fastest of several is the figure.
void Register(const std::string& name, std::function<Job()> make) {
  const auto measure = [name, make](benchmark::State& state) {
    // The library calls this several times per name, to settle the iteration count and to repeat.
    // The lambda has one type for all names, so these statics are shared, and setup happens just
    // when the name changes.
    static std::string current;
    static Job job;
    if (current != name) {
      // Releases the previous handle and buffers first, so that two sets are not held at once.
      job = nullptr;
      job = make();
      // An untimed run takes the costs of first use, such as mapping the pages of the result.
      job();
      current = name;
    }
    for (auto _ : state) job();
  };
  // Wall time counts, because the CPU time of the calling thread would miss the work of the pool's
  // threads.
  benchmark::RegisterBenchmark(name.c_str(), measure)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.02)
      ->Repetitions(12);
}

class Table : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const double ms = run.GetAdjustedRealTime();
      // The key is the registered name without what the library appends for its options, so
      // Finalize can rebuild it from a row.
      double& best = best_.try_emplace(run.run_name.function_name, ms).first->second;
      best = std::min(best, ms);
    }
  }

  void Finalize() override {
    std::printf("%-44s %19s %19s   %s\n", "", "ThreadNum 1", "ThreadNum 0", "OpenCV, one thread");
    std::printf("%-44s %9s %9s %9s %9s %9s %6s\n", "", "ms", "ns/pixel", "ms", "ns/pixel", "ms",
                "ratio");
    for (const Row& row : AllRows()) {
      // A name that the filter left out is inserted with 0, which the lines below read as not run.
      const double one = best_[row.name + kOneThread];
      const double all = best_[row.name + kAllThreads];
      const double peer = best_[row.name + kPeer];
      if (one == 0 && all == 0) continue;
      // From milliseconds to nanoseconds per pixel: a full frame has 5,013,504 pixels, so 10 ms is
      // about 1.99 ns each.
      const double toNs = row.pixels > 0 ? 1e6 / row.pixels : 0;
      std::printf("%-44s %9.3f %9.3f %9.3f %9.3f", row.name.c_str(), one, one * toNs, all,
                  all * toNs);
      if (peer > 0) std::printf(" %9.3f %6.2f  %s", peer, one / peer, row.peer.name.c_str());
      std::printf("\n");
      if (row.remark) std::printf("  %s\n", row.remark().c_str());
    }
  }

 private:
  std::map<std::string, double> best_;
};

bool ChooseTier(std::string_view argument) {
  if (argument == "--tier=plain") zrq::LimitIsaLevel(zrq::kIsaSsse3);
  if (argument == "--tier=sse42") zrq::LimitIsaLevel(zrq::kIsaSse42);
  return argument == "--tier=plain" || argument == "--tier=sse42" || argument == "--tier=avx2";
}

}  // namespace

Rows::Rows(std::initializer_list<Row> rows) { AllRows().insert(AllRows().end(), rows); }

void Check(ZR_ISP_STATUS status, std::string_view what) {
  if (status == ZR_ISP_OK) return;
  std::fprintf(stderr, "%s failed with 0x%08x\n", std::string(what).c_str(), status);
  std::exit(EXIT_FAILURE);
}

std::shared_ptr<void> CreateHandle(uint32_t ispType, int threads,
                                   const std::vector<Setting>& settings, cv::Size size) {
  const InitInfo info{static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height)};
  void* handle = nullptr;
  Check(ZR_ISP_CreateHandle(&handle, nullptr, ispType, &info), "ZR_ISP_CreateHandle");
  // Not every module has threads.
  ZR_ISP_SetValue(handle, "ThreadNum", &threads, sizeof threads);
  for (const Setting& setting : settings) Apply(handle, setting);
  return {handle, ZR_ISP_DestroyHandle};
}

std::string WriteFile(const std::string& name, const void* bytes, size_t size) {
  const std::filesystem::path path = Folder() / name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned. The folder exists only once main has made it, so static initialisers must
  // not call this.
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), size);
  return path;
}

Job ImageJob(std::shared_ptr<void> handle, uint32_t pixelType, cv::Mat frame, cv::Mat result) {
  // Room for the largest pixel there is. What is not written is never mapped.
  if (result.empty()) result.create(frame.size(), CV_16UC4);
  // The captured matrices share their pixels by reference count, which keeps the request's
  // pointers valid as long as the job lives.
  return [=] {
    ImageProcParam request{.nWidth = static_cast<uint32_t>(frame.cols),
                           .nHeight = static_cast<uint32_t>(frame.rows),
                           .enSrcPixelType = pixelType,
                           .pSrcBuf = frame.data,
                           .nSrcBufLen = static_cast<uint32_t>(frame.dataend - frame.data),
                           .pDstBuf = result.data,
                           .nDstBufSize = static_cast<uint32_t>(result.dataend - result.data)};
    Check(ZR_ISP_Process(handle.get(), ZR_ISP_PRC_IMAGE, &request, sizeof request),
          "ZR_ISP_Process");
  };
}

std::function<Job(int)> ImageRequest(uint32_t ispType, uint32_t pixelType,
                                     std::vector<Setting> settings) {
  return [=](int threads) {
    return ImageJob(CreateHandle(ispType, threads, settings), pixelType, Frame(pixelType));
  };
}

Peer OpenCv(std::string name, uint32_t pixelType,
            std::function<void(const cv::Mat&, cv::Mat&)> operation) {
  const auto make = [=]() -> Job {
    // The result stays with the job, so a buffer allocated in the untimed first run can serve the
    // later ones.
    return
        [=, frame = Frame(pixelType), result = cv::Mat()]() mutable { operation(frame, result); };
  };
  return {std::move(name), make};
}

}  // namespace zrisp::bench

int main(int argc, char** argv) {
  using namespace zrisp::bench;
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so the rest must be tiers. ChooseTier also sets the
  // limit as it goes, before a job exists.
  if (!std::all_of(argv + 1, argv + argc, ChooseTier)) {
    std::fprintf(stderr, "usage: %s [--benchmark_filter=REGEX] [--tier=avx2|sse42|plain]\n", *argv);
    return EXIT_FAILURE;
  }
  std::filesystem::create_directories(Folder());
  setenv("ZRISP_SYSTEM_ROOT", Folder().c_str(), 1);
  cv::setNumThreads(0);

  for (const Row& row : AllRows()) {
    Register(row.name + kOneThread, [&row] { return row.make(1); });
    if (row.peer.make) Register(row.name + kPeer, row.peer.make);
    Register(row.name + kAllThreads, [&row] { return row.make(0); });
  }
  Table table;
  benchmark::RunSpecifiedBenchmarks(&table);
  std::filesystem::remove_all(Folder());
  return EXIT_SUCCESS;
}
