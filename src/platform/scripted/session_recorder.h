// The session recorder (quenzel --record FILE.qks): a window backend hands every input event to
// the program through the Pass functions below, which also write it as session-script steps, so
// that `quenzel-cli play` replays what a person did.
//
// What is written:
//   - keys as `key` steps; a run of printable characters as one `type` step (blanks at its end
//     as `key {SPACE}`, so that no step ends in a blank an editor might drop); a key that came
//     while the program worked (long work looked for Esc) as a `busy-key` step;
//   - an arrow's presses and repeats up to its release as one `hold ARROW N`, which replays them
//     through the arrow-key acceleration as they came;
//   - the pointer only where it matters: a `mouse X Y` (drawing-area pixels) at the place the
//     person last moved it to, before a key, an arrow or a click, when a replay may have it
//     elsewhere (no step placed it there, or the program moved it since);
//   - a press of buttons as one `click` of every button held before all were released, at the
//     place of the first press.
// No `wait` is written: the program's results do not depend on how long a person paused. Its
// clock only sets the blink phase of a dialog's cursor and how often a redraw shows its
// progress, neither of which a replay could match anyway.
//
// Limits: moves between keys and clicks are not replayed, so neither is a drag (a click happens
// at its press) nor motion read as a movement rather than a place; an arrow held while other
// input arrives is written as one hold up to that input and another after it.
//
// Owns the recording in progress (its file and the steps not yet written).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// [SECTION] Step lines

std::string KeyStepLine(uint16_t code);
std::string BusyKeyStepLine(uint16_t code);
// Printable characters (32..126); blanks at the end go into a `key {SPACE} ...` line of their own.
std::vector<std::string> TextStepLines(const std::string& text);
std::string HoldStepLine(int scan_code, int count);
std::string MouseStepLine(int x, int y);
std::string ClickStepLine(int buttons);

// [SECTION] Recorder

struct SessionRecorder {
  std::vector<std::string> lines;  // complete steps, oldest first, for the caller to take
  std::string text;                // printable keys not yet written
  int arrow_scan = 0;              // an arrow held: its make code and presses so far
  int arrow_count = 0;
  int buttons = 0;        // held now
  int click_buttons = 0;  // every button held since the first press of a click not yet written
  int click_x = 0, click_y = 0;
  bool moved = false;  // the person moved the pointer since the last key, to (x, y)
  int x = 0, y = 0;
  bool placed = false;  // a step put the pointer at (placed_x, placed_y)
  int placed_x = 0, placed_y = 0;
  bool program_moved = false;  // the program moved the pointer since that step
  bool echo = false;           // the program's last move, until the next pointer event
  int echo_x = 0, echo_y = 0;
};

// A busy key came while the program worked (a redraw looked for Esc): a `busy-key` step of its
// own, which a replay gives to the same work.
void RecordKey(SessionRecorder& r, uint16_t code, bool busy = false);
// Arrow make codes (platform::SCAN_*) for presses and repeats, + SCAN_RELEASE for the release.
void RecordArrow(SessionRecorder& r, int scan_code);
// The pointer in drawing-area pixels and the buttons held.
void RecordPointer(SessionRecorder& r, int x, int y, int buttons);
// Wheel notches where the pointer last was.
void RecordWheel(SessionRecorder& r, int notches);
// The program moved the pointer to (x, y) (a replay does the same, but from where its steps put
// it). A window may report the move back as the next pointer event, which is then ignored.
void RecordPointerSetByProgram(SessionRecorder& r, int x, int y);
// Writes what is still pending (text, a held arrow, a click).
void FlushRecorder(SessionRecorder& r);

// [SECTION] Recording to a file

// Starts writing to the file at `path`: a comment and the `# switches:` line the e2e runner
// reads, then the steps as they complete. False, with the reason in *error, when the file
// cannot be created.
bool StartRecording(const std::string& path, const std::vector<std::string>& switches,
                    std::string* error);
// Writes what is pending and closes the file; does nothing when no recording runs.
void StopRecording();
bool Recording();

// For window backends: hand an event to the program (platform::QueueKey, QueueArrow,
// SetMouseFromBackend) and record it when a recording runs. Pointer positions are screen
// pixels of the mode, recorded relative to the drawing area (platform::Session()).
void PassKey(uint16_t code);
void PassArrow(int scan_code);
void PassWheel(int notches);
void PassPointer(int x, int y, int buttons);
// Lets go of every button (platform::SetMouseButtons(0)).
void PassButtonsReleased();
// Tells the recorder that the program moved the pointer to screen pixel (x, y).
void NotePointerSet(int x, int y);
