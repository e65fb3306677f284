#include "output/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "database/drawing.h"
#include "graphics/raster_fixture.h"
#include "output/plot_port.h"
#include "output/printer_decode.h"

namespace {

TEST(PrinterJob, PageWidthFollowsTheDensityAndIsLimited) {
  struct Case {
    int device, density;
    double width;
    int dots;
  };
  for (const Case& c :
       {Case{DEVICE_EPSONFX, DENSITY_MED, 6.0, 720}, Case{DEVICE_EPSONFX, DENSITY_HI, 20.0, 2550},
        Case{DEVICE_EPSONFX, DENSITY_LO, 6.0, 360}, Case{DEVICE_LASERJET, DENSITY_HI, 6.0, 1804},
        Case{DEVICE_LASERJET, DENSITY_HI, 9.0, 2550}, Case{DEVICE_PLQ2500, DENSITY_HI, 6.0, 1080},
        Case{DEVICE_PLQ2500, DENSITY_LO, 0.01, 1}}) {
    ConfigBlock config = DefaultConfigBlock();
    config.plot_device = static_cast<int16_t>(c.device);
    config.plot_density = static_cast<int16_t>(c.density);
    config.plot_width = c.width;
    const PrinterJob job = PrinterJobFor(config);
    EXPECT_EQ(job.width_dots, c.dots) << c.device << " " << c.density << " " << c.width;
    EXPECT_EQ(job.line_height, c.device == DEVICE_PLQ2500 ? 24 : 16);
  }
  const PrinterJob job = PrinterJobFor(DefaultConfigBlock());
  EXPECT_EQ(job.table, 2);
  EXPECT_DOUBLE_EQ(job.aspect, static_cast<double>(Real48(0.85)));
  EXPECT_EQ(job.codes[PRINTER_MED], "\x1bL");
}

TEST(PrinterJob, BandRowsComeFromTheFreeMemory) {
  struct Case {
    int64_t free;
    int rows;
  };
  for (const Case& c : {Case{31999, 0}, Case{32000, 0}, Case{16000 + 4 * 5100, 0}, Case{41500, 6},
                        Case{16000 + 11 * 5100, 12}, Case{16000 + 17 * 5100, 18},
                        Case{16000 + 23 * 5100, 24}, Case{10000000, 24}}) {
    EXPECT_EQ(BandRowsFor(c.free), c.rows) << c.free;
  }
}

class PrinterTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    ResetPlotOutput();
    ResetPrinter();
    Config.toggles[TOGGLE_MARK] = 0;
  }
  void TearDown() override {
    ResetPrinter();
    RasterTest::TearDown();
  }

  // A drawing with straight, curved and stroked parts inside the VGA view.
  void Drawing() {
    Add(OBJ_LINE, 10, 10, 500, 300)->LAYER = 1;
    Add(OBJ_BOX, 40, 40, 200, 120, 0.3)->LAYER = 1;
    Add(OBJ_CIRCLE, 300, 250, 80, 0, 1.0)->LAYER = 1;
    ObjectRecord* text = Add(OBJ_STRING, 60, 380, 15, 20, 1.0, 0.0);
    text->LAYER = 1;
    SetObjectText(text, "PLOT 42");
  }

  // Prints with the job; the page as the bands were rendered, each paper dot at the column the
  // device prints it from (the dot-matrix printers start at buffer column 1).
  std::vector<uint8_t> Print(const PrinterJob& job, PrintedPage* rendered, PrintResult* result) {
    std::vector<uint8_t> bytes;
    const int shift = job.device == DEVICE_LASERJET ? 0 : 1;
    rendered->width = job.width_dots + 1;
    Printer.band_rendered = [&](int, int lines) {
      const int rows = lines * job.line_height;
      const int top = rendered->height;
      rendered->height += rows;
      rendered->dots.resize(static_cast<size_t>(rendered->height) * rendered->width, 0);
      for (int r = 0; r < rows; ++r)
        for (int x = shift; x < kBandColumns && x - shift < rendered->width; ++x)
          if (BandDot(r, x))
            rendered->dots[static_cast<size_t>(top + r) * rendered->width + x - shift] = 1;
    };
    OpenCapture(&bytes);
    *result = PrintRaster(job);
    EXPECT_TRUE(CloseOutput());
    return bytes;
  }

  static int Ink(const PrintedPage& page) {
    int n = 0;
    for (uint8_t d : page.dots) n += d;
    return n;
  }

  // Every dot of one page is a dot of the other and the other way round.
  static void ExpectSamePage(const PrintedPage& decoded, const PrintedPage& rendered,
                             const std::string& what) {
    EXPECT_TRUE(decoded.error.empty()) << what << ": " << decoded.error;
    int missing = 0, extra = 0;
    const int h = std::max(decoded.height, rendered.height);
    const int w = std::max(decoded.width, rendered.width);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        missing += rendered.Dot(x, y) && !decoded.Dot(x, y);
        extra += decoded.Dot(x, y) && !rendered.Dot(x, y);
      }
    }
    EXPECT_EQ(missing, 0) << what;
    EXPECT_EQ(extra, 0) << what;
    EXPECT_GT(Ink(rendered), 500) << what;
  }
};

