#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The file a path stands for once its symbolic links are followed; a dangling link gives its
// missing target. At most 40 links, as the system itself follows.
std::string FollowLinks(std::string path) {
  for (int i = 0; i < 40; ++i) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<size_t>(n));
    path = target[0] == '/' ? target : DirectoryOf(path) + target;
  }
  return path;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  const FileFaults& faults = InjectedFileFaults;
  // An injected fault: the bytes before byte write_at go out, then the write fails.
  const size_t end = faults.write != 0 ? std::min(faults.write_at, bytes.size()) : bytes.size();
  size_t done = 0;
  while (done < end) {
    const ssize_t n = write(fd, bytes.data() + done, end - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  if (faults.write != 0) {
    errno = faults.write;
    return false;
  }
  return true;
}

// A new file beside the target, created afresh: a file already there under the temporary name
// (left by a crash) is removed first, but nothing else (a directory of that name stays, and the
// creation fails). -1 with errno set on failure.
int CreateTemporary(const std::string& temporary, mode_t mode) {
  if (InjectedFileFaults.create != 0) {
    errno = InjectedFileFaults.create;
    return -1;
  }
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(temporary.c_str(), kFlags, mode);
  struct stat st {};
  if (fd < 0 && errno == EEXIST && lstat(temporary.c_str(), &st) == 0 &&
      (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && unlink(temporary.c_str()) == 0) {
    fd = open(temporary.c_str(), kFlags, mode);
  }
  return fd;
}

// The directory takes no new file, which says nothing about writing the file that is there.
bool RefusesNewFiles(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// The existing file overwritten from its start and cut to the new length. Only where no
// temporary file can be made. A write that fails part way (a full disk) puts the old bytes back
// as far as the disk lets it.
bool WriteInPlace(const std::string& target, std::span<const uint8_t> bytes, bool* created) {
  std::vector<uint8_t> old;
  if (!ReadWholeFile(target, &old)) return false;
  const int fd = InjectedFileFaults.overwrite != 0
                     ? (errno = InjectedFileFaults.overwrite, -1)
                     : open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  *created = true;
  bool ok =
      WriteAll(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  if (!ok) {
    const int error = errno;
    const FileFaults faults = InjectedFileFaults;
    InjectedFileFaults.write = 0;  // the fault hit the new bytes, not the old ones
    if (lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old)) {
      if (ftruncate(fd, static_cast<off_t>(old.size())) != 0) {
        // The old bytes are back; a longer tail of the new ones may stay.
      }
    }
    InjectedFileFaults = faults;
    errno = error;
  }
  const int error = errno;
  ok = close(fd) == 0 && ok;
  if (!ok && errno == 0) errno = error;
  return ok;
}

bool Replace(const std::string& target, std::span<const uint8_t> bytes, bool* created) {
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  // A directory, a device or a pipe is not replaced by a file.
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const std::string temporary = target + ".tmp";
  // A new file gets the usual mode less the umask; a replaced one the old file's mode, set below.
  const int fd = CreateTemporary(temporary, exists ? 0600 : 0666);
  if (fd < 0) {
    if (exists && RefusesNewFiles(errno)) return WriteInPlace(target, bytes, created);
    return false;
  }
  *created = true;
  if (exists) {
    // The owner first: changing it may clear mode bits that the mode then sets again.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Only a privileged process may give a file away; the mode is kept all the same.
    }
    fchmod(fd, old.st_mode & 07777);
  }
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    errno = error;
  }
  return ok;
}

}  // namespace

bool MayWriteAt(const std::string& path) {
  if (WriteConfinement.empty()) return true;
  std::error_code ec;
  const std::string directory = DirectoryOf(FollowLinks(path));
  const fs::path where = fs::weakly_canonical(directory.empty() ? "." : directory, ec);
  const fs::path root = fs::weakly_canonical(WriteConfinement, ec);
  if (ec) return false;
  return std::mismatch(root.begin(), root.end(), where.begin(), where.end()).first == root.end();
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        bool* created_out) {
  if (created_out) *created_out = false;
  if (!MayWriteAt(path)) {
    errno = LastWriteError = EACCES;
    return false;
  }
  bool created = false;
  const bool written = Replace(FollowLinks(path), bytes, &created);
  LastWriteError = written ? 0 : errno != 0 ? errno : EIO;
  if (created_out) *created_out = created;
  return written;
}

std::string LastWriteCause() {
  return std::strerror(LastWriteError);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  // Non-blocking, so that a FIFO or device of that name is refused instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // One read of the size the file has, and more if it grew meanwhile.
  bytes->resize(static_cast<size_t>(info.st_size) + 1);
  size_t used = 0;
  for (;;) {
    if (used == bytes->size()) bytes->resize(bytes->size() * 2);
    const ssize_t got = read(fd, bytes->data() + used, bytes->size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      bytes->clear();
      return false;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  close(fd);
  bytes->resize(used);
  return true;
}

bool DeleteFile(const std::string& path) {
  if (!MayWriteAt(path)) return false;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || fs::is_directory(status) || !fs::exists(status)) return false;
  return fs::remove(path, ec) && !ec;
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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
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
