// The scripted backend: headless, driven by a session script (session_script.h); time is virtual.
//
// Script steps are taken when the program waits for input (KeyWaiting, ReadRawKey): steps run
// until one delivers input (key, busy-key, type, hold, mouse, click), then the program gets
// control back. After a click or a mouse step, the next step waits until the program has acted on
// it (see below). Mouse reads never take a step; KeyHit, the look of long work for Esc, takes a
// `busy-key` step when that is the next one, and nothing else. When the program asks for input
// and no step is left, the run ends where the program is: ScriptEnded is thrown and unwinds
// through the program to the caller. A failed expectation or a step that cannot be carried out
// throws ScriptFailed.
//
// Clock: ticks and the time of day start at 10:00:00.00 and move only by `wait`; delays and tones
// return at once and are recorded. Child processes are not started: the request is recorded and
// reported as a success.
//
// Owns the script being played, the virtual clock and what the run has recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scripted/session_script.h"

// The script ran out while the program waited for input.
struct ScriptEnded {
  int line;  // line of the last step taken, 0 for an empty script
};

// A step failed; `message` is "SCRIPT:LINE: what failed".
struct ScriptFailed {
  std::string message;
};

struct ToneRecord {
  int hz;
  int ms;
};

// What the program did that a headless run cannot show: for tests and reports.
struct ScriptedRecord {
  std::vector<ToneRecord> tones;
  std::vector<int> delays;
  std::vector<std::string> shell_commands;
  size_t steps_taken = 0;
};

// Virtual time at the start of a run: 10:00:00.00, in milliseconds since midnight.
constexpr uint64_t kScriptStartTicks = 10ull * 3600 * 1000;

// A click is a quick one: pressed and released at once, seen by the program's next button test.
// The next step waits until a button test has taken it (or the platform forgot it, when nothing
// tests the buttons), and then for one more wait for input, so that the program acts on it first.
//
// After a mouse step the next step waits until the program has read the pointer and come back
// for input twice (a whole turn of its loop, drawing included, has seen the new position), or
// for at most this many waits for input when it does not read the pointer.
constexpr int kMouseSettlePolls = 8;

// Installs the backend with a fresh clock and record, ready to take the script's first step. The
// current directory is the start directory in which the expect-file steps look.
void InstallScriptedBackend(const SessionScript& script);

// For a program that ended by itself: takes the steps left over. Checks, snapshots and waits still
// run; a step that gives input the program never asked for is a failure (ScriptFailed).
void FinishScript();

// For runs whose steps are made as they go (the soak test): when the steps run out, `more` is
// asked to append further steps to the script; false when it has none, and the script ends.
// `check` runs at every wait for input, before a step is taken, and may throw ScriptFailed.
// `busy` is asked every kBusyWorkPolls looks for Esc in a row for the steps (busy-key ones) a
// person would give work that goes on and on; they are inserted before the next step.
struct StepSource {
  std::function<bool(SessionScript* script)> more;
  std::function<void()> check;
  std::function<std::vector<ScriptStep>()> busy;
};
void SetStepSource(StepSource source);

constexpr long kBusyWorkPolls = 100'000;
// Long work that looks for Esc this many times in a row without coming back for input waits
// for a key the script does not give it (an animation that plays until a key): with no step
// left the script ends there (ScriptEnded), else the run fails (ScriptFailed), so that a run
// never hangs.
constexpr long kMaxWorkPolls = 2'000'000;

// True when every step has been taken.
bool ScriptDone();

const ScriptedRecord& ScriptedRecording();

// Beeps among tones[from..]: every tone is one beep, except that an 880 Hz tone right after a
// 440 Hz tone is the second half of the error beep.
int CountBeeps(const std::vector<ToneRecord>& tones, size_t from);
