// The text form of objects, one line each: what `quenzel-cli info` prints and the session
// script's `dump` writes. The type name, LAYER FILL STYLE WIDTH PTS, the slots Xr Yr DX DY A B
// (%.10g; a LINE has no A and B), then the text of a STRING in double quotes (as EscapedText
// writes it), or the point list of a COMPLX or SPLINE as dx,dy pairs.
//
// Owns no state.
#pragma once

#include <string>
#include <string_view>

#include "database/object_store.h"

// A text or name as the text form writes it, safe to print on a terminal: `"` and `\` get a
// backslash before them, a line feed, carriage return and tab are \n, \r and \t, and every other
// control character (also those of UTF-8, U+0080 to U+009F) and every byte that is not part of a
// well-formed UTF-8 character is \xHH. Plain text and UTF-8 text stay as they are.
std::string EscapedText(std::string_view text);

std::string ObjectAsText(const ObjectRecord& record);
// Objects 1..count of the store, each line ending in a newline; an empty entry prints as "nil".
std::string StoreAsText();
