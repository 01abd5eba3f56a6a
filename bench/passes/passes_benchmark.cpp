// How fast are the passes, measured against the cheapest thing that
// touches the same picture: one memcpy of its w x h colour words?
//
// Each benchmark prints its time per picture pixel; at the end the run
// prints every pass's ratio to the memcpy of the same size. Google
// Benchmark's own flags work as usual: with --benchmark_format=json or csv
// the table goes to standard error, and --benchmark_out writes its file.
//
// Which way glibc's memcpy copies depends on the size and the machine. Below
// its non-temporal threshold (`ld.so --list-tunables` shows
// glibc.cpu.x86_non_temporal_threshold) it writes through the cache, as the
// passes do; above it, it streams past the cache. Note which applies when
// comparing figures from different machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "picture/memory_surface.h"
#include "picture/picture.h"

namespace {

struct PictureSize {
  std::int32_t w;
  std::int32_t h;
};

constexpr PictureSize SIZES[] = {{225, 148}, {1920, 1080}, {3840, 2160}, {7680, 4320}};

// Pixel-by-pixel access costs a virtual call per pixel; larger sizes would
// only repeat what these two show.
constexpr std::size_t PIXEL_BY_PIXEL_SIZES = 2;

std::string SizeLabel(PictureSize size) {
  return std::to_string(size.w) + "x" + std::to_string(size.h);
}

double Pixels(PictureSize size) { return double(size.w) * double(size.h); }

// Every channel of every pixel differs from its neighbours', so the passes
// cannot gain from uniform data.
ColourWord PictureColour(std::int32_t x, std::int32_t y) {
  return (static_cast<ColourWord>(x) * 0x9E3779B1u ^ static_cast<ColourWord>(y) * 0x85EBCA77u) &
         0x00FFFFFFu;
}

// What lies around the picture. The passes take as long whatever it is, so
// it is the benchmark's own, not the program's grey.
constexpr ColourWord BACKGROUND = PackRgb(40, 80, 120);

// A surface with room for the picture and its whole copy, the picture drawn
// at its corner, and the planes filled once: nothing is allocated or touched
// for the first time inside the timed loop.
struct Scene {
  explicit Scene(PictureSize size)
      : w(size.w), h(size.h), surface(2 * size.w + COPY_GAP + 1, size.h + 1, BACKGROUND) {
    std::vector<ColourWord> row(static_cast<std::size_t>(w));
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x)
        row[static_cast<std::size_t>(x)] = PictureColour(x, y);
      surface.WriteBlock(0, y, w, 1, row.data());
    }
    AllocatePlane(red, w, h);
    AllocatePlane(green, w, h);
    AllocatePlane(blue, w, h);
    CapturePass(surface, red, green, blue, w, h);
  }
  ~Scene() {
    ReleasePlane(red);
    ReleasePlane(green);
    ReleasePlane(blue);
  }

  std::int32_t w;
  std::int32_t h;
  MemorySurface surface;
  ChannelPlane red{}, green{}, blue{};
};

void SetPixelCounter(benchmark::State& state, PictureSize size) {
  state.counters["time_per_pixel"] = benchmark::Counter(
      Pixels(size), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void MemcpyBaseline(benchmark::State& state, PictureSize size) {
  const auto words = static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h);
  std::vector<ColourWord> from(words, BACKGROUND);
  std::vector<ColourWord> to(words, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), words * sizeof(ColourWord));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SetPixelCounter(state, size);
}

// One pass over the in-memory surface, either with its fast block access or
// through pixel access alone.
template <auto PASS, bool PIXEL_BY_PIXEL>
void Pass(benchmark::State& state, PictureSize size) {
  Scene scene(size);
  PixelByPixelSurface pixels(scene.surface);
  PixelSurface& surface = PIXEL_BY_PIXEL ? static_cast<PixelSurface&>(pixels) : scene.surface;
  for (auto _ : state) {
    PASS(surface, scene.red, scene.green, scene.blue, scene.w, scene.h);
    benchmark::ClobberMemory();
  }
  SetPixelCounter(state, size);
}

