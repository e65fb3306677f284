// The scripted backend: takes script steps at input polls, keeps virtual time, records sound.
#include "platform/scripted/scripted_backend.h"

#include <fstream>

#include "platform/platform.h"
#include "platform/png_writer.h"
#include "platform/session_hooks.h"

namespace {

// [SECTION] State

struct ScriptedState {
  SessionScript script;
  size_t next = 0;  // index of the next step
  uint64_t ticks = kScriptStartTicks;
  ScriptedRecord record;
  size_t beeps_mark = 0;      // tones before this index were counted by an expect-beeps
  int buttons = 0;            // held by a click step
  int click_reads = 0;        // mouse reads that have seen the click
  int click_input_polls = 0;  // input polls since the click that saw no read
};

ScriptedState& State() {
  static ScriptedState state;
  return state;
}

[[noreturn]] void Fail(const ScriptStep& step, const std::string& what) {
  throw ScriptFailed{State().script.name + ":" + std::to_string(step.line) + ": " + what};
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// [SECTION] Steps

bool IsInputStep(StepKind kind) {
  return kind == StepKind::KEY || kind == StepKind::TYPE || kind == StepKind::HOLD ||
         kind == StepKind::MOUSE || kind == StepKind::CLICK;
}

void ReleaseClick() {
  ScriptedState& s = State();
  s.buttons = 0;
  platform::SetMouseButtons(0, false);
}

void Snap(const ScriptStep& step) {
  std::string rgb;
  int width = 0, height = 0;
  platform::RenderRgb(&rgb, &width, &height);
  std::string error;
  if (!platform::WritePngRgb(step.text, reinterpret_cast<const uint8_t*>(rgb.data()), width, height,
                             &error)) {
    Fail(step, "snap: " + error);
  }
}

void Dump(const ScriptStep& step) {
  const auto& hook = platform::Session().dump_text;
  if (!hook) Fail(step, "dump: the object store is not available yet");
  const std::string text = hook();
  std::ofstream out(step.text, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) Fail(step, "dump: cannot write " + step.text);
}

void ExpectPrompt(const ScriptStep& step) {
  const auto& hook = platform::Session().prompt_text;
  if (!hook) Fail(step, "expect-prompt: the prompt line is not available yet");
  const std::string shown = TrimBlanks(hook());
  if (shown != step.text) {
    Fail(step, "expect-prompt: the prompt is " + Quoted(shown) + ", expected " + Quoted(step.text));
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

void ExpectBeeps(const ScriptStep& step) {
  ScriptedState& s = State();
  const int beeps = CountBeeps(s.record.tones, s.beeps_mark);
  s.beeps_mark = s.record.tones.size();
  if (beeps != step.count) {
    Fail(step, "expect-beeps: " + std::to_string(beeps) + " beeps, expected " +
                   std::to_string(step.count));
  }
}

// Carries out one step; true when it gave the program input.
bool RunStep(const ScriptStep& step) {
  ScriptedState& s = State();
  ++s.record.steps_taken;
  switch (step.kind) {
    case StepKind::KEY:
    case StepKind::TYPE:
      for (uint16_t code : step.keys) platform::QueueKey(code);
      return true;
    case StepKind::HOLD:
      for (int i = 0; i < step.count; ++i) platform::QueueArrow(step.scan_code);
      platform::QueueArrow(step.scan_code + platform::SCAN_RELEASE);
      return true;
    case StepKind::MOUSE: {
      const platform::SessionHooks& hooks = platform::Session();
      platform::SetMouseFromBackend(step.x + hooks.drawing_origin_x,
                                    step.y + hooks.drawing_origin_y, s.buttons);
      return true;
    }
    case StepKind::CLICK:
      s.buttons = step.buttons;
      s.click_reads = 0;
      s.click_input_polls = 0;
      platform::SetMouseButtons(step.buttons, false);
      return true;
    case StepKind::WAIT:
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
    case StepKind::DUMP:
      Dump(step);
      return false;
  }
  return false;
}

// [SECTION] Backend functions

void Pump(int, bool for_input) {
  ScriptedState& s = State();
  if (s.buttons != 0) {
    if (!for_input) {
      // A mouse read: the click shows until it has been read kClickReads times.
      if (s.click_reads < kClickReads) {
        ++s.click_reads;
        return;
      }
      ReleaseClick();
    } else if (s.click_reads == 0 && s.click_input_polls == 0) {
      // The program polls for input before reading the buttons: one more turn to read them.
      ++s.click_input_polls;
      return;
    } else {
      ReleaseClick();
    }
  }
  if (!for_input) return;
  const std::vector<ScriptStep>& steps = s.script.steps;
  while (s.next < steps.size()) {
    if (RunStep(steps[s.next++])) return;
  }
  throw ScriptEnded{steps.empty() ? 0 : steps.back().line};
}

void Present() {}
void ModeChanged() {}
void SetMousePosition(int, int) {}
void ShowPointer(bool) {}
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
  const uint64_t ms = State().ticks % (24ull * 3600 * 1000);
  return platform::TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                             static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

int RunShell(const std::string& command) {
  State().record.shell_commands.push_back(command);
  return 0;
}

const platform::Backend kScriptedBackend = {
    "scripted", Pump,  Present, ModeChanged, SetMousePosition, ShowPointer,
    Tone,       Delay, TicksMs, TimeOfDay,   RunShell,
};

}  // namespace

// [SECTION] Public

void InstallScriptedBackend(const SessionScript& script) {
  State() = ScriptedState{};
  State().script = script;
  platform::InstallBackend(&kScriptedBackend);
}

void FinishScript() {
  ScriptedState& s = State();
  if (s.buttons != 0) ReleaseClick();
  while (s.next < s.script.steps.size()) {
    const ScriptStep& step = s.script.steps[s.next++];
    if (IsInputStep(step.kind)) {
      Fail(step, std::string(StepName(step.kind)) + ": the program ended before this step");
    }
    RunStep(step);
  }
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
    const bool error_beep_tail = i > 0 && tones[i].hz == 880 && tones[i - 1].hz == 440;
    if (!error_beep_tail) ++beeps;
  }
  return beeps;
}
