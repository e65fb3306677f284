// SVG, PDF and PNG export through cairo.
#include "output/vector_export.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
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
  X(pdf_surface_create_for_stream) X(set_dash) X(set_line_cap) X(set_line_join) \
  X(set_line_width) X(set_source) X(set_source_rgb) X(status_to_string) X(stroke) \
  X(surface_destroy) X(surface_finish) X(surface_flush) X(surface_mark_dirty) \
  X(surface_status) X(surface_write_to_png_stream) X(svg_surface_create_for_stream)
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

void Draw(cairo_t* cr, const Page& page, const ObjectRecord& r, bool fills) {
  SetCaptureBoxFor(r);
  VectorCapture capture;
  CaptureObject(r, VectorCaptureOptions{}, &capture);
  if (capture.strokes.empty()) return;
  const auto px = [&page](double x) { return page.x0 + x * page.scale; };
  const auto py = [&page](double y) { return page.y0 - y * page.scale; };

  if (fills && r.FILL != 0 && TypeInfo(r.type).fillable) {
    const std::vector<WorldPoint> outline = CapturedOutline(capture);
    if (outline.size() >= 3) {
      cairo.new_path(cr);
      for (const WorldPoint& p : outline) cairo.line_to(cr, px(p.X), py(p.Y));
      cairo.close_path(cr);
      cairo_pattern_t* pattern =
          FillPatternOf(r.FILL, capture.strokes.front().colour, page.per_mm * 0.35);
      cairo.set_source(cr, pattern);
      cairo.fill(cr);
      cairo.pattern_destroy(pattern);
    }
  }

  // Joined strokes of one style, width and colour make one path, so dashes run on along it.
  size_t i = 0;
  const auto& s = capture.strokes;
  while (i < s.size()) {
    size_t j = i + 1;
    while (j < s.size() && s[j].x1 == s[j - 1].x2 && s[j].y1 == s[j - 1].y2 &&
           s[j].style == s[i].style && s[j].width == s[i].width && s[j].colour == s[i].colour) {
      ++j;
    }
    if (s[i].style != STYLE_NONE) {
      cairo.new_path(cr);
      cairo.move_to(cr, px(s[i].x1), py(s[i].y1));
      for (size_t k = i; k < j; ++k) cairo.line_to(cr, px(s[k].x2), py(s[k].y2));
      SetColour(cr, s[i].colour);
      cairo.set_line_width(cr, PenWidthMm(s[i].width) * page.per_mm);
      std::vector<double> dashes = DashMm(s[i].style);
      for (double& d : dashes) d *= page.per_mm;
      cairo.set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
      cairo.stroke(cr);
    }
    i = j;
  }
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
  if (!LoadCairo(error)) return false;
  Extents box;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (r) ExtendByObject(*r, box);
  }
  if (box.empty) box.Add(0, 0);
  const Page page = LayOut(options, box);
  cairo_surface_t* surface = nullptr;
  if (options.format == VECTOR_SVG) {
    surface = cairo.svg_surface_create_for_stream(AppendToString, out, page.width, page.height);
  } else if (options.format == VECTOR_PDF) {
    surface = cairo.pdf_surface_create_for_stream(AppendToString, out, page.width, page.height);
  } else {
    surface = cairo.image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page.width),
                                         static_cast<int>(page.height));
  }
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
  const bool fills = Config.toggles[TOGGLE_FILL] != 0;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (r && (r->LAYER & Config.display_layers)) Draw(cr, page, *r, fills);
  }
  cairo.destroy(cr);
  cairo.surface_flush(surface);
  if (options.format == VECTOR_PNG) {
    cairo.surface_write_to_png_stream(surface, AppendToString, out);
  }
  cairo.surface_finish(surface);
  const cairo_status_t status = cairo.surface_status(surface);
  cairo.surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = cairo.status_to_string(status);
    return false;
  }
  return true;
}
