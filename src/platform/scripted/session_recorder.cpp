// The session recorder: input events in, session-script steps out.
//
// Index: [SECTION] Step lines, [SECTION] Recorder, [SECTION] Recording to a file.
#include "platform/scripted/session_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/scripted/session_script.h"
#include "platform/session_hooks.h"

// [SECTION] Step lines

std::string KeyStepLine(uint16_t code) {
  return "key " + KeyToken(code);
}

std::string BusyKeyStepLine(uint16_t code) {
  return "busy-key " + KeyToken(code);
}

std::vector<std::string> TextStepLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end == 1) lines.push_back(KeyStepLine(static_cast<uint8_t>(text[0])));
  if (end > 1) lines.push_back("type " + text.substr(0, end));
  if (end < text.size()) {
    std::string spaces = "key";
    for (size_t i = end; i < text.size(); ++i) spaces += " {SPACE}";
    lines.push_back(spaces);
  }
  return lines;
}

std::string HoldStepLine(int scan_code, int count) {
  return "hold " + KeyToken(static_cast<uint16_t>(scan_code << 8)) + " " + std::to_string(count);
}

std::string MouseStepLine(int x, int y) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y);
}

std::string ClickStepLine(int buttons) {
  std::string names;
  for (const auto& [bit, name] :
       {std::pair{platform::BUTTON_LEFT, "left"}, std::pair{platform::BUTTON_RIGHT, "right"},
        std::pair{platform::BUTTON_MIDDLE, "middle"}}) {
    if (buttons & bit) names += (names.empty() ? "" : "+") + std::string(name);
  }
  return "click " + names;
}

// [SECTION] Recorder

namespace {

void FlushText(SessionRecorder& r) {
  if (r.text.empty()) return;
  for (std::string& line : TextStepLines(r.text)) r.lines.push_back(std::move(line));
  r.text.clear();
}

void FlushArrow(SessionRecorder& r) {
  if (r.arrow_count == 0) return;
  r.lines.push_back(HoldStepLine(r.arrow_scan, r.arrow_count));
  r.arrow_scan = r.arrow_count = 0;
}

// True when a replay may have the pointer elsewhere than (x, y): no step placed it yet, another
// step did, or the program moved it since.
bool Misplaced(const SessionRecorder& r, int x, int y) {
  return !r.placed || r.program_moved || r.placed_x != x || r.placed_y != y;
}

void PlacePointer(SessionRecorder& r, int x, int y) {
  if (!Misplaced(r, x, y)) return;
  r.lines.push_back(MouseStepLine(x, y));
  r.placed = true;
  r.placed_x = x;
  r.placed_y = y;
  r.program_moved = false;
}

void FlushClick(SessionRecorder& r) {
  if (r.click_buttons == 0) return;
  PlacePointer(r, r.click_x, r.click_y);
  r.lines.push_back(ClickStepLine(r.click_buttons));
  r.click_buttons = 0;
}

// Before a key or an arrow: what came earlier, then the pointer where the person moved it.
void BeforeKey(SessionRecorder& r, bool printable) {
  FlushClick(r);
  FlushArrow(r);
  const bool place = r.moved && Misplaced(r, r.x, r.y);
  if (!printable || place) FlushText(r);
  if (place) PlacePointer(r, r.x, r.y);
  r.moved = false;
}

}  // namespace

void RecordKey(SessionRecorder& r, uint16_t code, bool busy) {
  const bool printable = code >= ' ' && code < 0x7F && !busy;
  BeforeKey(r, printable);
  if (printable) {
    r.text += static_cast<char>(code);
  } else {
    r.lines.push_back(busy ? BusyKeyStepLine(code) : KeyStepLine(code));
  }
}

void RecordArrow(SessionRecorder& r, int scan_code) {
  if (scan_code & platform::SCAN_RELEASE) {
    // The release of an arrow whose hold was written already (other input came) is dropped.
    if (scan_code - platform::SCAN_RELEASE == r.arrow_scan) FlushArrow(r);
    return;
  }
  if (scan_code == r.arrow_scan) {
    ++r.arrow_count;
    return;
  }
  BeforeKey(r, false);
  r.arrow_scan = scan_code;
  r.arrow_count = 1;
}