// What each benchmark measured, by name, for the ratio table.
struct Measured {
  std::string what;
  std::string size;
  double pixels;
  double bestNanoseconds;
};

std::vector<Measured>& Registry() {
  static std::vector<Measured> registry;
  return registry;
}

void Register(const std::string& what, PictureSize size,
              void (*function)(benchmark::State&, PictureSize)) {
  const std::string size_label = SizeLabel(size);
  benchmark::RegisterBenchmark((what + "/" + size_label).c_str(), function, size)->UseRealTime();
  Registry().push_back({what, size_label, Pixels(size), 0.0});
}

void RegisterAll() {
  for (std::size_t s = 0; s < std::size(SIZES); ++s) {
    Register("memcpy", SIZES[s], MemcpyBaseline);
    Register("CapturePass/MemorySurface", SIZES[s], Pass<CapturePass, false>);
    Register("EmbossPass/MemorySurface", SIZES[s], Pass<EmbossPass, false>);
    if (s < PIXEL_BY_PIXEL_SIZES) {
      Register("CapturePass/PixelByPixel", SIZES[s], Pass<CapturePass, true>);
      Register("EmbossPass/PixelByPixel", SIZES[s], Pass<EmbossPass, true>);
    }
  }
}

// Notes the best time of every benchmark for the ratio table, and passes
// everything on to the display reporter that Google Benchmark's own flags
// chose (--benchmark_format, --benchmark_color), so its output, and the
// file that --benchmark_out asks for, are what they would be without this.
// With repetitions the best run counts: on a shared machine the noise only
// ever adds time. The median of the repetitions counts too, which changes
// nothing when the runs are reported, and with
// --benchmark_report_aggregates_only is all there is.
class RatioCollector : public benchmark::BenchmarkReporter {
 public:
  explicit RatioCollector(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      for (Measured& measured : Registry()) {
        if (measured.what + "/" + measured.size != name) continue;
        const double nanoseconds = run.real_accumulated_time * 1e9 / double(run.iterations);
        if (measured.bestNanoseconds == 0.0 || nanoseconds < measured.bestNanoseconds)
          measured.bestNanoseconds = nanoseconds;
      }
    }
  }

  void Finalize() override { display_->Finalize(); }

  // Where the table goes: after the console report, or to standard error
  // when standard output carries JSON or CSV.
  std::ostream& TableStream() {
    if (dynamic_cast<benchmark::ConsoleReporter*>(display_.get()) != nullptr)
      return display_->GetOutputStream();
    return display_->GetErrorStream();
  }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
};

// Every benchmark's best time per pixel and its ratio to the memcpy of the
// same size.
void PrintRatioTable(std::ostream& out) {
  std::map<std::string, double> baseline;
  for (const Measured& measured : Registry())
    if (measured.what == "memcpy" && measured.bestNanoseconds > 0.0)
      baseline[measured.size] = measured.bestNanoseconds;
  out << "\n"
      << std::left << std::setw(28) << "benchmark" << std::setw(12) << "size" << std::right
      << std::setw(10) << "ns/pixel" << std::setw(14) << "x memcpy"
      << "\n";
  for (const Measured& measured : Registry()) {
    if (measured.bestNanoseconds == 0.0) continue;
    out << std::left << std::setw(28) << measured.what << std::setw(12) << measured.size
        << std::right << std::fixed << std::setprecision(3) << std::setw(10)
        << measured.bestNanoseconds / measured.pixels;
    const auto found = baseline.find(measured.size);
    if (found != baseline.end())
      out << std::setw(14) << std::setprecision(2) << measured.bestNanoseconds / found->second;
    out << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioCollector reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatioTable(reporter.TableStream());
  benchmark::Shutdown();
  return 0;
}
