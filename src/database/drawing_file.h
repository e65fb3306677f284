// The drawing file (.VLX) codec: a stream of tagged records (tag word, length word, body) that
// carries the view, the drawing defaults, the mode flags, the layer table, the symbol
// definitions, the slides and the objects. Little-endian; words 16-bit signed; reals Real48.
//
//   tag 0   length 0   file start (the reader needs length 0 here)
//   tag 2   48         OriginX, OriginY, file version, ScaleX, GRID X, GRID Y, SNAP H, SNAP V
//   tag 3   2          1: object headers carry the FILL word
//   tag 4   40         text HEIGHT, WIDTH, SPACE, ANGLE, ARROW size, BSCALE; UnitCode, decimals
//   tag 5   12 (10)    grid shown, snap, COORD, MARK, DRAG, reserved (older files lack it)
//   tag 10  34         the ten toggles, snap, grid shown, ortho, reserved, LANDSCAPE, FIT, WIND
//   tag 8   22         display layers, active layers, B&W, the 8 layer colours
//   tag 6   n + 3      member count, name; followed by its member object records
//   tag 7   L + 12     X, Y, time, image size; the packed image (header, stream, slack)
//   tag type+16        object: STYLE, WIDTH, FILL, LAYER words, Xr, Yr, then the type's body
//   tag 1   0          end of the drawing
//   tag 12  0          the file ends with a check record (written right after record 2)
//   tag 11  8          check, the file's last record: the number of bytes before it (32 bits)
//                      and their CRC-32, so that a cut or torn file is noticed
//
// Records 11 and 12 are optional: readers that do not know them skip them by their length, as
// every reader does with the tags below 16 it does not use, and files without them read as
// before.
//
// The codec works on the object store, the symbol table and the slide table, and on a plain
// DrawingSettings block; it never touches the screen or the live settings of the layers above
// (the commands copy between those and DrawingSettings). Progress goes out through callbacks.
// The reader never reads past its buffer and never writes past a table: a truncated or damaged
// file gives the error flag or record errors, and every object it leaves is complete.
//
// Owns the file format (reading and writing); no state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "database/object_store.h"
#include "database/real48.h"

constexpr int16_t kDrawingFileVersion = 141;  // written as the real 141.0
// Files of this version and older have no LAYER word in object headers.
constexpr double kLastVersionWithoutLayer = 130.0;
constexpr int kDrawingHeaderBytes = 20;  // object header as written: four words and two reals

// Record tags below 16; object records use type + 16.
constexpr int16_t TAG_START = 0, TAG_END = 1, TAG_VIEW = 2, TAG_FILL_WORD = 3, TAG_DEFAULTS = 4,
                  TAG_FLAGS = 5, TAG_SYMBOL = 6, TAG_SLIDE = 7, TAG_LAYERS = 8, TAG_ALL_FLAGS = 10,
                  TAG_CHECK = 11, TAG_CHECK_FOLLOWS = 12;
constexpr int kCheckRecordBytes = 12;  // tag, length 8, byte count, CRC-32
constexpr int16_t kObjectTagBase = 16;

// Everything a drawing file holds besides objects, symbols and slides.
struct DrawingSettings {
  // Record 2.
  Real48 OriginX, OriginY;
  Real48 version = Real48::Exact(kDrawingFileVersion);  // as read; the writer writes 141.0
  Real48 ScaleX = Real48::Exact(1.0);
  Real48 grid_x, grid_y, snap_h, snap_v;
  // Record 4.
  Real48 text_height, text_width, text_space, text_angle, arrow_size;
  Real48 bscale = Real48::Exact(1.0);
  int16_t unit_code = 6;
  int16_t decimals = 3;
  // Records 5 and 10 (0 or 1 each).
  std::array<uint8_t, 10> toggles{};  // COORD DRAG MARK TEXT VERIFY B&W AUTO FILL STYLE RULER
  uint8_t snap = 0, grid_shown = 0, ortho = 0, reserved = 0;
  uint8_t plot_landscape = 0, plot_fit = 0, pick_window = 0;
  // Record 8.
  uint8_t display_layers = 255;
  uint8_t active_layers = 1;
  std::array<uint8_t, 8> layer_colours{2, 3, 4, 9, 6, 10, 11, 12};

  bool operator==(const DrawingSettings&) const = default;
};

// [SECTION] Reading

struct DrawingReadOptions {
  // IMPORT: records 2 (but its version), 4, 5, 8 and 10 are passed over, and `offset` is added to
  // Xr and Yr of every object placed in the store (not to symbol members, which stay relative
  // to their symbol). LOAD: every record is taken.
  bool import = false;
  WorldPoint offset;
  // After every record, when the object count is a multiple of 20: the count.
  std::function<void(int object_count)> progress;
  // A record whose body did not use exactly its length: its tag, what was left (negative when
  // more was used), and the offset of its tag in the file.
  std::function<void(int tag, int remaining, size_t offset)> record_error;
  // The file's name: a symbol whose name the table holds already is renamed after it.
  std::string source;
};

