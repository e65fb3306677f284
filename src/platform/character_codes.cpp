// Unicode characters to the program's 8-bit character codes.
#include "platform/character_codes.h"

namespace platform {

namespace {

// A near sign the codes hold, for signs of typography they lack.
char32_t Folded(char32_t c) {
  switch (c) {
    case 0x00A0:
      return ' ';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return '-';
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
      return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
      return '"';
    case 0x2022:
      return 0x00B7;
    case 0x2300:  // diameter
    case 0x2205:  // empty set, written for the diameter
      return 0x00D8;
    default:
      return c;
  }
}

}  // namespace

int CharacterCode(char32_t c) {
  c = Folded(c);
  if (c < 32 || c > 255 || (c >= 127 && c < 160)) return 0;
  return static_cast<int>(c);
}

}  // namespace platform
