// The configuration block: every persistent setting of the system in one fixed 978-byte layout,
// which is also the layout of the file quenzel.cfg (the file is the block byte for byte).
//
// `Config` holds the block as named, typed fields, and it is the one home of every persistent
// setting: the settings dialogs, the function keys (F4, F8, F9), LOAD and FILE CONFIG read and
// write these fields and nothing else. Subsystems keep only working state in their own structs and
// read settings here when they need them, through their one accessor where they have one
// (ReadRenderSettings, ReadPointInputSettings, CurrentNumberFormat); they never mirror a setting.
// A setting changed for a while goes back through ScopedValue. The bytes of quenzel.cfg are
// decoded and encoded here; reading and writing the file is the shell's.
//
// Owns Config and the block's byte layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "database/real48.h"

constexpr int kConfigBlockSize = 978;
constexpr int16_t kConfigSignature = 148;
constexpr const char* kConfigFileName = "quenzel.cfg";
// Capacities of the string fields (characters, without the length byte).
constexpr int kFontFileNameMax = 13;
constexpr int kPrinterCodeMax = 30;

using ConfigBytes = std::array<uint8_t, kConfigBlockSize>;

// Indices of the TOGGLE options at offset 250, in their file order.
constexpr int TOGGLE_COORD = 0, TOGGLE_DRAG = 1, TOGGLE_MARK = 2, TOGGLE_TEXT = 3,
              TOGGLE_VERIFY = 4, TOGGLE_BW = 5, TOGGLE_AUTO = 6, TOGGLE_FILL = 7, TOGGLE_STYLE = 8,
              TOGGLE_RULER = 9;
constexpr int kToggleCount = 10;

// The three printer devices (plot devices 2, 3, 4) and their seven control strings each.
constexpr int PRINTER_9PIN = 0, PRINTER_RASTER = 1, PRINTER_24PIN = 2;
constexpr int PRINTER_NAME = 0, PRINTER_HIGH = 1, PRINTER_MED = 2, PRINTER_LOW = 3,
              PRINTER_BGFD = 4, PRINTER_SMFD = 5, PRINTER_RES = 6;

