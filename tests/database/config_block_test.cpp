/*
 * Checks the encoder and decoder of the fixed-size configuration block against a hand-written
 * table of every field's byte offset, width and default. Words are two bytes, low first, read
 * signed. Reals are six bytes, compared through DoubleToReal48. Strings are a length byte followed
 * by their field. The tests also require that decoding any bytes and encoding again gives them
 * back unchanged, and that an edit changes only the bytes of the edited fields.
 */
#include "database/config_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>
#include <variant>
#include <vector>

namespace {

// Expected field contents, read straight from the bytes (independent of the decoder).
struct Word {
  // Compared with the two bytes read low first and taken as a signed 16-bit value.
  int value;
};
struct Byte {
  // Compared with the byte as it stands, 0 to 255.
  int value;
};
struct Real {
  // Compared as the six bytes DoubleToReal48 makes of it, not through the decoder.
  double value;
};
struct Text {
  int field_size;  // length byte included
  // Must leave room for the length byte: at most field_size − 1 characters.
  std::string value;
};
struct Entry {
  // Byte offset from the start of the block; entries must rise, each starting where the one before
  // ends.
  int offset;
  std::variant<Word, Byte, Real, Text> expected;
};

// Returns how many bytes an entry covers: 2, 1 or 6 for the fixed kinds, and for text the whole
// field, length byte included.
int SizeOf(const Entry& e) {
  if (std::holds_alternative<Word>(e.expected)) return 2;
  if (std::holds_alternative<Byte>(e.expected)) return 1;
  if (std::holds_alternative<Real>(e.expected)) return 6;
  return std::get<Text>(e.expected).field_size;
}

std::vector<Entry> DefaultTable() {
  const std::string esc = "\x1B";
  // Shared tail appended to three of the printer codes below.
  const std::string raster = esc + "&a100h100V" + esc + "*r1A";
  // Offsets rise by each entry's size. The Word at 28 is followed by the Real at 30, the Reals
  // step by 6 up to the Word at 78, and the 14-byte text at 269 ends at 283.
  std::vector<Entry> t = {
      {0, Word{148}},
      {2, Word{2}},
      {4, Word{0}},
      {6, Word{1}},
      {8, Word{7}},
      {10, Word{2}},
      {12, Word{1}},
      {14, Word{7}},
      {16, Word{1}},
      {18, Word{7}},
      {20, Word{6}},
      {22, Word{3}},
      {24, Word{6}},
      {26, Word{1}},
      {28, Word{3}},
      {30, Real{std::numbers::pi / 2}},
      {36, Real{1.0}},
      {42, Real{0.0}},
      {48, Real{20.0}},
      {54, Real{15.0}},
      {60, Real{1.2}},
      {66, Real{10.0}},
      {72, Real{15.0}},
      {78, Word{1}},
      {80, Real{1.0}},
      {86, Real{0.0}},
      {92, Real{1.57}},
      {98, Word{1}},
      {100, Real{20.0}},
      {106, Real{20.0}},
      {112, Real{5.0}},
      {118, Real{5.0}},
      {124, Word{1}},
      {126, Word{2}},
      {128, Real{6.0}},
      {134, Real{1.0}},
      {140, Real{1.0}},
      {146, Real{1.0}},
      {152, Real{1.7}},
      {158, Real{0.85}},
      {164, Real{0.425}},
      {170, Real{1.0}},
      {176, Real{1.0}},
      {182, Real{1.0}},
      {188, Real{1.0}},
      {194, Real{0.662}},
      {200, Real{0.334}},
      {206, Real{2.25}},
      {212, Real{1.5}},
      {218, Real{1.6}},
      {224, Real{1.41}},
      {230, Real{1.1}},
      {236, Word{0}},
      {238, Word{0}},
      {240, Word{0}},
      {242, Word{0}},
      {244, Word{1}},
      {246, Word{255}},
      {248, Byte{0}},
      {249, Byte{0}},
      {250, Byte{0}},
      {251, Byte{1}},
      {252, Byte{1}},
      {253, Byte{1}},
      {254, Byte{1}},
      {255, Byte{1}},
      {256, Byte{0}},
      {257, Byte{1}},
      {258, Byte{1}},
      {259, Byte{0}},
      {260, Byte{0}},
      {261, Byte{0}},
      {262, Byte{0}},
      {263, Byte{1}},
      {264, Byte{0}},
      {265, Byte{0}},
      {266, Byte{1}},
      {267, Word{1}},
      {269, Text{14, "nfont.fnt"}},
      {283, Word{0}},
      {285, Word{3}},
      {287, Byte{0}},
      {288, Byte{0}},
      {289, Word{2}},
      {291, Real{1.0}},
      {297, Real{1.0}},
      {303, Real{1.0}},
      {309, Word{1}},
      {311, Real{50.0}},
      {317, Word{12}},
      {319, Word{8}},
      {321, Word{4}},
      {323, Word{3}},
      {325, Byte{0xE7}},
      {326, Byte{1}},
  };
  // Twenty-one printer strings in three groups of seven, each in a 31-byte field of one length
  // byte and up to 30 characters.
  const std::vector<std::string> codes = {
      "EPSONFX",
      esc + "Z",
      esc + "L",
      esc + "K",
      esc + "3\x17",
      esc + "3\x01",
      esc + "@",
      "LASERJET",
      esc + "*t300R" + raster,
      esc + "*t150R" + raster,
      esc + "*t75R" + raster,
      esc + "*b",
      "W",
      esc + "*rB",
      "P-LQ2400",
      esc + "*'",
      esc + "*!",
      esc + "* ",
      esc + "3\x18",
      esc + "3\x01",
      esc + "@",
  };
  // The last field ends at 327 + 21 × 31 = 978, which the coverage check below requires to be
  // kConfigBlockSize.
  for (int i = 0; i < 21; ++i) t.push_back({327 + 31 * i, Text{31, codes[i]}});
  return t;
}

TEST(ConfigBlock, EveryEntryHasItsOffsetAndDefault) {
  const std::vector<Entry> table = DefaultTable();
  // The table itself covers the block without gaps or overlaps.
  int next = 0;
  for (const Entry& e : table) {
    ASSERT_EQ(e.offset, next);
    next += SizeOf(e);
  }
  // The walk reaches the block size only if the table has no gap or overlap and runs to the end.
  ASSERT_EQ(next, kConfigBlockSize);

  const ConfigBytes bytes = EncodeConfigBlock(DefaultConfigBlock());
  for (const Entry& e : table) {
    SCOPED_TRACE("offset " + std::to_string(e.offset));
    const int o = e.offset;
    if (auto* w = std::get_if<Word>(&e.expected)) {
      // Low byte first, taken as signed through int16_t.
      EXPECT_EQ(static_cast<int16_t>(bytes[o] | (bytes[o + 1] << 8)), w->value);
    } else if (auto* b = std::get_if<Byte>(&e.expected)) {
      EXPECT_EQ(bytes[o], b->value);
    } else if (auto* r = std::get_if<Real>(&e.expected)) {
      const Real48Bytes want = DoubleToReal48(r->value);
      // The whole six-byte pattern must match, not just the value it stands for.
      EXPECT_TRUE(std::equal(want.begin(), want.end(), bytes.begin() + o));
    } else {
      const Text& t = std::get<Text>(e.expected);
      ASSERT_LE(static_cast<int>(t.value.size()), t.field_size - 1);
      // The length byte equals the default's length, and exactly that many characters follow.
      EXPECT_EQ(bytes[o], t.value.size());
      EXPECT_EQ(std::string(bytes.begin() + o + 1, bytes.begin() + o + 1 + bytes[o]), t.value);
      // The rest of a built-in string field is zero.
      EXPECT_TRUE(std::all_of(bytes.begin() + o + 1 + t.value.size(),
                              bytes.begin() + o + t.field_size, [](uint8_t c) { return c == 0; }));
    }
  }
}

ConfigBytes RandomBytes(unsigned seed) {
  std::mt19937 random(seed);
  ConfigBytes bytes;
  // Each byte keeps the low 8 bits of one generator output; a fixed seed gives every run the same
  // block.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

TEST(ConfigBlock, DecodeThenEncodeGivesTheSameBytes) {
  // Random bytes include string lengths beyond their fields and reals with a zero exponent
  // byte but other bits set; both must survive unchanged.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const ConfigBytes bytes = RandomBytes(seed);
    // A failure names its seed, from which RandomBytes rebuilds the block.
    EXPECT_EQ(EncodeConfigBlock(DecodeConfigBlock(bytes)), bytes) << "seed " << seed;
  }
  ConfigBytes zero_real = EncodeConfigBlock(DefaultConfigBlock());
  zero_real[42 + 3] = 0x55;  // text ANGLE: exponent 0, so still zero
  // Byte 42 stays 0, so the real still reads as zero, yet byte 45 and the top bit of byte 47 are
  // set. The trip must give those bits back rather than six zero bytes.
  zero_real[42 + 5] = 0x80;
  EXPECT_EQ(EncodeConfigBlock(DecodeConfigBlock(zero_real)), zero_real);
}

TEST(ConfigBlock, DecodeReadsTheFields) {
  // Changes a field of each kind, including one display aspect, one toggle, the font name and one
  // printer code, then reads them back after a trip through the bytes.
  ConfigBlock b = DefaultConfigBlock();
  b.unit_code = 9;
  b.grid_x = 2.5;
  b.snap_v = -0.125;
  b.display_aspect[4] = 1.25;
  b.toggles[TOGGLE_RULER] = 1;
  b.font_file = "ROMAN.FNT";
  b.printer_codes[PRINTER_24PIN][PRINTER_NAME] = "LQ";
  b.serial_params = 0xBA;
  b.pick_half_less_one = -3;
  const ConfigBlock d = DecodeConfigBlock(EncodeConfigBlock(b));
  EXPECT_EQ(d.unit_code, 9);
  EXPECT_EQ(d.grid_x.value, 2.5);
  EXPECT_EQ(d.snap_v.value, -0.125);
  EXPECT_EQ(d.display_aspect[4].value, 1.25);
  EXPECT_EQ(d.toggles[TOGGLE_RULER], 1);
  EXPECT_EQ(d.font_file, "ROMAN.FNT");
  EXPECT_EQ(d.printer_codes[PRINTER_24PIN][PRINTER_NAME], "LQ");
  // Not set above: the default "W" shows unchanged printer codes come back too.
  EXPECT_EQ(d.printer_codes[PRINTER_RASTER][PRINTER_SMFD], "W");
  EXPECT_EQ(d.serial_params, 0xBA);
  EXPECT_EQ(d.pick_half_less_one, -3);
}

TEST(ConfigBlock, EncodeChangesOnlyTheChangedFields) {
  // Random bytes, so every untouched field holds a value no default has.
  const ConfigBytes original = RandomBytes(7);
  ConfigBlock b = DecodeConfigBlock(original);
  b.text_height = 33.5;
  b.font_file = "A.FNT";
  b.printer_codes[PRINTER_9PIN][PRINTER_RES] = std::string(40, 'x');  // longer than 30
  const ConfigBytes bytes = EncodeConfigBlock(b);

  const Real48Bytes height = DoubleToReal48(33.5);
  EXPECT_TRUE(std::equal(height.begin(), height.end(), bytes.begin() + 48));
  // "A.FNT" has five characters, so the length byte is 5 and only bytes 269 to 274 change.
  EXPECT_EQ(bytes[269], 5);
  EXPECT_EQ(std::string(bytes.begin() + 270, bytes.begin() + 275), "A.FNT");
  const int res = 327 + 31 * 6;
  // Forty characters are cut to the field's thirty, and the length byte says 30.
  EXPECT_EQ(bytes[res], 30);
  EXPECT_EQ(std::string(bytes.begin() + res + 1, bytes.begin() + res + 31), std::string(30, 'x'));
  for (int i = 0; i < kConfigBlockSize; ++i) {
    // These are the only byte ranges the edit may touch: the six bytes of the height at 48, the
    // font field's length byte and five characters, and the whole 31-byte printer field. The font
    // field's bytes after its fifth character keep their random values, so a shorter string does
    // not zero the rest of a field that came from decoded bytes.
    const bool changed = (i >= 48 && i < 54) || (i >= 269 && i < 275) || (i >= res && i < res + 31);
    if (!changed) {
      EXPECT_EQ(bytes[i], original[i]) << "offset " << i;
    }
  }
}

}  // namespace
