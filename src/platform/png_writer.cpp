// PNG output through libpng's simplified write interface, which reports errors by its return
// value (no longjmp through our frames). The picture is encoded in memory and written through
// the replacing write, so a failure leaves an existing file as it was.
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/files.h"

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
  // The first call measures, the second encodes.
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  bool encoded = png_image_write_to_memory(&image, nullptr, &size, 0, rgb, 0, nullptr) != 0;
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb, 0, nullptr) != 0;
    bytes.resize(size);
  }
  if (!encoded) {
    *error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  if (!WriteFileReplacing(path, bytes)) {
    *error = path + ": " + LastWriteCause();
    return false;
  }
  return true;
}

}  // namespace platform