TEST_F(PrinterTest, BandBytesHoldEightRowsOfOneColumn) {
  Printer.rows = 6;
  Printer.a.assign(6 * kBandColumns, 0);
  Printer.b.assign(6 * kBandColumns, 0);
  struct Case {
    int x, y;
    bool odd;
    size_t byte;
    uint8_t bit;
  };
  for (const Case& c :
       {Case{0, 0, false, 0, 0x80}, Case{5, 1, true, 5, 0x80}, Case{7, 14, false, 7, 0x01},
        Case{9, 15, true, 9, 0x01}, Case{3, 16, false, kBandColumns + 3, 0x80},
        Case{2550, 95, true, 5 * kBandColumns + 2550, 0x01}}) {
    BandPutPixel(c.x, c.y, 1);
    const std::vector<uint8_t>& buffer = c.odd ? Printer.a : Printer.b;
    EXPECT_EQ(buffer[c.byte], c.bit) << c.x << "," << c.y;
    EXPECT_TRUE(BandDot(c.y, c.x));
    BandPutPixel(c.x, c.y, 1 | COLOUR_XOR);  // XOR takes it away again
    EXPECT_EQ(buffer[c.byte], 0) << c.x << "," << c.y;
  }
  // Rows beyond the band belong to the next one.
  BandPutPixel(0, 96, 1);
  for (uint8_t byte : Printer.a) EXPECT_EQ(byte, 0);
  for (uint8_t byte : Printer.b) EXPECT_EQ(byte, 0);
  // Landscape turns (x, y) into column (window height - y), row x.
  Printer.landscape = true;
  Display.clip = {0, 96, 0, 719, 96, 719};
  BandPutPixel(3, 700, 1);
  EXPECT_TRUE(BandDot(3, 19));
}

