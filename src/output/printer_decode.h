// Printer streams back into the page they describe: a small reader of the 9-pin, 24-pin and
// raster (PCL) codes the printers are sent, giving the dots a printer would put on the paper.
// The tests compare it with the bands as rendered; quenzel-cli print --preview draws it.
// Pure: no screen, no files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct PrintedPage {
  int width = 0, height = 0;  // dots
  std::vector<uint8_t> dots;  // width x height, row by row, 1 for a dot
  std::string error;          // empty when every code was understood
  bool Dot(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && dots[static_cast<size_t>(y) * width + x];
  }
};

// Reads a stream for the device (2 9-pin, 3 raster, 4 24-pin). Rows are printer dot rows: for
// the 9-pin printer the paper's 1/216-inch steps as the interleaved passes fill them (three steps
// hold two rows), for the 24-pin printer 1/180-inch steps, for the raster printer one row a
// transfer. The reading stops at the first code it does not know, with the error saying where.
PrintedPage DecodePrinterStream(int device, std::span<const uint8_t> bytes);
