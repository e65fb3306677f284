// PNG output through libpng's simplified write interface, which reports errors by its return
// value (no longjmp through our frames). The picture is encoded in memory and written through
// the replacing write, so a failure leaves an existing file as it was.
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"

namespace platform {

namespace {

bool EmptyPicture(const std::string& path, int width, int height, std::string* error) {
  if (width > 0 && height > 0) return false;
  *error = path + ": cannot write an empty picture";
  return true;
}

// Encodes `image` once into a buffer of the largest size it can take, then writes the file.
bool EncodeAndWrite(const std::string& path, png_image* image, const void* pixels,
                    const void* colormap, std::string* error) {
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(*image);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(image, bytes.data(), &size, 0, pixels, 0, colormap)) {
    *error = path + ": " + image->message;
    png_image_free(image);
    return false;
  }
  bytes.resize(size);
  if (!WriteFileReplacing(path, bytes)) {
    *error = path + ": " + LastWriteCause();
    return false;
  }
  return true;
}

png_image NewImage(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height,
                 std::string* error) {
  if (EmptyPicture(path, width, height, error)) return false;
  png_image image = NewImage(width, height, PNG_FORMAT_RGB);
  return EncodeAndWrite(path, &image, rgb, nullptr, error);
}

bool WritePngIndexed(const std::string& path, const uint8_t* pixels, int width, int height,
                     const Rgb* colours, int count, std::string* error) {
  if (EmptyPicture(path, width, height, error)) return false;
  if (count < 1 || count > 256) {
    *error = path + ": a palette picture needs 1 to 256 colours";
    return false;
  }
  // The palette's size chooses the bit depth (two colours: one bit a pixel). A picture of few
  // flat colours gains little from row filters or hard compression, which cost most of the time.
  png_image image = NewImage(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = static_cast<png_uint_32>(count);
  image.flags = PNG_IMAGE_FLAG_FAST;
  return EncodeAndWrite(path, &image, pixels, colours, error);
}

bool WriteScreenPng(const std::string& path, std::string* error) {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<Rgb> colours;
  if (RenderIndexed(&pixels, &colours, &width, &height)) {
    return WritePngIndexed(path, pixels.data(), width, height, colours.data(),
                           static_cast<int>(colours.size()), error);
  }
  std::string rgb;
  RenderRgb(&rgb, &width, &height);
  return WritePngRgb(path, reinterpret_cast<const uint8_t*>(rgb.data()), width, height, error);
}

}  // namespace platform
