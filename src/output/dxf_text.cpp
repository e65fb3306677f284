// DXF texts as the stroke font's characters.
#include "output/dxf_text.h"

#include <algorithm>
#include <optional>

#include "database/stroke_font_file.h"
#include "platform/character_codes.h"

namespace {

constexpr char32_t kUnknown = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F (0 where the code page has none).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code points of valid UTF-8 holding at least one multi-byte sequence; none otherwise.
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  std::u32string out;
  bool wide = false;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    }
    const int length = b >= 0xF5 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) return std::nullopt;
    char32_t c = b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no UTF-8.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    wide = true;
    i += length;
  }
  if (!wide) return std::nullopt;
  return out;
}

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The character of "\U+XXXX" at text[at] (the backslash), or 0 when there is none there.
char32_t UnicodeEscape(std::u32string_view text, size_t at) {
  if (at + 7 > text.size() || (text[at + 1] != 'U' && text[at + 1] != 'u') || text[at + 2] != '+') {
    return 0;
  }
  char32_t c = 0;
  for (size_t k = at + 3; k < at + 7; ++k) {
    const int digit = HexDigit(text[k]);
    if (digit < 0) return 0;
    c = c * 16 + static_cast<char32_t>(digit);
  }
  return c;
}

// "\M+nXXXX" at text[at]: a character of an Asian code page, which the font has none of.
bool MultibyteEscape(std::u32string_view text, size_t at) {
  if (at + 8 > text.size() || (text[at + 1] != 'M' && text[at + 1] != 'm') || text[at + 2] != '+') {
    return false;
  }
  for (size_t k = at + 3; k < at + 8; ++k) {
    if (HexDigit(text[k]) < 0) return false;
  }
  return true;
}

// The sign of a "%%" code at text[at], with *length the code's length; nothing when it is none.
// %%u and %%o (underline and overline on or off) stand for no character (0).
std::optional<char32_t> PercentCode(std::u32string_view text, size_t at, size_t* length) {
  if (at + 2 >= text.size() || text[at] != '%' || text[at + 1] != '%') return std::nullopt;
  const char32_t code = text[at + 2];
  *length = 3;
  switch (code) {
    case 'd':
    case 'D':
      return U'\u00B0';
    case 'p':
    case 'P':
      return U'\u00B1';
    case 'c':
    case 'C':
      return U'\u2300';
    case '%':
      return U'%';
    case 'u':
    case 'U':
    case 'o':
    case 'O':
    case 'k':
    case 'K':
      return U'\0';
    default:
      break;
  }
  // %%nnn: the character of that code.
  if (at + 5 <= text.size() && code >= '0' && code <= '9' && text[at + 3] >= '0' &&
      text[at + 3] <= '9' && text[at + 4] >= '0' && text[at + 4] <= '9') {
    *length = 5;
    return static_cast<char32_t>((code - '0') * 100 + (text[at + 3] - '0') * 10 +
                                 (text[at + 4] - '0'));
  }
  return std::nullopt;
}

bool FontLoaded() {
  return StrokeFontLoaded();
}

int FontCode(char32_t c, bool loaded) {
  const int code = platform::CharacterCode(c);
  if (code == 0 || code == ' ' || !loaded) return code;
  return FindGlyph(code) ? code : 0;
}

}  // namespace

std::u32string DecodeDxfString(std::string_view bytes) {
  if (std::optional<std::u32string> utf8 = DecodeUtf8(bytes)) return *utf8;
  std::u32string out;
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    if (byte >= 0x80 && byte < 0xA0) {
      out += kCp1252High[byte - 0x80] ? kCp1252High[byte - 0x80] : kUnknown;
    } else {
      out += byte;
    }
  }
  return out;
}

std::u32string PlainDxfText(std::u32string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t length = 0;
    if (const std::optional<char32_t> sign = PercentCode(text, i, &length)) {
      if (*sign) out += *sign;
      i += length - 1;
    } else if (text[i] == '\\' && UnicodeEscape(text, i)) {
      out += UnicodeEscape(text, i);
      i += 6;
    } else if (text[i] == '\\' && MultibyteEscape(text, i)) {
      out += kUnknown;
      i += 7;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::u32string> PlainDxfMTextLines(std::u32string_view text) {
  std::vector<std::u32string> lines(1);
  // Codes that carry a value up to ";": font, height, colour, width, tracking, slant, alignment,
  // paragraph.
  const std::u32string_view kValueCodes = U"AaCcFfHhQqTtWp";
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    size_t length = 0;
    if (const std::optional<char32_t> sign = PercentCode(text, i, &length)) {
      if (*sign) lines.back() += *sign;
      i += length - 1;
    } else if (c == '\\' && i + 1 < text.size()) {
      const char32_t code = text[i + 1];
      if (const char32_t unicode = UnicodeEscape(text, i)) {
        lines.back() += unicode;
        i += 6;
      } else if (MultibyteEscape(text, i)) {
        lines.back() += kUnknown;
        i += 7;
      } else if (code == 'P' || code == 'X' || code == 'N') {
        lines.emplace_back();
        ++i;
      } else if (code == '\\' || code == '{' || code == '}') {
        lines.back() += code;
        ++i;
      } else if (code == '~') {
        lines.back() += ' ';
        ++i;
      } else if (std::u32string_view(U"LlOoKk").find(code) != std::u32string_view::npos) {
        ++i;  // underline, overline, strike-through on or off
      } else if (code == 'S') {
        // Stacked text: "1^2", "1/2" and "1#2" as "1/2".
        const size_t end = text.find(';', i);
        const size_t stop = end == std::u32string_view::npos ? text.size() : end;
        for (size_t k = i + 2; k < stop; ++k) {
          const char32_t s = text[k];
          if (s == '\\' && k + 1 < stop) continue;  // an escaped sign in the stack
          lines.back() += s == '^' || s == '#' ? U'/' : s;
        }
        i = stop;
      } else if (kValueCodes.find(code) != std::u32string_view::npos) {
        const size_t end = text.find(';', i);
        i = end == std::u32string_view::npos ? text.size() : end;
      } else {
        lines.back() += c;  // no code: the backslash is text
      }
    } else if (c == '^' && i + 1 < text.size()) {
      // Caret codes: ^I a tab, ^J a line end, "^ " the caret itself.
      const char32_t code = text[++i];
      if (code == 'J') {
        lines.emplace_back();
      } else if (code == 'I') {
        lines.back() += ' ';
      } else if (code == ' ') {
        lines.back() += '^';
      }
    } else if (c == '{' || c == '}') {
      // grouping
    } else if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\t') {
      lines.back() += ' ';
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

int FontCodeOf(char32_t c) {
  return FontCode(c, FontLoaded());
}

std::string FontText(std::u32string_view text, int* missing) {
  const bool loaded = FontLoaded();
  std::string out;
  for (const char32_t c : text) {
    if (c == 0x2026 && FontCode('.', loaded)) {
      out += "...";
    } else if (c == '\t') {
      out += ' ';
    } else if (const int code = FontCode(c, loaded)) {
      out += static_cast<char>(code);
    } else {
      out += '?';
      ++*missing;
    }
  }
  return out;
}
