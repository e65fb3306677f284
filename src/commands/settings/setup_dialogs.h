// The set-up dialogs of commands: TEXT DEFAULTS (text entry), COMPLEX TYPE (COMPLEX LINE
// SETUP), ARRAY, FILLET, the SCALE/FIT factors and SELECT NEW LAYER (ALTER LAYER). They work on
// the settings in the configuration block, except the factors and the layer mask, which their
// caller hands in. A dialog that can be cancelled leaves LastKey 13 when accepted and 27 when
// cancelled; a cancelled dialog puts back what it had changed.
//
// Calls the dialog engine, the value fields and the number formats.
// Owns no state.
#pragma once

#include <cstdint>
#include <string>

#include "database/real48.h"

// TEXT DEFAULTS: HEIGHT and WIDTH (lengths), ANGLE (typed in degrees, kept in radians, a
// negative angle taken as the same direction from 0 to 360), SPACE and the justification.
void TextDefaultsDialog();
// The text angle as the dialog shows it: degrees with one decimal.
std::string TextAngleText(double radians);
// COMPLEX TYPE: LINES, SPLINE or FREEHAND.
void ComplexTypeDialog();
// ARRAY: the type (LINEAR, CIRCULAR), TOTAL (a new TOTAL sets ANGLE to 360 / (TOTAL + 1)),
// ANGLE, SCALE and ROTATE. OK accepts; CANCEL and Esc cancel.
void ArrayDialog();
// FILLET: the RADIUS (a length, 0 or more). ACCEPT accepts; CANCEL and Esc cancel.
void FilletDialog();
// The factors of SCALE and FIT: X and Y (not 0; negative ones mirror) for the command `name`
// ("SCALE:" or "FIT:"). ACCEPT accepts; CANCEL and Esc put both back and cancel.
void FactorsDialog(Real48* x, Real48* y, const std::string& name);
// SELECT NEW LAYER: the mask becomes the one layer chosen. ACCEPT keeps it; CANCEL and Esc give
// the mask 0 (LastKey 27).
void SelectNewLayerDialog(uint8_t* mask);
