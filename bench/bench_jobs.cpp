// Whole jobs as processes, end to end: `quenzel-cli render --fit` of a drawing of 30 000 lines
// against LibreCAD's `librecad dxf2pdf` of the same lines written as DXF.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_drawing.h"
#include "commands/file/drawing_file_commands.h"
#include "database/drawing_file.h"
#include "database/object_store.h"
#include "output/dxf_export.h"
#include "platform/files.h"

// The environment handed to each spawned job, so settings made with setenv reach it.
extern char** environ;

namespace {

// Number of lines in the drawing given to both jobs.
constexpr int kJobLines = 30000;

// The process id in the name keeps concurrent benchmark runs from overwriting each other's files.
std::string TempPath(const char* suffix) {
  return "/tmp/quenzel-bench-job-" + std::to_string(getpid()) + suffix;
}

// Runs a program with its output thrown away; false when it cannot start or fails. `seconds` is
// the wall time from the start to the exit.
bool RunJob(const std::vector<std::string>& args, double* seconds) {
  // The pointers refer into args, so args must outlive the spawn; the trailing null ends the list
  // as posix_spawnp requires.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are reopened on /dev/null in the child, so job output does not mix with
  // the benchmark report.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The clock starts before the spawn, so process start-up counts toward the measured time.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawnp searches PATH, so argv[0] may be a bare name such as "librecad".
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // *seconds is set only once the child has been reaped.
  if (waitpid(pid, &status, 0) != pid) return false;
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A job killed by a signal, or one that exits nonzero, counts as a failure even though its time
  // was recorded.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Installed(const char* program) {
  // Looks only in /usr/bin, not along PATH.
  const std::string path = std::string("/usr/bin/") + program;
  return platform::FileExists(path);
}

void TimeJob(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    double seconds = 0;
    if (!RunJob(args, &seconds)) {
      // The first failure ends the benchmark; later iterations are not attempted.
      state.SkipWithError((args[0] + " failed").c_str());
      break;
    }
    // Reported as the iteration time, because the benchmarks using this are registered with
    // UseManualTime.
    state.SetIterationTime(seconds);
  }
}

void BM_RenderJob(benchmark::State& state) {
  BuildLineDrawing(kJobLines);
  const std::string drawing = TempPath(".vlx"), picture = TempPath(".png");
  // Encodes whatever BuildLineDrawing just put in the store.
  if (!platform::WriteFileReplacing(drawing, EncodeDrawing(CaptureDrawingSettings(), {}))) {
    state.SkipWithError("cannot write the drawing");
    return;
  }
  TimeJob(state, {QUENZEL_CLI, "render", "--fit", drawing, "-o", picture});
  std::remove(drawing.c_str());
  std::remove(picture.c_str());
}
BENCHMARK(BM_RenderJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LibreCadJob(benchmark::State& state) {
  if (!Installed("librecad")) {
    state.SkipWithError("librecad is not installed (the package librecad)");
    return;
  }
  BuildLineDrawing(kJobLines);
  const std::string dxf = TempPath(".dxf"), pdf = TempPath(".pdf");
  // Exports objects 1 through the store count, in millimetres.
  const std::string text = EncodeDxf(1, ObjectStore.count, UNIT_MM);
  if (!platform::WriteFileReplacing(dxf, std::vector<uint8_t>(text.begin(), text.end()))) {
    state.SkipWithError("cannot write the DXF file");
    return;
  }
  // Tells the Qt program to run without a display; it is inherited through environ by the spawned
  // job.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TimeJob(state, {"librecad", "dxf2pdf", "-a", "-o", pdf, dxf});
  std::remove(dxf.c_str());
  std::remove(pdf.c_str());
}
// Fewer iterations than the render job.
BENCHMARK(BM_LibreCadJob)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
