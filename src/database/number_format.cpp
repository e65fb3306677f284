// Number and unit formatting.
#include "database/number_format.h"

#include <cmath>

#include "database/config_block.h"
#include "database/text_utils.h"

const UnitInfo& UnitEntry(UnitCode unit) {
  // Factors are the stored values (INCH 39.3696, YARD 1.0936), each the nearest Real48.
  static const UnitInfo kUnits[9] = {
      {"MM", Real48(1000.0), " MM", "MM"},        {"METER", Real48(1.0), " M", "M"},
      {"KM", Real48(0.001), " KM", "KM"},         {"INCH", Real48(39.3696), " IN", "IN"},
      {"FT.IN", Real48(3.28084), " FT", "FT.IN"}, {"FEET", Real48(3.28084), " FT", "FT"},
      {"YARD", Real48(1.0936), " YD", "YD"},      {"MILE", Real48(0.000621363), " MI", "MI"},
      {"NONE", Real48(1.0), "  ", "DIM"},
  };
  if (unit < UNIT_MM || unit > UNIT_NONE) unit = UNIT_FEET;
  return kUnits[unit - 1];
}

Real48 UnitFactor(UnitCode unit) {
  return UnitEntry(unit).factor;
}

UnitCode UnitOfName(const std::string& name) {
  std::string upper = name;
  UpperCase(upper);
  for (UnitCode unit = UNIT_MM; unit <= UNIT_NONE; ++unit) {
    const UnitInfo& entry = UnitEntry(unit);
    // NONE's short name (DIM) names no unit.
    if (upper == entry.name || (unit != UNIT_NONE && upper == entry.short_name)) return unit;
  }
  return 0;
}

NumberFormatState CurrentNumberFormat() {
  return {Config.unit_code, Config.fix, Config.coord_width};
}

namespace {

// Feet, inches and 32nds of an inch. The magnitude is written and the sign put in front once.
// The added 1/64 inch keeps whole inches that arrive as x.99999 from showing one inch less; a
// fraction that rounds to 32/32 is carried into the inches, and 12 inches into the feet.
std::string FeetInchesText(double v, int w) {
  const bool negative = v < 0.0;
  const double magnitude = std::fabs(v) + Real48(0.001302);
  double feet = std::trunc(magnitude);
  const double inches = (magnitude - feet) * 12.0;
  if (inches == 0.0) return (negative ? "-" : "") + RemoveBlanks(FixedText(feet, w, 0)) + "' ";
  double whole = std::trunc(inches);
  int n = RoundToInt16((inches - whole) * 32.0);
  if (n == 32) {
    n = 0;
    whole += 1.0;
  }
  if (whole == 12.0) {
    whole = 0.0;
    feet += 1.0;
  }
  // A value that shows as zero has no sign.
  const std::string sign = negative && (feet != 0.0 || whole != 0.0 || n != 0) ? "-" : "";
  std::string tail = "\"";
  if (n != 0) {
    int d = 32;
    while (n % 2 == 0) {
      n /= 2;
      d /= 2;
    }
    tail = "-" + RemoveBlanks(FixedText(n, w, 0)) + "/" + RemoveBlanks(FixedText(d, w, 0)) + "\"";
  }
  return sign + RemoveBlanks(FixedText(feet, w, 0)) + "' " + RemoveBlanks(FixedText(whole, w, 0)) +
         tail;
}

}  // namespace

std::string FormatCoordinate(double x, const NumberFormatState& format) {
  const UnitInfo& unit = UnitEntry(format.unit);
  const double v = x * unit.factor;
  if (format.unit == UNIT_FTIN) return FeetInchesText(v, format.width);
  return FixedText(v, format.width, format.fix) + unit.suffix;
}

std::string FormatCoordinate(double x) {
  return FormatCoordinate(x, CurrentNumberFormat());
}

std::string FormatDimension(double x, const NumberFormatState& format) {
  if (format.unit == UNIT_FTIN) return FeetInchesText(x * UnitFactor(UNIT_FTIN), format.width);
  return FormatLength(x, format);
}

std::string FormatLength(double x, const NumberFormatState& format) {
  const double v = x * UnitFactor(format.unit);
  std::string text = FixedText(v, 10, format.fix);
  if (text.size() > 10) text = ExponentText(v, 10);
  return RemoveBlanks(text);
}

std::string FormatLength(double x) {
  return FormatLength(x, CurrentNumberFormat());
}

std::string FormatFactor(double x, int fix) {
  return RemoveBlanks(FixedText(x, 7, fix));
}

std::string FormatFactor(double x) {
  return FormatFactor(x, Config.fix);
}

std::string FormatGeneral(double x) {
  if (x == 0.0) return "0";
  std::string number;
  std::string exponent;
  const double magnitude = std::fabs(x);
  if (magnitude < Real48(9.99999999999e-7) || magnitude > 1.0e6) {
    number = ExponentText(x, 16);
    const size_t e = number.find('E');  // the exponent part, such as E+07
    if (e != std::string::npos) {
      exponent = number.substr(e);
      number.resize(e);
    }
  } else {
    number = FixedText(x, 0, 11);
  }
  number.resize(LengthWithout(number, '0'));
  number.resize(LengthWithout(number, '.'));
  return number + exponent;
}

std::string IntToText(int64_t n) {
  return std::to_string(n);
}
