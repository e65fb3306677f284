// Printer raster output.
#include "output/printer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "database/memory_budget.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/status_lines.h"
#include "output/plot_port.h"

namespace {

// [SECTION] The density table

// Indexed by the table row t - 1: 9-pin, raster, 24-pin, each HI, MED, LO.
constexpr int kDotsPerInch[9] = {240, 120, 60, 300, 150, 75, 180, 120, 60};

constexpr int kFreeReserve = 16000;  // bytes the band buffers leave free
constexpr int kBytesPerRow = 5100;   // both buffers' share of one buffer row (and a margin)
constexpr int kMinimumFree = 32000;  // below this nothing is printed
constexpr int kBandStep = 6;         // buffer rows come in steps of six

void SendBytes(std::initializer_list<uint8_t> bytes) {
  SendString({reinterpret_cast<const char*>(std::data(bytes)), bytes.size()});
}

void SendWord(int value) {
  SendBytes({static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)});
}

const uint8_t* BufferRow(const std::vector<uint8_t>& buffer, int row) {
  return buffer.data() + static_cast<size_t>(row) * kBandColumns;
}

// The last column of a buffer row holding a dot; -1 when it is blank.
int LastInkColumn(const std::vector<uint8_t>& buffer, int row) {
  const uint8_t* bytes = BufferRow(buffer, row);
  for (int x = kBandColumns - 1; x >= 0; --x)
    if (bytes[x]) return x;
  return -1;
}

// Esc before a printer line, and the status with it.
bool LineGoesAhead(int* line_done, int total) {
  ShowStatus(++*line_done, total);
  return !EscPressed();
}

}  // namespace

// [SECTION] The job

PrinterJob PrinterJobFor(const ConfigBlock& config) {
  PrinterJob job;
  job.device = config.plot_device >= DEVICE_EPSONFX && config.plot_device <= DEVICE_PLQ2500
                   ? config.plot_device
                   : DEVICE_EPSONFX;
  job.density = config.plot_density >= DENSITY_HI && config.plot_density <= DENSITY_LO
                    ? config.plot_density
                    : DENSITY_MED;
  job.table = 3 * (job.device - 2) + job.density;
  job.dots_per_inch = kDotsPerInch[job.table - 1];
  job.width_dots = PageWidthDots(job.device, job.dots_per_inch, config.plot_width);
  job.line_height = job.device == DEVICE_PLQ2500 ? 24 : 16;
  job.aspect = config.printer_aspect[job.table - 1];
  if (!(job.aspect > 0)) job.aspect = 1.0;
  job.landscape = config.plot_landscape != 0;
  job.fit = config.plot_fit != 0;
  const int printer = job.device == DEVICE_EPSONFX    ? PRINTER_9PIN
                      : job.device == DEVICE_LASERJET ? PRINTER_RASTER
                                                      : PRINTER_24PIN;
  for (int s = 0; s < 7; ++s) job.codes[s] = config.printer_codes[printer][s];
  return job;
}

int PageWidthDots(int device, int dots_per_inch, double width_inches) {
  double dots = std::round(dots_per_inch * std::max(width_inches, 0.0));
  if (device == DEVICE_LASERJET) dots += 4;
  return static_cast<int>(std::min(dots, static_cast<double>(kMaxPageDots)));
}

int BandRowsFor(int64_t free_bytes) {
  if (free_bytes < kMinimumFree) return 0;
  const int64_t n = std::min<int64_t>(kMaxBandRows, (free_bytes - kFreeReserve) / kBytesPerRow);
  return static_cast<int>((n + 1) / kBandStep * kBandStep);
}

void ResetPrinter() {
  Printer = PrinterState{};
}

// [SECTION] Band buffers

void BandPutPixel(int x, int y, uint16_t colour) {
  int row = y, column = x;
  if (Printer.landscape) {
    column = Display.clip.height - y;
    row = x;
  }
  if (row < 0 || column < 0 || row >= 16 * Printer.rows || column >= kBandColumns) return;
  std::vector<uint8_t>& buffer = (row & 1) ? Printer.a : Printer.b;
  uint8_t& byte = buffer[static_cast<size_t>(row / 16) * kBandColumns + column];
  const uint8_t bit = static_cast<uint8_t>(0x80 >> ((row % 16) / 2));
  if (colour & COLOUR_XOR) {
    byte ^= bit;
  } else {
    byte |= bit;
  }
}

