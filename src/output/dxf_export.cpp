// DXF export through dxflib.
//
// Index: [SECTION] Tables of the mapping, [SECTION] Writer, [SECTION] Objects,
// [SECTION] Tables and layers of the file, [SECTION] Export.
#include "output/dxf_export.h"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "output/vector_capture.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Multiplying radians by this gives degrees; dividing degrees by it gives radians, as the hatch
// families below do.
constexpr double kDegrees = 180.0 / kPi;
// The character advance of a text whose DXF width factor is 1, in text heights: the stroke
// font's own proportion (the default WIDTH 15 to HEIGHT 20).
constexpr double kAdvancePerHeight = 0.75;

// dxflib's writer with its output kept in memory, so the file is written through the platform
// like every other file (dxflib's own writer opens the file itself).
class BufferWriter : public DL_WriterA {
 public:
  // The empty file name and the AC1015 version go to dxflib's writer; every group the overrides
  // below write lands in text_ instead.
  BufferWriter() : DL_WriterA("", DL_Codes::AC1015) {}
  // Writes a real with at most 12 significant digits in general format, so 1234.5 stays "1234.5"
  // and 1e20 becomes "1e+20".
  void dxfReal(int gc, double value) const override {
    char buffer[40];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    Code(gc);
    // If the conversion fails, an empty value line is written, so the code and value lines still
    // alternate.
    text_.append(buffer, ec == std::errc() ? end : buffer);
    text_ += '\n';
  }
  void dxfInt(int gc, int value) const override {
    Code(gc);
    text_ += std::to_string(value) + '\n';
  }
  // Writes an int in base 16 in upper case: 255 becomes "FF".
  void dxfHex(int gc, int value) const override {
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    std::string hex(buffer, ec == std::errc() ? end : buffer);
    std::transform(hex.begin(), hex.end(), hex.begin(), ::toupper);
    Code(gc);
    text_ += hex + '\n';
  }
  void dxfString(int gc, const char* value) const override { dxfString(gc, std::string(value)); }
  // Line breaks inside a value become blanks, because each value must stay on one line or the
  // code/value pairs after it would be read out of step.
  void dxfString(int gc, const std::string& value) const override {
    Code(gc);
    std::string clean = value;
    for (char& c : clean) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    text_ += clean + '\n';
  }
  const std::string& Text() const { return text_; }

 private:
  // Right-aligns the group code in three columns: 8 gives "  8", 10 gives " 10", and codes from
  // 100 up are written as they are.
  void Code(int gc) const {
    if (gc < 10) {
      text_ += "  ";
    } else if (gc < 100) {
      text_ += " ";
    }
    text_ += std::to_string(gc) + '\n';
  }
  // Mutable because dxflib's writer calls are const.
  mutable std::string text_;
};

// [SECTION] Tables of the mapping

struct LinetypeDef {
  int style;
  const char* name;
  const char* description;
  // Positive entries are dashes, negative ones gaps and zero a dot; WriteLinetypes multiplies each
  // entry by Exporter::dash.
  std::vector<double> pattern;  // in pattern units; scaled by the drawing's dash length
};

// Built once, on first use. DxfLinetypeName returns the first entry with a matching style, and
// StyleOfDxfLinetype tries an exact name match first.
const std::vector<LinetypeDef>& Linetypes() {
  static const std::vector<LinetypeDef> table = {
      {STYLE_SOLID, "CONTINUOUS", "Solid line", {}},
      {STYLE_DASH, "DASHED", "Dashed __ __ __", {1.0, -0.5}},
      {STYLE_CENTER, "CENTER", "Center ____ _ ____", {2.0, -0.25, 0.25, -0.25}},
      {STYLE_PHANTOM, "PHANTOM", "Phantom ____ _ _ ____", {2.0, -0.25, 0.25, -0.25, 0.25, -0.25}},
      {STYLE_CROSS, "QZ_CROSS", "Cross . . . .", {0.25, -0.25}},
      {STYLE_HATCH, "QZ_HATCH", "Hatch __ . __ .", {1.0, -0.25, 0.0, -0.25}},
      {STYLE_NONE, "QZ_NONE", "Not drawn", {0.0, -1000.0}},
  };
  return table;
}

// EGA colour k and the DXF colour number that shows it best.
constexpr int kScreenToDxfColour[16] = {250, 5, 3, 4, 1, 6, 32, 9, 8, 150, 112, 130, 10, 210, 2, 7};