// A symbol of the file renamed because the table held its name.
struct SymbolRenamed {
  std::string from, to;
};

// What the check record says of a file.
enum class FileCheck {
  NONE,     // no check record and none announced: a file of an older writer, read as it is
  SOUND,    // the check record closes the file and matches every byte before it
  DAMAGED,  // announced or present, but missing, misplaced or not matching: cut or torn
};

struct DrawingReadResult {
  bool started = false;     // the first record had length 0 (else nothing more was read)
  bool failed = false;      // the error flag was set while reading (truncated file, memory)
  int record_errors = 0;    // records whose consumed length differed from their length
  int last_remaining = 0;   // remaining length of the last record read
  int objects_read = 0;     // objects placed in the store
  int objects_dropped = 0;  // object records not placed (no room, damaged body)
  int objects_refused = 0;  // of those, the ones the store or the memory budget had no room for
  int members_refused = 0;  // symbol members with no room in the store or the memory budget
  int symbols_read = 0;     // entries added to the symbol table
  int symbols_skipped = 0;  // definitions passed over because the table was full
  int slides_read = 0;      // slots added to the slide table
  int slides_skipped = 0;   // slide records passed over because the table was full
  std::vector<SymbolRenamed> symbols_renamed;
  int symbol_cycles_cut = 0;  // member references that made a symbol hold itself, set to 0
  size_t bytes_used = 0;      // where reading stopped
  FileCheck check = FileCheck::NONE;

  // Something the file holds found no room: objects, symbol members, symbols or slides.
  bool Incomplete() const {
    return objects_refused + members_refused + symbols_skipped + slides_skipped > 0;
  }
};

// Does the file start as a drawing does, with a file-start record of length 0? The reader reads
// nothing more of a file that does not.
bool IsDrawingFile(std::span<const uint8_t> bytes);

// The CRC-32 (the common polynomial 0xEDB88320) of the bytes, as the check record holds it.
uint32_t Crc32(std::span<const uint8_t> bytes);
// Does the file end with a check record that matches every byte before it?
bool EndsWithSoundCheck(std::span<const uint8_t> bytes);

// Reads a drawing file's bytes into the object store (appending), the symbol table (appending
// after the entries already there; SYMBOL objects of the file are renumbered to match), the
// slide table (appending; slide records beyond the 20 slots are passed over) and *settings
// (only the fields of the records read; the rest is left as it was, so pass the live settings
// in). Objects without a LAYER word get settings->active_layers as read so far.
//
// Reading goes on record after record until the buffer ends or the error flag is set; a record
// that uses more or less than its length counts as a record error and the next record is read
// from where the body ended. A symbol definition beyond the 200 entries is read and passed over
// (its instances get symbol number 0, which draws nothing); a symbol named like one the table
// holds gets a free name (FreeSymbolName); a member reference that makes a symbol hold itself,
// directly or through others, gets number 0. An object that finds no room in the
// store or memory, or whose body is cut off, is not placed. Running out of bytes inside a
// record or memory for a slide sets the error flag. Returns !result.failed.
bool ReadDrawing(std::span<const uint8_t> bytes, DrawingSettings* settings,
                 const DrawingReadOptions& options, DrawingReadResult* result);

// [SECTION] Writing

struct DrawingWriteOptions {
  // Objects first..last of the store are written (nil entries skipped), Xr and Yr relative to
  // `reference`: (0, 0) for SAVE, the indicated point for XTRACT.
  int first = 1;
  int last = -1;  // -1: the object count
  WorldPoint reference;
  // Every 20th object index written.
  std::function<void(int index)> progress;
};

struct DrawingWriteResult {
  int objects_written = 0;
  int slides_left_out = 0;  // images whose packed form does not fit a record
};

// The whole file: records 0, 2, 12, 3, 4, 5, 10, 8, every symbol with its members, every slide,
// the objects, record 1, record 11. ICON objects are not written. Symbol members are written
// relative to their symbol's own reference point, whatever the reference.
std::vector<uint8_t> EncodeDrawing(const DrawingSettings& settings,
                                   const DrawingWriteOptions& options,
                                   DrawingWriteResult* result = nullptr);

// One object record (tag, length, header, body) as EncodeDrawing writes it; empty for types
// with no record (ICON and codes no object uses).
std::vector<uint8_t> EncodeObjectRecord(const ObjectRecord& object, WorldPoint reference);
