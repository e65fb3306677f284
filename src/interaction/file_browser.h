// The file browser: the one dialog in which every file command picks its file. It lists the
// subdirectories and the files with one extension of the current path, sorted, nine at a time,
// with a NAME field, a PATH field, the accept row and CANCEL. The path lives for the whole run.
//
// Paths use "/". An empty CurrentPath, or a relative one, is taken from the base directory (the
// start directory); files are matched by extension, and chosen names looked up, without regard
// to case. The scan, sort and paging rules are pure functions below, so they can be tested
// without a screen.
//
// Calls the dialog engine, the input unit (beeps, LastKey), the display (summary text) and the
// platform's directory listing.
//
// Owns FileBrowser (the current path, the start directory and the last listing).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

constexpr int kMaxFileList = 200;
constexpr int kFileListRows = 9;
constexpr int kFileEntryWidth = 12;  // characters of an entry shown in its row
constexpr int kMaxBrowserPath = 120;
constexpr int kBrowserFieldWidth = 13;

struct FileEntry {
  std::string label;  // what the list shows: "/" + a directory's name, or a file's name without
                      // its extension
  std::string name;   // the entry's name on disk
  bool directory = false;
};

struct FileBrowserState {
  std::string CurrentPath;          // empty, or ending with "/"; relative ones start at `base`
  std::string base;                 // the start directory ("" or ending with "/")
  std::vector<FileEntry> FileList;  // sorted, at most 200
  uint32_t total_size = 0;          // sizes of the files the last scan inserted (32-bit sum)
};
inline FileBrowserState FileBrowser;
// Empties the list and the path; the base directory is kept.
void ResetFileBrowser();

// [SECTION] Pure rules

// The list order: by character codes of the labels, a label that is a prefix of another first;
// the "/" that marks a directory sorts where the system's "\" did, after the capital letters.
bool FileEntryLess(const std::string& a, const std::string& b);
// Inserts at the sorted place (after equal labels); nothing when the list holds 200 entries.
// False when the entry was not inserted.
bool InsertFileEntry(std::vector<FileEntry>* list, FileEntry entry);
// The list for one directory listing: the directories (the parent ".." when `has_parent`, never
// "."), then the files whose name ends in `extension` without regard to case (a directory with
// such a name too), added in the listing's order until the list is full. *total_size := the
// sizes of the files inserted. An empty extension gives an empty list.
std::vector<FileEntry> BuildFileList(std::span<const platform::DirectoryEntry> listing,
                                     bool has_parent, const std::string& extension,
                                     uint32_t* total_size);

// Paging: UP moves 8 back, not below 0; DN 8 on, not beyond count - 8 (then count - 7, not below
// 0). *beep tells whether the limit was hit.
int PageUp(int offset, bool* beep);
int PageDown(int offset, int count, bool* beep);

// The parent of a path: the path up to and including the "/" before its last component; for an
// empty path, or one that already ends in "..", one more "../".
std::string ParentPath(const std::string& path);
// A path as typed in the PATH field: cut to 120 characters; "/" appended when it is not empty
// and does not end with one.
std::string NormaliseBrowserPath(const std::string& path);
// The last component of a path with its "/": the PATH row shows it for the directory the
// browser stands for.
std::string LastPathComponent(const std::string& path);
// The summary's size text: bytes / 1000 with "," before every third digit from the right, "k".
std::string ThousandsText(uint32_t bytes);
// The dialog title: the path padded to 30, " #", offset + 1, " of " and the count.
std::string BrowserTitle(const std::string& path, int offset, int count);
// A typed name as handed back: without the blanks around it (blanks inside stay, as the host's
// names may hold them); without a "." (and with an extension given) the first 8 characters and
// the extension. A name of blanks alone is no name ("").
std::string FinishedFileName(const std::string& extension, const std::string& name);

// [SECTION] Scanning and the dialog

// The directory CurrentPath stands for ("" or ending with "/").
std::string BrowserDirectory();
// Where a chosen name lives: the name itself when it is an absolute path, else the browser's
// directory + the name; an existing file whose name differs only in case is preferred.
std::string BrowsedFilePath(const std::string& name);
// Rebuilds FileList and the total size from the browser's directory.
void ScanFiles(const std::string& extension);

// The dialog. `accept` labels the accept row ("" gives "ACCEPT"). On accept *name is the name of
// the file chosen from the list exactly as it is on disk, or the typed name (FinishedFileName);
// on CANCEL or Esc LastKey is 27 and *name is unchanged. The screen under the dialog is put back.
//
// `extra`, when given, is a row of the caller's own shown after all the others (such as the unit
// of an import): choosing it calls `choose`, which may change its label, and the dialog goes on.
struct BrowserExtraRow {
  std::string label;  // at most 20 characters; the first is its hot key
  std::function<void(std::string* label)> choose;
};
void BrowseFiles(const std::string& extension, std::string* name, const std::string& accept,
                 BrowserExtraRow* extra = nullptr);
