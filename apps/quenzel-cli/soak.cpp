// quenzel-cli soak: the real program on the scripted platform, fed random but valid steps from a
// seeded generator, with the object store's invariants checked at every wait for input and a
// save and load of the drawing compared object by object every few thousand steps.
#include "soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "commands/file/drawing_file_commands.h"
#include "database/drawing_dump.h"
#include "database/drawing_file.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/object_dump.h"
#include "database/object_store.h"
#include "database/slide_table.h"
#include "database/store_invariants.h"
#include "database/symbol_table.h"
#include "drawing_tools.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "options.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"
#include "shell/menus.h"
#include "shell/program.h"

namespace {

const char kSoakHelp[] =
    "Usage: quenzel-cli soak [--steps N] [--seed S] [--switches \"/EV ...\"] [--script FILE]\n"
    "Runs the interactive program on the headless platform with N random input steps (keys,\n"
    "typed text, mouse moves and clicks, held arrows) made from the seed S, in a fresh\n"
    "temporary start directory outside which nothing is written. The object store's\n"
    "invariants are checked at every wait for input, and every 2000 steps the drawing is\n"
    "saved, loaded again and compared object by object. The program is started again when\n"
    "it ends.\n"
    "\n"
    "Options:\n"
    "  -n, --steps N            input steps to take (default 200000)\n"
    "  -r, --seed S             the generator's seed (default: from the clock); printed first,\n"
    "                           so that a failure replays with the same seed and steps\n"
    "  -s, --switches SWITCHES  the program's command line (default \"/EV\")\n"
    "  -o, --script FILE        write the steps taken as a session script (for play); where\n"
    "                           the program was started again a comment says so\n"
    "      --screen             also check after every command that the drawing window shows\n"
    "                           what a full redraw would\n"
    "  -h, --help               show this help and exit\n"
    "\n"
    "Exit status: 0 when the run held, 1 at the first fault (named with its step), 2 bad\n"
    "usage.\n";

constexpr long kRoundTripSteps = 2000;
constexpr const char* kRoundTripFile = "SOAKTRIP.VLX";

struct SoakState {
  std::mt19937_64 random;
  long steps_wanted = 0;
  long steps_made = 0;
  long next_round_trip = kRoundTripSteps;
  long round_trips = 0;
  long restarts = 0;
  bool check_screen = false;       // --screen
  int most_objects = 0;            // the largest drawing seen
  std::vector<std::string> lines;  // the steps made, as script lines
  std::string last_key;            // the last key given, to keep QUIT's YES away
};

SoakState Soak;

long Uniform(long low, long high) {
  return std::uniform_int_distribution<long>(low, high)(Soak.random);
}

template <typename T, size_t N>
const T& Pick(const T (&choices)[N]) {
  return choices[static_cast<size_t>(Uniform(0, static_cast<long>(N) - 1))];
}

// [SECTION] The generator

const char* const kNamedKeys[] = {
    "{ENTER}", "{ENTER}", "{ESC}",  "{ESC}",  "{SPACE}", "{BKSP}", "{TAB}",  "{DEL}",
    "{HOME}",  "{END}",   "{PGUP}", "{PGDN}", "{UP}",    "{DOWN}", "{LEFT}", "{RIGHT}",
    "{F1}",    "{F2}",    "{F3}",   "{F4}",   "{F5}",    "{F6}",   "{F7}",   "{F8}",
    "{F9}",    "{F10}",   "y",      "n",      "0",       "1",      "5",      ",",
    "-",       ".",       "<",      "r",      "p",       "x",
};

// Typed text: numbers, coordinates in every form, formulas, names and file names.
const char* const kTexts[] = {
    "10",    "2.5",   "-3",     "0",         "1e30",      "1e-30",    "3,4",     "100,100",
    "R10,0", "P5<30", "B12<45", "C1,1",      "10/3",      "2*(3+4)",  "sqrt(2)", "1/0",
    "((",    "A",     "TEXT",   "SOAK1.VLX", "SOAK2.VLX", "PLOT.PRN", "X.PIC",   "Y.SCR",
    "Z.DXF", "F.FNT", "..",     "/",         "99999999",  "-1e300",   "abc def", "%",
    "SYM1",  "255",   "32767",  "-32768",    "0.0001",    "7.5/12",   "sin(30)", "@",
};

void AddLine(const std::string& line) {
  Soak.lines.push_back(line);
}

std::string RandomKey() {
  // A main choice's letter a third of the time, so that every menu is reached often.
  if (Uniform(0, 2) == 0) {
    const std::string letters = kMainHotKeys;
    return std::string(
        1, letters[static_cast<size_t>(Uniform(0, static_cast<long>(letters.size()) - 1))]);
  }
  if (Uniform(0, 3) == 0) return std::string(1, static_cast<char>('A' + Uniform(0, 25)));
  return Pick(kNamedKeys);
}

// One input step (and now and then a few Esc to get back to the main menu), as script lines.
void MakeStep() {
  const long roll = Uniform(0, 99);
  if (roll < 35) {
    std::string key = RandomKey();
    // QUIT's YES ends the program; a confirmation elsewhere may have its y.
    if ((key == "y" || key == "Y") && (Soak.last_key == "Q" || Soak.last_key == "q")) key = "n";
    Soak.last_key = key;
    AddLine("key " + key);
  } else if (roll < 45) {
    AddLine(std::string("type ") + Pick(kTexts));
  } else if (roll < 68) {
    // The drawing area and the menu row above it (negative y).
    AddLine("mouse " + std::to_string(Uniform(-8, 639)) + " " + std::to_string(Uniform(-24, 470)));
  } else if (roll < 88) {
    const char* const kButtons[] = {"left",  "left",   "left",       "right",
                                    "right", "middle", "left+middle"};
    AddLine(std::string("click ") + Pick(kButtons));
  } else if (roll < 92) {
    const char* const kArrows[] = {"{UP}", "{DOWN}", "{LEFT}", "{RIGHT}"};
    AddLine(std::string("hold ") + Pick(kArrows) + " " + std::to_string(Uniform(1, 40)));
  } else if (roll < 94) {
    AddLine("wait " + std::to_string(Uniform(10, 3000)));
  } else if (roll < 97) {
    AddLine("key {ESC} {ESC} {ESC}");
    Soak.last_key = "{ESC}";
  } else {
    // A run of points, as a command that asks for several takes them.
    for (long n = Uniform(2, 8); n > 0; --n) {
      AddLine("mouse " + std::to_string(Uniform(0, 620)) + " " + std::to_string(Uniform(0, 440)));
      AddLine(Uniform(0, 1) ? "key {ENTER}" : "click left");
    }
    Soak.last_key = "{ENTER}";
  }
}

// Appends the next step to the script; false when every step has been made.
bool MoreSteps(SessionScript* script) {
  if (Soak.steps_made >= Soak.steps_wanted) return false;
  const size_t first = Soak.lines.size();
  MakeStep();
  ++Soak.steps_made;
  for (size_t i = first; i < Soak.lines.size(); ++i) {
    SessionScript one;
    std::string error;
    if (!ParseSessionScript(Soak.lines[i] + "\n", script->name, &one, &error)) {
      throw ScriptFailed{"the generator made a step that cannot be read: " + error};
    }
    one.steps[0].line = static_cast<int>(i) + 1;
    script->steps.push_back(one.steps[0]);
  }
  return true;
}

// Work that goes on and on (an animation plays until a key) gets the Esc a person would press.
std::vector<ScriptStep> BusySteps() {
  AddLine("busy-key {ESC}");
  SessionScript one;
  std::string error;
  ParseSessionScript(Soak.lines.back() + "\n", "soak", &one, &error);
  one.steps[0].line = static_cast<int>(Soak.lines.size());
  return one.steps;
}

// [SECTION] The checks

// The first line in which two texts differ, for the report.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t start = 0;
  for (;;) {
    const size_t end_a = a.find('\n', start), end_b = b.find('\n', start);
    const std::string line_a = a.substr(start, end_a == std::string::npos ? end_a : end_a - start);
    const std::string line_b = b.substr(start, end_b == std::string::npos ? end_b : end_b - start);
    if (line_a != line_b) return "\"" + line_a + "\" became \"" + line_b + "\"";
    if (end_a == std::string::npos || end_b == std::string::npos) return "the lengths differ";
    start = end_a + 1;
  }
}