bool BandDot(int r, int x) {
  if (r < 0 || x < 0 || r >= 16 * Printer.rows || x >= kBandColumns) return false;
  const std::vector<uint8_t>& buffer = (r & 1) ? Printer.a : Printer.b;
  return buffer[static_cast<size_t>(r / 16) * kBandColumns + x] & (0x80 >> ((r % 16) / 2));
}

void ShowStatus(int line, int total) {
  const int p = total > 0 ? static_cast<int>(std::lround(100.0 * line / total)) : 100;
  ScopedValue colour(Display.colour);
  SetInverse();
  WriteTextAt(
      1, 1,
      " STATUS:" + std::string(p / 2, static_cast<char>(135)) + " " + std::to_string(p) + "%");
}

// [SECTION] Senders

bool SendBand9Pin(const PrinterJob& job, int lines, int* line_done, int total) {
  const std::string& density = job.codes[PRINTER_HIGH + job.density - 1];
  for (int i = 0; i < lines; ++i) {
    if (!LineGoesAhead(line_done, total)) return false;
    for (const std::vector<uint8_t>* buffer : {&Printer.b, &Printer.a}) {
      SendString(buffer == &Printer.b ? job.codes[PRINTER_SMFD] : job.codes[PRINTER_BGFD]);
      const int c = std::max(LastInkColumn(*buffer, i), 0);
      if (c > 0) {
        const uint8_t* row = BufferRow(*buffer, i);
        SendString(density);
        SendWord(c + 1);
        SendBlock({row + 1, static_cast<size_t>(c + 1)});
        SendString("\r");
        if (job.density == DENSITY_HI) {
          // A second pass of the same dots after one blank column.
          SendString(density);
          SendBytes({1, 0, 0});
          SendString(density);
          SendWord(c);
          SendBlock({row + 2, static_cast<size_t>(c)});
          SendString("\r");
        }
      }
      SendString("\n");
    }
  }
  return true;
}

bool SendBandRaster(const PrinterJob& job, int lines, int* line_done, int total) {
  std::vector<uint8_t> packed;
  for (int i = 0; i < lines; ++i) {
    if (!LineGoesAhead(line_done, total)) return false;
    // Columns up to the last dot of the line, in whole bytes; a blank line sends empty rows.
    const int c = std::max(LastInkColumn(Printer.a, i), LastInkColumn(Printer.b, i)) + 1;
    const int bytes = (c + 7) / 8;
    for (int j = 0; j < 8; ++j) {
      const uint8_t mask = static_cast<uint8_t>(0x80 >> j);
      for (const std::vector<uint8_t>* buffer : {&Printer.b, &Printer.a}) {
        const uint8_t* row = BufferRow(*buffer, i);
        packed.assign(bytes, 0);
        for (int x = 0; x < std::min(bytes * 8, kBandColumns); ++x)
          if (row[x] & mask) packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        SendString(job.codes[PRINTER_BGFD] + std::to_string(bytes) + job.codes[PRINTER_SMFD]);
        SendBlock(packed);
      }
    }
  }
  return true;
}

bool SendBand24Pin(const PrinterJob& job, int lines, int* line_done, int total) {
  const std::string& density = job.codes[PRINTER_HIGH + job.density - 1];
  const int w = job.width_dots;
  std::vector<uint8_t> columns(static_cast<size_t>(w) * 3);
  for (int i = 0; i < lines; ++i) {
    if (!LineGoesAhead(line_done, total)) return false;
    SendString(job.codes[PRINTER_BGFD]);
    SendString(density);
    SendWord(w);
    for (int x = 1; x <= w; ++x) {
      for (int part = 0; part < 3; ++part) {
        uint8_t bits = 0;
        for (int d = 0; d < 8; ++d)
          if (BandDot(24 * i + 8 * part + d, x)) bits |= static_cast<uint8_t>(0x80 >> d);
        columns[static_cast<size_t>(x - 1) * 3 + part] = bits;
      }
    }
    SendBlock(columns);
    SendString("\r\n");
  }
  return true;
}

