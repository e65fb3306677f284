// Value rows of the settings dialogs.
#include "commands/settings/value_fields.h"

#include <cmath>

#include "database/text_utils.h"
#include "interaction/input.h"

std::string ValueLabel(const std::string& name, const std::string& value, int width) {
  // The label pads name and value to the given width.
  return PadText(name + value, width);
}

// Every check turns down NaN and infinities.
bool AnyNumber(double v) {
  return std::isfinite(v);
}
bool Positive(double v) {
  return std::isfinite(v) && v > 0.0;
}
bool NotNegative(double v) {
  return std::isfinite(v) && v >= 0.0;
}
bool NotZero(double v) {
  return std::isfinite(v) && v != 0.0;
}

void PlaceValueField(const FormRow& row, int name_length) {
  // The column is the row's own column plus the name's length.
  PlaceFieldCursor(row.column + name_length, row.line);
}

namespace {

// The edit's value is kept when the setting can hold it; a refused text or value beeps.
bool Keep(FieldEdit edit, const Real48& edited, Real48* setting, ValueCheck holds) {
  // Nothing was edited: no beep, no change.
  if (edit == FIELD_KEPT) return false;
  // A value the check refuses beeps and leaves the setting as it was.
  if (edit == FIELD_REFUSED || !holds(edited)) {
    ErrorBeep();
    return false;
  }
  // Compared before the store, so the result says whether the setting's value moved.
  const bool changed = edited.value != setting->value;
  *setting = edited;
  return changed;
}

}  // namespace

bool EditNumber(Real48* setting, ValueCheck holds) {
  // Edited on a copy, so a refused entry never reaches the setting.
  Real48 edited = *setting;
  const FieldEdit edit = EditRealField(&edited);
  return Keep(edit, edited, setting, holds);
}

bool EditLength(Real48* setting, ValueCheck holds) {
  Real48 edited = *setting;
  const FieldEdit edit = EditUnitField(&edited);
  return Keep(edit, edited, setting, holds);
}

bool EditInteger(int16_t* setting, int lo, int hi) {
  int16_t edited = *setting;
  const FieldEdit edit = EditSmallInteger(&edited);
  if (edit == FIELD_KEPT) return false;
  // The bounds lo and hi are both allowed.
  if (edit == FIELD_REFUSED || edited < lo || edited > hi) {
    ErrorBeep();
    return false;
  }
  const bool changed = edited != *setting;
  *setting = edited;
  return changed;
}
