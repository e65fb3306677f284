// The slide table.
#include "database/slide_table.h"

#include "database/memory_budget.h"

void ResetSlideTable() {
  FreeAllSlides();
  SlideTable = SlideTableState{};
}

bool SetSlideImage(int k, std::vector<uint8_t> image) {
  if (k < 1 || k > kMaxSlides) return false;
  // The new image is charged before the old one is freed, so a refusal leaves the slide and the
  // budget as they were.
  if (!ChargeMemory(static_cast<int64_t>(image.size()))) return false;
  FreeSlideImage(k);
  SlideTable.slides[k].image = std::move(image);
  return true;
}

void FreeSlideImage(int k) {
  if (k < 1 || k > kMaxSlides) return;
  std::vector<uint8_t>& image = SlideTable.slides[k].image;
  // Returns the size SetSlideImage charged for this image; an empty slide returns zero.
  ReleaseMemory(static_cast<int64_t>(image.size()));
  image = {};
}

void FreeAllSlides() {
  for (int k = 1; k <= kMaxSlides; ++k) {
    FreeSlideImage(k);
    // The image's charge is returned first, then position and time reset.
    SlideTable.slides[k] = Slide{};
  }
  SlideTable.count = 0;
}
