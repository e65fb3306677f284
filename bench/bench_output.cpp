// Plotting and printing: the HPGL stream of the 30 000-object drawing against hp2xx reading the
// same stream, and one printed page at the highest density of each printer.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_drawing.h"
#include "database/config_block.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "output/hpgl.h"
#include "output/plot_port.h"
#include "output/printer.h"
#include "platform/files.h"

namespace {

std::vector<uint8_t> PlotStream() {
  std::vector<uint8_t> bytes;
  OpenCapture(&bytes);
  PlotHpgl();
  CloseOutput();
  return bytes;
}

void BM_PlotHpgl(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  Config.toggles[TOGGLE_MARK] = 0;
  size_t size = 0;
  for (auto _ : state) size = PlotStream().size();
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["bytes_per_s"] =
      benchmark::Counter(static_cast<double>(size), benchmark::Counter::kIsIterationInvariantRate);
  Config.toggles[TOGGLE_MARK] = 1;
}
BENCHMARK(BM_PlotHpgl)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

// hp2xx reads the same stream: written back as HPGL (its cheapest output) for the plot, and as one
// PCL page at 300 dpi as wide as the raster printer's page for the printed pages.
enum Hp2xxOutput { HP2XX_HPGL, HP2XX_PCL_PAGE };

void BM_Hp2xxRead(benchmark::State& state) {
  if (!platform::FileExists("/usr/bin/hp2xx")) {
    state.SkipWithError("hp2xx is not installed");
    return;
  }
  BuildMixedDrawing(30000);
  Config.toggles[TOGGLE_MARK] = 0;
  const std::vector<uint8_t> bytes = PlotStream();
  Config.toggles[TOGGLE_MARK] = 1;
  const std::string path = "/tmp/quenzel-bench-" + std::to_string(getpid()) + ".plt";
  if (!platform::WriteFileReplacing(path, bytes)) {
    state.SkipWithError("cannot write the plot file");
    return;
  }
  std::string command = "hp2xx -q -m hpgl -f /dev/null " + path + " >/dev/null 2>&1";
  if (state.range(0) == HP2XX_PCL_PAGE) {
    Config.plot_device = DEVICE_LASERJET;
    Config.plot_density = DENSITY_HI;
    const double width_mm = PrinterJobFor(Config).width_dots / 300.0 * 25.4;
    command = "hp2xx -q -m pcl -d 300 -w " + std::to_string(width_mm) + " -f /dev/null " + path +
              " >/dev/null 2>&1";
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("hp2xx failed");
      break;
    }
  }
  std::remove(path.c_str());
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Hp2xxRead)
    ->Arg(HP2XX_HPGL)
    ->Arg(HP2XX_PCL_PAGE)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One page of the 30 000-object drawing at the highest density, the view as on the screen.
void BM_PrintPage(benchmark::State& state) {
  BuildMixedDrawing(30000);
  Config.plot_device = static_cast<int16_t>(state.range(0));
  Config.plot_density = DENSITY_HI;
  Config.toggles[TOGGLE_MARK] = 0;
  // Room for the largest bands beside the drawing.
  const int64_t budget = MemoryBudget.budget;
  SetMemoryBudget(MemoryBudget.used + 200000);
  const PrinterJob job = PrinterJobFor(Config);
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    OpenCapture(&bytes);
    if (PrintRaster(job) != PRINT_DONE) state.SkipWithError("the page was not printed");
    CloseOutput();
    size = bytes.size();
  }
  SetMemoryBudget(budget);
  Config.toggles[TOGGLE_MARK] = 1;
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["dots_across"] = job.width_dots;
}
BENCHMARK(BM_PrintPage)
    ->Arg(DEVICE_EPSONFX)
    ->Arg(DEVICE_LASERJET)
    ->Arg(DEVICE_PLQ2500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
