// SYMBOL/FONT MAKE, READ and WRITE.
#include "commands/symbol/font_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "graphics/display.h"
#include "interaction/file_browser.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

static_assert(kStrokeFontNameMax == kFontFileNameMax,
              "a font name the font keeps fits the configuration's field");

constexpr int kLetterFieldLength = 2;
constexpr int kMaxStrokes = 255;  // the glyph's count byte

uint8_t GlyphUnit(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<uint8_t>(std::clamp(std::round(v), 0.0, 255.0));
}

// The font file chosen in the browser, its name starting as the default font file's: false on
// Esc or an empty name. *directory ends with "/" (or is empty), *name is the file's own name.
bool ChooseFontFile(const std::string& accept, std::string* directory, std::string* name) {
  std::string chosen = kDefaultFontFile;
  BrowseFiles(kFontExtension, &chosen, accept);
  if (LastKey == platform::KEY_ESC || chosen.empty()) return false;
  const std::string path = BrowsedFilePath(chosen);
  *directory = platform::DirectoryOf(path);
  *name = platform::FileNameOf(path);
  return !name->empty();
}

// True for a name the font can keep whole; for a longer one the refusal is shown instead.
bool KeepableFontName(const std::string& name) {
  if (static_cast<int>(name.size()) <= kStrokeFontNameMax) return true;
  ShowNote(kFontNameTooLong);
  return false;
}

// Shows the reading message, then reads the font from the file found for the name: in
// `directory` alone, or as read-only data with `directory` the start directory.
bool ReadFontFile(const std::string& directory, const std::string& name, bool as_data) {
  if (!KeepableFontName(name)) return false;
  StrokeFont.file_name = name;
  const std::string& file_name = StrokeFont.file_name;
  ShowPromptLine("Reading Stroked Font . . . " + file_name, 1);
  StrokeFont.altered = false;
  const std::string path = as_data ? platform::DataFilePath(file_name, directory)
                                   : platform::FindFileIgnoringCase(directory, file_name);
  std::vector<uint8_t> bytes;
  if (path.empty() || !platform::ReadWholeFile(path, &bytes)) {
    ShowPromptLine("No Font Found!", 1);
    return false;
  }
  return DecodeFont(bytes);
}

}  // namespace

// [SECTION] MAKE

Glyph MakeLetterGlyph(const LetterLine* lines, int count, WorldPoint reference) {
  Glyph glyph;
  glyph.push_back(static_cast<uint8_t>(count));
  for (int k = 0; k < count; ++k) {
    const LetterLine& l = lines[k];
    glyph.push_back(GlyphUnit(l.x - reference.X));
    glyph.push_back(GlyphUnit(l.y - reference.Y));
    glyph.push_back(GlyphUnit(l.x + l.dx - reference.X));
    glyph.push_back(GlyphUnit(l.y + l.dy - reference.Y));
  }
  return glyph;
}

void DefineLetter() {
  int16_t count = 0;
  SelectObjects("SYMBOL/FONT", &count);
  if (count <= 0) return;
  // The selected objects are the last `count` of the store.
  std::vector<LetterLine> lines;
  for (int i = ObjectStore.count - count + 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* o = ObjectAt(i);
    if (o) lines.push_back({o->Xr.value, o->Yr.value, o->DX.value, o->DY.value});
  }

  ShowPrompt("REFERENCE POINT:Indicate lower left of LETTER, press ENTER");
  PointInput.ReferenceActive = false;
  WorldPoint reference;
  GetPoint(&reference.X, &reference.Y);
  HideCursor();
  UnmarkSelection(count);
  if (LastKey == platform::KEY_ESC) return;

  std::string letter;
  PromptBox(" Font Letter ", 30, 12);
  EditLine(&letter, kLetterFieldLength);
  RestoreDialogArea();
  if (LastKey == platform::KEY_ESC) return;
  const int code = letter.empty() ? 0 : static_cast<uint8_t>(letter[0]);
  const int n = static_cast<int>(lines.size());
  ShowPrompt(" CHAR[" + IntToText(code) + "] : \"" + letter.substr(0, 1) + "\"   has " +
             IntToText(n) + " lines ");
  if (Confirm("") != 1 || code <= kFontFirstCode) return;
  // A glyph counts its strokes in one byte.
  if (n < 1 || n > kMaxStrokes || !SetGlyph(code, MakeLetterGlyph(lines.data(), n, reference))) {
    ErrorBeep();
    return;
  }
  StrokeFont.altered = true;
}

// [SECTION] READ and WRITE

void ReadFontCommand() {
  std::string directory, name;
  if (!ChooseFontFile("READ", &directory, &name)) return;
  ReadFont(directory, name);
}

void WriteFontCommand() {
  std::string directory, name;
  if (!ChooseFontFile("WRITE", &directory, &name) || !StrokeFont.altered) return;
  if (!KeepableFontName(name)) return;
  StrokeFont.file_name = name;
  SaveFontIfAltered(directory);
}

// [SECTION] Font files

bool ReadFont(const std::string& directory, const std::string& name) {
  return ReadFontFile(directory, name, false);
}

bool ReadStartupFont(const std::string& start_dir, const std::string& name) {
  return ReadFontFile(start_dir, name, true);
}

bool WriteFontFile(const std::string& path) {
  if (platform::WriteFileReplacing(path, EncodeFont())) return true;
  SetErrorFlag();
  // The font stays altered, so the end of the program offers it again.
  ShowPrompt(platform::FileNameOf(path) + ":Unable to Close! " + platform::LastWriteCause() + " ");
  Confirm("ACCEPT");
  return false;
}

bool SaveFont(const std::string& directory, const std::string& name) {
  if (!KeepableFontName(name)) return false;
  StrokeFont.file_name = name;
  const std::string& file_name = StrokeFont.file_name;
  ShowPromptLine("Saving Stroked Font . . . " + file_name, 1);
  if (file_name.empty()) {
    SetErrorFlag();
    return false;
  }
  // Over the file the font came from even when the name was typed in another case.
  std::string path = platform::FindFileIgnoringCase(directory, file_name);
  if (path.empty()) path = platform::JoinPath(directory, file_name);
  return WriteFontFile(path);
}

bool AskFontFileName(std::string* name) {
  PromptBox(kFontSaveQuestion, 30, 12);
  EditLine(name, kFontSaveNameLength);
  RestoreDialogArea();
  return LastKey != platform::KEY_ESC;
}

bool SaveFontIfAltered(const std::string& directory, FontNameQuestion ask) {
  if (!StrokeFont.altered) return false;
  std::string name = StrokeFont.file_name;
  // A name too long to keep is refused and asked for again.
  do {
    if (ask && !ask(&name)) return false;
  } while (!KeepableFontName(name) && ask);
  return SaveFont(directory, name);
}