TEST_F(PrinterTest, OneLineInEachDevicesCodes) {
  // Dots at column 1 of pixel rows 0 and 1 (even and odd), nothing else.
  Printer.rows = 6;
  Printer.a.assign(6 * kBandColumns, 0);
  Printer.b.assign(6 * kBandColumns, 0);
  BandPutPixel(1, 0, 1);
  BandPutPixel(1, 1, 1);
  struct Case {
    int device, density;
    std::string bytes;
  };
  using namespace std::string_literals;
  for (const Case& c : {
           Case{DEVICE_EPSONFX, DENSITY_MED,
                "\x1b\x33\x01\x1bL\x02\x00\x80\x00\r\n\x1b\x33\x17\x1bL\x02\x00\x80\x00\r\n"s},
           Case{DEVICE_EPSONFX, DENSITY_HI,
                "\x1b\x33\x01\x1bZ\x02\x00\x80\x00\r\x1bZ\x01\x00\x00\x1bZ\x01\x00\x00\r\n"
                "\x1b\x33\x17\x1bZ\x02\x00\x80\x00\r\x1bZ\x01\x00\x00\x1bZ\x01\x00\x00\r\n"s},
           Case{DEVICE_LASERJET, DENSITY_LO,
                "\x1b*b1W\x40\x1b*b1W\x40"s +
                    [] {
                      std::string rest;
                      for (int j = 1; j < 8; ++j) rest += "\x1b*b1W\x00\x1b*b1W\x00"s;
                      return rest;
                    }()},
           Case{DEVICE_PLQ2500, DENSITY_HI,
                "\x1b\x33\x18\x1b*\x27\x03\x00\xc0\x00\x00\x00\x00\x00\x00\x00\x00\r\n"s},
       }) {
    PrinterJob job = PrinterJobFor(Config);
    job.device = c.device;
    job.density = c.density;
    const int printer = c.device == DEVICE_EPSONFX    ? PRINTER_9PIN
                        : c.device == DEVICE_LASERJET ? PRINTER_RASTER
                                                      : PRINTER_24PIN;
    for (int s = 0; s < 7; ++s) job.codes[s] = Config.printer_codes[printer][s];
    job.width_dots = 3;
    std::vector<uint8_t> bytes;
    OpenCapture(&bytes);
    int done = 0;
    if (c.device == DEVICE_EPSONFX) SendBand9Pin(job, 1, &done, 1);
    if (c.device == DEVICE_LASERJET) SendBandRaster(job, 1, &done, 1);
    if (c.device == DEVICE_PLQ2500) SendBand24Pin(job, 1, &done, 1);
    CloseOutput();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.device << " " << c.density;
    EXPECT_EQ(done, 1);
  }
}

TEST(PrinterDecode, StreamsGiveTheirDots) {
  using namespace std::string_literals;
  struct Case {
    int device;
    std::string stream;
    std::vector<std::pair<int, int>> dots;  // (x, y)
  };
  for (const Case& c : {
           // 9-pin: the top pin of two columns, a line feed of 1/216 inch, then the second pin
           // (3/216 lower) in column 1: rows 0, 1 + 2 = 3.
           Case{2,
                "\x1b\x33\x01\x1bL\x02\x00\x80\x80\r\n\x1bK\x02\x00\x00\x40\r"s,
                {{0, 0}, {1, 0}, {1, 3}}},
           // 24-pin: three bytes a column, the last bit of the third byte is row 23.
           Case{4, "\x1b*\x27\x02\x00\x00\x00\x01\x80\x00\x00\r\n"s, {{0, 23}, {1, 0}}},
           // Raster: one row a transfer, the first column in the high bit.
           Case{3,
                "\x1b*t75R\x1b*r1A\x1b*b2W\x00\x01\x1b*b0W\x1b*b1W\x80\x1b*rB"s,
                {{15, 0}, {0, 2}}},
       }) {
    const PrintedPage page = DecodePrinterStream(
        c.device, {reinterpret_cast<const uint8_t*>(c.stream.data()), c.stream.size()});
    EXPECT_TRUE(page.error.empty()) << page.error;
    int ink = 0;
    for (uint8_t d : page.dots) ink += d;
    EXPECT_EQ(ink, static_cast<int>(c.dots.size())) << c.device;
    for (const auto& [x, y] : c.dots)
      EXPECT_TRUE(page.Dot(x, y)) << c.device << ": " << x << "," << y;
  }
  // A code the reader does not know is reported with its place.
  const std::string bad = "\x1bL\x05\x00\x01"s;
  const PrintedPage page =
      DecodePrinterStream(2, {reinterpret_cast<const uint8_t*>(bad.data()), bad.size()});
  EXPECT_NE(page.error.find("byte 0"), std::string::npos) << page.error;
}

