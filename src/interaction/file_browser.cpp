// The file browser.
//
// Index: [SECTION] Pure rules, [SECTION] Scanning, [SECTION] Dialog.
#include "interaction/file_browser.h"

#include <algorithm>
#include <filesystem>

#include "database/number_format.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/screen_font.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "platform/files.h"
#include "platform/platform.h"

// Everything in the browser state goes back to its defaults except base, the directory that
// relative paths are read against, which survives the reset.
void ResetFileBrowser() {
  const std::string base = FileBrowser.base;
  FileBrowser = FileBrowserState{};
  FileBrowser.base = base;
}

// [SECTION] Pure rules

namespace {

// The directory mark sorts as the "\" it stands for.
int SortCode(const std::string& label, size_t i) {
  // Only a leading '/' is remapped, so "/DOCS" compares as "\DOCS". Since '\' (92) follows 'Z'
  // (90), "ZED" sorts before "/DOCS", while lowercase names sort after it.
  const unsigned char c = static_cast<unsigned char>(label[i]);
  return i == 0 && c == '/' ? '\\' : c;
}

}  // namespace

// Compares byte by byte through SortCode; when one label is a prefix of the other, the shorter
// sorts first, so "AB" comes before "ABC".
bool FileEntryLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = SortCode(a, i), cb = SortCode(b, i);
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// upper_bound places an entry after any equal labels, so duplicates keep their scan order and the
// list stays sorted. A full list (kMaxFileList) refuses the entry and returns false.
bool InsertFileEntry(std::vector<FileEntry>* list, FileEntry entry) {
  if (list->size() >= kMaxFileList) return false;
  const auto at = std::upper_bound(
      list->begin(), list->end(), entry.label,
      [](const std::string& label, const FileEntry& e) { return FileEntryLess(label, e.label); });
  list->insert(at, std::move(entry));
  return true;
}

// Directories are inserted before files, so when the cap is reached, directories take the places
// first. The total counts only the files that were actually inserted, each size narrowed to 32
// bits.
std::vector<FileEntry> BuildFileList(std::span<const platform::DirectoryEntry> listing,
                                     bool has_parent, const std::string& extension,
                                     uint32_t* total_size) {
  std::vector<FileEntry> list;
  *total_size = 0;
  // With no extension there is no listing at all, not even directories, and the total is 0.
  if (extension.empty()) return list;
  // The directory scan.
  if (has_parent) InsertFileEntry(&list, FileEntry{"/..", "..", true});
  for (const platform::DirectoryEntry& e : listing) {
    // The listing's own "." and ".." are skipped; the parent entry comes only from has_parent,
    // labelled "/.." with the name "..".
    if (e.is_directory && e.name != "." && e.name != "..") {
      InsertFileEntry(&list, FileEntry{"/" + e.name, e.name, true});
    }
  }
  // The file scan.
  for (const platform::DirectoryEntry& e : listing) {
    if (!platform::HasExtension(e.name, extension)) continue;
    // The label is the name with its last extension.size() characters removed.
    const std::string stem = e.name.substr(0, e.name.size() - extension.size());
    if (InsertFileEntry(&list, FileEntry{stem, e.name, false})) {
      *total_size += static_cast<uint32_t>(e.size);
    }
  }
  return list;
}

// Steps back by 8 of the nine entry rows, so one row stays visible across the page turn. From
// offset 5, the result is -3, which beeps and returns 0; from offset 8, it returns 0 without a
// beep.
int PageUp(int offset, bool* beep) {
  offset -= 8;
  *beep = offset < 0;
  return std::max(offset, 0);
}

// From offset 8 with count 20, the result is 16, which is above 12, so it beeps and lands on 13.
// With count 16, it reaches 8 without a beep. With count 3, it beeps and stays at 0.
int PageDown(int offset, int count, bool* beep) {
  offset += 8;
  *beep = offset > count - 8;
  if (*beep) offset = std::max(count - 7, 0);
  return offset;
}

