// The readers of the foreign files FILE/IMPORT takes besides drawings: text lines (ASCII), lists
// of coordinate pairs (VALUE), HPGL plot files and PIC graph pictures. Each reads a whole file
// already in memory and appends objects with the current attributes; none shows or asks anything.
//
// A reader never writes past a table: points beyond the 200 of one group are dropped and counted,
// objects the store refuses stop the reading (what was made stays), and whatever could not be
// read is counted in the result for the command to report.
// Calls the object store and the object geometry.
//
// Owns no state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "database/object_store.h"

// [SECTION] Point buffer

constexpr int kPointBufferSize = 200;

struct PointBuffer {
  std::vector<WorldPoint> points;  // at most kPointBufferSize
  int dropped = 0;                 // points ignored because the buffer was full
};

// Appends (x, y) while fewer than 200 points are held; counts it as dropped otherwise.
void AddPoint(PointBuffer& buffer, double x, double y);

// What one reading made and what it could not take.
struct ImportResult {
  int objects = 0;          // objects appended
  int points_dropped = 0;   // points beyond 200 in a group
  int unreadable = 0;       // lines or items that could not be read
  bool memory_out = false;  // the store refused an object: reading stopped there
  bool truncated = false;   // the file ended inside an item
  int lines = 0;            // lines (text files) or items (PIC) read
};

// Turns the buffer into an object and empties it: 0 or 1 points make nothing, 2 a LINE, more a
// COMPLX through the points. False when the store refused the object.
bool FlushPoints(PointBuffer& buffer, ImportResult* result);

// [SECTION] Text files

constexpr int IMPORT_ASCII = 1;
constexpr int IMPORT_VALUE = 2;
constexpr int kImportLineLength = 120;  // characters of a line that are used

struct TextImportOptions {
  int mode = IMPORT_ASCII;
  WorldPoint place;          // P: where the first line or the origin of the points goes
  double text_height = 1.0;  // ASCII: HEIGHT default
  double text_angle = 0.0;   // ASCII: ANGLE default, radians
  // Called after every 64 lines with the line count; may be empty.
  void (*progress)(int lines) = nullptr;
};

// ASCII: each non-empty line a STRING at P (DY = height, DX = 0.75 height), P lowered by twice
// the height after every line. VALUE: "X,Y" per line (blanks removed) added to the point buffer
// at P + (X, Y); an empty line flushes it; points left at the end make nothing. A VALUE line
// whose numbers cannot be read is counted as unreadable and skipped.
ImportResult ImportTextLines(std::span<const uint8_t> bytes, const TextImportOptions& options);

// [SECTION] HPGL

// PU and MA end a polyline, PA, PD and DA add the first coordinate pair after them (blanks and
// digits build a number, any other character ends it). Coordinates are added to `place`.
ImportResult ImportHpglBytes(std::span<const uint8_t> bytes, WorldPoint place);

// [SECTION] PIC

constexpr int kPicHeaderSize = 17;
extern const uint8_t kPicHeader[kPicHeaderSize];

// Do the first 17 bytes equal the PIC header?
bool HasPicHeader(std::span<const uint8_t> bytes);
// Reads the items after the 17 header bytes (whatever they hold): polygons as COMPLX with the
// current fill code, moves, lines as LINE, texts as STRING placed by their position code. An
// unknown opcode is skipped; a file that ends inside an item sets `truncated`.
ImportResult ImportPicBytes(std::span<const uint8_t> bytes);

// [SECTION] PIC writer

// Builds a PIC file: the header, A7 01 and B0 first, 60 at the end.
struct PicWriter {
  std::vector<uint8_t> bytes;
};
void BeginPic(PicWriter& w);
void PicMove(PicWriter& w, int x, int y);  // A0
void PicDraw(PicWriter& w, int x, int y);  // A2
// AC w h, then A8 07 text 00 (the text cut at its first zero byte).
void PicText(PicWriter& w, int width, int height, const std::string& text);
// D0 n and the n + 1 points (xs and ys of one size, 1 to 256 points).
void PicPolygon(PicWriter& w, std::span<const int> xs, std::span<const int> ys);
void EndPic(PicWriter& w);
// A PIC coordinate: the nearest integer, held to the 16-bit range.
int PicCoordinate(double value);

// [SECTION] Screen window file

// The screen window file: width and height words, then `height` rows of width div 8 bytes taken
// from the shadow bitmap rows y1.. from byte column x1 div 8. Rows or columns outside the bitmap
// give zero bytes.
std::vector<uint8_t> EncodeScreenWindow(std::span<const uint8_t> shadow, int x1, int y1, int x2,
                                        int y2);
