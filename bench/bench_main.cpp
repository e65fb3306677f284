// The performance figures, measured side by side in one run and printed as one table: redraw
// against cairo's one-bit rasteriser, drawing-file throughput against plain I/O, selection, fill
// and formula evaluation, how redraw and LOAD grow with the drawing, and plotting and printing
// (bench_output.cpp).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_drawing.h"
#include "calc/formula.h"
#include "commands/file/drawing_file_commands.h"
#include "database/drawing.h"
#include "database/drawing_file.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/segment_sink.h"
#include "interaction/selection.h"
#include "output/printer.h"
#include "platform/files.h"

namespace {

// [SECTION] Redraw

struct Segment {
  // Endpoints as the renderer hands them to the sink, in drawing-area pixels.
  int64_t x1, y1, x2, y2;
};
// Non-null only while RecordSegments runs; RecordSegment writes through it.
std::vector<Segment>* g_recording = nullptr;
void RecordSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  g_recording->push_back({x1, y1, x2, y2});
}

// The segments the renderer emits for the whole store, recorded once from the segment sink.
std::vector<Segment> RecordSegments() {
  std::vector<Segment> segments;
  g_recording = &segments;
  {
    // The recorder replaces the current sink only until the end of this block, so later rendering
    // draws normally.
    ScopedValue<SegmentSink> guard(CurrentSegmentSink, RecordSegment);
    // Store indices run from 1 to count.
    for (int i = 1; i <= ObjectStore.count; ++i) RenderObject(ObjectAt(i));
  }
  g_recording = nullptr;
  return segments;
}

void BM_Redraw(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BuildMixedDrawing(count);
  // Recorded once before the timed loop, to supply the segment counters; it does not affect the
  // timing.
  const std::vector<Segment> recorded = RecordSegments();
  const size_t segments = recorded.size();
  double pixels = 0;
  for (const Segment& s : recorded) {
    // Counts the pixels of a one-pixel line as its longer axis plus one: (0,0)–(3,1) gives 4.
    pixels += static_cast<double>(std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1);
  }
  for (auto _ : state) RedrawAll(1, ObjectStore.count);
  // Reported as count × iterations ÷ elapsed seconds, which is objects per second.
  state.counters["objects_per_s"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
  // The rate counter gives segments·1e-9 per second; inverted, that becomes seconds per
  // (segments·1e-9), which is nanoseconds per segment.
  state.counters["ns_per_segment"] = benchmark::Counter(
      static_cast<double>(segments) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["pixels_per_segment"] = pixels / static_cast<double>(segments);
}
BENCHMARK(BM_Redraw)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_CairoSegments(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  const std::vector<Segment> segments = RecordSegments();
  const DrawingArea& area = Display.area;
  // A fixed 640 × 480 one-bit surface, the VGA size that SetUpBenchDisplay selects.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 640, 480);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  for (auto _ : state) {
    // Clears the surface each iteration so every pass draws onto an empty image.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Segment& s : segments) {
      // Moves the segments from area-relative to surface coordinates, then adds 0.5 so one-pixel
      // strokes land on pixel centres.
      cairo_move_to(cr, area.xmin + s.x1 + 0.5, area.ymin + s.y1 + 0.5);
      cairo_line_to(cr, area.xmin + s.x2 + 0.5, area.ymin + s.y2 + 0.5);
      // Strokes each segment separately, the same per-segment work the renderer does.
      cairo_stroke(cr);
    }
    // Makes sure the drawing has finished before the iteration is timed as complete.
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_CairoSegments)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);

// [SECTION] Files

const char* const kBenchFile = "/tmp/quenzel-bench.vlx";
// Used by both plain-I/O benchmarks so they move the same bytes as SAVE and LOAD.
const char* const kPlainFile = "/tmp/quenzel-bench.bin";