void RecordPointer(SessionRecorder& r, int x, int y, int buttons) {
  // A window reports the program's own move of the pointer back as a move: not the person's.
  const bool echo = r.echo && x == r.echo_x && y == r.echo_y && buttons == r.buttons;
  r.echo = false;
  if (echo) return;
  r.moved = true;
  r.x = x;
  r.y = y;
  const int pressed = buttons & ~r.buttons;
  r.buttons = buttons;
  if (pressed == 0) {
    if (buttons == 0) FlushClick(r);
    return;
  }
  if (r.click_buttons == 0) {
    FlushText(r);
    FlushArrow(r);
    r.click_x = x;
    r.click_y = y;
  }
  r.click_buttons |= pressed;  // written when every button is up again
}

void RecordWheel(SessionRecorder& r, int notches) {
  BeforeKey(r, false);
  PlacePointer(r, r.x, r.y);
  r.lines.push_back("wheel " + std::to_string(notches));
}

void RecordPointerSetByProgram(SessionRecorder& r, int x, int y) {
  r.program_moved = true;
  r.echo = true;
  r.echo_x = x;
  r.echo_y = y;
}

void FlushRecorder(SessionRecorder& r) {
  FlushClick(r);
  FlushArrow(r);
  FlushText(r);
}

// [SECTION] Recording to a file

namespace {

struct RecordingState {
  std::FILE* file = nullptr;
  SessionRecorder recorder;
};

RecordingState& State() {
  static RecordingState state;
  return state;
}

// Writes the lines completed so far; each reaches the file at once, so a program that dies
// still leaves the steps up to its end.
void WriteLines() {
  RecordingState& s = State();
  if (!s.file) return;
  for (const std::string& line : s.recorder.lines) std::fprintf(s.file, "%s\n", line.c_str());
  s.recorder.lines.clear();
  std::fflush(s.file);
}

void ToDrawingArea(int* x, int* y) {
  *x -= platform::Session().drawing_origin_x;
  *y -= platform::Session().drawing_origin_y;
}

}  // namespace

bool StartRecording(const std::string& path, const std::vector<std::string>& switches,
                    std::string* error) {
  StopRecording();
  RecordingState& s = State();
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string joined;
  for (const std::string& word : switches) joined += (joined.empty() ? "" : " ") + word;
  // The comment names the whole replay command: play reads no switches from the script itself.
  std::fprintf(s.file, "# Recorded by quenzel --record; replay with: quenzel-cli play %s%s%s%s\n",
               path.c_str(), joined.empty() ? "" : " --switches \"", joined.c_str(),
               joined.empty() ? "" : "\"");
  std::fprintf(s.file, "# switches: %s\n", joined.c_str());
  std::fflush(s.file);
  s.recorder = SessionRecorder{};
  return true;
}

void StopRecording() {
  RecordingState& s = State();
  if (!s.file) return;
  FlushRecorder(s.recorder);
  WriteLines();
  std::fclose(s.file);
  s.file = nullptr;
}

bool Recording() {
  return State().file != nullptr;
}

void PassKey(uint16_t code) {
  platform::QueueKey(code);
  if (!Recording()) return;
  // A key that comes while long work looks for Esc was pressed during that work.
  RecordKey(State().recorder, code, platform::CurrentPumpReason() == platform::PumpReason::WORK);
  WriteLines();
}

void PassArrow(int scan_code) {
  platform::QueueArrow(scan_code);
  if (!Recording()) return;
  RecordArrow(State().recorder, scan_code);
  WriteLines();
}

void PassWheel(int notches) {
  platform::QueueWheel(notches);
  if (!Recording()) return;
  RecordWheel(State().recorder, notches);
  WriteLines();
}

void PassPointer(int x, int y, int buttons) {
  platform::SetMouseFromBackend(x, y, buttons);
  if (!Recording()) return;
  ToDrawingArea(&x, &y);
  RecordPointer(State().recorder, x, y, buttons);
  WriteLines();
}

void PassButtonsReleased() {
  platform::SetMouseButtons(0);
  if (!Recording()) return;
  SessionRecorder& r = State().recorder;
  RecordPointer(r, r.x, r.y, 0);
  WriteLines();
}

void NotePointerSet(int x, int y) {
  if (!Recording()) return;
  ToDrawingArea(&x, &y);
  RecordPointerSetByProgram(State().recorder, x, y);
}
