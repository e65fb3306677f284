// SVG and PDF export written here, PNG export through cairo.
#include "output/vector_export.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "output/vector_capture.h"
#include "platform/platform.h"
#include "platform/shared_library.h"

namespace {

// cairo is loaded when the first drawing is exported, not when the program starts: its libraries
// would cost every start of the program and of every quenzel-cli job most of a millisecond.
// clang-format off
#define CAIRO_FUNCTIONS(X) \
  X(close_path) X(create) X(destroy) X(fill) X(image_surface_create) \
  X(image_surface_get_data) X(image_surface_get_stride) X(line_to) X(matrix_init_scale) \
  X(move_to) X(new_path) X(paint) X(pattern_create_for_surface) X(pattern_destroy) \
  X(pattern_set_extend) X(pattern_set_filter) X(pattern_set_matrix) \
  X(set_dash) X(set_line_cap) X(set_line_join) \
  X(set_line_width) X(set_source) X(set_source_rgb) X(status_to_string) X(stroke) \
  X(surface_destroy) X(surface_finish) X(surface_flush) X(surface_mark_dirty) \
  X(surface_status) X(surface_write_to_png_stream)
// clang-format on

// The cairo functions used here, by their names without the "cairo_" prefix.
struct CairoLibrary {
#define CAIRO_POINTER(name) decltype(&::cairo_##name) name = nullptr;
  CAIRO_FUNCTIONS(CAIRO_POINTER)
#undef CAIRO_POINTER
};
CairoLibrary cairo;

// Loads cairo once (`cairo` is filled in only when every function was found); false with *error
// set when it cannot be loaded.
bool LoadCairo(std::string* error) {
  static std::string failure;
  if (cairo.create) return true;
  if (failure.empty()) {
    std::string why;
    void* library = platform::OpenSharedLibrary("libcairo.so.2", &why);
    if (!library) {
      failure = "cannot load cairo: " + why;
    } else {
      CairoLibrary found;
#define CAIRO_FIND(name)                                       \
  found.name = reinterpret_cast<decltype(found.name)>(         \
      platform::SharedLibrarySymbol(library, "cairo_" #name)); \
  if (!found.name && failure.empty()) failure = "cairo lacks cairo_" #name;
      CAIRO_FUNCTIONS(CAIRO_FIND)
#undef CAIRO_FIND
      if (failure.empty()) {
        cairo = found;
        return true;
      }
    }
  }
  *error = failure;
  return false;
}

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMarginMm = 10.0;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Pen widths in millimetres, dash patterns in millimetres (empty: solid).
double PenWidthMm(int width) {
  return width <= WIDTH_SLIM ? 0.25 : width == WIDTH_THICK ? 0.5 : 1.0;
}

std::vector<double> DashMm(int style) {
  switch (style) {
    case STYLE_DASH:
      return {3.0, 1.5};
    case STYLE_CENTER:
      return {6.0, 1.0, 1.0, 1.0};
    case STYLE_PHANTOM:
      return {6.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    case STYLE_CROSS:
      return {0.6, 0.6};
    case STYLE_HATCH:
      return {3.0, 1.0, 0.01, 1.0};
    default:
      return {};
  }
}

void SetColour(cairo_t* cr, int colour) {
  colour &= 0x0F;
  if (colour == 15) colour = 0;  // white pens draw black on paper
  const platform::Rgb rgb = platform::kEgaPalette[colour];
  cairo.set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
}

struct Page {
  double width = 0, height = 0;  // output units (points, or pixels for PNG)
  double scale = 1;              // output units per drawing unit
  double x0 = 0, y0 = 0;         // output position of drawing (0, 0); y grows downward
  double per_mm = kPointsPerMm;  // output units per paper millimetre (pens, dashes, patterns)
};

Page LayOut(const VectorExportOptions& o, const Extents& box) {
  Page page;
  const double w = std::max(box.max_x - box.min_x, 1e-9), h = std::max(box.max_y - box.min_y, 1e-9);
  double content_w = 0, content_h = 0;
  if (o.format == VECTOR_PNG) {
    page.width = std::max(o.png_width, 1);
    page.height = std::max(o.png_height, 1);
    const double margin = 0.02 * std::min(page.width, page.height);
    page.scale = std::min((page.width - 2 * margin) / w, (page.height - 2 * margin) / h);
    // Pens of 0.25 mm are one pixel wide: a pixel stands for a quarter millimetre of paper.
    page.per_mm = 4.0;
  } else {
    double sheet_w = o.sheet_width_mm, sheet_h = o.sheet_height_mm;
    if (sheet_w > 0 && (w > h) != (sheet_w > sheet_h)) std::swap(sheet_w, sheet_h);
    double mm_per_unit = 0;  // paper millimetres per drawing unit (metre)
    if (o.scale > 0) {
      mm_per_unit = 1000.0 * o.scale;
    } else if (sheet_w > 0) {
      mm_per_unit = std::min((sheet_w - 2 * kMarginMm) / w, (sheet_h - 2 * kMarginMm) / h);
    } else {
      mm_per_unit = 277.0 / std::max(w, h);
    }
    content_w = w * mm_per_unit;
    content_h = h * mm_per_unit;
    const double page_w = sheet_w > 0 ? sheet_w : content_w + 2 * kMarginMm;
    const double page_h = sheet_h > 0 ? sheet_h : content_h + 2 * kMarginMm;
    page.width = page_w * kPointsPerMm;
    page.height = page_h * kPointsPerMm;
    page.scale = mm_per_unit * kPointsPerMm;
  }
  // The drawing centred on the page.
  const double cx = (box.min_x + box.max_x) / 2, cy = (box.min_y + box.max_y) / 2;
  page.x0 = page.width / 2 - cx * page.scale;
  page.y0 = page.height / 2 + cy * page.scale;
  return page;
}

// A cairo pattern of a fill code: set bits in the colour, clear bits white, one pattern pixel
// `pixel` output units wide, anchored to the page.
cairo_pattern_t* FillPatternOf(int code, int colour, double pixel) {
  cairo_surface_t* tile = cairo.image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo.surface_flush(tile);
  unsigned char* data = cairo.image_surface_get_data(tile);
  const int stride = cairo.image_surface_get_stride(tile);
  colour &= 0x0F;
  if (colour == 15) colour = 0;
  const platform::Rgb ink = platform::kEgaPalette[colour];
  const std::array<uint8_t, 8>& rows = FillPattern(code);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) {
      const bool set = (rows[y] >> (7 - x)) & 1;
      row[x] = set ? (uint32_t{ink.r} << 16 | uint32_t{ink.g} << 8 | ink.b) : 0xFFFFFFu;
    }
  }
  cairo.surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo.pattern_create_for_surface(tile);
  cairo.surface_destroy(tile);
  cairo.pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo.pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo.matrix_init_scale(&m, 1.0 / pixel, 1.0 / pixel);
  cairo.pattern_set_matrix(pattern, &m);
  return pattern;
}

// [SECTION] Writers: SVG and PDF are written here as text, stroke by stroke as the renderer gives
// them, so that a drawing of millions of strokes costs the bytes of its document and no more;
// PNG goes to a cairo picture, one path at a time.

// Joined strokes of one style, width and colour make one path, so that dashes run on along it. A
// path is written out after this many strokes, so that no path grows without end.
constexpr size_t kMostStrokesPerPath = 4096;

struct PathStyle {
  int style = STYLE_NONE, width = 0, colour = 0;
  bool operator==(const PathStyle&) const = default;
};

struct DocumentWriter {
  int format = VECTOR_SVG;
  std::string* out = nullptr;
  cairo_t* cr = nullptr;  // PNG only
  Page page;
  // The path being written: its style, its last point (output units) and its stroke count.
  bool in_path = false;
  PathStyle path_style;
  double last_x = 0, last_y = 0;
  size_t path_strokes = 0;
  // PDF: the pen state set in the content stream, the offsets of the objects and the fill
  // patterns used (fill code * 16 + colour).
  PathStyle pen;
  bool pen_set = false;
  size_t content_start = 0;
  std::vector<size_t> offsets;  // of objects 1, 2, ... in the document
  std::set<int> patterns;
};

// A number of the document: output units rounded to a hundredth, without needless digits.
void AppendNumber(std::string* out, double v) {
  if (!std::isfinite(v)) v = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string_view n(text);
  if (n.find('.') != std::string_view::npos) {
    while (n.back() == '0') n.remove_suffix(1);
    if (n.back() == '.') n.remove_suffix(1);
  }
  if (n == "-0") n = "0";
  out->append(n);
}

void AppendPoint(std::string* out, double x, double y) {
  AppendNumber(out, x);
  out->push_back(' ');
  AppendNumber(out, y);
}

std::string ColourText(int colour, bool pdf) {
  colour &= 0x0F;
  if (colour == 15) colour = 0;  // white pens draw black on paper
  const platform::Rgb rgb = platform::kEgaPalette[colour];
  char text[40];
  if (pdf) {
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
  } else {
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
  }
  return text;
}

void EndPath(DocumentWriter& w) {
  if (!w.in_path) return;
  w.in_path = false;
  if (w.format == VECTOR_SVG) {
    w.out->append("\"/>\n");
  } else if (w.format == VECTOR_PDF) {
    w.out->append(" S\n");
  } else {
    cairo.stroke(w.cr);
  }
}

void BeginPath(DocumentWriter& w, const PathStyle& style, double x, double y) {
  const double pen = PenWidthMm(style.width) * w.page.per_mm;
  std::vector<double> dashes = DashMm(style.style);
  for (double& d : dashes) d *= w.page.per_mm;
  if (w.format == VECTOR_SVG) {
    std::string& o = *w.out;
    o += "<path stroke=\"" + ColourText(style.colour, false) + "\" stroke-width=\"";
    AppendNumber(&o, pen);
    if (!dashes.empty()) {
      o += "\" stroke-dasharray=\"";
      for (size_t i = 0; i < dashes.size(); ++i) {
        if (i > 0) o += ',';
        AppendNumber(&o, std::max(dashes[i], 0.01));
      }
    }
    o += "\" d=\"M";
    AppendPoint(&o, x, y);
  } else if (w.format == VECTOR_PDF) {
    std::string& o = *w.out;
    if (!w.pen_set || !(w.pen == style)) {
      o += ColourText(style.colour, true) + " RG ";
      AppendNumber(&o, pen);
      o += " w [";
      for (size_t i = 0; i < dashes.size(); ++i) {
        if (i > 0) o += ' ';
        AppendNumber(&o, std::max(dashes[i], 0.01));
      }
      o += "] 0 d\n";
      w.pen = style;
      w.pen_set = true;
    }
    AppendPoint(&o, x, y);
    o += " m";
  } else {
    SetColour(w.cr, style.colour);
    cairo.set_line_width(w.cr, pen);
    cairo.set_dash(w.cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo.new_path(w.cr);
    cairo.move_to(w.cr, x, y);
  }
  w.in_path = true;
  w.path_style = style;
  w.path_strokes = 0;
  w.last_x = x;
  w.last_y = y;
}

void LineTo(DocumentWriter& w, double x, double y) {
  if (w.format == VECTOR_SVG) {
    w.out->push_back('L');
    AppendPoint(w.out, x, y);
  } else if (w.format == VECTOR_PDF) {
    w.out->push_back(' ');
    AppendPoint(w.out, x, y);
    w.out->append(" l");
  } else {
    cairo.line_to(w.cr, x, y);
  }
  ++w.path_strokes;
  w.last_x = x;
  w.last_y = y;
}

// One captured stroke, joined to the path being written when it goes on from its end.
void WriteStroke(DocumentWriter& w, const CapturedStroke& s) {
  const PathStyle style{s.style, s.width, s.colour};
  const double x1 = w.page.x0 + s.x1 * w.page.scale, y1 = w.page.y0 - s.y1 * w.page.scale;
  const double x2 = w.page.x0 + s.x2 * w.page.scale, y2 = w.page.y0 - s.y2 * w.page.scale;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (style.style == STYLE_NONE) {
    EndPath(w);
    return;
  }
  if (!w.in_path || !(w.path_style == style) || w.last_x != x1 || w.last_y != y1 ||
      w.path_strokes >= kMostStrokesPerPath) {
    EndPath(w);
    BeginPath(w, style, x1, y1);
  }
  LineTo(w, x2, y2);
}

// The name of a fill pattern in the document.
std::string PatternName(int key) {
  return "p" + std::to_string(key);
}

// The set bits of a fill pattern as unit squares (x, y, pattern pixels from its top left).
template <typename Square>
void ForEachSetBit(int code, Square square) {
  const std::array<uint8_t, 8>& rows = FillPattern(code);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if ((rows[y] >> (7 - x)) & 1) square(x, y);
    }
  }
}

// Paints the closed outline with the object's fill pattern (set bits in the colour, clear bits
// white, one pattern pixel 0.35 paper millimetres wide, anchored to the page).
void WriteFill(DocumentWriter& w, const std::vector<WorldPoint>& outline, int code, int colour) {
  EndPath(w);
  const double pixel = w.page.per_mm * 0.35;
  const auto px = [&w](double x) { return w.page.x0 + x * w.page.scale; };
  const auto py = [&w](double y) { return w.page.y0 - y * w.page.scale; };
  const int key = code * 16 + (colour & 0x0F);
  if (w.format == VECTOR_PNG) {
    cairo.new_path(w.cr);
    for (const WorldPoint& p : outline) cairo.line_to(w.cr, px(p.X), py(p.Y));
    cairo.close_path(w.cr);
    cairo_pattern_t* pattern = FillPatternOf(code, colour, pixel);
    cairo.set_source(w.cr, pattern);
    cairo.fill(w.cr);
    cairo.pattern_destroy(pattern);
    return;
  }
  std::string& o = *w.out;
  if (w.format == VECTOR_SVG) {
    if (w.patterns.insert(key).second) {
      o += "<pattern id=\"" + PatternName(key) +
           "\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"";
      AppendNumber(&o, 8 * pixel);
      o += "\" height=\"";
      AppendNumber(&o, 8 * pixel);
      o += "\"><g transform=\"scale(";
      AppendNumber(&o, pixel);
      o += ")\"><rect width=\"8\" height=\"8\" fill=\"#ffffff\"/>";
      const std::string ink = ColourText(colour, false);
      ForEachSetBit(code, [&](int x, int y) {
        o += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
             "\" width=\"1\" height=\"1\" fill=\"" + ink + "\"/>";
      });
      o += "</g></pattern>\n";
    }
    o += "<path stroke=\"none\" fill=\"url(#" + PatternName(key) + ")\" d=\"";
    for (size_t i = 0; i < outline.size(); ++i) {
      o.push_back(i == 0 ? 'M' : 'L');
      AppendPoint(&o, px(outline[i].X), py(outline[i].Y));
    }
    o += "Z\"/>\n";
  } else {
    w.patterns.insert(key);
    o += "/Pattern cs /" + PatternName(key) + " scn\n";
    for (size_t i = 0; i < outline.size(); ++i) {
      AppendPoint(&o, px(outline[i].X), py(outline[i].Y));
      o += i == 0 ? " m\n" : " l\n";
    }
    o += "h f\n";
  }
}

void Draw(DocumentWriter& w, const ObjectRecord& r, bool fills) {
  SetCaptureBoxFor(r);
  VectorCapture capture;
  if (fills && r.FILL != 0 && TypeInfo(r.type).fillable) {
    // A filled outline is painted first, its strokes over it: the strokes are kept (a fillable
    // object draws few).
    CaptureObject(r, VectorCaptureOptions{}, &capture);
    if (capture.strokes.empty()) return;
    const std::vector<WorldPoint> outline = CapturedOutline(capture);
    if (outline.size() >= 3) WriteFill(w, outline, r.FILL, capture.strokes.front().colour);
    for (const CapturedStroke& s : capture.strokes) WriteStroke(w, s);
  } else {
    capture.on_stroke = [&w](const CapturedStroke& s) { WriteStroke(w, s); };
    CaptureObject(r, VectorCaptureOptions{}, &capture);
  }
  EndPath(w);
}

void BeginDocument(DocumentWriter& w) {
  std::string& o = *w.out;
  if (w.format == VECTOR_SVG) {
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "version=\"1.1\" width=\"";
    AppendNumber(&o, w.page.width);
    o += "pt\" height=\"";
    AppendNumber(&o, w.page.height);
    o += "pt\" viewBox=\"0 0 ";
    AppendPoint(&o, w.page.width, w.page.height);
    o += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
         "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  } else {
    // Objects 1 catalog, 2 pages, 3 page, 4 content, 5 its length, 6 resources, 7... patterns.
    o += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    w.offsets.push_back(o.size());
    o += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    w.offsets.push_back(o.size());
    o += "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    w.offsets.push_back(o.size());
    o += "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendPoint(&o, w.page.width, w.page.height);
    o += "] /Contents 4 0 R /Resources 6 0 R >>\nendobj\n";
    w.offsets.push_back(o.size());
    o += "4 0 obj\n<< /Length 5 0 R >>\nstream\n";
    w.content_start = o.size();
    // The page's y grows downward as the other outputs' do; white paper; round pens.
    o += "1 0 0 -1 0 ";
    AppendNumber(&o, w.page.height);
    o += " cm\n1 1 1 rg 0 0 ";
    AppendPoint(&o, w.page.width, w.page.height);
    o += " re f\n1 J 1 j\n";
  }
}

void EndDocument(DocumentWriter& w) {
  std::string& o = *w.out;
  if (w.format == VECTOR_SVG) {
    o += "</g>\n</svg>\n";
    return;
  }
  const size_t length = o.size() - w.content_start;
  o += "\nendstream\nendobj\n";
  std::vector<size_t>& offsets = w.offsets;
  offsets.push_back(o.size());
  o += "5 0 obj\n" + std::to_string(length) + "\nendobj\n";
  offsets.push_back(o.size());
  o += "6 0 obj\n<< /Pattern << ";
  int number = 7;
  for (int key : w.patterns) o += "/" + PatternName(key) + " " + std::to_string(number++) + " 0 R ";
  o += ">> >>\nendobj\n";
  number = 7;
  const double pixel = w.page.per_mm * 0.35;
  for (int key : w.patterns) {
    std::string tile = "1 1 1 rg 0 0 8 8 re f " + ColourText(key & 0x0F, true) + " rg";
    ForEachSetBit(key / 16, [&](int x, int y) {
      tile += " " + std::to_string(x) + " " + std::to_string(y) + " 1 1 re";
    });
    tile += " f";
    offsets.push_back(o.size());
    o += std::to_string(number++) +
         " 0 obj\n<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
         "/BBox [0 0 8 8] /XStep 8 /YStep 8 /Resources << >> /Matrix [";
    AppendNumber(&o, pixel);
    o += " 0 0 ";
    AppendNumber(&o, -pixel);
    o += " 0 ";
    AppendNumber(&o, w.page.height);
    o += "] /Length " + std::to_string(tile.size()) + " >>\nstream\n" + tile +
         "\nendstream\nendobj\n";
  }
  const size_t xref = o.size();
  o += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    o += entry;
  }
  o += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
       std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace

bool SheetSize(const std::string& name, double* width_mm, double* height_mm) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), ::tolower);
  static const struct {
    const char* name;
    double w, h;
  } kSheets[] = {
      {"fit", 0, 0},           {"a0", 841, 1189},        {"a1", 594, 841}, {"a2", 420, 594},
      {"a3", 297, 420},        {"a4", 210, 297},         {"a5", 148, 210}, {"letter", 215.9, 279.4},
      {"legal", 215.9, 355.6}, {"tabloid", 279.4, 431.8}};
  for (const auto& sheet : kSheets) {
    if (n == sheet.name) {
      *width_mm = sheet.w;
      *height_mm = sheet.h;
      return true;
    }
  }
  return false;
}

