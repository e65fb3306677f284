// Image blocks: rectangles of the one-bit drawing picture as slides and symbol previews hold them
// and the drawing file stores them, and their run-length packing.
//
// ImageBuffer: width w in bytes and height h in rows (16-bit little-endian words), then h rows of
// w bytes, one bit per pixel, most significant bit leftmost, a set bit is ink: 4 + w h bytes.
//
// Packed image: the same header, then the packed stream. The byte 250 introduces a run and is
// followed by the run's value and its count (1..250); any other byte stands for itself. Runs
// longer than 3 bytes and runs of the value 250 are coded as runs, shorter ones as literal bytes.
//
// Owns the two formats; no state.
#pragma once

#include <cstdint>
#include <vector>

using ImageBuffer = std::vector<uint8_t>;

constexpr int kImageHeaderBytes = 4;
constexpr uint8_t kRunMark = 250;
constexpr int kMaxRunLength = 250;
// The largest w h an image header may announce: what the 16-bit image size of a drawing file
// can carry. Larger announcements are refused as corrupt rather than allocated.
constexpr int64_t kMaxImageBytes = 65535;

// Writes w and h into the block's first four bytes (the block must hold them).
void SetImageHeader(ImageBuffer* image, int w, int h);
// The header's width and height; 0 for a block too short to hold a header.
int16_t ImageWidth(const ImageBuffer& image);
int16_t ImageHeight(const ImageBuffer& image);
// 4 + w h from the header (negative sizes count as 0): what the block is charged at, packed or
// not.
int64_t ImageBlockSize(const ImageBuffer& image);

// Releases the image's memory and empties it.
void FreeImage(ImageBuffer* image);

// Packs the image in place and returns n + 9: the header, the n packed bytes and 5 bytes of
// slack. The stream ends with the packed trailer 255, 0, 255 that flushes the last run; readers
// stop at w h bytes and never reach it. The block is kept at least n + 13 bytes long (what the
// drawing file takes), and grows when the packed form is longer than the image. An image whose
// block is shorter than its header announces is refused: -1, block unchanged.
int PackImage(ImageBuffer* image);

// Unpacks a packed image in place into a block of exactly 4 + w h bytes. False when the block
// is malformed: no header, a negative or oversized w h, or a stream that ends (or ends inside a
// run) before w h bytes are produced; the bytes not produced are then 0 (a block with an
// unusable header is left as it was). Never reads or writes outside the block.
bool UnpackImage(ImageBuffer* image);
