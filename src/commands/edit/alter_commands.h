// The ALTER commands: LAYER, TEXT, STYLE, FILL and UNITS rewrite attributes of the selected
// objects, MODIFY drags chosen vertices of a complex line or spline, DOUBLE turns one into a
// double outline. (JOIN is a cutting edit.) Each records the undo buffer before it changes
// anything, and leaves the current layer, style, width, fill, unit and decimals as they were.
//
// Owns the DOUBLE width. Calls the object store, the undo buffer (through RecordUndo of the
// transforming edits), the renderer, point input, selection, the dialog engine, the settings
// dialogs and the text entry box of the text commands.
#pragma once

#include <vector>

#include "database/object_store.h"
#include "database/real48.h"

struct AlterState {
  Real48 double_width = Real48::Exact(10.0);  // DOUBLE's W, drawing units; kept, not saved
};
inline AlterState Alter;

void ResetAlterCommands();

// The outline DOUBLE makes of the vertices at the distance w (left of the line for w > 0, right
// for w < 0): the vertices, then their offsets from the last back to the first, inner corners
// mitred. A repeated vertex (a segment of no length) is offset as the vertex it repeats. Empty
// for fewer than two distinct vertices.
std::vector<WorldPoint> DoubleOutline(const std::vector<WorldPoint>& vertices, double w);

// Most vertices a line may have for DOUBLE: its outline has twice as many, and a record holds
// 256.
constexpr int kMaxDoubledVertices = 128;

void AlterLayer();
void AlterText();
void AlterStyle();
void AlterFill();
void AlterModify();
void AlterDouble();
void AlterUnits();
