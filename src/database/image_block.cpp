// Image blocks: the header, the block size and the run-length packing of the drawing file.
#include "database/image_block.h"

#include <algorithm>
#include <iterator>

#include "database/memory_budget.h"

// [SECTION] Header

namespace {

int16_t HeaderWord(const ImageBuffer& image, size_t at) {
  if (image.size() < kImageHeaderBytes) return 0;
  return static_cast<int16_t>(image[at] | (image[at + 1] << 8));
}

// w h from the header, or -1 when either is negative.
int64_t DataBytes(const ImageBuffer& image) {
  const int64_t w = ImageWidth(image), h = ImageHeight(image);
  if (w < 0 || h < 0) return -1;
  return w * h;
}

}  // namespace

void SetImageHeader(ImageBuffer* image, int w, int h) {
  (*image)[0] = static_cast<uint8_t>(w & 0xFF);
  (*image)[1] = static_cast<uint8_t>((w >> 8) & 0xFF);
  (*image)[2] = static_cast<uint8_t>(h & 0xFF);
  (*image)[3] = static_cast<uint8_t>((h >> 8) & 0xFF);
}

int16_t ImageWidth(const ImageBuffer& image) {
  return HeaderWord(image, 0);
}

int16_t ImageHeight(const ImageBuffer& image) {
  return HeaderWord(image, 2);
}

int64_t ImageBlockSize(const ImageBuffer& image) {
  return kImageHeaderBytes + std::max<int64_t>(DataBytes(image), 0);
}

void FreeImage(ImageBuffer* image) {
  if (image->empty()) return;
  ReleaseMemory(ImageBlockSize(*image));
  *image = ImageBuffer{};
}

// [SECTION] Packing

namespace {

// The run coder: a run of more than 3 bytes, or of the value 250 (so that a literal 250 never
// appears), is written as 250, value, count; shorter runs as that many literal bytes.
struct RunPacker {
  std::vector<uint8_t>* out;
  uint8_t value = 0;
  int count = 0;

  void Write() const {
    if (count > 3 || value == kRunMark) {
      out->insert(out->end(), {kRunMark, value, static_cast<uint8_t>(count)});
    } else {
      out->insert(out->end(), static_cast<size_t>(count), value);
    }
  }
  void Feed(uint8_t b) {
    if (b == value && count < kMaxRunLength) {
      ++count;
      return;
    }
    Write();
    value = b;
    count = 1;
  }
};

// Fed after the data: forces the last real run out; the final pending run is never written.
constexpr uint8_t kTrailer[] = {255, 0, 255, 0};
constexpr int kSlackBytes = 5;

}  // namespace

int PackImage(ImageBuffer* image) {
  const int64_t total = DataBytes(*image);
  if (total < 0 || image->size() < static_cast<size_t>(kImageHeaderBytes + total)) return -1;
  std::vector<uint8_t> packed;
  packed.reserve(static_cast<size_t>(total) + 16);
  const uint8_t* data = image->data() + kImageHeaderBytes;
  // The run starts with the first byte, of the data or (for an empty image) of the trailer.
  size_t next = 0;
  RunPacker packer{&packed, total > 0 ? data[0] : kTrailer[next++], 1};
  for (int64_t i = 1; i < total; ++i) packer.Feed(data[i]);
  for (; next < std::size(kTrailer); ++next) packer.Feed(kTrailer[next]);
  const size_t n = packed.size();
  // The drawing file takes the reported length and 4 bytes more from the block.
  const size_t keep = kImageHeaderBytes + n + kSlackBytes + 4;
  if (image->size() < keep) image->resize(keep, 0);
  std::copy(packed.begin(), packed.end(), image->begin() + kImageHeaderBytes);
  std::fill_n(image->begin() + kImageHeaderBytes + n, kSlackBytes, 0);
  return static_cast<int>(n + kImageHeaderBytes + kSlackBytes);
}

bool UnpackImage(ImageBuffer* image) {
  const int64_t total = DataBytes(*image);
  if (image->size() < kImageHeaderBytes || total < 0 || total > kMaxImageBytes) return false;
  ImageBuffer out(static_cast<size_t>(kImageHeaderBytes + total), 0);
  std::copy_n(image->begin(), kImageHeaderBytes, out.begin());
  const ImageBuffer& in = *image;
  size_t i = kImageHeaderBytes;
  size_t p = kImageHeaderBytes;
  const size_t end = out.size();
  while (p < end && i < in.size()) {
    const uint8_t b = in[i++];
    if (b != kRunMark) {
      out[p++] = b;
      continue;
    }
    if (i + 2 > in.size()) break;  // a run mark without its value and count
    const uint8_t value = in[i], count = in[i + 1];
    i += 2;
    const size_t n = std::min<size_t>(count, end - p);
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(p), n, value);
    p += n;
  }
  const bool complete = p == end;
  *image = std::move(out);
  return complete;
}
