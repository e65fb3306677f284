// The text form of objects, one line each: what `quenzel-cli info` prints and the session
// script's `dump` writes. The type name, LAYER FILL STYLE WIDTH PTS, the slots Xr Yr DX DY A B
// (%.10g; a LINE has no A and B), then the text of a STRING in double quotes, or the point list of
// a COMPLX or SPLINE as dx,dy pairs.
//
// Owns no state.
#pragma once

#include <string>

#include "database/object_store.h"

std::string ObjectAsText(const ObjectRecord& record);
// Objects 1..count of the store, each line ending in a newline; an empty entry prints as "nil".
std::string StoreAsText();