bool EncodeVectorDrawing(const VectorExportOptions& options, std::string* out, std::string* error) {
  out->clear();
  Extents box;
  {
    ScopedValue walk(SymbolWalkMembersLeft, kMaxSymbolMembersPerWalk);
    for (int i = 1; i <= ObjectStore.count; ++i) {
      const ObjectRecord* r = ObjectAt(i);
      if (r) ExtendByObject(*r, box);
    }
  }
  if (box.empty) box.Add(0, 0);
  // Drawing walks every object three times (its extents, its texts, its strokes): all three
  // count toward the walk's symbol members.
  ScopedValue walk(SymbolWalkMembersLeft, 3 * kMaxSymbolMembersPerWalk);
  DocumentWriter w;
  w.format = options.format;
  w.out = out;
  w.page = LayOut(options, box);
  const bool fills = Config.toggles[TOGGLE_FILL] != 0;
  const auto draw_all = [&w, fills] {
    for (int i = 1; i <= ObjectStore.count; ++i) {
      const ObjectRecord* r = ObjectAt(i);
      if (r && (r->LAYER & Config.display_layers)) Draw(w, *r, fills);
    }
  };
  if (options.format != VECTOR_PNG) {
    BeginDocument(w);
    draw_all();
    EndDocument(w);
    return true;
  }
  if (!LoadCairo(error)) return false;
  cairo_surface_t* surface = cairo.image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(w.page.width), static_cast<int>(w.page.height));
  if (cairo.surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    *error = cairo.status_to_string(cairo.surface_status(surface));
    cairo.surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo.create(surface);
  cairo.set_source_rgb(cr, 1, 1, 1);
  cairo.paint(cr);
  cairo.set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo.set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  w.cr = cr;
  draw_all();
  cairo.destroy(cr);
  cairo.surface_flush(surface);
  cairo.surface_write_to_png_stream(surface, AppendToString, out);
  cairo.surface_finish(surface);
  const cairo_status_t status = cairo.surface_status(surface);
  cairo.surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo.status_to_string(status);
    return false;
  }
  return true;
}
