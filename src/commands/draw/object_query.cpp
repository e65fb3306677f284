// QUERY.
#include "commands/draw/object_query.h"

#include <cstdint>

#include "commands/settings/value_fields.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "interaction/form_dialog.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"

namespace {

// Indices into the six slots in record order Xr, Yr, DX, DY, A, B; SLOT_XR + i walks all six.
constexpr int SLOT_XR = 0, SLOT_A = 4, SLOT_B = 5;

}  // namespace

std::string QueryTitle(const ObjectRecord& object) {
  std::string name = ObjectTypeName(object.type);
  // A type missing from the name table is shown by its code, as in " TYPE 9 Attributes (...) ".
  if (name.empty()) name = "TYPE " + IntToText(object.type);
  return " " + name + " Attributes (" + UnitEntry(Config.unit_code).short_name + ") ";
}

std::string QuerySlotText(const ObjectRecord& object, int slot) {
  // The LINE test comes first, so a LINE shows blank A and B rows while point-list types show
  // their vertex count in A.
  if (object.type == OBJ_LINE && (slot == SLOT_A || slot == SLOT_B)) return "";
  if (HasPointList(object.type) && slot == SLOT_A) return IntToText(object.PTS);
  // The slot must be 0..5, since it indexes this array directly.
  const Real48 slots[6] = {object.Xr, object.Yr, object.DX, object.DY, object.A, object.B};
  return FormatLength(slots[slot]);
}

void QueryObject() {
  constexpr int kFirstSlotRow = 6, kAcceptRow = 12;
  FormRow rows[kAcceptRow] = {
      {"", 30, FormLine(9)},     {"", 30, FormLine(10, 2)}, {"", 30, FormLine(11, 4)},
      {"", 30, FormLine(12, 6)}, {"", 30, FormLine(14)},    {"", 47, FormLine(9)},
      {"", 47, FormLine(10, 2)}, {"", 47, FormLine(11, 4)}, {"", 47, FormLine(12, 6)},
      {"", 47, FormLine(14)},    {"", 47, FormLine(15, 2)}, {"ACCEPT", 30, FormLine(16)},
  };
  ShowPrompt(" QUERY: Object data elements ");
  int16_t count = 0;
  SelectObjects("QUERY", &count);
  if (count < 1) return;
  // The selection leaves the object shown at the end of the store.
  const ObjectRecord& object = *ObjectAt(ObjectStore.count);
  const uint8_t bytes[5] = {object.LAYER, object.STYLE, object.FILL, object.WIDTH, object.PTS};
  static constexpr const char* kByteNames[5] = {"LAYER|", "STYLE|", "FILL |", "WIDTH|", "PTS  |"};
  static constexpr const char* kSlotNames[6] = {"Xr|", "Yr|", "DX|", "DY|", "A |", "B |"};
  // Rows 1 to 5 show the attribute bytes, rows 6 to 11 the six slots, and row 12 is ACCEPT.
  for (int i = 0; i < 5; ++i) rows[i].label = ValueLabel(kByteNames[i], IntToText(bytes[i]), 9);
  for (int i = 0; i < 6; ++i) {
    rows[kFirstSlotRow - 1 + i].label =
        ValueLabel(kSlotNames[i], QuerySlotText(object, SLOT_XR + i), 14);
  }
  // Selection rows count from 1, so the cursor starts on row 8, the DX slot.
  int16_t selected = 8;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = QueryTitle(object);
    RunFormDialog(rows, kAcceptRow, &selected, &first);
  } while (selected != 0 && selected != kAcceptRow);
  RestoreDialogArea();
  UnmarkSelection(count);
}
