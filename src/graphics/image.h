// Screen images: rectangles of the one-bit drawing picture cut out of the ShadowBitmap and put
// back onto the screen. The block format and its packing are in database/image_block.
//
// Calls the display driver (shadow bitmap, screen bytes) and the memory budget.
// Owns Images (whether a capture is inverted).
#pragma once

#include <cstdint>

#include "database/image_block.h"

struct ImageState {
  // Set only while a symbol preview is captured: GetImage inverts the area first, so the preview
  // is a negative.
  bool invert_on_capture = false;
};
inline ImageState Images;

void ResetImages();

// Cuts the rectangle (x1, y1)-(x2, y2), absolute pixels in either order, out of the shadow
// bitmap: w = x2 div 8 - x1 div 8 + 2 bytes from the byte left of the one holding column x1, and
// h = y2 - y1 + 1 rows. Charges 4 + w h bytes; an empty buffer (no image) when the budget refuses
// it. Bytes outside the shadow bitmap read as 0. With invert_on_capture the area's shadow bytes
// are inverted in place first.
ImageBuffer GetImage(int x1, int y1, int x2, int y2);

// Writes the image's rows onto the screen from absolute row y down to the drawing window's bottom
// at most, each from the byte left of the one holding column x, through the current colour's
// write function; an image taken at (x1, y1) and put there lands where it came from. Bytes off
// the screen are skipped.
void PutImage(const ImageBuffer& image, int x, int y);