struct HatchDef {
  int fill;
  const char* name;
  bool solid;
  // Line families: angle (degrees), offset between lines, dash and gap (0, 0 for a full line),
  // in pattern pixels.
  struct Family {
    // A family with dash 0 and gap -2, as in QZ_DOT, is written as a dot followed by a 2-pixel
    // gap. WriteHatch treats a family as dashed when either of its two dash numbers is nonzero.
    double angle, spacing, dash, gap;
  };
  std::vector<Family> families;
};

const std::vector<HatchDef>& Hatches() {
  static const std::vector<HatchDef> table = {
      {FILL_BLANK, "QZ_BLANK", false, {}},
      {FILL_SOLID, "SOLID", true, {}},
      {FILL_HORIZ, "QZ_HORIZ", false, {{0, 4, 0, 0}}},
      {FILL_VERT, "QZ_VERT", false, {{90, 4, 0, 0}}},
      {FILL_CROSS, "QZ_CROSS", false, {{45, 5.657, 0, 0}, {135, 5.657, 0, 0}}},
      {FILL_RIGHT, "QZ_RIGHT", false, {{45, 2.828, 0, 0}}},
      {FILL_SLASH, "QZ_SLASH", false, {{135, 5.657, 0, 0}}},
      {FILL_DOT, "QZ_DOT", false, {{0, 2, 0, -2}}},
      {FILL_FINE, "QZ_FINE", false, {{0, 4, 0, -8}}},
      {FILL_CHECK, "QZ_CHECK", false, {{0, 4, 4, -4}, {90, 4, 4, -4}}},
  };
  return table;
}

}  // namespace

// Returns the $INSUNITS code: FTIN and FEET both give feet, and any unit not listed, NONE
// included, gives 0 (unitless).
int DxfUnitsCode(UnitCode unit) {
  switch (unit) {
    case UNIT_MM:
      return 4;
    case UNIT_METER:
      return 6;
    case UNIT_KM:
      return 7;
    case UNIT_INCH:
      return 1;
    case UNIT_FTIN:
    case UNIT_FEET:
      return 2;
    case UNIT_YARD:
      return 10;
    case UNIT_MILE:
      return 3;
    default:
      return 0;
  }
}

const char* DxfLinetypeName(int style) {
  for (const LinetypeDef& l : Linetypes()) {
    if (l.style == style) return l.name;
  }
  // A style not in the table is exported as a solid line.
  return "CONTINUOUS";
}

// The name is matched without regard to case. After the exact names, the name is searched for
// substrings in a fixed order: PHANTOM before CENTER, and DASH before DOT. So "DASHDOT" becomes
// DASH and "DOTTED" becomes CROSS; any other name is SOLID.
int StyleOfDxfLinetype(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  for (const LinetypeDef& l : Linetypes()) {
    if (upper == l.name) return l.style;
  }
  // Families of the usual CAD line types by their names.
  if (upper.find("PHANTOM") != std::string::npos) return STYLE_PHANTOM;
  if (upper.find("CENTER") != std::string::npos) return STYLE_CENTER;
  if (upper.find("DASH") != std::string::npos || upper.find("HIDDEN") != std::string::npos) {
    return STYLE_DASH;
  }
  if (upper.find("DOT") != std::string::npos) return STYLE_CROSS;
  return STYLE_SOLID;
}

// Lineweights are in hundredths of a millimetre: widths up to SLIM give 25, THICK gives 50 and
// every other width gives 100.
int DxfLineweight(int width) {
  return width <= WIDTH_SLIM ? 25 : width == WIDTH_THICK ? 50 : 100;
}

// The inverse of DxfLineweight: negative codes and anything up to 35 are SLIM, 36 to 70 are THICK
// and larger values are FAT. So 25, 50 and 100 come back to the widths they came from.
int WidthOfDxfLineweight(int lineweight) {
  if (lineweight < 0 || lineweight <= 35) return WIDTH_SLIM;
  return lineweight <= 70 ? WIDTH_THICK : WIDTH_FAT;
}

int DxfColourOfScreenColour(int colour) {
  // Only the low four bits are used, so any int indexes the table; 18, for example, gives entry 2.
  return kScreenToDxfColour[colour & 0x0F];
}

int ScreenColourOfDxfColour(int aci) {
  // The absolute value is taken because WriteLayers writes a hidden layer's colour negated. The
  // function returns -1 for a colour that is not one of the 16.
  aci = std::abs(aci);
  for (int k = 0; k < 16; ++k) {
    if (kScreenToDxfColour[k] == aci) return k;
  }
  return -1;
}

// The angle is always 0, because each family carries its own angle. A fill missing from the table
// is exported as SOLID.
const char* DxfHatchPattern(int fill, double* angle) {
  *angle = 0.0;
  for (const HatchDef& h : Hatches()) {
    if (h.fill == fill) return h.name;
  }
  return "SOLID";
}

