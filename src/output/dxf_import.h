// DXF import: the entities of a DXF drawing (read with dxflib) as objects of the store.
//
// LINE, CIRCLE, ARC and axis-parallel ELLIPSE become themselves (an aspect where they need one);
// LWPOLYLINE and POLYLINE become COMPLX (closed ones repeat their first vertex), their bulges
// ARC objects; a SPLINE with fit points becomes a SPLINE through them, a quadratic one by three
// control points a BEZIER, any other a COMPLX through points no farther from the curve than a
// thousandth of its size (rotated ellipses too); TEXT and MTEXT become STRINGs of plain text (one
// per MTEXT line); POINT a MARK; each HATCH boundary loop a closed COMPLX filled with the pattern
// nearest to the hatch's. An INSERT becomes a SYMBOL of its block while the symbol table has
// room, and is exploded into the block's objects after that.
//
// Entities in an object coordinate system (an extrusion other than 0,0,1, such as the 0,0,-1 of
// a mirrored arc) are placed as seen from above. TEXT and MTEXT are decoded (UTF-8 or
// Windows-1252, \U+XXXX escapes) into the stroke font's characters; a character the font lacks
// shows as '?' and is counted.
//
// Layers: "0" goes to layer 1 and a layer named 1 to 8 to that layer; every other layer takes,
// in the order the file first names it, the next of layers 1 to 8, starting again at 1 after 8.
// A layer is hidden when every file layer it takes is off or frozen in the file.
//
// Coordinates are converted from the file's unit to drawing units: the unit the user chose, else
// $INSUNITS, else $MEASUREMENT (imperial: inches, metric: millimetres), else the caller's
// default. Everything else (dimensions, solids, images, ...) is counted by kind, and what is
// partly lost (polyline widths, attribute values, characters) is counted too: nothing goes
// silently.
//
// Calls the object store, the symbol table, the object geometry and dxflib.
// Owns no state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "database/number_format.h"
#include "database/object_store.h"

struct DxfImportOptions {
  WorldPoint place;           // the file's origin goes here
  double default_unit = 1.0;  // metres per file unit when the file names none
  double chosen_unit = 0.0;   // metres per file unit the user chose; 0: as the file says
};

// Where the unit of an import came from.
enum DxfUnitSource { DXF_UNIT_CHOSEN, DXF_UNIT_INSUNITS, DXF_UNIT_MEASUREMENT, DXF_UNIT_DEFAULT };

struct DxfImportResult {
  bool read = false;        // the file could be read as DXF at all
  std::string error;        // why not
  int objects = 0;          // objects placed in the store
  int symbols = 0;          // symbols made from blocks
  int exploded = 0;         // INSERTs exploded because the symbol table was full
  bool memory_out = false;  // the store refused an object: the import stopped there
  bool truncated = false;   // the file has no end-of-file group: it was cut short
  // Bytes of the file left unread because the store could keep nothing more of it (with
  // memory_out); 0 when the whole file was read.
  size_t bytes_unread = 0;
  std::map<std::string, int> not_represented;  // entity kinds that have no object, by count
  std::map<std::string, int> partly_lost;      // what placed objects could not keep, by count
  int insunits = -1;                           // $INSUNITS of the file, -1 when absent
  int measurement = -1;                        // $MEASUREMENT of the file, -1 when absent
  double metres_per_unit = 1.0;                // the conversion used
  DxfUnitSource unit_source = DXF_UNIT_DEFAULT;
  // Layers 1 to 8 (bit 0 layer 1) every file layer of which is off or frozen.
  uint8_t hidden_layers = 0;
  // Colours (DXF colour numbers) of the file's layers named 1 to 8; 0 when not given.
  std::array<int, 8> layer_colours{};

  int NotRepresented() const;
};

// Metres per unit of a $INSUNITS code, or 0 for an unknown or unitless code. The units the
// program shows take its own factors (an inch is 1 / 39.3696 m), so that a length in the file is
// the same number in that unit here.
double MetresPerDxfUnit(int insunits);
// The unit a drawing made from a DXF shows: that of the $INSUNITS code, 0 when none matches.
UnitCode UnitOfDxfCode(int insunits);
// The unit a drawing made from this import shows: the chosen one, the file's, or NONE when the
// file names none that the program has.
UnitCode UnitOfDxfImport(const DxfImportResult& result, UnitCode chosen);

// Reads DXF text and appends its objects; new symbols are added to the symbol table. A file with
// a line longer than the DXF reader's line buffer (CR-only line ends, binary data) is refused as
// "not a DXF file". Reading stops once the model space holds more objects than the store has
// room or memory for.
DxfImportResult ImportDxfBytes(std::span<const uint8_t> bytes, const DxfImportOptions& options);

// Where the unit came from, for the report: "chosen", "$INSUNITS 4", "$MEASUREMENT 1: metric",
// "the file names no unit".
std::string DxfUnitSourceText(const DxfImportResult& result);
// "3 not represented: 2 DIMENSION, 1 3DSOLID" style summary, followed by what was partly lost
// ("; partly lost: 2 polyline widths"); empty when all was represented.
std::string NotRepresentedText(const DxfImportResult& result);
