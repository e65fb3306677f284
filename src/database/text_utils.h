// Small text operations used by the number formats, the status lines and the file dialogs.
//
// Owns no state.
#pragma once

#include <string>

// n copies of c (empty for n <= 0).
std::string RepeatChar(char c, int n);
// width > 0: blanks on the right up to width; width < 0: blanks on the left up to -width. A longer
// text is cut to |width| characters (its first ones).
std::string PadText(const std::string& text, int width);
// The text with every blank removed.
std::string RemoveBlanks(const std::string& text);
// Letters a..z to A..Z, in place.
void UpperCase(std::string& text);
// Length of the text without its trailing run of c.
int LengthWithout(const std::string& text, char c);
// When ext is not empty and the file name has no ".", the name is cut to 8 characters and ext
// appended ("LONGDRAWING" + ".VLX" -> "LONGDRAW.VLX"). Only the last path component counts, so a
// directory in front is neither searched for a "." nor cut.
std::string DefaultExtension(const std::string& ext, const std::string& name);