// The angle is ignored and the solid flag wins over the name. After the table names come common
// pattern names, with ANSI37 checked before the other ANSI patterns. An unknown pattern gives 0.
int FillOfDxfHatch(const std::string& pattern, double, bool solid) {
  if (solid) return FILL_SOLID;
  std::string upper = pattern;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  for (const HatchDef& h : Hatches()) {
    if (upper == h.name) return h.fill;
  }
  if (upper == "SOLID") return FILL_SOLID;
  if (upper == "LINE") return FILL_HORIZ;
  if (upper == "NET" || upper.starts_with("ANSI37")) return FILL_CROSS;
  if (upper.starts_with("ANSI")) return FILL_RIGHT;
  if (upper.find("DOT") != std::string::npos) return FILL_DOT;
  return 0;
}

// [SECTION] Writer

namespace {

// The state of one export. k, dash and hatch_pixel are fixed first by EncodeDxf, then the block
// names are set, and then the objects are written.
struct Exporter {
  DL_Dxf dxf;
  BufferWriter dw;
  // X() multiplies every coordinate and length by this, for x and y alike.
  double k = 1.0;                          // drawing units to the file's unit
  double dash = 1.0;                       // one pattern unit of line types, in the file's unit
  double hatch_pixel = 1.0;                // one pattern pixel of hatches, in the file's unit
  std::vector<std::string> symbol_blocks;  // block name of symbol 1..count (index - 1)
  std::vector<std::string> dim_blocks;     // block names of the DIMs, in order of writing
  // Index of the next entry in dim_blocks. It stays in step because the DIMs are collected and
  // then written in the same first..last order, skipping the same empty positions.
  size_t next_dim = 0;
  // WriteObject adds one for each object it writes and takes it back for objects that produce
  // nothing.
  int entities = 0;

  double X(double x) const { return x * k; }
};

std::string LayerName(uint8_t mask) {
  if (mask == 0) return "0";
  // The layer number is the lowest set bit plus one: mask 0x04 gives "3". Any higher bits are
  // ignored, and mask 0 gives layer "0".
  return std::to_string(std::countr_zero(mask) + 1);
}

DL_Attributes AttributesOf(const ObjectRecord& r) {
  // A DIM's STYLE and WIDTH bytes hold its unit and decimals: it draws SOLID and SLIM.
  if (r.type == OBJ_DIM) return DL_Attributes(LayerName(r.LAYER), 256, 25, "CONTINUOUS", 1.0);
  return DL_Attributes(LayerName(r.LAYER), 256, DxfLineweight(r.WIDTH), DxfLinetypeName(r.STYLE),
                       1.0);
}

// A block name from a symbol name: the characters DXF forbids in names become "_".
std::string BlockName(const std::string& name, std::set<std::string>* taken) {
  std::string base;
  for (char c : name) {
    // Control characters and the listed characters become "_". Because '*' is among them, a symbol
    // name cannot take any of the reserved names seeded in EncodeDxf.
    base += std::string("<>/\\\":;?*|=`, ").find(c) != std::string::npos || c < 32 ? '_' : c;
  }
  if (base.empty()) base = "SYMBOL";
  std::string result = base;
  // Repeated names get _2, _3 and so on: two symbols named "A/B" become "A_B" and "A_B_2".
  for (int n = 2; taken->count(result); ++n) result = base + "_" + std::to_string(n);
  taken->insert(result);
  return result;
}

void WriteText(Exporter& e, const std::string& text, double x, double y, double width,
               double height, double c, double s, const DL_Attributes& attributes) {
  // An empty text, or a height that is zero, negative or NaN, writes nothing.
  if (text.empty() || !(height > 0)) return;
  // The width factor compares the character width with the font's own advance: width 15 at height
  // 20 gives 15 / (20 * 0.75) = 1. It is a ratio, so it is not scaled.
  const double factor = width > 0 ? width / (height * kAdvancePerHeight) : 1.0;
  // The angle comes from the cosine and sine pair, which need not be normalised.
  const double angle = std::atan2(s, c);  // dxflib takes the text angle in radians
  e.dxf.writeText(e.dw,
                  DL_TextData(e.X(x), e.X(y), 0, e.X(x), e.X(y), 0, e.X(height), factor, 0, 0, 0,
                              text, "STANDARD", angle),
                  attributes);
}

void WritePolyline(Exporter& e, const std::vector<WorldPoint>& points, bool closed,
                   const DL_Attributes& attributes) {
  // The vertex count goes first, and flag 1 marks the polyline as closed.
  e.dxf.writePolyline(e.dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, closed ? 1 : 0),
                      attributes);
  for (const WorldPoint& p : points) e.dxf.writeVertex(e.dw, DL_VertexData(e.X(p.X), e.X(p.Y)));
  e.dxf.writePolylineEnd(e.dw);
}

