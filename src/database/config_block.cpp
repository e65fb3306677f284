// The configuration block: defaults, the byte layout, and the file quenzel.cfg.
#include "database/config_block.h"

#include <algorithm>
#include <numbers>

// Zero until ResetConfig: a namespace-scope initialiser would round reals before the Real48
// unit's own constants are guaranteed to exist.
ConfigBlock Config{};

namespace {

// The one list of every field with its offset. Encoding and decoding both walk it, so the two
// can never disagree about the layout. `Block` is ConfigBlock or const ConfigBlock.
template <typename Block, typename Visitor>
void ForEachField(Block& b, Visitor& v) {
  // Offsets are byte positions in the 978-byte block. A Word takes 2 bytes, a Byte 1 and a Real 6,
  // so each field starts where the one before ends. For example, polygon_sides at 28 ends at 30,
  // where rotate_angle begins, and array_total at 78 is followed by array_scale at 80.
  v.Word(0, b.signature);
  v.Word(2, b.plot_density);
  v.Word(4, b.fill_pattern);
  v.Word(6, b.draw_colour);
  v.Word(8, b.cursor_colour);
  v.Word(10, b.readout_colour);
  v.Word(12, b.color);
  v.Word(14, b.menu_colour);
  v.Word(16, b.attach_mode);
  v.Word(18, b.rate);
  v.Word(20, b.coord_width);
  v.Word(22, b.fix);
  v.Word(24, b.unit_code);
  v.Word(26, b.text_placement);
  v.Word(28, b.polygon_sides);
  v.Real(30, b.rotate_angle);
  v.Real(36, b.circle_aspect);
  v.Real(42, b.text_angle);
  v.Real(48, b.text_height);
  v.Real(54, b.text_width);
  v.Real(60, b.text_space);
  v.Real(66, b.dash_length);
  v.Real(72, b.arrow_size);
  v.Word(78, b.array_total);
  v.Real(80, b.array_scale);
  v.Real(86, b.array_rotate);
  v.Real(92, b.array_angle);
  v.Word(98, b.array_type);
  v.Real(100, b.grid_x);
  v.Real(106, b.grid_y);
  v.Real(112, b.snap_h);
  v.Real(118, b.snap_v);
  v.Word(124, b.output_port);
  v.Word(126, b.plot_device);
  v.Real(128, b.plot_width);
  // The arrays are laid out back to back: three plotter reals at 134..151, nine printer reals at
  // 152..205, and five display reals at 206..235. Word 236 comes next.
  for (int i = 0; i < 3; ++i) v.Real(134 + 6 * i, b.plotter_aspect[i]);
  for (int i = 0; i < 9; ++i) v.Real(152 + 6 * i, b.printer_aspect[i]);
  for (int i = 0; i < 5; ++i) v.Real(206 + 6 * i, b.display_aspect[i]);
  v.Word(236, b.render_line_style);
  v.Word(238, b.render_line_width);
  v.Word(240, b.width_attribute);
  v.Word(242, b.style_attribute);
  v.Word(244, b.active_layers);
  v.Word(246, b.display_layers);
  v.Byte(248, b.protect_layers);
  v.Byte(249, b.reserved_249);
  // The ten toggle bytes fill 250..259, so snap_on lands on 260.
  for (int i = 0; i < kToggleCount; ++i) v.Byte(250 + i, b.toggles[i]);
  v.Byte(260, b.snap_on);
  v.Byte(261, b.grid_shown);
  v.Byte(262, b.ortho_on);
  v.Byte(263, b.reserved_263);
  v.Byte(264, b.plot_landscape);
  v.Byte(265, b.plot_fit);
  v.Byte(266, b.pick_window);
  v.Word(267, b.complex_line_type);
  // A text field is a length byte followed by its capacity in characters: 1 + 13 bytes fill
  // 269..282, and text_row_shift starts at 283.
  v.Text(269, kFontFileNameMax, b.font_file);
  v.Word(283, b.text_row_shift);
  v.Word(285, b.curve_level);
  v.Byte(287, b.background_byte);
  v.Byte(288, b.reserved_288);
  v.Word(289, b.spdup);
  v.Real(291, b.dwg_real);
  v.Real(297, b.dwg_dwg);
  v.Real(303, b.bscale);
  v.Word(309, b.sheet_size);
  v.Real(311, b.fillet_radius);
  v.Word(317, b.mouse_sensitivity);
  v.Word(319, b.pick_aperture);
  v.Word(321, b.pick_half);
  v.Word(323, b.pick_half_less_one);
  v.Byte(325, b.serial_params);
  v.Byte(326, b.reserved_326);
  for (int p = 0; p < 3; ++p) {
    for (int s = 0; s < 7; ++s) {
      // Each printer string takes 31 bytes, and the slot number is 7p + s. Printer 1's name starts
      // at 327 + 31 * 7 = 544. The 21 slots end at 327 + 651 = 978, the block's last byte.
      v.Text(327 + (kPrinterCodeMax + 1) * (7 * p + s), kPrinterCodeMax, b.printer_codes[p][s]);
    }
  }
}

// Low byte first, then the high byte. The pair 148, 0 gives the signature 148, and 0xFF, 0xFF
// gives -1.
int16_t GetWord(const ConfigBytes& bytes, int offset) {
  return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Copies the six bytes at the offset and converts them through Real48::FromBytes.
Real48 GetReal(const ConfigBytes& bytes, int offset) {
  Real48Bytes r;
  std::copy_n(bytes.begin() + offset, 6, r.begin());
  return Real48::FromBytes(r);
}

// A length byte beyond the field's capacity is read as the capacity.
std::string GetText(const ConfigBytes& bytes, int offset, int capacity) {
  // The length byte sits at the offset and the characters follow it. The characters are taken as
  // they are, without stopping at a zero byte.
  const int length = std::min<int>(bytes[offset], capacity);
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset + 1, length);
}

// Fills each field of a non-const block from the bytes as ForEachField visits it.
struct Decoder {
  const ConfigBytes& bytes;
  void Word(int offset, int16_t& field) { field = GetWord(bytes, offset); }
  void Byte(int offset, uint8_t& field) { field = bytes[offset]; }
  void Real(int offset, Real48& field) { field = GetReal(bytes, offset); }
  void Text(int offset, int capacity, std::string& field) {
    field = GetText(bytes, offset, capacity);
  }
};

// Starts from the raw bytes; a real or a string is written only when its value differs from what
// the raw bytes already say, so that every byte pattern that decodes to the field's value stays.
struct Encoder {
  ConfigBytes& bytes;
  // Words are always written, low byte first, mirroring GetWord.
  void Word(int offset, int16_t field) {
    bytes[offset] = static_cast<uint8_t>(field & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((field >> 8) & 0xFF);
  }
  void Byte(int offset, uint8_t field) { bytes[offset] = field; }
  void Real(int offset, const Real48& field) {
    if (GetReal(bytes, offset).value == field.value) return;
    const Real48Bytes r = field.Bytes();
    std::copy(r.begin(), r.end(), bytes.begin() + offset);
  }
  void Text(int offset, int capacity, const std::string& field) {
    // When the string changes, only the length byte and the first length characters are written.
    // Writing "a.fnt" over "nfont.fnt" leaves the last four old characters past the new length.
    if (GetText(bytes, offset, capacity) == field) return;
    // A longer string is cut to the capacity: a 40-character printer code keeps its first 30
    // characters.
    const int length = std::min<int>(static_cast<int>(field.size()), capacity);
    bytes[offset] = static_cast<uint8_t>(length);
    std::copy_n(field.begin(), length, bytes.begin() + offset + 1);
  }
};

// Default control strings of the printers: name, HIGH, MED, LOW, BGFD, SMFD, RES.
std::array<std::array<std::string, 7>, 3> DefaultPrinterCodes() {
  // The same raster setup string follows each of the three LASERJET density strings.
  const std::string esc = "\x1B";
  const std::string raster_setup = esc + "&a100h100V" + esc + "*r1A";
  return {{
      {"EPSONFX", esc + "Z", esc + "L", esc + "K", esc + "3\x17", esc + "3\x01", esc + "@"},
      {"LASERJET", esc + "*t300R" + raster_setup, esc + "*t150R" + raster_setup,
       esc + "*t75R" + raster_setup, esc + "*b", "W", esc + "*rB"},
      {"P-LQ2400", esc + "*\x27", esc + "*\x21", esc + "*\x20", esc + "3\x18", esc + "3\x01",
       esc + "@"},
  }};
}

// The defaults and ResetRotateAngle both take the angle from here, so they always give the same
// Real48.
Real48 RotateAngle() {
  return Real48(std::numbers::pi / 2);
}

}  // namespace

ConfigBlock DefaultConfigBlock() {
  // The block is value-initialised first; every field is then set explicitly. The pick values
  // agree with one another: 8 / 2 = 4 and 4 - 1 = 3.
  ConfigBlock b{};
  b.signature = kConfigSignature;
  b.plot_density = 2;
  b.fill_pattern = 0;
  b.draw_colour = 1;
  b.cursor_colour = 7;
  b.readout_colour = 2;
  b.color = 1;
  b.menu_colour = 7;
  b.attach_mode = 1;
  b.rate = 7;
  b.coord_width = 6;
  b.fix = 3;
  b.unit_code = 6;
  b.text_placement = 1;
  b.polygon_sides = 3;
  b.rotate_angle = RotateAngle();
  b.circle_aspect = 1.0;
  b.text_angle = 0.0;
  b.text_height = 20.0;
  b.text_width = 15.0;
  b.text_space = 1.2;
  b.dash_length = 10.0;
  b.arrow_size = 15.0;
  b.array_total = 1;
  b.array_scale = 1.0;
  b.array_rotate = 0.0;
  b.array_angle = 1.57;
  b.array_type = 1;
  b.grid_x = 20.0;
  b.grid_y = 20.0;
  b.snap_h = 5.0;
  b.snap_v = 5.0;
  b.output_port = 1;
  b.plot_device = 2;
  b.plot_width = 6.0;
  b.plotter_aspect = {1.0, 1.0, 1.0};
  b.printer_aspect = {1.7, 0.85, 0.425, 1.0, 1.0, 1.0, 1.0, 0.662, 0.334};
  b.display_aspect = {2.25, 1.5, 1.6, 1.41, 1.1};
  b.render_line_style = 0;
  b.render_line_width = 0;
  b.width_attribute = 0;
  b.style_attribute = 0;
  b.active_layers = 1;
  b.display_layers = 255;
  b.protect_layers = 0;
  b.reserved_249 = 0;
  b.toggles = {0, 1, 1, 1, 1, 1, 0, 1, 1, 0};
  b.snap_on = 0;
  b.grid_shown = 0;
  b.ortho_on = 0;
  b.reserved_263 = 1;
  b.plot_landscape = 0;
  b.plot_fit = 0;
  b.pick_window = 1;
  b.complex_line_type = 1;
  b.font_file = "nfont.fnt";
  b.text_row_shift = 0;
  b.curve_level = 3;
  b.background_byte = 0;
  b.reserved_288 = 0;
  b.spdup = 2;
  b.dwg_real = 1.0;
  b.dwg_dwg = 1.0;
  b.bscale = 1.0;
  b.sheet_size = 1;
  b.fillet_radius = 50.0;
  b.mouse_sensitivity = 12;
  b.pick_aperture = 8;
  b.pick_half = 4;
  b.pick_half_less_one = 3;
  b.serial_params = 0xE7;
  b.reserved_326 = 1;
  b.printer_codes = DefaultPrinterCodes();
  // Cleared last, so the default block has no source bytes and encoding it starts from zeros.
  b.raw.fill(0);
  return b;
}

void ResetConfig() {
  // The whole block is replaced, including raw.
  Config = DefaultConfigBlock();
}

ConfigBytes EncodeConfigBlock(const ConfigBlock& block) {
  // Starts from the block's raw bytes; the encoder overwrites only what the fields change.
  ConfigBytes bytes = block.raw;
  Encoder encoder{bytes};
  ForEachField(block, encoder);
  return bytes;
}

ConfigBlock DecodeConfigBlock(const ConfigBytes& bytes) {
  ConfigBlock block{};
  Decoder decoder{bytes};
  ForEachField(block, decoder);
  // Set after the walk, so that re-encoding starts from exactly these bytes and gives them back.
  block.raw = bytes;
  return block;
}

ConfigFileKind TakeConfigFile(std::span<const uint8_t> bytes, ConfigBlock* block) {
  // Fewer than two bytes cannot hold the signature word.
  if (bytes.size() < 2) return CONFIG_FILE_DAMAGED;
  ConfigBytes block_bytes{};
  // At most the block size is copied; any bytes past what the file holds stay zero.
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kConfigBlockSize), block_bytes.begin());
  // The signature is checked before the length. A 100-byte file starting 148, 0 is damaged, while
  // one with any other first word is foreign.
  if (GetWord(block_bytes, 0) != kConfigSignature) return CONFIG_FILE_FOREIGN;
  if (bytes.size() < static_cast<size_t>(kConfigBlockSize)) return CONFIG_FILE_DAMAGED;
  *block = DecodeConfigBlock(block_bytes);
  return CONFIG_FILE_TAKEN;
}

// Only rotate_angle is changed; every other field stays as read.
void ResetRotateAngle(ConfigBlock* block) {
  block->rotate_angle = RotateAngle();
}
