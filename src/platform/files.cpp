#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace platform {

namespace fs = std::filesystem;

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        bool* created_out) {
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
    fs::rename(temporary, path, ec);
    written = !ec;
  }
  if (!written && created) fs::remove(temporary, ec);
  if (created_out) *created_out = created;
  return written;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    bytes->clear();
    return false;
  }
  return true;
}

std::vector<DirectoryEntry> ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  std::error_code ec;
  fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), ec);
  if (ec) return entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    DirectoryEntry entry;
    entry.name = it->path().filename().string();
    std::error_code entry_ec;
    entry.is_directory = it->is_directory(entry_ec);
    if (!entry.is_directory && it->is_regular_file(entry_ec)) {
      const uintmax_t size = it->file_size(entry_ec);
      entry.size = entry_ec ? 0 : size;
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

namespace {

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool HasExtension(const std::string& name, const std::string& extension) {
  if (extension.empty() || name.size() < extension.size()) return false;
  return SameLetters(name.substr(name.size() - extension.size()), extension);
}

// [SECTION] Paths and lookups

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool IsRootDirectory(const std::string& directory) {
  std::error_code ec;
  const fs::path absolute =
      fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), ec).lexically_normal();
  return !ec && !absolute.has_relative_path();
}

std::string CurrentDirectory() {
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  return ec ? "" : current.string();
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FindFileIgnoringCase(const std::string& directory, const std::string& name) {
  if (name.empty()) return "";
  std::error_code ec;
  const std::string exact = JoinPath(directory, name);
  if (fs::is_regular_file(exact, ec)) return exact;
  std::string found;
  const fs::path where = directory.empty() ? fs::path(".") : fs::path(directory);
  for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    std::error_code entry_ec;
    if (!SameLetters(candidate, name) || !it->is_regular_file(entry_ec)) continue;
    if (found.empty() || candidate < found) found = candidate;
  }
  return found.empty() ? "" : JoinPath(directory, found);
}

std::string ProgramDirectory() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : program.parent_path().string();
}

std::vector<std::string> DataDirectories() {
  std::vector<std::string> directories;
  const auto add = [&](const fs::path& directory) {
    const std::string normal = directory.lexically_normal().string();
    if (std::find(directories.begin(), directories.end(), normal) == directories.end())
      directories.push_back(normal);
  };
  const std::string program = ProgramDirectory();
  if (!program.empty()) {
#ifdef QUENZEL_DATA_FROM_PROGRAM
    add(fs::path(program) / QUENZEL_DATA_FROM_PROGRAM);
#endif
    add(fs::path(program) / "share" / "quenzel");
  }
#ifdef QUENZEL_DATA_INSTALL_DIR
  add(QUENZEL_DATA_INSTALL_DIR);
#endif
  return directories;
}

std::string DataFilePath(const std::string& name, const std::string& start_dir) {
  std::string path = FindFileIgnoringCase(start_dir, name);
  for (const std::string& directory : DataDirectories()) {
    if (!path.empty()) break;
    path = FindFileIgnoringCase(directory, name);
  }
  return path;
}

}  // namespace platform
