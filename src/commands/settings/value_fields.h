// Value rows of the settings dialogs: their labels, and the edits that keep only values their
// setting can hold. A text that does not evaluate, or a value the setting cannot hold, is refused
// with the error beep and the old value stays.
//
// Calls the dialog engine and the input unit's beep.
// Owns no state.
#pragma once

#include <cstdint>
#include <string>

#include "database/real48.h"
#include "interaction/form_dialog.h"

// The label of a value row: the name ("X |", "ASPECT| "), then the value, padded or cut to width.
std::string ValueLabel(const std::string& name, const std::string& value, int width);

// What a setting can hold (every check also refuses a value that is not finite).
using ValueCheck = bool (*)(double value);
bool AnyNumber(double v);
bool Positive(double v);     // > 0: sizes, scales, aspects
bool NotNegative(double v);  // >= 0: a fillet radius
bool NotZero(double v);      // factors: negative ones mirror

// Puts the text cursor on the value of a row whose label starts with a name of `name_length`
// characters.
void PlaceValueField(const FormRow& row, int name_length);

// Edits a setting at the text cursor: as a plain number, or as a length shown and typed in the
// current unit. True when the setting took a new value.
bool EditNumber(Real48* setting, ValueCheck holds = AnyNumber);
bool EditLength(Real48* setting, ValueCheck holds = AnyNumber);
// An integer, kept only within lo..hi.
bool EditInteger(int16_t* setting, int lo, int hi);
