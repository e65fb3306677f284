// The object store's invariants, checked by the soak test after every step and by unit tests:
// the store's figures agree with each other, every record is a valid object whose owned text and
// point list agree with its fields, and the memory budget covers what the records are charged.
//
// Owns no state.
#pragma once

#include <string>

// "" when every invariant holds, else what is wrong with which entry (the first fault found).
// In the middle of a command a record may stand for a while as another type, or as none (a box
// being dragged, a dimension drawn as a line while its end moves): `between_commands` also asks
// that every record be of a valid type.
std::string CheckStoreInvariants(bool between_commands);
