#include "platform/png_writer.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/temp_directory.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("quenzel_png_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// Reads a PNG back as 8-bit RGB; false when libpng cannot read it.
bool ReadPngRgb(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb->resize(PNG_IMAGE_SIZE(image));
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

TEST(PngWriter, WrittenPixelsReadBackUnchanged) {
  // An odd width, so that row lengths are not a multiple of 4 bytes.
  const int width = 7, height = 5;
  std::vector<uint8_t> rgb(width * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::string path = TempPath("roundtrip.png");
  std::string error;
  ASSERT_TRUE(platform::WritePngRgb(path, rgb.data(), width, height, &error)) << error;
  EXPECT_EQ(TemporaryFilesIn(platform::DirectoryOf(path)), 0);

  std::vector<uint8_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPngRgb(path, &back, &w, &h));
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  EXPECT_EQ(back, rgb);
  std::filesystem::remove(path);
}

// The screen's picture is written as a palette of the colours it shows; it must read back as the
// RGB picture of what the user sees, for a frame of one, two and three colours and in text mode.
TEST(PngWriter, ScreenPictureReadsBackAsTheRenderedScreen) {
  struct Case {
    const char* what;
    std::vector<uint8_t> inks;  // pixel values painted in stripes
    bool text;
  };
  const Case cases[] = {
      {"an empty frame", {}, false},
      {"one ink", {7}, false},
      {"two inks and the background", {4, 15}, false},
      {"the text screen", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ResetPlatformState();
    platform::SetGraphicsMode(37, 11);  // rows that are not whole bytes of a 1-bit picture
    for (size_t i = 0; i < c.inks.size(); ++i) {
      for (size_t p = 0; p < 37 * 11; p += i + 2) platform::Framebuffer()[p] = c.inks[i];
    }
    if (c.text) {
      platform::SetTextMode();
      platform::TextScreen()[3] = {'A', 0x1E};
    }
    std::string rgb, error;
    int width = 0, height = 0;
    platform::RenderRgb(&rgb, &width, &height);
    const std::string path = TempPath("screen.png");
    ASSERT_TRUE(platform::WriteScreenPng(path, &error)) << error;
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPngRgb(path, &back, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(back, std::vector<uint8_t>(rgb.begin(), rgb.end()));
    std::filesystem::remove(path);
  }
  platform::ResetPlatformState();
}

TEST(PngWriter, FailureIsReportedAndKeepsTheOldFile) {
  const uint8_t pixel[3] = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(platform::WritePngRgb("/nonexistent/dir/x.png", pixel, 1, 1, &error));
  EXPECT_EQ(error.rfind("/nonexistent/dir/x.png: ", 0), 0u) << error;

  // A target that is a directory cannot be replaced: the write fails and the directory stays.
  const std::string dir = TempPath("dir.png");
  std::filesystem::create_directory(dir);
  error.clear();
  EXPECT_FALSE(platform::WritePngRgb(dir, pixel, 1, 1, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(TemporaryFilesIn(platform::DirectoryOf(dir)), 0);
  std::filesystem::remove(dir);

  error.clear();
  EXPECT_FALSE(platform::WritePngRgb(TempPath("empty.png"), pixel, 0, 1, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