void WriteHatch(Exporter& e, int fill, const std::vector<WorldPoint>& outline,
                const DL_Attributes& attributes) {
  // An outline with fewer than three points encloses nothing, so no hatch is written.
  if (outline.size() < 3) return;
  double angle = 0;
  const char* name = DxfHatchPattern(fill, &angle);
  const bool solid = fill == FILL_SOLID;
  e.dxf.writeHatch1(e.dw, DL_HatchData(1, solid, e.hatch_pixel, angle, name), attributes);
  e.dxf.writeHatchLoop1(e.dw, DL_HatchLoopData(static_cast<int>(outline.size())));
  // Each point is joined to the next one, and the modulo joins the last point back to the first,
  // closing the loop.
  for (size_t i = 0; i < outline.size(); ++i) {
    const WorldPoint& a = outline[i];
    const WorldPoint& b = outline[(i + 1) % outline.size()];
    e.dxf.writeHatchEdge(e.dw, DL_HatchEdgeData(e.X(a.X), e.X(a.Y), e.X(b.X), e.X(b.Y)));
  }
  e.dxf.writeHatchLoop2(e.dw, DL_HatchLoopData(static_cast<int>(outline.size())));
  // The pattern's own line families (dxflib writes one fixed family for every pattern).
  e.dw.dxfInt(75, 0);
  // Pattern type 1 (predefined) is used for a solid fill and 2 (custom) for the others. The
  // pattern lines follow only for fills that are not solid.
  e.dw.dxfInt(76, solid ? 1 : 2);
  if (!solid) {
    const HatchDef* def = nullptr;
    for (const HatchDef& h : Hatches()) {
      if (h.fill == fill) def = &h;
    }
    e.dw.dxfReal(52, 0.0);
    e.dw.dxfReal(41, 1.0);
    e.dw.dxfInt(77, 0);
    // A fill that is not in the table is written with no pattern lines.
    e.dw.dxfInt(78, def ? static_cast<int>(def->families.size()) : 0);
    for (const HatchDef::Family& f : def ? def->families : std::vector<HatchDef::Family>{}) {
      const double a = f.angle / kDegrees, d = f.spacing * e.hatch_pixel;
      e.dw.dxfReal(53, f.angle);
      e.dw.dxfReal(43, 0.0);
      e.dw.dxfReal(44, 0.0);
      // The offset between lines is at right angles to the line direction. For QZ_HORIZ (angle 0,
      // spacing 4) it is (0, 4 * hatch_pixel); for QZ_VERT it is (-4 * hatch_pixel, 0).
      e.dw.dxfReal(45, -d * std::sin(a));
      e.dw.dxfReal(46, d * std::cos(a));
      const bool dashed = f.dash != 0 || f.gap != 0;
      e.dw.dxfInt(79, dashed ? 2 : 0);
      if (dashed) {
        e.dw.dxfReal(49, f.dash * e.hatch_pixel);
        e.dw.dxfReal(49, f.gap * e.hatch_pixel);
      }
    }
  }
  // No seed points follow.
  e.dw.dxfInt(98, 0);
}

// [SECTION] Objects

// Drops the points of a chain that lie within `tolerance` of the line through their neighbours
// that are kept (Ramer, Douglas and Peucker).
void Simplify(const std::vector<WorldPoint>& in, size_t a, size_t b, double tolerance,
              std::vector<bool>* keep) {
  // A span with no interior point has nothing to drop.
  if (b <= a + 1) return;
  const double ax = in[a].X, ay = in[a].Y, dx = in[b].X - ax, dy = in[b].Y - ay;
  const double length = std::hypot(dx, dy);
  size_t far = a;
  double worst = -1;
  for (size_t i = a + 1; i < b; ++i) {
    const double px = in[i].X - ax, py = in[i].Y - ay;
    // The distance to the line comes from the cross product divided by the span's length; when
    // both ends coincide, the distance to the first end is used instead. For (0,0), (1,0.001),
    // (2,0) this gives |0 - 0.002| / 2 = 0.001.
    const double d = length > 0 ? std::abs(px * dy - py * dx) / length : std::hypot(px, py);
    if (d > worst) {
      worst = d;
      far = i;
    }
  }
  // When even the farthest point lies within tolerance, every interior point of the span stays
  // unmarked and is dropped.
  if (worst <= tolerance) return;
  (*keep)[far] = true;
  Simplify(in, a, far, tolerance, keep);
  Simplify(in, far, b, tolerance, keep);
}