// [SECTION] The whole job

namespace {

// Renders every object into the band; false when Esc stopped it. Esc is looked at every
// per_poll objects and at the end of every band, however few objects there are.
bool RenderBand() {
  ShowPromptLine(" CREATING: *** Please WAIT ***", 1);
  std::fill(Printer.a.begin(), Printer.a.end(), 0);
  std::fill(Printer.b.begin(), Printer.b.end(), 0);
  const int count = ObjectStore.count;
  const int per_poll = std::max(count / 10, 10);
  // Symbol members count as objects between two looks at the keyboard, and the band places no
  // more of them than one walk may.
  ScopedValue poll_members(Render.esc_poll_members, per_poll);
  ScopedValue walk(SymbolWalkMembersLeft, kMaxSymbolMembersPerWalk);
  Render.members_since_poll = 0;
  Render.esc_in_symbol = false;
  for (int i = 1; i <= count; ++i) {
    RenderObject(ObjectAt(i));
    if (Render.esc_in_symbol) return false;
    if (i % per_poll == 0 || i == count) {
      ShowCount(i);
      if (EscPressed()) return false;
    }
  }
  if (count == 0 && EscPressed()) return false;
  ShowPromptLine(" DONE:", 1);
  return true;
}

bool SendBand(const PrinterJob& job, int lines, int* line_done, int total) {
  switch (job.device) {
    case DEVICE_LASERJET:
      return SendBandRaster(job, lines, line_done, total);
    case DEVICE_PLQ2500:
      return SendBand24Pin(job, lines, line_done, total);
    default:
      return SendBand9Pin(job, lines, line_done, total);
  }
}

int LinesFor(double extent, double scale, int line_height) {
  return static_cast<int>(std::ceil(extent * scale / line_height - 1e-9));
}

// The margin on each side of a FIT drawing across the page: four screen pixels, widened to
// kFitMarginDots dots where those come to fewer dots (a zoomed-in screen, a low density), since
// the view moves two dots left and the last columns would fall off the page.
double FitMarginAcross(double extent, double screen_margin, int dots) {
  const double scale = dots / (extent + 2 * screen_margin);
  if (screen_margin * scale >= kFitMarginDots || !(extent > 0) || dots <= 2 * kFitMarginDots) {
    return screen_margin;
  }
  return kFitMarginDots * extent / (dots - 2 * kFitMarginDots);
}

}  // namespace

PrintArea PrintAreaFor(const PrinterJob& job) {
  PrintArea area;
  area.left = View.OriginX;
  area.bottom = View.OriginY;
  area.width = Display.area.width / View.ScaleX;
  area.height = Display.area.height / View.ScaleY;
  const int w = job.width_dots;
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  if (job.fit && ObjectExtents(1, ObjectStore.count, min_x, min_y, max_x, max_y)) {
    // Across the page runs X in portrait, Y in landscape; down the page the other one.
    const double ex = max_x - min_x, ey = max_y - min_y;
    double mx = 4 / View.ScaleX, my = 4 / View.ScaleY;
    if (!job.landscape) {
      mx = FitMarginAcross(ex, mx, w);
      my = std::max(my, kFitMarginDots * job.aspect * (ex + 2 * mx) / w);
    } else {
      my = FitMarginAcross(ey, my, w);
      mx = std::max(mx, kFitMarginDots * job.aspect * (ey + 2 * my) / w);
    }
    area.left = min_x - mx;
    area.bottom = min_y - my;
    area.width = ex + 2 * mx;
    area.height = ey + 2 * my;
  }
  if (!job.landscape) {
    area.scale_x = w / area.width;
    area.scale_y = area.scale_x / job.aspect;
    area.aspect = job.aspect;
    area.rows = area.height * area.scale_y;
  } else {
    // The drawing's Y runs across the page and its X down it: the printer's aspect (dots
    // across per row down) lies on the other axis of the view.
    area.scale_y = w / area.height;
    area.scale_x = area.scale_y / job.aspect;
    area.aspect = 1 / job.aspect;
    area.rows = area.width * area.scale_x;
  }
  return area;
}

