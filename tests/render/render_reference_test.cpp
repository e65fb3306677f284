// Reference pictures: every tests/render/<case>/drawing.vlx, drawn by `quenzel-cli render` in
// VGA and CGA, must give the pixels of the case's vga.png and cga.png exactly. A picture that
// differs is kept in the build tree's render-actual/ for review; `make bless-render` takes the
// new pictures as the references.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The PNG's pixels as RGB; false with the reason when it cannot be read.
bool ReadPicture(const fs::path& path, Picture* picture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path.string() + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
    *error = path.string() + ": " + image.message;
    return false;
  }
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  return true;
}

// "" when the pictures are the same, else what differs.
std::string Difference(const Picture& got, const Picture& want) {
  if (got.width != want.width || got.height != want.height) {
    return "the picture is " + std::to_string(got.width) + " x " + std::to_string(got.height) +
           ", the reference " + std::to_string(want.width) + " x " + std::to_string(want.height);
  }
  long differing = 0;
  int first = -1;
  for (size_t i = 0; i < got.rgb.size(); i += 3) {
    if (std::memcmp(&got.rgb[i], &want.rgb[i], 3) == 0) continue;
    if (first < 0) first = static_cast<int>(i / 3);
    ++differing;
  }
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels differ, the first at (" +
         std::to_string(first % got.width) + ", " + std::to_string(first / got.width) + ")";
}

TEST(RenderReference, EveryCaseDrawsItsPicturesInVgaAndCga) {
  const fs::path cases = fs::path(QUENZEL_SOURCE_DIR) / "tests" / "render";
  const fs::path actual = fs::path(QUENZEL_BINARY_DIR) / "render-actual";
  fs::create_directories(actual);
  int checked = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(cases)) {
    const fs::path drawing = entry.path() / "drawing.vlx";
    if (!fs::is_regular_file(drawing)) continue;
    const std::string name = entry.path().filename().string();
    for (const std::string mode : {"vga", "cga"}) {
      SCOPED_TRACE(name + " in " + mode);
      const fs::path out = actual / (name + "-" + mode + ".png");
      const std::string command = std::string("'") + QUENZEL_CLI + "' render '" + drawing.string() +
                                  "' -o '" + out.string() + "' --mode " + mode;
      ++checked;
      if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "failed: " << command;
        continue;
      }
      Picture got, want;
      std::string error;
      if (!ReadPicture(out, &got, &error) ||
          !ReadPicture(entry.path() / (mode + ".png"), &want, &error)) {
        ADD_FAILURE() << error;
        continue;
      }
      const std::string difference = Difference(got, want);
      EXPECT_EQ(difference, "") << "see " << out.string()
                                << "; if it is right, take it with make bless-render";
      if (difference.empty()) fs::remove(out);
    }
  }
  EXPECT_GE(checked, 16);  // 8 cases, 2 modes
}

TEST(RenderReference, DifferenceNamesSizeCountAndFirstPixel) {
  Picture a{2, 2, std::vector<uint8_t>(12, 0)};
  Picture b = a;
  EXPECT_EQ(Difference(a, b), "");
  b.rgb[3 * 3 + 1] = 7;  // pixel (1, 1)
  b.rgb[2 * 3] = 1;      // pixel (0, 1)
  EXPECT_EQ(Difference(a, b), "2 pixels differ, the first at (0, 1)");
  const Picture c{1, 4, a.rgb};
  EXPECT_EQ(Difference(c, a), "the picture is 1 x 4, the reference 2 x 2");
}

}  // namespace
