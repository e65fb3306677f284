// The texts of DXF TEXT and MTEXT entities as the stroke font's characters.
//
// A value is UTF-8 when its bytes are valid UTF-8 holding more than ASCII (files of DXF 2007 and
// later, and some writers of older ones), else Windows-1252 (the code page of older files). The
// escapes \U+XXXX (and \M+nXXXX, a character of an Asian code page) and the codes %%d, %%p, %%c,
// %%nnn stand for characters; MTEXT's formatting codes (\P, \f...;, \H...;, {...}, \S...; and
// the like) are removed, \P and line ends start a new line.
//
// Pure: reads the font's glyph table only to tell which characters it has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The characters of a text value's bytes.
std::u32string DecodeDxfString(std::string_view bytes);
// A TEXT value without its control codes; %%u and %%o (underline, overline) go.
std::u32string PlainDxfText(std::u32string_view text);
// An MTEXT value as its lines of plain text; empty lines at its end go.
std::vector<std::u32string> PlainDxfMTextLines(std::u32string_view text);

// The character the font draws for a code point, 0 when it has none. Typographic signs it lacks
// take a near one (dashes '-', quotes ' and ", the diameter sign O-slash). While no font is
// loaded every Latin-1 character counts as present.
int FontCodeOf(char32_t c);
// The text in the font's codes; a character it lacks becomes '?' and is counted in *missing.
// "..." stands for the ellipsis.
std::string FontText(std::u32string_view text, int* missing);
