// The annotation objects: texts (DRAW TEXT with its PLACE/SETUP loop and the text entry box that
// ALTER TEXT reuses), arrowheads (DRAW OTHER ARROW with its size), leaders, marks and coordinate
// labels, on the skeleton of draw_skeleton.
//
// Owns TextCommandsState (the text serial number). Reads the text defaults, the arrow size and
// the fill from the configuration block. Calls the object store, the renderer (through
// DrawObjectByIndex), point input, the dialog engine, the settings dialogs and the menu row.
#pragma once

#include <cstdint>
#include <string>

#include "database/object_store.h"
#include "interaction/form_dialog.h"

// [SECTION] State

// Text alignments of the TEXT DEFAULTS dialog.
constexpr int16_t TEXT_LEFT = 1, TEXT_CENTER = 2, TEXT_RIGHT = 3, TEXT_FIT = 4;

struct TextCommandsState {
  // Counts the texts placed; its low byte is each new text's PTS. A new drawing sets it to 0.
  uint16_t serial = 1;
};
inline TextCommandsState TextCommands;
void ResetTextCommands();

// [SECTION] Commands

// The one-line " ENTER TEXT " box: edits *text (typing edits, at most max_length characters, 65
// shown). Esc on a non-empty text empties it; Esc on an empty one ends with LastKey 27; Enter
// with 13.
void EnterText(std::string* text, int max_length = kMaxEditLength);
// DRAW TEXT's PLACE: texts at the current alignment until Esc or an empty text (FIT: one text).
void PlaceText();
// The DRAW menu's TEXT item: PLACE and SETUP (TEXT DEFAULTS) until Esc.
void TextCommand();
// One arrowhead by its tip and a point on its tail's side.
void DrawArrow();
// The arrow size prompt: 0 keeps the size, a negative one is taken positive.
void ArrowSizeSetup();
// The DRAW OTHER menu's ARROW item: PLACE and SETUP until Esc.
void ArrowCommand();
// One leader by its tip and tail; Esc at the tail keeps it as last shown.
void DrawLeader();
// Marks (OBJ_MARK) or coordinate labels (OBJ_COORD) until Esc.
void DrawMark(ObjectType kind);

// [SECTION] Geometry

// A value the 6-byte reals hold without clamping: finite and within their range.
bool FitsReal48(double value);

// The text settings a text is laid out with.
struct TextSettings {
  int16_t placement = TEXT_LEFT;
  double width = 15.0, height = 20.0, angle = 0.0, space = 1.2;
};
// Fills Xr, Yr, DX, DY, A, B of a text of `count` characters placed at p; (fit_dx, fit_dy) is
// the FIT stretch. *next is where the following line goes. False (record unchanged) when the text
// cannot be made: no characters, a FIT of no length, sizes that are not positive, or values the
// records cannot hold.
bool LayOutText(int count, WorldPoint p, double fit_dx, double fit_dy, const TextSettings& layout,
                ObjectRecord* record, WorldPoint* next);
