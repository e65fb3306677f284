// PNG output through libpng's simplified write interface, which reports errors by its return
// value (no longjmp through our frames).
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height,
                 std::string* error) {
  if (width <= 0 || height <= 0) {
    *error = path + ": cannot write an empty picture";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::string partial = path + ".part";
  if (!png_image_write_to_file(&image, partial.c_str(), 0, rgb, 0, nullptr)) {
    *error = path + ": " + image.message;
    png_image_free(&image);
    std::remove(partial.c_str());
    return false;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    *error = path + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