struct ConfigBlock {
  int16_t signature;       // 0: 148; a file is accepted only when its first word equals it
  int16_t plot_density;    // 2: 1 HI, 2 MED, 3 LO
  int16_t fill_pattern;    // 4: current area fill pattern
  int16_t draw_colour;     // 6: current drawing colour (set from COLOR at start-up)
  int16_t cursor_colour;   // 8: crosshair colour
  int16_t readout_colour;  // 10: coordinate readout colour
  int16_t color;           // 12: COLOR, the drawing colour of the global defaults
  int16_t menu_colour;     // 14: menu and text colour
  int16_t attach_mode;     // 16: attach mode of typed coordinates
  int16_t rate;            // 18: RATE, redraw polling
  int16_t coord_width;     // 20: W, field width of coordinate texts
  int16_t fix;             // 22: FIX, decimals
  int16_t unit_code;       // 24: UnitCode 1..9
  int16_t text_placement;  // 26: text placement 1..4 (4 = ALIGN)
  int16_t polygon_sides;   // 28: number of polygon sides
  Real48 rotate_angle;     // 30: ROTATE angle of the rotate command; pi/2 after every read
  Real48 circle_aspect;    // 36: circle ASPECT
  Real48 text_angle;       // 42: text ANGLE
  Real48 text_height;      // 48: text HEIGHT
  Real48 text_width;       // 54: text WIDTH
  Real48 text_space;       // 60: text SPACE
  Real48 dash_length;      // 66: DASH length of line styles
  Real48 arrow_size;       // 72: ARROW size
  int16_t array_total;     // 78: ARRAY TOTAL
  Real48 array_scale;      // 80: ARRAY SCALE
  Real48 array_rotate;     // 86: ARRAY ROTATE
  Real48 array_angle;      // 92: ARRAY ANGLE
  int16_t array_type;      // 98: ARRAY type, 1 LINEAR, 2 CIRCULAR
  Real48 grid_x;           // 100: GRID X
  Real48 grid_y;           // 106: GRID Y
  Real48 snap_h;           // 112: SNAP H
  Real48 snap_v;           // 118: SNAP V
  int16_t output_port;     // 124: 1 LPT1, 2 LPT2, 3 COM1, 4 COM2, 5 FILE
  int16_t plot_device;     // 126: 1 HP7470, 2 EPSONFX, 3 LASERJET, 4 P-LQ2500
  Real48 plot_width;       // 128: plot WIDTH in inches
  std::array<Real48, 3> plotter_aspect;  // 134: aspect of device 1 at densities 1..3
  std::array<Real48, 9> printer_aspect;  // 152: printer aspect, t = 3 (device - 2) + density
  std::array<Real48, 5> display_aspect;  // 206: pixel aspect of display modes 1..5
  int16_t render_line_style;             // 236: line style in use by the renderer (working state)
  int16_t render_line_width;             // 238: line width in use by the renderer (working state)
  int16_t width_attribute;               // 240: current WIDTH attribute
  int16_t style_attribute;               // 242: current STYLE attribute
  int16_t active_layers;                 // 244: active layer mask
  int16_t display_layers;                // 246: display-layer mask
  uint8_t protect_layers;                // 248: protect-layer mask
  uint8_t reserved_249;                  // 249: reserved
  std::array<uint8_t, kToggleCount> toggles;  // 250: TOGGLE options, indexed by TOGGLE_*
  uint8_t snap_on;                            // 260: SNAP (F9)
  uint8_t grid_shown;                         // 261: grid shown
  uint8_t ortho_on;                           // 262: ORTHO (F8)
  uint8_t reserved_263;                       // 263: reserved flag (kept in drawings)
  uint8_t plot_landscape;                     // 264: plot orientation LANDSCAPE
  uint8_t plot_fit;                           // 265: plot FIT
  uint8_t pick_window;                        // 266: pick mode WIND (F4)
  int16_t complex_line_type;                  // 267: 1 LINES, 2 SPLINE, 3 FREEHAND
  std::string font_file;                      // 269: stroked-font file name, at most 13 characters
  int16_t text_row_shift;      // 283: text row pixel shift of the text writer (working state)
  int16_t curve_level;         // 285: LEVEL, curve resolution
  uint8_t background_byte;     // 287: byte that clears the off-screen image
  uint8_t reserved_288;        // 288: reserved
  int16_t spdup;               // 289: SPDUP, arrow-key acceleration
  Real48 dwg_real;             // 291: drawing size REAL value
  Real48 dwg_dwg;              // 297: drawing size DWG value
  Real48 bscale;               // 303: BSCALE, drawing scale
  int16_t sheet_size;          // 309: drawing sheet size choice
  Real48 fillet_radius;        // 311: FILLET radius
  int16_t mouse_sensitivity;   // 317: MOUSE sensitivity
  int16_t pick_aperture;       // 319: PICK aperture in pixels
  int16_t pick_half;           // 321: PICK / 2
  int16_t pick_half_less_one;  // 323: PICK / 2 - 1
  uint8_t serial_params;       // 325: serial parameter byte (speed, parity, stop, data bits)
  uint8_t reserved_326;        // 326: reserved
  // 327: printer control strings, [PRINTER_*][PRINTER_NAME..PRINTER_RES], at most 30 characters.
  std::array<std::array<std::string, 7>, 3> printer_codes;

  // The bytes the block was decoded from (zeros for the built-in block). Encoding starts from
  // them and overwrites only what the fields change, so that bytes no field describes (the tail
  // of a string field, a real with an odd zero form) survive a read and write unchanged.
  ConfigBytes raw;
};

// The configuration in force. Start-up (and every test) calls ResetConfig before using it.
extern ConfigBlock Config;

// The built-in block: every default.
ConfigBlock DefaultConfigBlock();
// Config := the built-in block.
void ResetConfig();

// Pure conversions. Decoding keeps the bytes in `raw`; DecodeConfigBlock then EncodeConfigBlock
// gives the input back byte for byte. Strings longer than their field are cut on encoding; a
// length byte beyond the field's capacity is read as the capacity.
ConfigBytes EncodeConfigBlock(const ConfigBlock& block);
ConfigBlock DecodeConfigBlock(const ConfigBytes& bytes);

// What the bytes of a configuration file hold. A file with the signature but shorter than the
// block is damaged: a half-read block would mix two configurations.
enum ConfigFileKind { CONFIG_FILE_TAKEN, CONFIG_FILE_FOREIGN, CONFIG_FILE_DAMAGED };
// Decodes a configuration file's bytes into *block when they hold a whole block
// (CONFIG_FILE_TAKEN); leaves *block as it is otherwise. Bytes beyond the block are ignored.
ConfigFileKind TakeConfigFile(std::span<const uint8_t> bytes, ConfigBlock* block);
// The ROTATE angle is pi/2 after every read, whatever the file held.
void ResetRotateAngle(ConfigBlock* block);
