// File helpers shared by every reader and writer of the system's files: whole-file reads, the
// replacing write, directory listings, path helpers, the lookup that matches names without regard
// to case, and the search path of the read-only data. Nothing above the platform touches the file
// system except through these.
//
// Owns LastWriteError, the tests' InjectedFileFaults and WriteConfinement.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Writes the bytes to a temporary file beside `path` and renames it over `path` only when all
// was written, so a failed save never destroys the previous file. The temporary file has a name
// of its own (TemporaryFileName), so no file of the user's is touched and any name that fits
// the directory can be saved; what a killed save left there is removed first
// (RemoveStaleTemporaries). A symbolic link is followed as ExamineWritePlace says: its target is
// replaced and the link stays. A file that is replaced keeps its mode (and its owner where the
// system allows). Where the directory refuses new files (no permission, a read-only file system)
// but the file itself may be written, or where the rename over it is refused (a sticky shared
// directory and a file of another user), the file is overwritten in place instead; never after a
// failed write or on a full disk. Before an overwrite in place the old file is copied to the
// recovery directory (RecoveryDirectory), and the copy is removed once the new bytes are on the
// disk, so a write killed part way can be undone at the next start (PendingRecoveries); without
// such a copy nothing is overwritten. False on any failure (the temporary file is removed), and
// without writing anything when ExamineWritePlace refuses the place; *created (when given)
// tells whether a file could be opened for writing at all, so callers can tell an unwritable
// place (a directory of that name, a missing directory) from a failed write.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        bool* created = nullptr);
// The errno of the last failed WriteFileReplacing (0 after one that succeeded).
inline int LastWriteError = 0;
// The cause of the last failed WriteFileReplacing as messages show it, after the file's name
// ("No space left on device", "Not a file: a pipe").
std::string LastWriteCause();

// Where a write to `path` goes and whether it may go there, known before anything is written
// (so that a question is asked only about a file that can be replaced).
struct WritePlace {
  // The file that is written: `path` with its symbolic links followed.
  std::string target;
  // Something has the name already: a file, a directory, a device, or a link (even a dangling
  // one, whose target is then made).
  bool exists = false;
  // Why the write is refused, as messages show it; empty when it may go ahead.
  std::string refusal;
  int error = 0;  // the errno that goes with the refusal
};
// A link is followed only as the system's protected-links rule would follow it: in a directory
// that is sticky and writable by everyone, only a link that belongs to this user or to the
// directory's owner, so that a link another user planted there cannot send the write elsewhere.
// Refused: such a link, a target that is a directory, a device, a pipe or a socket, a file that
// is write-protected (one that this user may not write, or that has no write permission at all:
// a privileged user keeps away from it too), and a place outside WriteConfinement.
WritePlace ExamineWritePlace(const std::string& path);

// The temporary files of the replacing write are named ".quenzel-PID-RANDOM.tmp" (PID the
// writing process, RANDOM 8 hexadecimal digits): short enough beside any name, and recognisable.
bool IsTemporaryFileName(const std::string& name);
// Removes the temporary files that writes killed before their end left in `directory` ("" is
// the current one): regular files of this user with the temporaries' name whose process is gone.
// The number removed. Called by every replacing write in its directory, and at start-up.
int RemoveStaleTemporaries(const std::string& directory);

// [SECTION] Recovery copies

// Where a file about to be overwritten in place is copied first: $XDG_STATE_HOME/quenzel, or
// ~/.local/state/quenzel (the directories are made, private (0700), when a copy is first kept).
// Empty when neither variable gives an absolute directory.
std::string RecoveryDirectory();

