// Reading the start-up picture into the off-screen image.
#include "shell/startup_picture.h"

#include <algorithm>
#include <vector>

#include "database/error_flag.h"
#include "platform/files.h"

namespace {

// The ScreenKind codes that place the picture differently.
constexpr int16_t kScreenCga = 1;
constexpr int16_t kScreenHercules = 2;

constexpr int kRowBytes = 96;
// Screen byte columns a row of the off-screen image holds (its first byte is never used).
constexpr int kRowColumns = kRowBytes - 1;

int ReadWord(std::span<const uint8_t> file, std::size_t at) {
  return static_cast<int16_t>(file[at] | (file[at + 1] << 8));
}

}  // namespace

void PlaceStartupPicture(std::span<const uint8_t> file, std::span<uint8_t> bitmap,
                         int16_t screen_kind) {
  if (file.size() < 4) {
    SetErrorFlag();
    return;
  }
  const int w = ReadWord(file, 0);
  const int h = std::min(ReadWord(file, 2), kStartupPictureMaxLines);
  if (w < 0 || h < 0) {
    SetErrorFlag();
    return;
  }
  const int top = ((screen_kind == kScreenCga ? 180 : 320) - h) / 2;
  const int left = ((screen_kind == kScreenHercules ? 80 : 90) - w) / 2 - 5;
  // The part of each line that lands inside a row: picture bytes first..last-1.
  const int first = std::clamp(-left, 0, w);
  const int last = std::clamp(kRowColumns - left, first, w);
  for (int line = 0; line < h; ++line) {
    const std::size_t start = 4 + static_cast<std::size_t>(line) * w;
    if (file.size() - 4 < static_cast<std::size_t>(line + 1) * w) {
      SetErrorFlag();  // the file ends inside the picture
      return;
    }
    const int row = top + 1 + line;
    if (row < 0) continue;
    const std::size_t row_start = static_cast<std::size_t>(row) * kRowBytes;
    for (int j = first; j < last; ++j) {
      const std::size_t offset = row_start + static_cast<std::size_t>(left + j + 1);
      if (offset >= bitmap.size()) break;
      bitmap[offset] = file[start + j];
    }
  }
}

bool ReadStartupPicture(const std::string& path, std::span<uint8_t> bitmap, int16_t screen_kind,
                        uint8_t background) {
  std::vector<uint8_t> file;
  if (!platform::ReadWholeFile(path, &file)) return false;
  std::fill(bitmap.begin(), bitmap.end(), background);
  PlaceStartupPicture(file, bitmap, screen_kind);
  return true;
}
