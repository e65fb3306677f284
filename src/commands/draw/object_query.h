// MEASURE/OTHER QUERY: the stored data of one object (its type, attribute bytes and six slots)
// in a read-only dialog.
//
// Calls object selection, the dialog engine, the number formats and the object type table.
// Owns no state.
#pragma once

#include <string>

struct ObjectRecord;

// The dialog's title for an object: its type name and the current unit's short name.
std::string QueryTitle(const ObjectRecord& object);
// What the slot rows show: each slot as a length in the current unit. A LINE has no A and B (its
// rows are blank); a COMPLX or SPLINE shows its vertex count in A, where its record refers to
// its point list.
std::string QuerySlotText(const ObjectRecord& object, int slot);

// QUERY: selects objects and shows the first one selected (the last of the store) until Esc or
// ACCEPT; nothing more happens when nothing was selected. The selection is unmarked afterwards.
void QueryObject();