TEST_F(PrinterTest, EveryDeviceAndDensityPrintsTheBandsAsRendered) {
  Drawing();
  for (const int device : {DEVICE_EPSONFX, DEVICE_LASERJET, DEVICE_PLQ2500}) {
    for (const int density : {DENSITY_HI, DENSITY_MED, DENSITY_LO}) {
      for (const bool landscape : {false, true}) {
        Config.plot_device = static_cast<int16_t>(device);
        Config.plot_density = static_cast<int16_t>(density);
        Config.plot_landscape = landscape;
        const PrinterJob job = PrinterJobFor(Config);
        PrintedPage rendered;
        PrintResult result;
        const std::vector<uint8_t> bytes = Print(job, &rendered, &result);
        const std::string what = "device " + std::to_string(device) + " density " +
                                 std::to_string(density) + (landscape ? " landscape" : "");
        EXPECT_EQ(result, PRINT_DONE) << what;
        ExpectSamePage(DecodePrinterStream(device, bytes), rendered, what);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.substr(text.size() - job.codes[PRINTER_RES].size()), job.codes[PRINTER_RES])
            << what;
        if (device == DEVICE_LASERJET) {
          EXPECT_EQ(text.find("\x1b*t"), 0u) << what;
        }
      }
    }
  }
}

TEST_F(PrinterTest, BlankLinesSendOnlyTheirSpacingAndTrailingBlanksAreNotSent) {
  // One dot in the first line.
  ObjectRecord* line = Add(OBJ_LINE, 8, Display.area.height - 2, 0, 0);
  line->LAYER = 1;
  Config.plot_device = DEVICE_EPSONFX;
  Config.plot_density = DENSITY_MED;
  PrinterJob job = PrinterJobFor(Config);
  PrintedPage rendered;
  PrintResult result;
  std::vector<uint8_t> bytes = Print(job, &rendered, &result);
  std::string text(bytes.begin(), bytes.end());
  // The first line carries the dot, sent up to its column and no further.
  const std::string smfd = "\x1b\x33\x01", bgfd = "\x1b\x33\x17";
  const size_t at = text.find("\x1bL");
  ASSERT_LT(at, 8u);
  const int count = static_cast<uint8_t>(text[at + 2]) | (static_cast<uint8_t>(text[at + 3]) << 8);
  ASSERT_EQ(Ink(rendered), 1);
  int dot = 0;
  while (!rendered.dots[dot]) ++dot;
  EXPECT_EQ(count, dot % rendered.width +
                       2);  // paper position p is buffer column p + 1; columns 1..c are sent
  EXPECT_GT(dot % rendered.width, 5);
  // Every later line is blank: the two spacings and line feeds, nothing else.
  const std::string blank = smfd + "\n" + bgfd + "\n";
  const size_t first_blank = text.find(blank);
  ASSERT_NE(first_blank, std::string::npos);
  std::string rest = text.substr(first_blank);
  rest = rest.substr(0, rest.size() - job.codes[PRINTER_RES].size());
  ASSERT_EQ(rest.size() % blank.size(), 0u);
  for (size_t at = 0; at < rest.size(); at += blank.size())
    EXPECT_EQ(rest.substr(at, blank.size()), blank) << at;

  // The raster printer sends empty rows for a blank line.
  FreeDrawing();
  Config.plot_device = DEVICE_LASERJET;
  job = PrinterJobFor(Config);
  bytes = Print(job, &rendered, &result);
  text.assign(bytes.begin(), bytes.end());
  const std::string setup = job.codes[PRINTER_MED];
  std::string rows = text.substr(setup.size(), text.size() - setup.size() - 4);
  ASSERT_EQ(rows.size() % 5, 0u);
  EXPECT_GT(rows.size(), 0u);
  for (size_t at = 0; at < rows.size(); at += 5) EXPECT_EQ(rows.substr(at, 5), "\x1b*b0W");
}

