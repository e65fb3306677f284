#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The refusal of the last WriteFileReplacing when it was not a system call's errno.
std::string last_refusal;

// May a process of this user follow the link at `link` (lstat of it in *link_info)? Only
// in a directory that is sticky and writable by everyone does it matter who owns the link: it
// must be this user or the directory's owner, as the system's protected-links rule says.
bool MayFollowLink(const std::string& link, const struct stat& link_info) {
  const std::string directory = DirectoryOf(link);
  struct stat dir {};
  if (stat(directory.empty() ? "." : directory.c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || link_info.st_uid == geteuid() || link_info.st_uid == dir.st_uid;
}

struct FollowedPath {
  std::string path;  // as far as the links could be followed
  int error = 0;     // EACCES: a link that may not be followed; ELOOP: too many links
};

// The file a path stands for once its symbolic links are followed; a dangling link gives its
// missing target. At most 40 links, as the system itself follows.
FollowedPath FollowLinks(std::string path) {
  for (int i = 0; i < 40; ++i) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {path, 0};
    if (!MayFollowLink(path, st)) return {path, EACCES};
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return {path, 0};
    target.resize(static_cast<size_t>(n));
    path = target[0] == '/' ? target : DirectoryOf(path) + target;
  }
  return {path, ELOOP};
}

// `injectable`: the tests' write fault applies (not to the recovery copy).
bool WriteAll(int fd, std::span<const uint8_t> bytes, bool injectable = true) {
  const FileFaults faults = injectable ? InjectedFileFaults : FileFaults{};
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

constexpr char kTemporaryPrefix[] = ".quenzel-";
constexpr char kTemporarySuffix[] = ".tmp";

// A fresh temporary name: the process and 8 random hexadecimal digits.
std::string NewTemporaryName() {
  static std::mt19937 random{std::random_device{}()};
  char name[64];
  std::snprintf(name, sizeof name, "%s%ld-%08x%s", kTemporaryPrefix, static_cast<long>(getpid()),
                static_cast<unsigned>(random()), kTemporarySuffix);
  return name;
}

// A new file under a temporary name of its own in `directory`; a name that is taken (a file of
// the user's, another save's) is never touched: another name is tried. -1 with errno set on
// failure; *temporary is the file's path.
int CreateTemporary(const std::string& directory, mode_t mode, std::string* temporary,
                    bool injectable = true) {
  if (injectable && InjectedFileFaults.create != 0) {
    errno = InjectedFileFaults.create;
    return -1;
  }
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *temporary = directory + NewTemporaryName();
    fd = open(temporary->c_str(), kFlags, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// The directory takes no new file, which says nothing about writing the file that is there.
bool RefusesNewFiles(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// [SECTION] Recovery copies (the writing side)

constexpr char kCopyPrefix[] = "overwrite-";
constexpr char kCopySuffix[] = ".copy";
// The copy's first line; the target's path follows with its length, then the old bytes.
constexpr char kCopyMagic[] = "QUENZEL RECOVERY 1 ";

// The process number in a name made of `prefix`, digits, "-" and the rest; 0 when none.
long ProcessInName(const std::string& name, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (name.compare(0, n, prefix) != 0 || name.size() <= n || !isdigit(name[n])) return 0;
  return std::strtol(name.c_str() + n, nullptr, 10);
}

// Is the process that wrote a file still running? This process's own number counts as gone: its
// writes run only inside the calls that clean up, so a name with its number is an earlier
// process's.
bool ProcessRunning(long pid) {
  return pid != getpid() && pid > 0 && pid <= INT_MAX &&
         (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

bool IsCopyName(const std::string& name) {
  const std::string suffix = kCopySuffix;
  return ProcessInName(name, kCopyPrefix) > 0 && name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The recovery directory, made when missing (private) and refused when it is not a directory of
// this user's own (a link, another user's). Empty with errno set when there is none.
std::string PrivateRecoveryDirectory() {
  const std::string directory = RecoveryDirectory();
  if (directory.empty()) {
    errno = ENOENT;
    return "";
  }
  std::string made;
  for (const fs::path& part : fs::path(directory)) {
    made = made.empty() || made.back() == '/' ? made + part.string() : made + "/" + part.string();
    if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return "";
  }
  struct stat info {};
  if (lstat(directory.c_str(), &info) != 0) return "";
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    errno = S_ISDIR(info.st_mode) ? EPERM : ENOTDIR;
    return "";
  }
  if ((info.st_mode & 077) != 0) chmod(directory.c_str(), 0700);
  return directory;
}

void SyncDirectory(const std::string& directory) {
  const int fd =
      open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0) {
    // The entries are written all the same; the sync only hastens them.
  }
  close(fd);
}

// Keeps the file's old bytes in the recovery directory, written whole under a temporary name and
// renamed only then, so that a copy that exists is complete. *entry is the copy's path.
bool KeepRecoveryCopy(const std::string& target, std::span<const uint8_t> old, std::string* entry) {
  const std::string directory = PrivateRecoveryDirectory();
  const auto refuse = [&](int error) {
    last_refusal = std::string("no recovery copy (") +
                   (directory.empty() ? RecoveryDirectory() : directory) +
                   "): " + std::strerror(error);
    errno = error;
    return false;
  };
  if (directory.empty()) return refuse(errno);
  if (!MayWriteAt(JoinPath(directory, "copy"))) return refuse(EACCES);
  RemoveStaleTemporaries(directory);
  std::string temporary;
  const int fd = CreateTemporary(directory + "/", 0600, &temporary, false);
  if (fd < 0) return refuse(errno);
  std::error_code ec;
  const std::string absolute = fs::absolute(target, ec).lexically_normal().string();
  const std::string head = kCopyMagic + std::to_string(absolute.size()) + "\n" + absolute + "\n";
  bool ok =
      WriteAll(fd, std::span(reinterpret_cast<const uint8_t*>(head.data()), head.size()), false) &&
      WriteAll(fd, old, false) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // A name no other copy has: the process and random digits, as the temporaries have.
  do {
    std::string name = NewTemporaryName();
    name = kCopyPrefix + name.substr(std::strlen(kTemporaryPrefix));
    name = name.substr(0, name.size() - std::strlen(kTemporarySuffix)) + kCopySuffix;
    *entry = JoinPath(directory, name);
  } while (FileExists(*entry));
  if (ok && rename(temporary.c_str(), entry->c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    return refuse(error);
  }
  SyncDirectory(directory);
  return true;
}

void RemoveRecoveryCopy(const std::string& entry) {
  if (unlink(entry.c_str()) == 0) SyncDirectory(DirectoryOf(entry));
}

// The existing file overwritten from its start and cut to the new length. Only where no
// temporary file can be made or renamed over it. Its old bytes are kept in the recovery
// directory first, until the new ones are on the disk. A write that fails part way (a full
// disk) puts the old bytes back as far as the disk lets it; the copy stays when it could not.
bool WriteInPlace(const std::string& target, std::span<const uint8_t> bytes, bool* created) {
  std::vector<uint8_t> old;
  if (!ReadWholeFile(target, &old)) return false;
  const int fd = InjectedFileFaults.overwrite != 0
                     ? (errno = InjectedFileFaults.overwrite, -1)
                     : open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::string copy;
  if (!KeepRecoveryCopy(target, old, &copy)) {
    const int error = errno;
    close(fd);
    errno = error;
    return false;
  }
  *created = true;
  bool ok =
      WriteAll(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  bool whole = ok;  // the file holds the new bytes or, after a failure, the old ones again
  if (!ok) {
    const int error = errno;
    const FileFaults faults = InjectedFileFaults;
    InjectedFileFaults.write = 0;  // the fault hit the new bytes, not the old ones
    whole = lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old) &&
            ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fsync(fd) == 0;
    InjectedFileFaults = faults;
    errno = error;
  }
  const int error = errno;
  ok = close(fd) == 0 && ok;
  if (!ok && errno == 0) errno = error;
  const int kept = errno;
  if (whole) RemoveRecoveryCopy(copy);
  errno = kept;
  return ok;
}

bool Replace(const std::string& target, std::span<const uint8_t> bytes, bool* created) {
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  // Checked before (ExamineWritePlace), and again here: a directory, a device or a pipe is never
  // replaced by a file.
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const std::string directory = DirectoryOf(target);
  RemoveStaleTemporaries(directory);
  std::string temporary;
  // A new file gets the usual mode less the umask; a replaced one the old file's mode, set below.
  const int fd = CreateTemporary(directory, exists ? 0600 : 0666, &temporary);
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
    // A sticky shared directory keeps another user's file from being replaced, though this user
    // may write it: it is written in place.
    if (RefusesNewFiles(errno)) {
      unlink(temporary.c_str());
      return WriteInPlace(target, bytes, created);
    }
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    errno = error;
  }
  return ok;
}

// "a pipe", "a device", ... for the refusal of something that is not a file.
const char* KindOfEntry(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an entry of an unknown kind";
}

// Write-protected: this user may not write it, or nobody may (which a privileged user, whom the
// system lets write anything, honours as well). A read-only file system is left to the write,
// which tells that cause.
bool WriteProtected(const std::string& file, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return true;
  return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

}  // namespace

bool MayWriteAt(const std::string& path) {
  if (WriteConfinement.empty()) return true;
  std::error_code ec;
  const std::string directory = DirectoryOf(FollowLinks(path).path);
  const fs::path where = fs::weakly_canonical(directory.empty() ? "." : directory, ec);
  const fs::path root = fs::weakly_canonical(WriteConfinement, ec);
  if (ec) return false;
  return std::mismatch(root.begin(), root.end(), where.begin(), where.end()).first == root.end();
}

WritePlace ExamineWritePlace(const std::string& path) {
  WritePlace place;
  const FollowedPath followed = FollowLinks(path);
  place.target = followed.path;
  struct stat info {};
  place.exists = lstat(path.c_str(), &info) == 0;
  const auto refuse = [&](int error, std::string text) {
    place.error = error;
    place.refusal = std::move(text);
    return place;
  };
  if (!MayWriteAt(path)) return refuse(EACCES, std::strerror(EACCES));
  if (followed.error == EACCES) {
    return refuse(EACCES, std::string(std::strerror(EACCES)) + " (a link of another user)");
  }
  if (followed.error != 0) return refuse(followed.error, std::strerror(followed.error));
  if (stat(place.target.c_str(), &info) != 0) return place;  // a new file
  place.exists = true;
  if (S_ISDIR(info.st_mode)) return refuse(EISDIR, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) {
    return refuse(EINVAL, std::string("Not a file: ") + KindOfEntry(info.st_mode));
  }
  if (WriteProtected(place.target, info)) {
    return refuse(EACCES, std::string(std::strerror(EACCES)) + " (write-protected)");
  }
  return place;
}

bool IsTemporaryFileName(const std::string& name) {
  const std::string prefix = kTemporaryPrefix, suffix = kTemporarySuffix;
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string middle =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || middle.size() - dash - 1 != 8) return false;
  const auto all = [](std::string_view text, int (*is)(int)) {
    return std::all_of(text.begin(), text.end(),
                       [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
  };
  return all(std::string_view(middle).substr(0, dash), isdigit) &&
         all(std::string_view(middle).substr(dash + 1), isxdigit);
}

int RemoveStaleTemporaries(const std::string& directory) {
  int removed = 0;
  if (!MayWriteAt(JoinPath(directory, "file"))) return removed;
  std::error_code ec;
  for (fs::directory_iterator it(directory.empty() ? "." : directory, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryFileName(name)) continue;
    const std::string file = JoinPath(directory, name);
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
      continue;
    if (!ProcessRunning(ProcessInName(name, kTemporaryPrefix)) && unlink(file.c_str()) == 0)
      ++removed;
  }
  return removed;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        bool* created_out) {
  if (created_out) *created_out = false;
  last_refusal.clear();
  const WritePlace place = ExamineWritePlace(path);
  if (!place.refusal.empty()) {
    LastWriteError = place.error;
    last_refusal = place.refusal;
    return false;
  }
  bool created = false;
  const bool written = Replace(place.target, bytes, &created);
  LastWriteError = written ? 0 : errno != 0 ? errno : EIO;
  if (created_out) *created_out = created;
  return written;
}

std::string RecoveryDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return JoinPath(state, "quenzel");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(home, ".local/state/quenzel");
  return "";
}

namespace {

// The target and the old bytes of a copy's file; false when it is not one.
bool ParseRecoveryCopy(const std::vector<uint8_t>& bytes, RecoveryCopy* copy) {
  const std::string magic = kCopyMagic;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.substr(0, magic.size()) != magic) return false;
  const size_t line_end = text.find('\n', magic.size());
  if (line_end == std::string_view::npos) return false;
  const std::string count(text.substr(magic.size(), line_end - magic.size()));
  if (count.empty() || count.size() > 6 || !std::all_of(count.begin(), count.end(), ::isdigit))
    return false;
  const size_t length = std::stoul(count);
  const size_t path_at = line_end + 1;
  if (length == 0 || path_at + length + 1 > text.size() || text[path_at + length] != '\n')
    return false;
  copy->target = std::string(text.substr(path_at, length));
  if (copy->target[0] != '/') return false;
  copy->old.assign(bytes.begin() + static_cast<std::ptrdiff_t>(path_at + length + 1), bytes.end());
  return true;
}

}  // namespace

std::vector<RecoveryCopy> PendingRecoveries() {
  std::vector<RecoveryCopy> copies;
  const std::string directory = RecoveryDirectory();
  struct stat info {};
  if (directory.empty() || lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != geteuid()) {
    return copies;
  }
  RemoveStaleTemporaries(directory);
  for (const DirectoryEntry& found : ListDirectory(directory)) {
    if (!IsCopyName(found.name) || ProcessRunning(ProcessInName(found.name, kCopyPrefix))) continue;
    RecoveryCopy copy;
    copy.entry = JoinPath(directory, found.name);
    if (lstat(copy.entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid()) {
      continue;
    }
    std::vector<uint8_t> bytes;
    // A copy is renamed to its name only when whole: one that does not read as a copy is not
    // ours to restore.
    if (!ReadWholeFile(copy.entry, &bytes) || !ParseRecoveryCopy(bytes, &copy)) {
      RemoveRecoveryCopy(copy.entry);
      continue;
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

bool RestoreRecovery(const RecoveryCopy& copy) {
  if (!WriteFileReplacing(copy.target, copy.old)) return false;
  DiscardRecovery(copy);
  return true;
}

void DiscardRecovery(const RecoveryCopy& copy) {
  RemoveRecoveryCopy(copy.entry);
}

std::string LastWriteCause() {
  return last_refusal.empty() ? std::strerror(LastWriteError) : last_refusal;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, size_t most) {
  bytes->clear();
  // Non-blocking, so that a FIFO or device of that name is refused instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  const auto refuse = [fd, bytes](int error) {
    close(fd);
    bytes->clear();
    bytes->shrink_to_fit();
    errno = error;
    return false;
  };
  // Told before a byte is read: nothing is taken for a file larger than the caller can keep.
  if (static_cast<uintmax_t>(info.st_size) > most) return refuse(EFBIG);
  // One read of the size the file has, and more if it grew meanwhile (never beyond `most`).
  try {
    bytes->resize(static_cast<size_t>(info.st_size) + 1);
    size_t used = 0;
    for (;;) {
      if (used == bytes->size()) {
        if (used > most) return refuse(EFBIG);
        bytes->resize(std::min(bytes->size() * 2, most + 1));
      }
      const ssize_t got = read(fd, bytes->data() + used, bytes->size() - used);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return refuse(errno);
      if (got == 0) break;
      used += static_cast<size_t>(got);
    }
    if (used > most) return refuse(EFBIG);
    close(fd);
    bytes->resize(used);
    return true;
  } catch (const std::bad_alloc&) {
    return refuse(ENOMEM);
  }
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

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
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
