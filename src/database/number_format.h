// Number and unit formatting: turns drawing-unit values (metres) into the texts that the screen,
// dialogs, dimensions and the coordinate readout show. Owns the unit table; the unit, FIX decimals
// and field width W in force are settings of the configuration block.
#pragma once

#include <cstdint>
#include <string>

#include "database/real48.h"

// The display unit 1..9; stored as a plain number in the configuration and in drawings.
using UnitCode = int;
constexpr UnitCode UNIT_MM = 1;
constexpr UnitCode UNIT_METER = 2;
constexpr UnitCode UNIT_KM = 3;
constexpr UnitCode UNIT_INCH = 4;
constexpr UnitCode UNIT_FTIN = 5;
constexpr UnitCode UNIT_FEET = 6;
constexpr UnitCode UNIT_YARD = 7;
constexpr UnitCode UNIT_MILE = 8;
constexpr UnitCode UNIT_NONE = 9;

struct UnitInfo {
  const char* name;        // the unit as listed: MM, METER, ..., FT.IN, ..., NONE
  Real48 factor;           // drawing units (metres) to this unit
  const char* suffix;      // after coordinate texts: " MM", ..., two blanks for NONE
  const char* short_name;  // in dialog titles: MM, M, ..., DIM
};

// The table entry of a unit; a code outside 1..9 (a damaged file) reads as FEET.
const UnitInfo& UnitEntry(UnitCode unit);
Real48 UnitFactor(UnitCode unit);
// The unit of a name as the unit list or a dialog title writes it (MM, METER, M, INCH, IN, FEET,
// FT, ..., NONE), in any case; 0 for none.
UnitCode UnitOfName(const std::string& name);

// How numbers are shown: a dimension keeps its own unit and decimals, everything else uses the
// settings in force.
struct NumberFormatState {
  UnitCode unit = UNIT_FEET;
  int fix = 3;    // decimals
  int width = 6;  // field width W of numbers in coordinate texts
};
// The unit, FIX and W of the configuration block.
NumberFormatState CurrentNumberFormat();

// Coordinate readout, measure results, dimension texts: the value in the format's unit with field
// width W, FIX decimals and the unit suffix; FT.IN as feet, inches and a fraction in 32nds.
std::string FormatCoordinate(double x, const NumberFormatState& format);
std::string FormatCoordinate(double x);  // in the current format
// A length in the format's unit for dialog fields, no suffix: FIX decimals, exponential when the
// fixed form needs more than 10 characters; blanks removed.
std::string FormatLength(double x, const NumberFormatState& format);
std::string FormatLength(double x);  // in the current format
// A dimension's value in the format's unit: FT.IN as feet, inches and a fraction in 32nds, as
// FormatCoordinate writes them; every other unit as FormatLength.
std::string FormatDimension(double x, const NumberFormatState& format);
// A plain value (factor, angle, aspect) with `fix` decimals (FIX when not given), no unit
// conversion; blanks removed.
std::string FormatFactor(double x, int fix);
std::string FormatFactor(double x);
// Up to 11 decimals without trailing zeros; exponential outside 10^-6 .. 10^6 (zoom factors).
std::string FormatGeneral(double x);
// Decimal text without leading blanks.
std::string IntToText(int64_t n);
