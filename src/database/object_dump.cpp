/*
 * Turns objects into one-line texts. ObjectAsText writes one record, and StoreAsText writes every
 * entry of the store. EscapedText makes names and texts printable, and Utf8Character decodes and
 * checks one multi-byte character for it.
 */
#include "database/object_dump.h"

#include <algorithm>
#include <cstdio>

#include "database/object_geometry.h"

namespace {

// The leading blank separates fields, and %.10g keeps ten significant digits, so 0.1 prints as "
// 0.1" and 1e12 as " 1e+12".
void AppendNumber(std::string* out, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %.10g", value);
  *out += buffer;
}

void AppendHexByte(std::string* out, unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
  *out += buffer;
}

// The length of the well-formed UTF-8 character at the start of `text` (2 to 4 bytes, no
// overlong form, no surrogate, nothing above U+10FFFF) and its code point; 0 when there is none.
size_t Utf8Character(std::string_view text, char32_t* code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || text.size() < length) return 0;
  // The lead byte keeps 5, 4 or 3 payload bits for lengths 2, 3 and 4. For C3 A9: 0xC3 & 0x1F = 3,
  // then (3 << 6) | 0x29 = 0xE9.
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length, this rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *code = value;
  return length;
}

}  // namespace

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      char32_t code = 0;
      const size_t length = Utf8Character(text.substr(i), &code);
      // Code points U+0080..U+009F are the C1 controls, written C2 80..C2 9F. They are escaped
      // like malformed bytes.
      if (length > 0 && code > 0x9F) {
        out.append(text.substr(i, length));
        i += length;
      } else {
        // Each byte on its own: a C1 control is written byte by byte as well.
        for (size_t end = i + std::max<size_t>(length, 1); i < end; ++i) {
          // A malformed byte is escaped alone, so the loop resumes at the next byte. A C1
          // character escapes both bytes, so C2 85 becomes \xC2\x85.
          AppendHexByte(&out, static_cast<unsigned char>(text[i]));
        }
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendHexByte(&out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string ObjectAsText(const ObjectRecord& r) {
  const char* name = ObjectTypeName(r.type);
  // A type with an empty name prints as TYPE and its number, for example TYPE37.
  std::string out = *name ? name : "TYPE" + std::to_string(r.type);
  for (int byte : {r.LAYER, r.FILL, r.STYLE, r.WIDTH, r.PTS}) out += " " + std::to_string(byte);
  for (double slot : {r.Xr.value, r.Yr.value, r.DX.value, r.DY.value}) AppendNumber(&out, slot);
  if (r.type != OBJ_LINE) {
    AppendNumber(&out, r.A);
    AppendNumber(&out, r.B);
  }
  if (r.type == OBJ_STRING) out += " \"" + EscapedText(r.text) + "\"";
  if (HasPointList(r.type)) {
    for (const PointStep& step : r.points) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, " %.10g,%.10g", step.dX.value, step.dY.value);
      out += buffer;
    }
  }
  return out;
}

std::string StoreAsText() {
  std::string out;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRef record = ObjectAt(i);
    // An empty entry still takes a line, so line k always describes object k.
    out += record ? ObjectAsText(*record) : "nil";
    out += '\n';
  }
  return out;
}
