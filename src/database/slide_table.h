// The slide table: up to 20 captured pictures of the drawing area, in the order they were added,
// each owning its image (charged to the memory budget).
//
// Owns SlideTable (the slides and the frame time).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr int kMaxSlides = 20;

struct Slide {
  std::vector<uint8_t> image;  // image block (header and rows), empty for none; SetSlideImage
  int16_t X = 0;               // left edge, absolute screen column
  int16_t Y = 0;               // top row, from the top row of the drawing area
  int16_t time = 0;            // display time in milliseconds, at most 500
};

struct SlideTableState {
  std::array<Slide, kMaxSlides + 1> slides;  // 1..20; entry 0 unused
  int16_t count = 0;
  int16_t frame_time = 20;  // offered as the time of the next capture
};
inline SlideTableState SlideTable;

// Frees every image and restores the start-up state.
void ResetSlideTable();
// Gives slide k (1..20) the image, charging its size and freeing the one it had. False, with the
// slide unchanged, for k out of range or when the budget refuses the block.
bool SetSlideImage(int k, std::vector<uint8_t> image);
void FreeSlideImage(int k);
// Frees every slide image and empties the table (count 0).
void FreeAllSlides();