TEST_F(PrinterTest, TheWidestPageKeepsItsLastColumn) {
  // A vertical line in the page's last column, 2549 at 2550 dots (the view moves left by two
  // dots: drawing X lands on column X x 2550 / window width + 2).
  Add(OBJ_LINE, 2547.4 * Display.area.width / 2550, 100, 0, 200)->LAYER = 1;
  Config.plot_width = 20.0;
  for (const int device : {DEVICE_EPSONFX, DEVICE_LASERJET, DEVICE_PLQ2500}) {
    Config.plot_device = static_cast<int16_t>(device);
    Config.plot_density = DENSITY_HI;
    const PrinterJob job = PrinterJobFor(Config);
    PrintedPage rendered;
    PrintResult result;
    const std::vector<uint8_t> bytes = Print(job, &rendered, &result);
    const PrintedPage page = DecodePrinterStream(device, bytes);
    int last = -1;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        if (page.Dot(x, y)) last = std::max(last, x);
    // The dot-matrix printers print buffer column p + 1 at paper position p.
    EXPECT_EQ(last, device == DEVICE_LASERJET ? 2549 : 2548) << device;
  }
}

TEST_F(PrinterTest, LandscapeFitPrintsTheWholeDrawingTurned) {
  // A long horizontal bar far outside the screen view.
  ObjectRecord* bar = Add(OBJ_COMPLX, 5000, 5000);
  bar->LAYER = 1;
  const PointStep steps[] = {{4000, 0}, {0, 500}, {-4000, 0}, {0, -500}};
  ASSERT_TRUE(SetPointList(bar, steps));
  Config.plot_fit = 1;
  Config.plot_landscape = 1;
  Config.plot_device = DEVICE_LASERJET;
  Config.plot_density = DENSITY_LO;
  const PrinterJob job = PrinterJobFor(Config);
  PrintedPage rendered;
  PrintResult result;
  const std::vector<uint8_t> bytes = Print(job, &rendered, &result);
  const PrintedPage page = DecodePrinterStream(DEVICE_LASERJET, bytes);
  ExpectSamePage(page, rendered, "landscape fit");
  int min_x = page.width, max_x = -1, min_y = page.height, max_y = -1;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!page.Dot(x, y)) continue;
      {
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
      }
    }
  }
  // The bar's short side fills the page's width; its long side runs down the paper, 8 times as
  // long.
  EXPECT_LE(min_x, 8);
  EXPECT_GE(max_x, job.width_dots - 10);
  const double across = max_x - min_x, down = max_y - min_y;
  EXPECT_NEAR(down / across, 8.0, 0.3);
}

TEST_F(PrinterTest, EscDuringTheSecondBandEndsAfterTheLineWithTheReset) {
  Add(OBJ_LINE, 0, 0, 600, 470)->LAYER = 1;
  SetMemoryBudget(MemoryBudget.used + 16000 + 5 * 5100);  // six buffer rows: 96 pixel rows
  Config.plot_device = DEVICE_EPSONFX;
  const PrinterJob job = PrinterJobFor(Config);
  int bands = 0;
  std::vector<uint8_t> bytes;
  Printer.band_rendered = [&](int band, int) {
    ++bands;
    if (band == 1) platform::QueueKey(platform::KEY_ESC);
  };
  OpenCapture(&bytes);
  EXPECT_EQ(PrintRaster(job), PRINT_STOPPED);
  CloseOutput();
  EXPECT_EQ(bands, 2);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(text.size() - 2), "\x1b@");
  // Only the first band's six lines went out.
  const PrintedPage page = DecodePrinterStream(DEVICE_EPSONFX, bytes);
  EXPECT_TRUE(page.error.empty()) << page.error;
  EXPECT_LE(page.height, 6 * 16);
}