// Saves the drawing to a file, loads the file into an empty store beside the live one, and
// compares the two object by object; "" when they agree. The live drawing, the memory budget's
// use and the error flag are as they were afterwards.
std::string RoundTripFault() {
  const DrawingSettings saved_settings = CaptureDrawingSettings();
  DrawingWriteResult written;
  const std::vector<uint8_t> bytes = EncodeDrawing(saved_settings, DrawingWriteOptions{}, &written);
  if (!platform::WriteFileReplacing(kRoundTripFile, bytes)) {
    return std::string("cannot write ") + kRoundTripFile;
  }
  std::vector<uint8_t> read;
  const bool read_back = platform::ReadWholeFile(kRoundTripFile, &read);
  platform::DeleteFile(kRoundTripFile);
  if (!read_back || read != bytes) return std::string(kRoundTripFile) + " did not read back whole";

  const std::string before = KeptObjectsText();
  const int64_t used = MemoryBudget.used, budget = MemoryBudget.budget;
  const bool error_flag = ErrorFlag;
  ObjectStoreState kept_store = std::move(ObjectStore);
  SymbolTableState kept_symbols = std::move(SymbolTable);
  SlideTableState kept_slides = std::move(SlideTable);
  ObjectStore = ObjectStoreState{};
  ObjectStore.table.resize(static_cast<size_t>(kept_store.limit) + 1);
  ObjectStore.limit = kept_store.limit;
  ResetSymbolTable();
  ResetSlideTable();
  // Room for a second copy of everything, so that the copy is never refused for memory.
  MemoryBudget.budget += used + static_cast<int64_t>(bytes.size()) * 4 + 65536;
  ClearErrorFlag();

  DrawingSettings loaded_settings;
  DrawingReadResult result;
  ReadDrawing(read, &loaded_settings, DrawingReadOptions{}, &result);
  const std::string after = KeptObjectsText();
  const bool settings_same = loaded_settings == saved_settings;

  FreeStoreObjects();
  ResetSymbolTable();
  ResetSlideTable();
  ObjectStore = std::move(kept_store);
  SymbolTable = std::move(kept_symbols);
  SlideTable = std::move(kept_slides);
  MemoryBudget.budget = budget;
  const int64_t used_after = MemoryBudget.used;
  ErrorFlag = error_flag;

  if (result.failed || result.record_errors > 0 || result.Incomplete()) {
    return "the saved drawing loads with faults (" + std::to_string(result.record_errors) +
           " record errors, " + std::to_string(result.objects_dropped) + " objects dropped)";
  }
  if (used_after != used) {
    return "loading and freeing the copy left " + std::to_string(used_after - used) +
           " bytes charged";
  }
  if (written.slides_left_out == 0 && after != before) {
    return "the loaded drawing differs: " + FirstDifference(before, after);
  }
  if (!settings_same) return "the loaded drawing's settings differ from the saved ones";
  return "";
}