// The strokes and texts an object shows: joined strokes as one LWPOLYLINE (points closer than a
// two-thousandth of the object's size to the line through their neighbours left out), single
// ones as LINE, texts as TEXT.
void WriteCaptured(Exporter& e, const ObjectRecord& r, const DL_Attributes& attributes) {
  // The object's size, returned here, sets the tolerance: with size 2000, points within 1 unit of
  // the line are dropped.
  const double size = SetCaptureBoxFor(r);
  VectorCapture capture;
  VectorCaptureOptions options;
  options.texts_as_text = true;
  CaptureObject(r, options, &capture);
  std::vector<WorldPoint> chain;
  const auto flush = [&] {
    // A two-point chain is written as a LINE. A chain never holds a single point, because each new
    // chain gets a start and an end.
    if (chain.size() == 2) {
      e.dxf.writeLine(
          e.dw,
          DL_LineData(e.X(chain[0].X), e.X(chain[0].Y), 0, e.X(chain[1].X), e.X(chain[1].Y), 0),
          attributes);
    } else if (chain.size() > 2) {
      std::vector<bool> keep(chain.size(), false);
      keep.front() = keep.back() = true;
      Simplify(chain, 0, chain.size() - 1, size / 2000, &keep);
      std::vector<WorldPoint> kept;
      for (size_t i = 0; i < chain.size(); ++i) {
        if (keep[i]) kept.push_back(chain[i]);
      }
      WritePolyline(e, kept, false, attributes);
    }
    chain.clear();
  };
  for (const CapturedStroke& s : capture.strokes) {
    // Zero-length strokes are skipped.
    if (s.x1 == s.x2 && s.y1 == s.y2) continue;
    // A stroke continues the chain only if it starts where the last point ends. The stroke's start
    // is converted to Real48 first, so both sides are compared at the same precision.
    if (chain.empty() || chain.back().X != Real48(s.x1) || chain.back().Y != Real48(s.y1)) {
      flush();
      chain.push_back({s.x1, s.y1});
    }
    chain.push_back({s.x2, s.y2});
  }
  flush();
  // Texts are written after all the strokes of the object.
  for (const CapturedText& t : capture.texts) {
    WriteText(e, t.text, t.x, t.y, t.width, t.height, t.c, t.s, attributes);
  }
}

// A CIRCLE or ARC with its X radius rx and Y radius ry, between the clockwise angles `start` and
// `end` (a whole turn for a circle).
void WriteEllipse(Exporter& e, const ObjectRecord& r, double rx, double ry, double start,
                  double end, bool whole, const DL_Attributes& attributes) {
  const double cx = e.X(r.Xr), cy = e.X(r.Yr);
  // The radii count as equal within a relative tolerance of 1e-12; two zero radii also take this
  // circle branch.
  if (std::abs(rx - ry) <= 1e-12 * std::max(rx, ry)) {
    if (whole) {
      e.dxf.writeCircle(e.dw, DL_CircleData(cx, cy, 0, e.X(rx)), attributes);
    } else {
      const auto turn = [](double radians) {
        const double d = std::fmod(radians * kDegrees, 360.0);
        return d < 0 ? d + 360.0 : d;
      };
      // DXF arcs run anticlockwise in degrees, so the clockwise angles are negated and swapped.
      // Start 0 and end pi/2 give an arc from 270 to 0 degrees.
      e.dxf.writeArc(e.dw, DL_ArcData(cx, cy, 0, e.X(rx), turn(-end), turn(-start)), attributes);
    }
    return;
  }
  // Anticlockwise parameters: the clockwise angle t is the parameter -t on the X axis.
  double p1 = whole ? 0.0 : -end, p2 = whole ? 2 * kPi : -start;
  if (rx >= ry) {
    // The major axis lies on X and the ratio is ry / rx.
    e.dxf.writeEllipse(e.dw, DL_EllipseData(cx, cy, 0, e.X(rx), 0, 0, ry / rx, p1, p2), attributes);
  } else {
    if (!whole) {
      // With the major axis on Y, parameter 0 lies on that axis, so the parameters of a partial
      // ellipse are shifted by a quarter turn.
      p1 -= kPi / 2;
      p2 -= kPi / 2;
    }
    e.dxf.writeEllipse(e.dw, DL_EllipseData(cx, cy, 0, 0, e.X(ry), 0, rx / ry, p1, p2), attributes);
  }
}

void WriteObject(Exporter& e, const ObjectRecord& r, bool in_block);