// A copy kept for an overwrite in place that did not finish: the process was killed, or the
// write failed and the old bytes could not be put back.
struct RecoveryCopy {
  std::string entry;         // the copy's file in the recovery directory
  std::string target;        // the file that was being overwritten (absolute)
  std::vector<uint8_t> old;  // what the file held before
};
// The copies of writes whose process is gone, oldest name first; damaged copies and the
// temporary files of killed copy writes are removed on the way.
std::vector<RecoveryCopy> PendingRecoveries();
// Puts the old bytes back (as a replacing write) and removes the copy; false, the copy kept,
// when the write fails (LastWriteCause says why).
bool RestoreRecovery(const RecoveryCopy& copy);
// Removes the copy: the file is as it should be, or the user chose to keep it as it is.
void DiscardRecovery(const RecoveryCopy& copy);

// Failures the tests make happen: an errno value (0 for none) that the creation of the
// temporary file, or the writing of the bytes, reports instead of doing its work. A failing
// write first writes `write_at` bytes (0: none), as a disk that fills up part way does.
// `overwrite` is the errno of opening an existing file to overwrite it in place (a read-only
// file system refuses that as well as new files). The copy to the recovery directory is not
// affected.
struct FileFaults {
  int create = 0;
  int write = 0;
  size_t write_at = 0;
  int overwrite = 0;
};
inline FileFaults InjectedFileFaults;

// The one directory a run may change, for runs that must touch nothing else (the soak test);
// empty: anywhere. WriteFileReplacing, DeleteFile and OpenPort refuse a path outside it with
// EACCES.
inline std::string WriteConfinement;
// May `path` be written or deleted under WriteConfinement? Its directory, with links followed,
// must lie in the confining directory.
bool MayWriteAt(const std::string& path);

// The whole file into *bytes; false (bytes emptied) when it cannot be opened or read. Refuses
// anything that is not a regular file, and a file of more than `most` bytes (errno EFBIG, told
// before anything is read) or one that memory cannot hold (errno ENOMEM).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes,
                   size_t most = SIZE_MAX - 1);

// Deletes the file (a link itself, not its target, also one whose target is missing); false
// when there is none or it cannot be deleted. Never removes a directory.
bool DeleteFile(const std::string& path);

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

// [SECTION] Paths and lookups

// Is there an entry of any kind (file, directory, device) at `path`?
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Is `path` a symbolic link (whether or not its target exists)?
bool IsSymbolicLink(const std::string& path);
// Do the two paths name one existing file (through links, or names that differ in case on a
// file system that ignores case)?
bool SameFile(const std::string& a, const std::string& b);
// Is `directory` ("" is the current one) the root of the file system, once made absolute and
// normal? A browser offers no parent there.
bool IsRootDirectory(const std::string& directory);
// The working directory without a final "/"; empty when it cannot be determined.
std::string CurrentDirectory();

// `directory` and `name` with one "/" between them; an empty directory gives the name alone.
std::string JoinPath(const std::string& directory, const std::string& name);
// The directory part of a path with its final "/" ("a/b.fnt" gives "a/"), "" for a bare name.
std::string DirectoryOf(const std::string& path);
// The last component of a path ("a/b.fnt" gives "b.fnt"); "" when the path ends in "/".
std::string FileNameOf(const std::string& path);

// The regular file in `directory` ("" is the current one) whose name equals `name` without
// regard to case: an exact match wins, else the first such name in byte order, so the choice is
// stable. Empty when there is none. Names typed or given by switches may differ in case from the
// files, which come from a system whose file names had no case.
std::string FindFileIgnoringCase(const std::string& directory, const std::string& name);

// The directory of the running program's executable (links resolved), without a final "/";
// empty when it cannot be determined.
std::string ProgramDirectory();

// Where read-only data (stroke font, help text, start-up picture, sample drawings) is looked for,
// in order: relative to the program as installed (PROGRAM/../share/quenzel, so a moved tree
// works), beside the program as the build tree keeps it (PROGRAM/share/quenzel), then the
// directory it was installed to (PREFIX/share/quenzel). No directory is named twice.
std::vector<std::string> DataDirectories();
// The read-only data file `name`: looked up (without regard to case) in the start directory,
// then in DataDirectories(), so the program works from any directory. Empty when none holds it.
std::string DataFilePath(const std::string& name, const std::string& start_dir);

}  // namespace platform