// The last menu item run: its menu's title and the item's word.
std::string LastCommandName() {
  if (Menus.last_menu < 0) return "none yet";
  const MenuDefinition& m = MenuDefinitionOf(Menus.last_menu);
  const std::string items = m.items;
  size_t at = 0;
  for (int k = 1; k < Menus.last_item && at != std::string::npos; ++k) {
    at = items.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  const std::string item =
      at == std::string::npos ? "" : items.substr(at, items.find(' ', at) - at);
  std::string title = m.title;
  title.erase(0, title.find_first_not_of(' '));
  return title + " / " + item;
}

// After every command: every invariant, the window equal to a redraw, and now and then a save
// and load.
void CheckAfterCommand() {
  const std::string fault = CheckStoreInvariants(true);
  if (!fault.empty()) {
    throw ScriptFailed{"soak: step " + std::to_string(Soak.steps_made) +
                       ": the store after a command: " + fault};
  }
  // A redraw the user stopped with Esc leaves the window part drawn, as asked.
  const bool compare = Soak.check_screen && !Render.redraw_stopped;
  if (const std::string difference = compare ? ScreenRedrawDifference() : ""; !difference.empty()) {
    throw ScriptFailed{"soak: step " + std::to_string(Soak.steps_made) +
                       ": the screen after a command (" + LastCommandName() + "): " + difference};
  }
  if (Soak.steps_made >= Soak.next_round_trip) {
    Soak.next_round_trip = Soak.steps_made + kRoundTripSteps;
    ++Soak.round_trips;
    const std::string trip = RoundTripFault();
    if (!trip.empty()) {
      throw ScriptFailed{"soak: step " + std::to_string(Soak.steps_made) +
                         ": save and load: " + trip};
    }
  }
}

// At every wait for input: what holds even in the middle of a command.
void CheckAtInput() {
  if (platform::Session().object_count == nullptr) return;  // not started yet
  if (!platform::Session().command_finished)
    platform::Session().command_finished = CheckAfterCommand;
  Soak.most_objects = std::max<int>(Soak.most_objects, ObjectStore.count);
  const std::string fault = CheckStoreInvariants(false);
  if (!fault.empty()) {
    throw ScriptFailed{"soak: step " + std::to_string(Soak.steps_made) + ": the store: " + fault};
  }
}

// [SECTION] The run

// The steps made as a script that play replays; a file that cannot be written is said (the
// run's status stays what the run found).
void WriteScript(const std::string& path, const std::string& switches, uint64_t seed) {
  std::string text = "# switches: " + switches + "\n# The steps of quenzel-cli soak --seed " +
                     std::to_string(seed) + "\n";
  for (const std::string& line : Soak.lines) text += line + "\n";
  WriteToolOutput("soak", path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The temporary start directory, and the printer and plotter ports redirected into it.
std::string MakeStartDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenzel-soak-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return "";
  for (const char* port : {"LPT1", "LPT2", "LPT3", "COM1", "COM2"}) {
    setenv((std::string("QUENZEL_") + port).c_str(), (pattern + "/" + port + ".OUT").c_str(), 1);
  }
  return pattern;
}

}  // namespace

int SoakCommand(const std::vector<std::string>& args) {
  std::string steps_text = "200000", seed_text, switches = "/EV", script_path;
  bool check_screen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    bool missing = false;
    if (IsHelp(args[i])) {
      std::fputs(kSoakHelp, stdout);
      return kExitOk;
    }
    if (args[i] == "--screen") {
      check_screen = true;
      continue;
    }
    if (TakeOption(args, &i, "steps", "-n", &steps_text, &missing) ||
        TakeOption(args, &i, "seed", "-r", &seed_text, &missing) ||
        TakeOption(args, &i, "switches", "-s", &switches, &missing) ||
        TakeOption(args, &i, "script", "-o", &script_path, &missing)) {
      if (missing) return Usage("soak: option '" + args[i] + "' needs a value", "soak");
    } else {
      return Usage("soak: unexpected argument '" + args[i] + "'", "soak");
    }
  }
  char* end = nullptr;
  const long steps = std::strtol(steps_text.c_str(), &end, 10);
  if (steps_text.empty() || *end != '\0' || steps < 0) {
    return Usage("soak: --steps needs a number of steps", "soak");
  }
  uint64_t seed =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (!seed_text.empty()) {
    seed = std::strtoull(seed_text.c_str(), &end, 10);
    if (*end != '\0') return Usage("soak: --seed needs a number", "soak");
  }
  std::printf("soak: seed %llu, %ld steps\n", static_cast<unsigned long long>(seed), steps);
  std::fflush(stdout);

  if (!script_path.empty()) script_path = std::filesystem::absolute(script_path).string();
  const std::string dir = MakeStartDirectory();
  if (dir.empty() || chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "quenzel-cli: soak: cannot make a temporary start directory\n");
    return kExitFailure;
  }
  platform::WriteConfinement = dir;
  Soak = SoakState{};
  Soak.random.seed(seed);
  Soak.steps_wanted = steps;
  Soak.check_screen = check_screen;

  SessionScript script;
  script.name = "soak";
  platform::ResetPlatformState();
  platform::ResetSessionHooks();
  InstallScriptedBackend(script);
  SetStepSource(StepSource{MoreSteps, CheckAtInput, BusySteps});
  int status = kExitOk;
  std::string failure;
  for (bool running = true; running;) {
    try {
      RunQuenzel(SplitOnBlanks(switches));
      // The program ended (QUIT confirmed by the mouse, the window's close button): start again.
      ++Soak.restarts;
      AddLine("# The program ended here; the soak started it again (play cannot: replay the steps");
      AddLine("# after this line as a script of their own).");
    } catch (const ScriptEnded&) {
      running = false;
    } catch (const ScriptFailed& failed) {
      failure = failed.message;
      running = false;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  platform::WriteConfinement.clear();  // the run is over: the script goes where it was asked
  if (!failure.empty()) {
    std::fprintf(stderr, "quenzel-cli: %s\n", failure.c_str());
    std::fprintf(stderr,
                 "quenzel-cli: soak: replay with: quenzel-cli soak --seed %llu --steps %ld "
                 "--switches \"%s\" --script FILE.qks\n",
                 static_cast<unsigned long long>(seed), Soak.steps_made, switches.c_str());
    status = kExitFailure;
  } else {
    std::printf(
        "soak: %ld steps, %ld saves and loads compared, %ld restarts, at most %d objects: no "
        "fault\n",
        Soak.steps_made, Soak.round_trips, Soak.restarts, Soak.most_objects);
  }
  if (!script_path.empty()) WriteScript(script_path, switches, seed);
  return status;
}