void WriteFill(Exporter& e, const ObjectRecord& r, const DL_Attributes& attributes) {
  // Only objects with a nonzero FILL whose type allows filling get a hatch.
  if (r.FILL == 0 || !TypeInfo(r.type).fillable) return;
  SetCaptureBoxFor(r);
  VectorCapture capture;
  CaptureObject(r, VectorCaptureOptions{}, &capture);
  WriteHatch(e, r.FILL, CapturedOutline(capture), attributes);
}

void WriteObject(Exporter& e, const ObjectRecord& r, bool in_block) {
  const DL_Attributes attributes = AttributesOf(r);
  ++e.entities;
  // An object's hatch is written before the object's own entity.
  WriteFill(e, r, attributes);
  switch (r.type) {
    case OBJ_LINE:
      e.dxf.writeLine(e.dw,
                      DL_LineData(e.X(r.Xr), e.X(r.Yr), 0, e.X(r.Xr + r.DX), e.X(r.Yr + r.DY), 0),
                      attributes);
      break;
    case OBJ_CIRCLE: {
      // A is the ratio of the X radius to the Y radius; when A is 0, the Y radius equals DX.
      const double ry = r.A != 0 ? r.DX / r.A : r.DX.value;
      WriteEllipse(e, r, std::abs(r.DX), std::abs(ry), 0, 2 * kPi, true, attributes);
      break;
    }
    case OBJ_ARC: {
      // For an arc, DY is that ratio and A and B are the clockwise start and end angles.
      const double ry = r.DY != 0 ? r.DX / r.DY : r.DX.value;
      WriteEllipse(e, r, std::abs(r.DX), std::abs(ry), r.A, r.B, false, attributes);
      break;
    }
    case OBJ_STRING:
      // DX is the character width, DY the height, and A and B the cosine and sine of the angle.
      WriteText(e, r.text, r.Xr, r.Yr, r.DX, r.DY, r.A, r.B, attributes);
      break;
    case OBJ_BOX: {
      const double c = std::cos(r.A), s = std::sin(r.A);
      // The corner (Xr, Yr) is one vertex. With A = 0, DX = 10 and DY = 5 at the origin, the
      // corners are (0,0), (10,0), (10,-5) and (0,-5).
      const double ux = r.DX * c, uy = -r.DX * s, vx = -r.DY * s, vy = -r.DY * c;
      const double x = r.Xr, y = r.Yr;
      WritePolyline(e, {{x, y}, {x + ux, y + uy}, {x + ux + vx, y + uy + vy}, {x + vx, y + vy}},
                    true, attributes);
      break;
    }
    case OBJ_POLY: {
      // The side count is B rounded and clamped to 1..1000. The first vertex is at angle A, and t
      // goes down by one side's angle at each step.
      const int sides = std::clamp(static_cast<int>(std::lround(r.B)), 1, 1000);
      const double ry = r.DY != 0 ? r.DX / r.DY : r.DX.value;
      std::vector<WorldPoint> points;
      for (int i = 0; i < sides; ++i) {
        const double t = r.A + 2 * kPi - i * 2 * kPi / sides;
        points.push_back({r.Xr + r.DX * std::cos(t), r.Yr - ry * std::sin(t)});
      }
      WritePolyline(e, points, true, attributes);
      break;
    }
    case OBJ_COMPLX: {
      std::vector<WorldPoint> points;
      // PolylineVertex is taken for indices 0 through points.size(), which gives points.size() + 1
      // vertices.
      for (int i = 0; i <= static_cast<int>(r.points.size()); ++i) {
        points.push_back(PolylineVertex(r, i));
      }
      WritePolyline(e, points, false, attributes);
      break;
    }
    case OBJ_BEZIER: {
      // A degree-2 spline with knots 0,0,0,1,1,1 and three control points is the quadratic Bezier
      // from the reference point, through the control offset (A, B), to the end offset (DX, DY).
      e.dxf.writeSpline(e.dw, DL_SplineData(2, 6, 3, 0, 8), attributes);
      for (double knot : {0, 0, 0, 1, 1, 1}) e.dxf.writeKnot(e.dw, DL_KnotData(knot));
      const double xs[3] = {r.Xr, r.Xr + r.A, r.Xr + r.DX};
      const double ys[3] = {r.Yr, r.Yr + r.B, r.Yr + r.DY};
      for (int i = 0; i < 3; ++i) {
        e.dxf.writeControlPoint(e.dw, DL_ControlPointData(e.X(xs[i]), e.X(ys[i]), 0, 1.0));
      }
      break;
    }
    case OBJ_SPLINE: {
      std::vector<WorldPoint> points;
      for (int i = 0; i <= static_cast<int>(r.points.size()); ++i) {
        points.push_back(PolylineVertex(r, i));
      }
      // With fewer than three vertices, the spline is written as an open polyline.
      if (points.size() < 3) {
        WritePolyline(e, points, false, attributes);
        break;
      }
      // A spline through the vertices, as the drawing shows it.
      e.dxf.writeSpline(e.dw, DL_SplineData(3, 0, 0, static_cast<int>(points.size()), 8),
                        attributes);
      for (const WorldPoint& p : points) {
        e.dxf.writeFitPoint(e.dw, DL_FitPointData(e.X(p.X), e.X(p.Y), 0));
      }
      break;
    }
    case OBJ_SYMBOL: {
      // PTS is the symbol number, counted from 1.
      if (r.PTS < 1 || r.PTS > e.symbol_blocks.size() || !ShownSymbolMembers(r, 0)) {
        --e.entities;  // an instance of no symbol shows nothing
        break;
      }
      const double sx = r.DX == 1 && r.DY == 1 ? 1.0 : r.DX.value;
      const double sy = r.DX == 1 && r.DY == 1 ? 1.0 : r.DY.value;
      // DX and DY are the scales and A is the rotation, turned from radians into degrees.
      e.dxf.writeInsert(e.dw,
                        DL_InsertData(e.symbol_blocks[r.PTS - 1], e.X(r.Xr), e.X(r.Yr), 0, sx, sy,
                                      1, r.A * kDegrees, 1, 1, 0, 0),
                        attributes);
      break;
    }
    case OBJ_MARK:
      e.dxf.writePoint(e.dw, DL_PointData(e.X(r.Xr), e.X(r.Yr), 0), attributes);
      break;
    case OBJ_DIM:
      // Outside a block, each DIM inserts its own block at the origin with scale 1, because the
      // block already holds the captured geometry in drawing coordinates. DIMs inside symbol
      // blocks, or past the last name, are written as captured strokes.
      if (!in_block && e.next_dim < e.dim_blocks.size()) {
        e.dxf.writeInsert(
            e.dw, DL_InsertData(e.dim_blocks[e.next_dim++], 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0),
            attributes);
        break;
      }
      WriteCaptured(e, r, attributes);
      break;
    case OBJ_ICON:
      --e.entities;  // shows nothing and is not kept in drawing files either
      break;
    default:  // ARROW, COORD, ANGLE, LEADER and the codes no object uses
      WriteCaptured(e, r, attributes);
      break;
  }
}

