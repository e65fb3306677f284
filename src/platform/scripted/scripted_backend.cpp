// The scripted backend: takes script steps at input polls, keeps virtual time, records sound.
#include "platform/scripted/scripted_backend.h"

#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/session_hooks.h"

namespace {

// [SECTION] State

struct ScriptedState {
  // The steps being played; a step source may append steps to it when they run out, or insert
  // busy-key steps at `next` during long work.
  SessionScript script;
  size_t next = 0;  // index of the next step
  uint64_t ticks = kScriptStartTicks;
  // What the run did instead of sounding, waiting or running commands; the two marks below index
  // into its tones and delays.
  ScriptedRecord record;
  size_t beeps_mark = 0;  // tones before this index were counted by an expect-beeps
  int click_buttons = 0;  // a click the program has yet to act on
  // A mouse step the program has yet to handle: the input polls since, those of them that came
  // after a read of the pointer, and whether the pointer was read since the last input poll.
  bool mouse_settling = false;
  int settle_polls = 0;
  int settle_turns = 0;
  bool pointer_read = false;
  size_t delays_mark = 0;                 // delays before this index were checked by expect-delays
  std::filesystem::path start_directory;  // where the file names of expect- steps are looked up
  StepSource source;
  long work_polls = 0;  // looks for Esc since the last wait for input
};

// One state for the whole process; InstallScriptedBackend resets it by assigning a fresh
// ScriptedState, which also drops any step source set before.
ScriptedState& State() {
  static ScriptedState state;
  return state;
}

// Always throws, so a caller may test and call Fail without an else; the message has the form
// "script:line: what".
[[noreturn]] void Fail(const ScriptStep& step, const std::string& what) {
  throw ScriptFailed{State().script.name + ":" + std::to_string(step.line) + ": " + what};
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// [SECTION] Steps

bool IsInputStep(StepKind kind) {
  return kind == StepKind::KEY || kind == StepKind::BUSY_KEY || kind == StepKind::TYPE ||
         kind == StepKind::HOLD || kind == StepKind::MOUSE || kind == StepKind::CLICK;
}

void Snap(const ScriptStep& step) {
  std::string error;
  if (!platform::WriteScreenPng(step.text, &error)) Fail(step, "snap: " + error);
}

void Dump(const ScriptStep& step) {
  const auto& hook = platform::Session().dump_text;
  // The session hooks are empty until the program has set them up, so each expect step tests its
  // hook before calling it.
  if (!hook) Fail(step, "dump: the object store is not available yet");
  const std::string text = hook();
  if (!platform::WriteFileReplacing(step.text, std::vector<uint8_t>(text.begin(), text.end()))) {
    Fail(step, "dump: cannot write " + step.text + ": " + platform::LastWriteCause());
  }
}

void ExpectPrompt(const ScriptStep& step) {
  const auto& hook = platform::Session().prompt_text;
  if (!hook) Fail(step, "expect-prompt: the prompt line is not available yet");
  // Only the shown prompt is trimmed; the expected text must match it exactly.
  const std::string shown = TrimBlanks(hook());
  if (shown != step.text) {
    Fail(step, "expect-prompt: the prompt is " + Quoted(shown) + ", expected " + Quoted(step.text));
  }
}

void ExpectRedrawn(const ScriptStep& step) {
  const auto& hook = platform::Session().redraw_difference;
  if (!hook) Fail(step, "expect-redrawn: the drawing window is not available yet");
  // An empty difference means the window redraws to what it shows.
  if (const std::string difference = hook(); !difference.empty()) {
    Fail(step, "expect-redrawn: " + difference);
  }
}

void ExpectObjects(const ScriptStep& step) {
  const auto& hook = platform::Session().object_count;
  if (!hook) Fail(step, "expect-objects: the object store is not available yet");
  const long count = hook();
  if (count != step.count) {
    Fail(step, "expect-objects: the store holds " + std::to_string(count) + " objects, expected " +
                   std::to_string(step.count));
  }
}

void ExpectDelays(const ScriptStep& step) {
  ScriptedState& s = State();
  const std::vector<int>& all = s.record.delays;
  // Only the delays since the last expect-delays count: with delays {50, 100, 200} and mark 1,
  // `since` is {100, 200} and the mark moves to 3, even when the check then fails.
  const std::vector<int> since(all.begin() + static_cast<std::ptrdiff_t>(s.delays_mark), all.end());
  s.delays_mark = all.size();
  if (since != step.delays) {
    const auto list = [](const std::vector<int>& v) {
      std::string out;
      // Joins the waits as "100 200"; an empty list reads "none".
      for (int ms : v) out += (out.empty() ? "" : " ") + std::to_string(ms);
      return out.empty() ? std::string("none") : out;
    };
    Fail(step, "expect-delays: the waits were " + list(since) + ", expected " + list(step.delays));
  }
}

void ExpectText(const ScriptStep& step) {
  if (!platform::InTextMode()) Fail(step, "expect-text: the screen is not in the text mode");
  std::string row;
  // step.count is the row; cells are stored row by row, so row 2 starts kTextColumns * 2 cells in.
  // The row holds the full width, trailing blanks included, and the expected text need only occur
  // somewhere in it.
  const platform::TextCell* cells = platform::TextScreen() + step.count * platform::kTextColumns;
  for (int i = 0; i < platform::kTextColumns; ++i) row += static_cast<char>(cells[i].ch);
  if (row.find(step.text) == std::string::npos) {
    Fail(step, "expect-text: row " + std::to_string(step.count) + " is " + Quoted(row) +
                   ", expected it to hold " + Quoted(step.text));
  }
}

void ExpectBeeps(const ScriptStep& step) {
  ScriptedState& s = State();
  // Counts the tones from the mark on, then moves the mark to the end, so each expect-beeps sees
  // only the new beeps.
  const int beeps = CountBeeps(s.record.tones, s.beeps_mark);
  s.beeps_mark = s.record.tones.size();
  if (beeps != step.count) {
    Fail(step, "expect-beeps: " + std::to_string(beeps) + " beeps, expected " +
                   std::to_string(step.count));
  }
}

// The dump's line n (from 1) without its newline; false when the dump has fewer lines.
bool DumpLine(const std::string& dump, int n, std::string* line) {
  std::istringstream lines(dump);
  // Lines count from 1, so n of 0 or less never matches and gives false.
  for (int i = 1; std::getline(lines, *line); ++i) {
    if (i == n) return true;
  }
  return false;
}

void ExpectObject(const ScriptStep& step) {
  const auto& hook = platform::Session().dump_text;
  if (!hook) Fail(step, "expect-object: the object store is not available yet");
  std::string line;
  if (!DumpLine(hook(), step.count, &line)) {
    Fail(step, "expect-object: there is no object " + std::to_string(step.count));
  }
  if (!ObjectLineMatches(line, step.text)) {
    Fail(step, "expect-object: object " + std::to_string(step.count) + " is " + Quoted(line) +
                   ", expected " + Quoted(step.text));
  }
}

// Relative names resolve against the directory captured at install, not the current one at the
// time of the step.
std::filesystem::path InStartDirectory(const std::string& name) {
  return State().start_directory / name;
}

// The whole file; false when it cannot be read.
bool ReadFile(const std::string& name, std::string* bytes) {
  std::ifstream in(InStartDirectory(name), std::ios::binary);
  if (!in) return false;
  // Reads the whole file as bytes; bad() reports a read error after the open succeeded.
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string ReadFileOrFail(const ScriptStep& step, const std::string& name) {
  std::string bytes;
  if (!ReadFile(name, &bytes)) Fail(step, std::string(StepName(step.kind)) + ": no file " + name);
  return bytes;
}

void ExpectFile(const ScriptStep& step) {
  std::error_code ec;
  const std::filesystem::path path = InStartDirectory(step.text);
  // The error_code forms do not throw; a missing file or unreadable path fails the step here.
  if (!std::filesystem::is_regular_file(path, ec)) Fail(step, "expect-file: no file " + step.text);
  const auto size = static_cast<long long>(std::filesystem::file_size(path, ec));
  // A negative count means only the file's existence is checked.
  if (step.count >= 0 && size != step.count) {
    Fail(step, "expect-file: " + step.text + " holds " + std::to_string(size) +
                   " bytes, expected " + std::to_string(step.count));
  }
}

void ExpectNoFile(const ScriptStep& step) {
  std::error_code ec;
  if (std::filesystem::exists(InStartDirectory(step.text), ec)) {
    Fail(step, "expect-no-file: " + step.text + " exists");
  }
}

void ExpectFiles(const ScriptStep& step) {
  int matches = 0;
  std::error_code ec;
  // Looks only at the start directory itself, not below it; if it cannot be listed, the loop sees
  // no entries and the match count stays 0. FNM_CASEFOLD ignores case, and FNM_PERIOD makes a
  // leading dot match only a literal dot.
  for (const auto& entry : std::filesystem::directory_iterator(State().start_directory, ec)) {
    const std::string name = entry.path().filename().string();
    if (fnmatch(step.text.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) ++matches;
  }
  if (matches != step.count) {
    Fail(step, "expect-files: " + std::to_string(matches) + " files match " + step.text +
                   ", expected " + std::to_string(step.count));
  }
}

std::string Hex(uint8_t byte) {
  static const char kDigits[] = "0123456789abcdef";
  // Two lower-case digits, high nibble first: 0xa7 gives "a7".
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

void ExpectFileBytes(const ScriptStep& step) {
  const std::string bytes = ReadFileOrFail(step, step.text);
  for (size_t i = 0; i < step.bytes.size(); ++i) {
    // step.count is the first offset: with count 10 and three expected bytes, bytes 10, 11 and 12
    // are checked, failing at the first that lies past the end.
    const size_t at = static_cast<size_t>(step.count) + i;
    if (at >= bytes.size()) {
      Fail(step, "expect-file-bytes: " + step.text + " ends at byte " +
                     std::to_string(bytes.size()) + ", before byte " + std::to_string(at));
    }
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte != step.bytes[i]) {
      Fail(step, "expect-file-bytes: byte " + std::to_string(at) + " of " + step.text + " is " +
                     Hex(byte) + ", expected " + Hex(step.bytes[i]));
    }
  }
}

void CompareFiles(const ScriptStep& step) {
  // Either file missing fails the step before any comparison.
  const bool same = ReadFileOrFail(step, step.text) == ReadFileOrFail(step, step.other);
  if (same && step.kind == StepKind::EXPECT_DIFFERENT_FILE) {
    Fail(step, "expect-different-file: " + step.text + " and " + step.other + " are the same");
  }
  if (!same && step.kind == StepKind::EXPECT_SAME_FILE) {
    Fail(step, "expect-same-file: " + step.text + " and " + step.other + " differ");
  }
}

// Carries out one step; true when it gave the program input.
bool RunStep(const ScriptStep& step) {
  ScriptedState& s = State();
  // Counts every step carried out, input or not.
  ++s.record.steps_taken;
  switch (step.kind) {
    case StepKind::KEY:
    case StepKind::BUSY_KEY:
    case StepKind::TYPE:
      for (uint16_t code : step.keys) platform::QueueKey(code);
      return true;
    case StepKind::HOLD:
      // Holding repeats the arrow: count 3 queues three presses and then one release code.
      for (int i = 0; i < step.count; ++i) platform::QueueArrow(step.scan_code);
      platform::QueueArrow(step.scan_code + platform::SCAN_RELEASE);
      return true;
    case StepKind::MOUSE: {
      const platform::SessionHooks& hooks = platform::Session();
      // Script coordinates are relative to the drawing; the hooks' origin turns them into screen
      // positions.
      platform::SetMouseFromBackend(step.x + hooks.drawing_origin_x,
                                    step.y + hooks.drawing_origin_y, 0);
      s.mouse_settling = true;
      s.settle_polls = s.settle_turns = 0;
      s.pointer_read = false;
      return true;
    }
    case StepKind::WHEEL:
      platform::QueueWheel(step.notches);
      return true;
    case StepKind::CLICK:
      // A quick click: pressed and released before the program looks, as a tap would be.
      platform::SetMouseButtons(step.buttons);
      platform::SetMouseButtons(0);
      s.click_buttons = step.buttons;
      return true;
    case StepKind::WAIT:
      // Only the virtual clock moves; returning false lets the next step run in the same poll.
      s.ticks += static_cast<uint64_t>(step.count);
      return false;
    case StepKind::SNAP:
      Snap(step);
      return false;
    case StepKind::EXPECT_PROMPT:
      ExpectPrompt(step);
      return false;
    case StepKind::EXPECT_OBJECTS:
      ExpectObjects(step);
      return false;
    case StepKind::EXPECT_BEEPS:
      ExpectBeeps(step);
      return false;
    case StepKind::EXPECT_DELAYS:
      ExpectDelays(step);
      return false;
    case StepKind::EXPECT_TEXT:
      ExpectText(step);
      return false;
    case StepKind::EXPECT_REDRAWN:
      ExpectRedrawn(step);
      return false;
    case StepKind::DUMP:
      Dump(step);
      return false;
    case StepKind::EXPECT_OBJECT:
      ExpectObject(step);
      return false;
    case StepKind::EXPECT_FILE:
      ExpectFile(step);
      return false;
    case StepKind::EXPECT_NO_FILE:
      ExpectNoFile(step);
      return false;
    case StepKind::EXPECT_FILES:
      ExpectFiles(step);
      return false;
    case StepKind::EXPECT_FILE_BYTES:
      ExpectFileBytes(step);
      return false;
    case StepKind::EXPECT_SAME_FILE:
    case StepKind::EXPECT_DIFFERENT_FILE:
      CompareFiles(step);
      return false;
  }
  // Reached only for a kind value outside the cases above.
  return false;
}

// [SECTION] Backend functions

// At an input poll: true while the program has yet to act on the last click or mouse step, so
// the next step must wait.
bool Settling() {
  ScriptedState& s = State();
  if (s.click_buttons != 0) {
    // Not taken yet: the program has still to test the buttons (the platform forgets a click
    // nobody tests after two waits for input).
    if (platform::UntakenPresses() & s.click_buttons) return true;
    // Taken: a poll right after the program saw the click comes before it acts on it, as a
    // person's next move comes later. The next step waits for the poll after.
    s.click_buttons = 0;
    return true;
  }
  if (s.mouse_settling) {
    // Handled once the program has read the pointer and come back for input, twice: a whole
    // turn of its loop, drawing included, has then seen the new position.
    if (s.pointer_read) ++s.settle_turns;
    s.pointer_read = false;
    // Example: if the program reads the pointer on each turn, settle_turns reaches 2 at the second
    // poll; if it never reads it, polls 1 to 7 return true and the eighth lets the next step run.
    // Once two turns are seen, settle_polls is no longer counted.
    if (s.settle_turns < 2 && ++s.settle_polls < kMouseSettlePolls) return true;
    s.mouse_settling = false;
  }
  return false;
}

// The arguments are ignored; what the program is polling for decides what may happen.
void Pump(int, bool) {
  ScriptedState& s = State();
  const std::vector<ScriptStep>& steps = s.script.steps;
  switch (platform::CurrentPumpReason()) {
    case platform::PumpReason::POINTER:
      // A pointer read only marks the turn for Settling; mouse reads never take a step.
      s.pointer_read = true;
      return;
    case platform::PumpReason::BUTTONS:
      return;
    case platform::PumpReason::WORK:
      // Long work looks for Esc: the keys a person pressed meanwhile arrive now.
      if (++s.work_polls % kBusyWorkPolls == 0 && s.source.busy) {
        const std::vector<ScriptStep> keys = s.source.busy();
        s.script.steps.insert(s.script.steps.begin() + static_cast<std::ptrdiff_t>(s.next),
                              keys.begin(), keys.end());
      }
      // At most one busy-key step per look for Esc; any other next step waits for an input poll.
      if (s.next < steps.size() && steps[s.next].kind == StepKind::BUSY_KEY) {
        RunStep(steps[s.next++]);
      } else if (s.work_polls >= kMaxWorkPolls) {
        if (s.next == steps.size()) throw ScriptEnded{steps.empty() ? 0 : steps.back().line};
        Fail(steps[s.next], "the program worked through " + std::to_string(kMaxWorkPolls) +
                                " looks for Esc before this step without waiting for input");
      }
      return;
    case platform::PumpReason::INPUT:
      break;
  }
  // A wait for input ends the run of work polls; the check runs before the settle test, so it runs
  // at every input poll.
  s.work_polls = 0;
  if (s.source.check) s.source.check();
  if (Settling()) return;
  // Runs steps until one gives input. When none are left, `more` may append to s.script, which
  // `steps` refers to, and the loop goes on with the new steps.
  for (;;) {
    while (s.next < steps.size()) {
      if (RunStep(steps[s.next++])) return;
    }
    if (!s.source.more || !s.source.more(&s.script)) break;
  }
  // No step gave input and no more came: the run ends at the last step's line, or at 0 for an
  // empty script.
  throw ScriptEnded{steps.empty() ? 0 : steps.back().line};
}

void Present() {}
void ModeChanged() {}
void SetMousePosition(int, int) {}
void ShowPointer(bool) {}
// Tones and delays return at once and are only recorded.
void Tone(int hz, int ms) {
  State().record.tones.push_back(ToneRecord{hz, ms});
}
void Delay(int ms) {
  State().record.delays.push_back(ms);
}
uint64_t TicksMs() {
  return State().ticks;
}

platform::TimeOfDay TimeOfDay() {
  // The time of day comes from ticks modulo a day: ticks of 37,234,560 give 10 h, 620 % 60 = 20
  // min, 37234 % 60 = 34 s and 3,723,456 % 100 = 56 hundredths, that is 10:20:34.56.
  const uint64_t ms = State().ticks % (24ull * 3600 * 1000);
  return platform::TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                             static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

// The command is recorded and reported as a success with exit code 0; nothing is started.
int RunShell(const std::string& command) {
  State().record.shell_commands.push_back(command);
  return 0;
}

// Aggregate initialisation is positional, so this order must follow the order of the Backend
// fields.
const platform::Backend kScriptedBackend = {
    "scripted", Pump,  Present, ModeChanged, SetMousePosition, ShowPointer,
    Tone,       Delay, TicksMs, TimeOfDay,   RunShell,
};

}  // namespace

// [SECTION] Public

void InstallScriptedBackend(const SessionScript& script) {
  // Resetting clears the step source as well, so SetStepSource has to be called after this.
  State() = ScriptedState{};
  State().script = script;
  std::error_code ec;
  // With the error_code form a failure does not throw; the start directory is then an empty path.
  State().start_directory = std::filesystem::current_path(ec);
  platform::InstallBackend(&kScriptedBackend);
}

void FinishScript() {
  ScriptedState& s = State();
  while (s.next < s.script.steps.size()) {
    const ScriptStep& step = s.script.steps[s.next++];
    // Leftover steps still run in order; the first input step among them throws, and the steps
    // after it are not run.
    if (IsInputStep(step.kind)) {
      Fail(step, std::string(StepName(step.kind)) + ": the program ended before this step");
    }
    RunStep(step);
  }
}

void SetStepSource(StepSource source) {
  State().source = std::move(source);
}

bool ScriptDone() {
  return State().next == State().script.steps.size();
}

const ScriptedRecord& ScriptedRecording() {
  return State().record;
}

int CountBeeps(const std::vector<ToneRecord>& tones, size_t from) {
  int beeps = 0;
  for (size_t i = from; i < tones.size(); ++i) {
    // The tone at `from` is also compared with the one before it, so an error beep split across
    // the mark counts once. Example: 440, 880, 1000 Hz gives 2 beeps.
    const bool error_beep_tail = i > 0 && tones[i].hz == 880 && tones[i - 1].hz == 440;
    if (!error_beep_tail) ++beeps;
  }
  return beeps;
}
