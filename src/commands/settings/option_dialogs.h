// The settings dialogs of the OPTION menu (GRID, TOGGLE, LAYER, DEFAULT, FILL, STYLE) and of
// UNITS. Each works on the settings in the configuration block (the layer colours: on the
// drawing's attributes) and shows its effect when it closes: a setting the picture depends on
// redraws the drawing, one the status lines show redraws them.
//
// Calls the dialog engine, the value fields, the grid, the renderer, the display driver (COLOR
// sets the screen up again), the status lines and the platform's mouse sensitivity.
// Owns no state: every setting is the configuration block's.
#pragma once

#include <cstdint>
#include <string>

// GRID/SNAP: GRID and SNAP on or off, the grid spacing X, Y and the snap steps H, V (lengths,
// greater than 0). The grid is taken off the screen while the dialog is up and painted again
// when it is on.
void GridSnapDialog();
// TOGGLE: the ten options, each flipped by its row.
void ToggleDialog();
// LAYER: the ACTIVE (exactly one layer), DISPLAY and PROTECT masks and the layer colours.
void LayerDialog();
// DEFAULT (GLOBAL DEFAULTS): ASPECT, BSCALE, MOUSE, RATE, SPDUP, COLOR, PICK, LEVEL and DASH.
void GlobalDefaultsDialog();
// FILL: edits a fill code in place (bits 0-6 the pattern, bit 7 solid outline); CANCEL and Esc
// give 255 (LastKey 27), ACCEPT keeps the choice (LastKey 13).
void FillDialog(uint8_t* code);
// OPTION FILL: the fill pattern of new objects, through FillDialog.
void FillPatternCommand();
// STYLE: the line style and width of new objects. CANCEL and Esc put them back as they were
// (LastKey 27); ACCEPT keeps them (LastKey 13).
void StyleDialog();
// UNITS: the unit and FIX (0 to 15 decimals); the unit's factor is shown.
void UnitsDialog();

// The highest FIX: a dimension keeps its decimals in four bits.
constexpr int kMaxFix = 15;
// LEVEL: up to 12 keeps a circle's 16 x LEVEL chords within what a fill's outline holds.
constexpr int kMaxCurveLevel = 12;