// [SECTION] Tables and layers of the file

void WriteLinetypes(Exporter& e) {
  const auto& types = Linetypes();
  // Two more entries than the table holds, for BYBLOCK and BYLAYER.
  e.dw.tableLinetypes(static_cast<int>(types.size()) + 2);
  e.dxf.writeLinetype(e.dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  e.dxf.writeLinetype(e.dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  for (const LinetypeDef& l : types) {
    std::vector<double> pattern;
    double length = 0;
    for (double p : l.pattern) {
      pattern.push_back(p * e.dash);
      // The total length is the sum of the absolute values. DASHED with dash 2 gives pattern {2,
      // -1} and length 3; CONTINUOUS has an empty pattern, which is passed as nullptr with length
      // 0.
      length += std::abs(p * e.dash);
    }
    e.dxf.writeLinetype(
        e.dw, DL_LinetypeData(l.name, l.description, 0, static_cast<int>(pattern.size()), length,
                              pattern.empty() ? nullptr : pattern.data()));
  }
  e.dw.tableEnd();
}

void WriteLayers(Exporter& e) {
  // Nine layers: "0" and 1 to 8, the names LayerName produces.
  e.dw.tableLayers(9);
  e.dxf.writeLayer(e.dw, DL_LayerData("0", 0), DL_Attributes("", 7, 25, "CONTINUOUS", 1.0));
  for (int layer = 1; layer <= 8; ++layer) {
    // Layer k is shown when bit k-1 of display_layers is set.
    const bool shown = (Config.display_layers >> (layer - 1)) & 1;
    const int colour = DxfColourOfScreenColour(DrawingAttributes.layer_colours[layer - 1]);
    // A layer that is not shown is written off (a negative colour).
    e.dxf.writeLayer(e.dw, DL_LayerData(std::to_string(layer), 0, !shown),
                     DL_Attributes("", shown ? colour : -colour, 25, "CONTINUOUS", 1.0));
  }
  e.dw.tableEnd();
}

}  // namespace

// [SECTION] Export

std::string EncodeDxf(int first, int last, UnitCode unit, int* entities) {
  Exporter e;
  // The numbers the drawing shows in its unit (the import takes them back with the same factors;
  // NONE is written unitless).
  e.k = UnitFactor(unit).value;
  // A unit factor that is zero, negative or NaN falls back to 1.
  if (!(e.k > 0)) e.k = 1.0;
  double min_x = 0, min_y = 0, max_x = 1, max_y = 1;
  ObjectExtents(first, last, min_x, min_y, max_x, max_y);
  // The 1e-6 floor keeps the pattern sizes nonzero for a drawing with no extent. A range 640 units
  // wide with k = 1 gives dash 10 and hatch_pixel 1.
  const double size = std::max({max_x - min_x, max_y - min_y, 1e-6});
  e.dash = size / 64 * e.k;
  e.hatch_pixel = size / 640 * e.k;

  // Block names: every symbol, then one per DIM of the range.
  std::set<std::string> taken = {"*Model_Space", "*Paper_Space", "*Paper_Space0"};
  for (int n = 1; n <= SymbolTable.count; ++n) {
    // Symbol table entries are numbered from 1, so symbol n gets symbol_blocks[n - 1].
    e.symbol_blocks.push_back(BlockName(SymbolTable.entries[n].name, &taken));
  }
  std::vector<const ObjectRecord*> dims;
  for (int i = first; i <= last; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (r && r->type == OBJ_DIM) {
      dims.push_back(r);
      e.dim_blocks.push_back(BlockName("QZ_DIM_" + std::to_string(dims.size()), &taken));
    }
  }

  e.dxf.writeHeader(e.dw);
  // The header section stays open after writeHeader, so these variables go into it before
  // sectionEnd closes it.
  e.dw.dxfString(9, "$INSUNITS");
  e.dw.dxfInt(70, DxfUnitsCode(unit));
  e.dw.dxfString(9, "$LWDISPLAY");
  e.dw.dxfInt(290, 1);
  e.dw.sectionEnd();

  e.dw.sectionTables();
  e.dxf.writeVPort(e.dw);
  WriteLinetypes(e);
  WriteLayers(e);
  e.dw.tableStyle(1);
  e.dxf.writeStyle(e.dw, DL_StyleData("STANDARD", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  e.dw.tableEnd();
  e.dxf.writeView(e.dw);
  e.dxf.writeUcs(e.dw);
  e.dw.tableAppid(1);
  e.dxf.writeAppid(e.dw, "ACAD");
  e.dw.tableEnd();
  e.dxf.writeDimStyle(e.dw, 2.5, 0.625, 0.625, 0.625, 2.5);
  e.dxf.writeBlockRecord(e.dw);
  // The block records name every block written in the BLOCKS section below: the symbols first,
  // then the DIMs.
  for (const std::string& name : e.symbol_blocks) e.dxf.writeBlockRecord(e.dw, name);
  for (const std::string& name : e.dim_blocks) e.dxf.writeBlockRecord(e.dw, name);
  e.dw.tableEnd();
  e.dw.sectionEnd();

  e.dw.sectionBlocks();
  for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    e.dxf.writeBlock(e.dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    e.dxf.writeEndBlock(e.dw, name);
  }
  for (int n = 1; n <= SymbolTable.count; ++n) {
    const std::string& name = e.symbol_blocks[n - 1];
    e.dxf.writeBlock(e.dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
    for (const OwnedObject& member : SymbolTable.entries[n].members) {
      // Members are written with in_block set, so DIMs among them are captured rather than
      // inserted.
      if (member) WriteObject(e, *member, true);
    }
    e.dxf.writeEndBlock(e.dw, name);
  }
  for (size_t d = 0; d < dims.size(); ++d) {
    e.dxf.writeBlock(e.dw, DL_BlockData(e.dim_blocks[d], 0, 0.0, 0.0, 0.0));
    WriteCaptured(e, *dims[d], AttributesOf(*dims[d]));
    e.dxf.writeEndBlock(e.dw, e.dim_blocks[d]);
  }
  e.dw.sectionEnd();

  // Writing the block contents also counted entities, so the count is reset here; the number
  // returned covers only the ENTITIES section.
  e.entities = 0;
  e.dw.sectionEntities();
  for (int i = first; i <= last; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (r) WriteObject(e, *r, false);
  }
  e.dw.sectionEnd();
  e.dxf.writeObjects(e.dw);
  e.dxf.writeObjectsEnd(e.dw);
  e.dw.dxfEOF();
  // entities may be null, in which case no count is stored.
  if (entities) *entities = e.entities;
  return e.dw.Text();
}
