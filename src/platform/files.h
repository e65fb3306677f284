// File helpers shared by every writer of the system's files.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Writes the bytes to a temporary file beside `path` and renames it over `path` only when all
// was written, so a failed save never destroys the previous file. False on any failure (the
// temporary file is removed).
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace platform
