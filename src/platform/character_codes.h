// The program's 8-bit character codes for Unicode characters: the codes of the stroke font and of
// drawing texts, which are those of Latin-1 (32..126 and 160..255). Typed text and imported texts
// both go through this one mapping.
//
// Owns no state.
#pragma once

namespace platform {

// The code of a character: the character itself in 32..126 and 160..255; for typographic signs
// the codes lack, a near one (no-break space ' ', dashes and minus '-', quotes ' and ", the bullet
// the middle dot, the diameter sign and the empty set written for it the O-slash); 0 otherwise.
int CharacterCode(char32_t c);

}  // namespace platform