std::string UnprintablePage(const PrinterJob& job) {
  if (job.width_dots < 1) return "WIDTH too small: the page is less than one dot wide";
  const PrintArea area = PrintAreaFor(job);
  if (!(area.rows <= kMaxPageRows) || !std::isfinite(area.scale_x) ||
      !std::isfinite(area.scale_y)) {
    return "Page too long to print (over " + std::to_string(kMaxPageRows) +
           " dots): change V-ASPECT or WIDTH";
  }
  if (!(area.rows >= 1) || !(area.scale_x > 0) || !(area.scale_y > 0)) {
    return "Page too short to print (under one dot): change V-ASPECT";
  }
  return "";
}

PrintResult PrintRaster(const PrinterJob& job) {
  if (!UnprintablePage(job).empty()) return PRINT_BAD_PAGE;
  const int k = BandRowsFor(FreeMemory());
  const int64_t buffer_bytes = static_cast<int64_t>(k) * kBandColumns;
  if (k == 0 || !ChargeMemory(2 * buffer_bytes)) return PRINT_NO_MEMORY;
  if (job.device == DEVICE_LASERJET) SendString(job.codes[PRINTER_HIGH + job.density - 1]);

  const PrintArea area = PrintAreaFor(job);
  ShowPromptLine(std::to_string(buffer_bytes) + " x " + std::to_string(kMaxPageDots), 1);
  bool stopped = false;
  {
    OutputTargetGuard guard;
    ScopedValue colour(Display.colour, static_cast<uint16_t>(Display.colour & ~COLOUR_XOR));
    Printer.rows = k;
    Printer.landscape = job.landscape;
    Printer.a.assign(buffer_bytes, 0);
    Printer.b.assign(buffer_bytes, 0);
    SetScreenKind(SCREEN_PRINTER_BAND);
    Display.band_writer = BandPutPixel;
    const int band_rows = 16 * k;
    const int w = job.width_dots;
    const int lines_per_band = band_rows / job.line_height;
    View.Aspect = area.aspect;
    View.ScaleX = area.scale_x;
    View.ScaleY = area.scale_y;
    int line_done = 0, band = 0;
    // The page goes out band by band, each placed from the page's start by the lines before it,
    // so that every band advances by its lines whatever the drawing's coordinates.
    const int total = LinesFor(area.rows, 1.0, job.line_height);
    const auto print_bands = [&](double scale, const auto& place_band) {
      for (int first = 0; first < total && !stopped; first += lines_per_band) {
        place_band(static_cast<double>(first) * job.line_height / scale);
        const int lines = std::min(lines_per_band, total - first);
        stopped = !RenderBand();
        if (!stopped && Printer.band_rendered) Printer.band_rendered(band++, lines);
        stopped = stopped || !SendBand(job, lines, &line_done, total);
      }
    };
    if (!job.landscape) {
      Display.clip = {0,
                      static_cast<int16_t>(w - 1),
                      0,
                      static_cast<int16_t>(band_rows),
                      static_cast<int16_t>(w - 1),
                      static_cast<int16_t>(band_rows)};
      View.OriginX = area.left - 2 / View.ScaleX;
      const double top = area.bottom + area.height;
      print_bands(View.ScaleY,
                  [&](double down) { View.OriginY = top - down - band_rows / View.ScaleY; });
    } else {
      // The drawing's X runs down the paper, its Y across it.
      Display.clip = {0,
                      static_cast<int16_t>(band_rows),
                      0,
                      static_cast<int16_t>(w - 1),
                      static_cast<int16_t>(band_rows),
                      static_cast<int16_t>(w - 1)};
      View.OriginY = area.bottom - 2 / View.ScaleY;
      print_bands(View.ScaleX, [&](double down) { View.OriginX = area.left + down; });
    }
  }
  SendString(job.codes[PRINTER_RES]);
  Printer.a = {};
  Printer.b = {};
  ReleaseMemory(2 * buffer_bytes);
  return stopped ? PRINT_STOPPED : PRINT_DONE;
}