// The empty path, the base directory itself, goes up to "../", and "/" stays. A path ending in
// ".." climbs one more level: "../" becomes "../../". Otherwise the last name is cut: "a/b/" gives
// "a/", "a/" gives "", and "/a/" gives "/".
std::string ParentPath(const std::string& path) {
  if (path.empty()) return "../";
  if (path == "/") return path;
  std::string trimmed = path;
  if (trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  const std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (last == "..") return path + "../";
  return slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
}

std::string NormaliseBrowserPath(const std::string& path) {
  // The path is cut to kMaxBrowserPath before the slash is added. An empty path stays empty and so
  // stands for the base directory.
  std::string p = path.substr(0, kMaxBrowserPath);
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

std::string LastPathComponent(const std::string& path) {
  if (path.size() < 2) return path;
  // The search starts before the last character, so a trailing slash stays in the result: "a/b/"
  // gives "b/". Paths shorter than two characters come back whole.
  const size_t slash = path.rfind('/', path.size() - 2);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ThousandsText(uint32_t bytes) {
  // Whole thousands, truncated and grouped in threes: 1234567 gives "1,234k", and 999 gives "0k".
  const std::string digits = std::to_string(bytes / 1000);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out + "k";
}

std::string BrowserTitle(const std::string& path, int offset, int count) {
  // offset + 1 is the one-based position of the first entry shown.
  return PadText(path, 30) + " #" + IntToText(offset + 1) + " of " + IntToText(count);
}

namespace {

// Only spaces count as blanks here.
std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string FinishedFileName(const std::string& extension, const std::string& name) {
  // Blanks inside a name belong to it: the host's names may hold them.
  const std::string plain = TrimBlanks(name);
  // An empty name stays empty, so that the caller sees that none was given.
  if (plain.empty()) return plain;
  const std::string named = DefaultExtension(extension, plain);
  // When the default extension leaves the name as it was, the name is returned unchanged.
  if (named == plain) return plain;
  // The stem, cut to 8 characters, may end in a blank.
  return TrimBlanks(named.substr(0, named.size() - extension.size())) + extension;
}

// [SECTION] Scanning

std::string BrowserDirectory() {
  const std::string& path = FileBrowser.CurrentPath;
  // A path starting with '/' is absolute; any other, the empty one included, is read against base.
  if (!path.empty() && path[0] == '/') return path;
  return FileBrowser.base + path;
}

std::string BrowsedFilePath(const std::string& name) {
  // The file name is matched ignoring case; when nothing matches, the composed path is still
  // returned, so new files can be named.
  const std::string path = !name.empty() && name[0] == '/' ? name : BrowserDirectory() + name;
  const std::string found =
      platform::FindFileIgnoringCase(platform::DirectoryOf(path), platform::FileNameOf(path));
  return found.empty() ? path : found;
}

void ScanFiles(const std::string& extension) {
  const std::string directory = BrowserDirectory();
  // An empty directory means the working directory. A path that is not a directory gives an empty
  // list and a zero total.
  if (!platform::IsDirectory(directory.empty() ? "." : directory)) {
    FileBrowser.FileList.clear();
    FileBrowser.total_size = 0;
    return;
  }
  // A root directory gets no ".." entry.
  const bool has_parent = !platform::IsRootDirectory(directory);
  const std::vector<platform::DirectoryEntry> listing = platform::ListDirectory(directory);
  FileBrowser.FileList = BuildFileList(listing, has_parent, extension, &FileBrowser.total_size);
}

// [SECTION] Dialog

namespace {

// These are the one-based selection numbers of RunFormDialog; row r is stored at rows[r - 1]. Row
// 16 exists only when an extra row is given.
constexpr int kRowUp = 1, kRowDown = 2, kRowFirstEntry = 3, kRowName = 12, kRowPath = 13,
              kRowAccept = 14, kRowCancel = 15, kRowCount = 15, kRowExtra = 16;
constexpr int kFieldColumn = 42;
constexpr int kNameFieldColumn = kFieldColumn + 5;  // after "NAME|"
constexpr int kPathFieldColumn = kFieldColumn + 6;  // after "PATH| "
constexpr int kSummaryColumn = 43;

constexpr uint8_t kEntryLines[kFileListRows] = {
    FormLine(7),     FormLine(8, 2),  FormLine(9, 4),  FormLine(10, 6), FormLine(12),
    FormLine(13, 2), FormLine(14, 4), FormLine(15, 6), FormLine(17),
};

// The directory the PATH row names: the one the path stands for, made normal, so that an empty
// path shows the start directory and "../" the parent's name.
std::string ShownPath() {
  const std::string directory = BrowserDirectory();
  if (directory.empty()) return directory;
  // lexically_normal folds "x/../" and the like. The slash is put back so that LastPathComponent
  // returns the final name rather than its parent.
  std::string normal = std::filesystem::path(directory).lexically_normal().string();
  if (normal.back() != '/') normal += '/';
  return normal;
}

void FillRows(FormRow* rows, int offset, const std::string& name, const std::string& accept) {
  rows[kRowUp - 1] = FormRow{std::string("UP") + static_cast<char>(GLYPH_UP_ARROW_LEFT) +
                                 static_cast<char>(GLYPH_UP_ARROW_RIGHT),
                             16, FormLine(7)};
  rows[kRowDown - 1] = FormRow{std::string("DN") + static_cast<char>(GLYPH_DOWN_ARROW_LEFT) +
                                   static_cast<char>(GLYPH_DOWN_ARROW_RIGHT),
                               16, FormLine(17)};
  const std::vector<FileEntry>& list = FileBrowser.FileList;
  for (int i = 0; i < kFileListRows; ++i) {
    const size_t k = static_cast<size_t>(offset + i);
    // Rows past the end of the list stay blank but padded, which overwrites whatever the previous
    // page showed there.
    const std::string entry = k < list.size() ? list[k].label : "";
    rows[kRowFirstEntry - 1 + i] =
        FormRow{" " + PadText(entry, kFileEntryWidth), 25, kEntryLines[i]};
  }
  rows[kRowName - 1] = FormRow{PadText("NAME|" + name, 20), kFieldColumn, FormLine(7)};
  rows[kRowPath - 1] =
      FormRow{PadText("PATH| " + LastPathComponent(ShownPath()), 20), kFieldColumn, FormLine(9)};
  rows[kRowAccept - 1] = FormRow{accept.empty() ? "ACCEPT" : accept, kFieldColumn, FormLine(17)};
  rows[kRowCancel - 1] = FormRow{"CANCEL", 54, FormLine(17)};
}

void ShowSummary() {
  // The caller's colour is saved and put back afterwards. The column follows the dialog's
  // horizontal shift.
  const uint16_t colour = Display.colour;
  SetColour(DialogColour());
  SetInverse();
  const int column = kSummaryColumn + FormDialog.shift;
  WriteTextAt(column, 13, " | FILE - BYTES | ");
  WriteTextAt(column, 14, PadText(" |   " + ThousandsText(FileBrowser.total_size), 16) + "| ");
  SetColour(colour);
}

// Every rescan starts the view at the first entry, since the old offset may lie beyond the new
// list.
void Rescan(const std::string& extension, int* offset) {
  if (extension.empty()) {
    FileBrowser.FileList.clear();
    FileBrowser.total_size = 0;
  } else {
    ScanFiles(extension);
  }
  *offset = 0;
}

}  // namespace

void BrowseFiles(const std::string& extension, std::string* name, const std::string& accept,
                 BrowserExtraRow* extra) {
  std::string chosen = *name;
  bool from_list = false;  // the name of a listed file, taken exactly as it is on disk
  int offset = 0;
  // The browser opens on CurrentPath as the previous call left it.
  Rescan(extension, &offset);
  FormRow rows[kRowExtra];
  // The rows array always has room for the extra row; row_count decides whether it is shown.
  const int row_count = extra ? kRowExtra : kRowCount;
  uint8_t first = 1;
  int16_t selected = -kRowUp;  // shown once without waiting
  const auto show = [&] {
    FillRows(rows, offset, chosen, accept);
    if (extra) rows[kRowExtra - 1] = FormRow{PadText(extra->label, 20), kFieldColumn, FormLine(11)};
    FormDialog.DialogTitle = BrowserTitle(FileBrowser.CurrentPath, offset,
                                          static_cast<int>(FileBrowser.FileList.size()));
    RunFormDialog(rows, row_count, &selected, &first);
  };
  show();
  // The byte summary is drawn over the dialog after the first pass, which returns without waiting.
  if (!extension.empty()) ShowSummary();
  selected = kRowUp;
  for (;;) {
    show();
    const int count = static_cast<int>(FileBrowser.FileList.size());
    bool beep = false;
    if (selected == kRowUp) {
      offset = PageUp(offset, &beep);
      if (beep) Beep();
    } else if (selected == kRowDown) {
      offset = PageDown(offset, count, &beep);
      if (beep) Beep();
    } else if (selected >= kRowFirstEntry && selected < kRowFirstEntry + kFileListRows) {
      // k is the list index under the chosen row; clicking a blank row past the end does nothing.
      const int k = offset + selected - kRowFirstEntry;
      if (k < count) {
        const FileEntry entry = FileBrowser.FileList[k];
        if (!entry.directory) {
          chosen = entry.name;
          // A listed file's name is kept exactly as it appears on disk, without FinishedFileName.
          from_list = true;
        } else {
          const std::string path = entry.name == ".." ? ParentPath(FileBrowser.CurrentPath)
                                                      : FileBrowser.CurrentPath + entry.name + "/";
          if (path.size() > kMaxBrowserPath) {
            ErrorBeep();  // a cut path would name another directory
          } else {
            FileBrowser.CurrentPath = path;
            Rescan(extension, &offset);
          }
        }
      }
    } else if (selected == kRowName) {
      PlaceFieldCursor(kNameFieldColumn, rows[kRowName - 1].line);
      EditLine(&chosen, kBrowserFieldWidth);
      // A typed name is no longer taken from the list, so on accept it goes through
      // FinishedFileName.
      from_list = false;
    } else if (extra && selected == kRowExtra) {
      if (extra->choose) extra->choose(&extra->label);
    } else if (selected == kRowPath) {
      std::string path = FileBrowser.CurrentPath;
      PlaceFieldCursor(kPathFieldColumn, rows[kRowPath - 1].line);
      EditLine(&path, kBrowserFieldWidth);
      // The edited path is cut and given a trailing slash before the new listing is read.
      FileBrowser.CurrentPath = NormaliseBrowserPath(path);
      Rescan(extension, &offset);
    } else {
      break;  // accept, CANCEL or Esc
    }
  }
  // The dialog's background is restored before the result is handed back. On cancel or Esc, *name
  // keeps its old value.
  RestoreDialogArea();
  if (selected == kRowAccept) {
    *name = from_list ? chosen : FinishedFileName(extension, chosen);
    // LastKey tells the caller how the browser ended: Enter for accept, Esc otherwise.
    LastKey = platform::KEY_ENTER;
  } else {
    LastKey = platform::KEY_ESC;
  }
}