TEST_F(PrinterTest, TooLittleMemoryPrintsNothing) {
  Drawing();
  SetMemoryBudget(MemoryBudget.used + 31999);
  std::vector<uint8_t> bytes;
  OpenCapture(&bytes);
  EXPECT_EQ(PrintRaster(PrinterJobFor(Config)), PRINT_NO_MEMORY);
  CloseOutput();
  EXPECT_TRUE(bytes.empty());
}

// The bounding box of a page's dots; max_x < 0 when it is blank.
struct InkBox {
  int min_x = INT_MAX, max_x = -1, min_y = INT_MAX, max_y = -1;
};
InkBox InkBoxOf(const PrintedPage& page) {
  InkBox box;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!page.Dot(x, y)) continue;
      box.min_x = std::min(box.min_x, x);
      box.max_x = std::max(box.max_x, x);
      box.min_y = std::min(box.min_y, y);
      box.max_y = std::max(box.max_y, y);
    }
  }
  return box;
}

// A circle prints round on every device and density, upright and turned: its width across the
// page and its height down it are the same length on paper (rows down the page are `aspect`
// times as far apart as dots across).
TEST_F(PrinterTest, CirclesPrintRoundInBothOrientations) {
  Add(OBJ_CIRCLE, 320, 200, 100, 0, 1.0)->LAYER = 1;
  for (const int device : {DEVICE_EPSONFX, DEVICE_LASERJET, DEVICE_PLQ2500}) {
    for (const int density : {DENSITY_HI, DENSITY_MED, DENSITY_LO}) {
      for (const bool landscape : {false, true}) {
        Config.plot_device = static_cast<int16_t>(device);
        Config.plot_density = static_cast<int16_t>(density);
        Config.plot_landscape = landscape;
        const PrinterJob job = PrinterJobFor(Config);
        const std::string what = "device " + std::to_string(device) + " density " +
                                 std::to_string(density) + (landscape ? " landscape" : "");
        PrintedPage rendered;
        PrintResult result;
        const std::vector<uint8_t> bytes = Print(job, &rendered, &result);
        ASSERT_EQ(result, PRINT_DONE) << what;
        const InkBox box = InkBoxOf(DecodePrinterStream(device, bytes));
        ASSERT_GE(box.max_x, 0) << what;
        const double across = box.max_x - box.min_x + 1;
        const double down = (box.max_y - box.min_y + 1) * job.aspect;
        EXPECT_NEAR(across / down, 1.0, 0.04) << what << ": " << across << " x " << down;
      }
    }
  }
}