// SAVE through the codec: encode the whole drawing and write it (temporary file and rename).
void BM_Save(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  const DrawingSettings settings = CaptureDrawingSettings();
  size_t bytes = 0;
  for (auto _ : state) {
    // Encoding is inside the timed loop, so the figure covers encoding plus writing.
    const std::vector<uint8_t> file = EncodeDrawing(settings, {});
    platform::WriteFileReplacing(kBenchFile, file);
    bytes = file.size();
  }
  // Throughput uses the size of the last encoding; every iteration encodes the same store.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Save)->Arg(30000)->Unit(benchmark::kMillisecond);

// LOAD through the codec: read the file and decode every record into the store.
void BM_Load(benchmark::State& state) {
  BuildMixedDrawing(static_cast<int>(state.range(0)));
  // Encoded and written once; only reading and decoding are timed.
  const std::vector<uint8_t> file = EncodeDrawing(CaptureDrawingSettings(), {});
  platform::WriteFileReplacing(kBenchFile, file);
  for (auto _ : state) {
    state.PauseTiming();
    // Emptying the store is left out of the time so each decode starts from an empty drawing.
    FreeDrawing();
    state.ResumeTiming();
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(kBenchFile, &bytes);
    // Capturing settings is inside the timed part, at each iteration.
    DrawingSettings settings = CaptureDrawingSettings();
    DrawingReadResult result;
    ReadDrawing(bytes, &settings, {}, &result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(8000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The plain I/O of the same bytes: write them (temporary file and rename) and read them back.
void BM_PlainWrite(benchmark::State& state) {
  BuildMixedDrawing(30000);
  const std::vector<uint8_t> file = EncodeDrawing(CaptureDrawingSettings(), {});
  for (auto _ : state) platform::WriteFileReplacing(kPlainFile, file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  BuildMixedDrawing(30000);
  const std::vector<uint8_t> file = EncodeDrawing(CaptureDrawingSettings(), {});
  platform::WriteFileReplacing(kPlainFile, file);
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(kPlainFile, &bytes);
    // Keeps the read from being optimised away.
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// [SECTION] Selection

// A pick that finds nothing renders every candidate: the worst case.
void BM_PickSearchMiss(benchmark::State& state) {
  BuildMixedDrawing(30000);
  for (auto _ : state) {
    int16_t count = 0;
    BeginSelection(&count);
    // A point outside the area; it should hit nothing, and the benchmark checks that.
    PickSearch(-50, -50, &count);
    if (count != 0) state.SkipWithError("the miss found an object");
  }
}
BENCHMARK(BM_PickSearchMiss)->Unit(benchmark::kMillisecond);

// A window over the lower-left quarter of the drawing. The search gathers what it finds at the
// end of the store; every iteration starts a new selection over the reordered store.
void BM_WindowSearch(benchmark::State& state) {
  BuildMixedDrawing(30000);
  for (auto _ : state) {
    int16_t count = 0;
    BeginSelection(&count);
    // Coordinates are in drawing units, covering x 0–300 and y 0–230.
    WindowSearch(Real48(0.0), Real48(0.0), Real48(300.0), Real48(230.0), &count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_WindowSearch)->Unit(benchmark::kMillisecond);

// A window round the whole drawing: all 30 000 objects selected.
void BM_WindowSelectAll(benchmark::State& state) {
  BuildMixedDrawing(30000);
  for (auto _ : state) {
    int16_t count = 0;
    BeginSelection(&count);
    // Spans well beyond the generated coordinates, so every object should fall inside.
    WindowSearch(Real48(-1000.0), Real48(-1000.0), Real48(2000.0), Real48(2000.0), &count);
    if (count != ObjectStore.count) state.SkipWithError("the window missed objects");
  }
}
BENCHMARK(BM_WindowSelectAll)->Unit(benchmark::kMillisecond);

// [SECTION] Fill

void BM_FillPolygon(benchmark::State& state) {
  BuildFillDrawing();
  // Object 1 is the only object BuildFillDrawing creates.
  for (auto _ : state) RenderObject(ObjectAt(1));
}
BENCHMARK(BM_FillPolygon)->Unit(benchmark::kMicrosecond);

// [SECTION] Formulas

void BM_Formula(benchmark::State& state) {
  // Evaluated from text on every iteration, so parsing is included in the time.
  const std::string formula = "(12.5+3/4)*2-SQRT(2)*COS(30)";
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateFormula(formula));
  state.counters["evaluations_per_s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Formula);

// [SECTION] The table

// Collects every run so that the figures can be put side by side at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Keyed by the full benchmark name including its argument suffixes. A later run with the same
  // name replaces the earlier one; the console output is still printed as usual.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) results[run.benchmark_name()] = run;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Run> results;
};

// Converts a run's time from its own unit to milliseconds: 500 in microseconds gives 500 × 1e3 ÷
// 1e6 = 0.5.
double Millis(const benchmark::BenchmarkReporter::Run& run) {
  return run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
         benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// Each row is printed only when the runs it needs are present, so a filtered run prints a partial
// table.
void PrintTable(const TableReporter& reporter) {
  const auto& r = reporter.results;
  auto find = [&](const std::string& name) -> const benchmark::BenchmarkReporter::Run* {
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
  };
  std::printf("\n%-34s %14s %14s %12s\n", "figure", "ours", "reference", "ratio");
  std::printf("%s\n", std::string(77, '-').c_str());
  // The names carry the suffixes that the registration options add, and must match them exactly.
  if (const auto* render = find("BM_RenderJob/iterations:20/manual_time")) {
    const auto* librecad = find("BM_LibreCadJob/iterations:5/manual_time");
    if (librecad && !librecad->error_occurred) {
      std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n", "render --fit 30000 lines vs LibreCAD",
                  Millis(*render), Millis(*librecad), Millis(*render) / Millis(*librecad));
      // The target row shows the wanted ratio of 0.05 against LibreCAD's time.
      std::printf("%-34s %14s %14s %12.3f\n", "  target", "", "", 0.05);
    } else {
      std::printf("%-34s %11.3f ms %14s %12s\n", "render --fit 30000 lines", Millis(*render),
                  "no librecad", "");
    }
  }
  for (int n : {1000, 8000, 30000}) {
    const auto* ours = find("BM_Redraw/" + std::to_string(n));
    const auto* cairo = find("BM_CairoSegments/" + std::to_string(n));
    if (!ours || !cairo) continue;
    // at() throws if the counter is missing; BM_Redraw always sets it.
    const double segments = ours->counters.at("segments");
    std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n",
                ("redraw " + std::to_string(n) + " objects vs cairo A1").c_str(), Millis(*ours),
                Millis(*cairo), Millis(*ours) / Millis(*cairo));
    // n ÷ seconds; for example 30 000 objects in 15 ms gives 2 000 000 per second.
    std::printf("%-34s %14.0f %14s %12s\n", "  objects per second", n / (Millis(*ours) / 1e3), "",
                "");
    // Milliseconds × 1e6 ÷ segments; for example 15 ms over 150 000 segments gives 100 ns.
    std::printf("%-34s %11.1f ns %11.1f ns %12s\n", "  time per segment",
                Millis(*ours) * 1e6 / segments, Millis(*cairo) * 1e6 / segments, "");
    if (n == 30000) {
      // Compared with a 20 ns target; a ratio above 1 means slower than the target.
      std::printf("%-34s %11.1f ns %11.1f ns %12.3f\n", "  time per segment vs target",
                  Millis(*ours) * 1e6 / segments, 20.0, Millis(*ours) * 1e6 / segments / 20.0);
    }
  }
  const auto* save = find("BM_Save/30000");
  const auto* load = find("BM_Load/30000");
  const auto* write = find("BM_PlainWrite");
  const auto* read = find("BM_PlainRead");
  if (save && load && write && read) {
    // One byte count, taken from SAVE, serves all four rates; the plain benchmarks move the
    // encoding of the same 30 000-object drawing.
    const double mb = save->counters.at("bytes") / 1e6;
    std::printf("%-34s %9.1f MB/s %9.1f MB/s %12.3f\n", "SAVE 30000 objects vs plain write",
                mb / (Millis(*save) / 1e3), mb / (Millis(*write) / 1e3),
                Millis(*write) / Millis(*save));
    std::printf("%-34s %9.1f MB/s %9.1f MB/s %12.3f\n", "LOAD 30000 objects vs plain read",
                mb / (Millis(*load) / 1e3), mb / (Millis(*read) / 1e3),
                Millis(*read) / Millis(*load));
  }
  for (int n : {1000, 8000, 30000}) {
    if (const auto* l = find("BM_Load/" + std::to_string(n))) {
      std::printf("%-34s %11.3f ms %14s %12s\n",
                  ("  LOAD " + std::to_string(n) + " objects").c_str(), Millis(*l), "", "");
    }
  }
  if (const auto* pick = find("BM_PickSearchMiss")) {
    // Compared with a 16 ms reference.
    std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n", "PickSearch miss, 30000 objects",
                Millis(*pick), 16.0, Millis(*pick) / 16.0);
  }
  if (const auto* window = find("BM_WindowSearch")) {
    std::printf("%-34s %11.3f ms %14s %12s\n", "WindowSearch, a quarter of 30000", Millis(*window),
                "", "");
  }
  if (const auto* all = find("BM_WindowSelectAll"); all && !all->error_occurred) {
    std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n", "window selecting all 30000", Millis(*all),
                16.0, Millis(*all) / 16.0);
  }
  // Every edit figure is compared with the same 50 ms reference.
  for (const auto& [name, label] : {std::pair{"BM_Move/30000", "MOVE 30000 objects, redrawn"},
                                    std::pair{"BM_Rotate/30000", "ROTATE 30000 objects, redrawn"},
                                    std::pair{"BM_Undo/30000", "UNDO! of it, redrawn"},
                                    std::pair{"BM_Copy/10000", "COPY 10000 objects, drawn"}}) {
    if (const auto* edit = find(name)) {
      std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n", label, Millis(*edit), 50.0,
                  Millis(*edit) / 50.0);
    }
  }
  if (const auto* fill = find("BM_FillPolygon")) {
    std::printf("%-34s %11.3f ms %14s %12s\n", "fill 200-vertex polygon", Millis(*fill), "", "");
  }
  // Looked up by name like the others; the HPGL row needs the run's "bytes" counter.
  const auto* plot = find("BM_PlotHpgl/30000/iterations:3");
  const auto* hp2xx = find("BM_Hp2xxRead/0/iterations:3");
  if (plot) {
    const double mb = plot->counters.at("bytes") / 1e6;
    std::printf("%-34s %9.1f MB/s %14s %12s\n", "HPGL of 30000 objects", mb / (Millis(*plot) / 1e3),
                "", "");
    if (hp2xx && !hp2xx->error_occurred) {
      std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n", "  plot vs hp2xx reading it", Millis(*plot),
                  Millis(*hp2xx), Millis(*plot) / Millis(*hp2xx));
    }
  }
  // The hp2xx run with argument 1 is the reference for every printer page row.
  const auto* hp2xx_page = find("BM_Hp2xxRead/1/iterations:3");
  for (const auto& [device, name] :
       {std::pair{DEVICE_EPSONFX, "9-pin"}, std::pair{DEVICE_LASERJET, "raster"},
        std::pair{DEVICE_PLQ2500, "24-pin"}}) {
    // The device's numeric value is part of the benchmark name, so it is built with to_string.
    if (const auto* page = find("BM_PrintPage/" + std::to_string(device) + "/iterations:2")) {
      const std::string label = std::string("page, ") + name + " HI vs hp2xx PCL page";
      if (hp2xx_page && !hp2xx_page->error_occurred) {
        std::printf("%-34s %11.3f ms %11.3f ms %12.3f\n", label.c_str(), Millis(*page),
                    Millis(*hp2xx_page), Millis(*page) / Millis(*hp2xx_page));
      } else {
        std::printf("%-34s %11.3f ms %14s %12s\n", label.c_str(), Millis(*page), "no hp2xx", "");
      }
    }
  }
  if (const auto* formula = find("BM_Formula")) {
    // One evaluation per iteration, so 1e3 ÷ milliseconds per iteration is evaluations per second.
    std::printf("%-34s %14.0f %14s %12s\n", "formula evaluations per second",
                1e3 / Millis(*formula), "", "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Sets up the display before any benchmark runs, because the builders and the cairo comparison
  // read its area.
  SetUpBenchDisplay();
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  // The reporter prints each run as it finishes and keeps it for the table.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Printed only after every selected benchmark has run.
  PrintTable(reporter);
  benchmark::Shutdown();
  return 0;
}
