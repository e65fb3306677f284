// The printers' output: the drawing as a bitmap, built in horizontal bands by the ordinary
// renderer (the display target switched to the band buffers) and sent in the graphics codes of
// a 9-pin, a 24-pin or a raster (PCL) printer, portrait or landscape, the current view or the
// whole drawing (FIT), WIDTH inches wide.
//
// Band buffers: A holds the odd pixel rows, B the even ones, each k rows of kBandColumns bytes;
// pixel row r, column x is bit 0x80 >> ((r mod 16) div 2) of byte (r div 16) * kBandColumns + x
// of its buffer, so one byte carries eight dots of one column, the top one in the high bit.
//
// Calls the renderer, the output target, the view, the object extents, the memory budget, the
// prompt line and the output routine (plot_port.h).
// Owns Printer (the band buffers and the page's orientation).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/config_block.h"

constexpr int DEVICE_HP7470 = 1, DEVICE_EPSONFX = 2, DEVICE_LASERJET = 3, DEVICE_PLQ2500 = 4;
constexpr int DENSITY_HI = 1, DENSITY_MED = 2, DENSITY_LO = 3;
constexpr int kBandColumns = 2551;
constexpr int kMaxPageDots = 2550;
constexpr int kMaxBandRows = 24;  // buffer rows: 384 pixel rows a band

// Everything a print job needs to know, from the configuration.
struct PrinterJob {
  int device = DEVICE_EPSONFX;  // 2 9-pin, 3 raster, 4 24-pin
  int density = DENSITY_MED;
  int table = 2;            // 3 (device - 2) + density: the row of the density table
  int dots_per_inch = 120;  // across the page
  int width_dots = 720;     // W
  int line_height = 16;     // pixel rows a printer line covers
  double aspect = 0.85;
  bool landscape = false;
  bool fit = false;
  std::array<std::string, 7> codes;  // name, HIGH, MED, LOW, BGFD, SMFD, RES
};
// The job the configuration describes; a device outside 2..4 is taken as the 9-pin printer and a
// density outside 1..3 as MED.
PrinterJob PrinterJobFor(const ConfigBlock& config);
// Dots across: round(dpi x WIDTH), plus 4 for the raster printer, at most kMaxPageDots.
int PageWidthDots(int device, int dots_per_inch, double width_inches);
// Buffer rows k (6, 12, 18 or 24) that `free_bytes` allow; 0 when too little memory is free.
int BandRowsFor(int64_t free_bytes);

struct PrinterState {
  std::vector<uint8_t> a, b;  // odd and even pixel rows
  int rows = 0;               // k
  bool landscape = false;
  // Called after each band was rendered, before it is sent (tests): the band's number from 0 and
  // the printer lines it will send.
  std::function<void(int band, int lines)> band_rendered;
};
inline PrinterState Printer;

void ResetPrinter();

// The SCREEN_PRINTER_BAND pixel writer: sets (or, with the XOR bit, inverts) the dot; in
// landscape (x, y) is first turned to column (window height - y), row x. Dots outside the band
// are dropped.
void BandPutPixel(int x, int y, uint16_t colour);
// The dot at pixel row r, column x of the band.
bool BandDot(int r, int x);

// The senders of one band's printer lines 0..lines-1. False when Esc stopped them.
bool SendBand9Pin(const PrinterJob& job, int lines, int* line_done, int total);
bool SendBandRaster(const PrinterJob& job, int lines, int* line_done, int total);
bool SendBand24Pin(const PrinterJob& job, int lines, int* line_done, int total);

// " STATUS:", a bar of p div 2 blocks and p "%" in inverse video on text line 1.
void ShowStatus(int line, int total);

// The longest page, in dots down the paper: as far as a 16-bit row count reaches.
constexpr int kMaxPageRows = 32767;
// The margin around a FIT drawing: four screen pixels, and never less than this many dots.
constexpr int kFitMarginDots = 4;

// What a job prints: the part of the drawing (drawing units) and the view that puts it on the
// page, dots across and rows down.
struct PrintArea {
  double left = 0, bottom = 0, width = 0, height = 0;
  double scale_x = 0, scale_y = 0;  // the view's ScaleX and ScaleY while printing
  double aspect = 1;                // the view's Aspect: ScaleX / ScaleY
  double rows = 0;                  // the page's length in dots
};
// The area of the current view, or with FIT of the whole drawing, as the job prints it.
PrintArea PrintAreaFor(const PrinterJob& job);
// Why the job's page cannot be printed (a WIDTH or aspect that makes it narrower than a dot,
// shorter than a dot or longer than kMaxPageRows); empty when it can.
std::string UnprintablePage(const PrinterJob& job);

enum PrintResult { PRINT_DONE, PRINT_STOPPED, PRINT_NO_MEMORY, PRINT_BAD_PAGE };
// The whole print job through the open output job, the reset string last in every case but
// PRINT_NO_MEMORY and PRINT_BAD_PAGE (then nothing is sent).
PrintResult PrintRaster(const PrinterJob& job);