// FIT prints the whole drawing on every device, density and orientation, with the screen zoomed
// in or not: each edge of a box is on the paper, a full column or row of dots.
TEST_F(PrinterTest, FitKeepsEveryEdgeOfTheDrawing) {
  const double width = 300, height = 200;
  ObjectRecord* box = Add(OBJ_COMPLX, 100, 100);
  box->LAYER = 1;
  const PointStep steps[] = {{width, 0}, {0, height}, {-width, 0}, {0, -height}};
  ASSERT_TRUE(SetPointList(box, steps));
  Config.plot_fit = 1;
  const ViewState screen = View;
  for (const double zoom : {1.0, 8.0}) {
    for (const int device : {DEVICE_EPSONFX, DEVICE_LASERJET, DEVICE_PLQ2500}) {
      for (const int density : {DENSITY_HI, DENSITY_MED, DENSITY_LO}) {
        for (const bool landscape : {false, true}) {
          View = screen;
          View.ScaleX = screen.ScaleX * zoom;
          View.ScaleY = screen.ScaleY * zoom;
          Config.plot_device = static_cast<int16_t>(device);
          Config.plot_density = static_cast<int16_t>(density);
          Config.plot_landscape = landscape;
          const PrinterJob job = PrinterJobFor(Config);
          const std::string what = "zoom " + std::to_string(zoom) + " device " +
                                   std::to_string(device) + " density " + std::to_string(density) +
                                   (landscape ? " landscape" : "");
          PrintedPage rendered;
          PrintResult result;
          const std::vector<uint8_t> bytes = Print(job, &rendered, &result);
          ASSERT_EQ(result, PRINT_DONE) << what;
          const PrintedPage page = DecodePrinterStream(device, bytes);
          const InkBox ink = InkBoxOf(page);
          ASSERT_GE(ink.max_x, 0) << what;
          // The box's sides are its extreme columns and rows, each inked along most of it.
          const auto column_ink = [&](int x) {
            int n = 0;
            for (int y = ink.min_y; y <= ink.max_y; ++y) n += page.Dot(x, y);
            return n;
          };
          const auto row_ink = [&](int y) {
            int n = 0;
            for (int x = ink.min_x; x <= ink.max_x; ++x) n += page.Dot(x, y);
            return n;
          };
          const int tall = ink.max_y - ink.min_y + 1, wide = ink.max_x - ink.min_x + 1;
          EXPECT_GT(column_ink(ink.min_x), tall * 9 / 10) << what;
          EXPECT_GT(column_ink(ink.max_x), tall * 9 / 10) << what;
          EXPECT_GT(row_ink(ink.min_y), wide * 9 / 10) << what;
          EXPECT_GT(row_ink(ink.max_y), wide * 9 / 10) << what;
          // And the drawing fills the page's width, but for its margins.
          EXPECT_GE(ink.max_x - ink.min_x, job.width_dots * 9 / 10) << what;
        }
      }
    }
  }
}

// A page that could not be printed (endless with a tiny aspect, shorter than a dot with a huge
// one, narrower than a dot with a tiny width) is refused before anything is sent.
TEST_F(PrinterTest, UnprintablePagesAreRefusedBeforeAnythingIsSent) {
  Drawing();
  struct Case {
    const char* what;
    double aspect, width;
    bool fit;
    const char* reason;
  };
  const Case cases[] = {
      {"aspect 1e-30", 1e-30, 6, false, "too long"},
      {"aspect 1e-30, FIT", 1e-30, 6, true, "too long"},
      {"aspect 1e-5", 1e-5, 6, false, "too long"},
      {"aspect 1e30", 1e30, 6, false, "too short"},
      {"width 1e-30", 0.85, 1e-30, false, "WIDTH too small"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config.plot_device = DEVICE_EPSONFX;
    Config.plot_width = c.width;
    Config.plot_fit = c.fit;
    PrinterJob job = PrinterJobFor(Config);
    job.aspect = c.aspect;
    EXPECT_NE(UnprintablePage(job).find(c.reason), std::string::npos) << UnprintablePage(job);
    std::vector<uint8_t> bytes;
    OpenCapture(&bytes);
    EXPECT_EQ(PrintRaster(job), PRINT_BAD_PAGE);
    CloseOutput();
    EXPECT_TRUE(bytes.empty());
  }
  Config.plot_width = 6;
  Config.plot_fit = 0;
  EXPECT_EQ(UnprintablePage(PrinterJobFor(Config)), "");
}

// Esc stops the rendering of a band however few objects the drawing has.
TEST_F(PrinterTest, EscStopsTheRenderingOfADrawingOfOneObject) {
  Add(OBJ_LINE, 0, 0, 600, 470)->LAYER = 1;
  int bands = 0;
  Printer.band_rendered = [&](int, int) { ++bands; };
  std::vector<uint8_t> bytes;
  platform::QueueKey(platform::KEY_ESC);
  OpenCapture(&bytes);
  EXPECT_EQ(PrintRaster(PrinterJobFor(Config)), PRINT_STOPPED);
  CloseOutput();
  EXPECT_EQ(bands, 0);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text, "\x1b@");  // the reset string alone
}

}  // namespace
