#include "platform/files.h"

#include <filesystem>
#include <fstream>

namespace platform {

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string temporary = path + ".tmp";
  bool created = false, written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    created = out.is_open();
    if (created) {
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      out.close();
      written = !out.fail();
    }
  }
  std::error_code ec;
  if (written) {
    std::filesystem::rename(temporary, path, ec);
    written = !ec;
  }
  if (!written && created) std::filesystem::remove(temporary, ec);
  return written;
}

}  // namespace platform
