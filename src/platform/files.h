// File helpers shared by every reader and writer of the system's files: whole-file reads, the
// replacing write, directory listings, and the lookup that matches extensions without regard to
// case (drawings come from a system whose file names had no case).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Writes the bytes to a temporary file beside `path` and renames it over `path` only when all
// was written, so a failed save never destroys the previous file. False on any failure (the
// temporary file is removed); *created (when given) tells whether the temporary file could be
// created at all, so callers can tell an unwritable place from a failed write.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        bool* created = nullptr);

// The whole file into *bytes; false (bytes emptied) when it cannot be opened or read. Refuses
// anything that is not a regular file.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

struct DirectoryEntry {
  std::string name;  // the entry's own name, no directory
  bool is_directory = false;
  uint64_t size = 0;  // bytes of a regular file; 0 for directories and others
};

// The entries of a directory ("" is the current one), without "." and "..", sorted by name so
// that listings do not depend on the file system's order. Empty when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& directory);

// Does `name` end in `extension` (".VLX") with the letters compared without regard to case?
bool HasExtension(const std::string& name, const std::string& extension);

// An existing file for `path`: the path itself when it exists, else an entry of its directory
// whose name equals the path's last component apart from the case of the extension (so
// "plan.VLX" finds plan.vlx). The path unchanged when there is none.
std::string FindFileIgnoringExtensionCase(const std::string& path);

}  // namespace platform
