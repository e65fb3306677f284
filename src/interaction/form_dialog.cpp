// The dialog engine: panels of rows chosen with the keys or the mouse, the saved background, the
// line editor and the value editors built on it, and the small boxes (confirmation, note, prompt).
//
// Index: [SECTION] Rows and panel, [SECTION] RunFormDialog, [SECTION] Line editor, [SECTION]
// Value editors, [SECTION] Small boxes.
#include "interaction/form_dialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/number_format.h"
#include "database/scoped_value.h"
#include "database/stroke_font_file.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/screen_font.h"
#include "interaction/input.h"
#include "platform/platform.h"

namespace {

constexpr int kShadowSize = 4;       // pixels of halftone shadow right of and below a panel
constexpr int kBlinkPeriodMs = 600;  // the field cursor shows one third of the time
constexpr int kBlinkShownMs = 200;

int Cell() {
  return Display.geometry.cell_height;
}
int Columns() {
  return Display.geometry.text_columns;
}
// First pixel row of a text line, where the display driver writes it.
int LineTop(int line) {
  return (line - 1) * Cell() + 1;
}
int TextLine(uint8_t line_byte) {
  return line_byte & 31;
}
// The downward shift of a line byte in pixels.
int Drop(uint8_t line_byte) {
  return (line_byte >> 5) * Cell() / 8;
}
// Rows of the band above a row's text that makes it look like a button.
int BandRows() {
  return Cell() > 8 ? 2 : 1;
}

// Without any input source the platform answers Esc; waiting loops give up at once then.
bool NoInputSource() {
  return platform::InstalledBackend() == nullptr;
}

void SetScreenPixel(int x, int y, bool on) {
  if (x < 0 || y < 0) return;
  WriteScreenByte(y, x / 8, on ? 0xFF : 0, static_cast<uint8_t>(0x80 >> (x % 8)));
}

// Text at a column and line, dropping what falls outside the screen's columns (the driver would
// wrap it round to the other side).
void WriteClipped(int column, int line, const std::string& text, int raise) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c < 1 || c > Columns()) continue;
    WriteTextAt(c, line, std::string_view(&text[i], 1), raise);
  }
}

}  // namespace

void ResetFormDialog() {
  FormDialog = FormDialogState{};
  EvaluateFieldFormula = ParsePlainNumber;
  FieldCalculator = nullptr;
}

uint16_t DialogColour() {
  const uint16_t colour = static_cast<uint16_t>(Config.menu_colour) & COLOUR_MASK;
  return colour ? colour : kEgaDefaultColour;
}

// [SECTION] Rows and panel

namespace {

struct RowBox {
  int column;  // first text column, shift included
  int line;
  int top;  // first pixel row of the text, drop included
  int length;
};

RowBox BoxOf(const FormRow& row) {
  const int line = TextLine(row.line);
  return RowBox{row.column + FormDialog.shift, line, LineTop(line) + Drop(row.line),
                static_cast<int>(row.label.size())};
}

// Inverse video unhighlighted, normal video highlighted; the band above in the same video, with
// every "|" continued through it.
void DrawRow(const FormRow& row, bool highlighted) {
  const RowBox box = BoxOf(row);
  SetColour(DialogColour());
  if (!highlighted) SetInverse();
  WriteClipped(box.column, box.line, row.label, -Drop(row.line));
  const uint8_t bar = Glyph8x8('|')[3];
  for (int y = box.top - BandRows(); y < box.top; ++y) {
    for (int i = 0; i < box.length; ++i) {
      const int column = box.column + i;
      if (column < 1 || column > Columns()) continue;
      uint8_t bits = row.label[i] == '|' ? bar : 0;
      if (!highlighted) bits = static_cast<uint8_t>(~bits);
      WriteScreenByte(y, column - 1, bits);
    }
  }
}

void OutlineRow(const FormRow& row) {
  const RowBox box = BoxOf(row);
  const int x0 = (box.column - 1) * 8 - 1, x1 = (box.column - 1 + box.length) * 8;
  const int y0 = box.top - BandRows() - 1, y1 = box.top + Cell();
  SetColour(DialogColour());
  for (int x = x0; x <= x1; ++x) {
    SetScreenPixel(x, y0, true);
    SetScreenPixel(x, y1, true);
  }
  for (int y = y0; y <= y1; ++y) {
    SetScreenPixel(x0, y, true);
    SetScreenPixel(x1, y, true);
  }
}

bool PointerOverRow(const FormRow& row, int x, int y) {
  const RowBox box = BoxOf(row);
  // The label's cells and the band above them, plus one cell to the right.
  const int x0 = (box.column - 1) * 8, x1 = (box.column + box.length) * 8 - 1;
  const int y0 = box.top - BandRows(), y1 = box.top + Cell() - 1;
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The pointer near the end of the row's label (in its second-to-last cell).
void PointerToRow(const FormRow& row) {
  const RowBox box = BoxOf(row);
  const int x = (box.column - 1 + std::max(box.length - 2, 0)) * 8 + 4;
  const int y = box.top + Cell() / 2;
  SetPointer(x - Display.area.xmin, y - Display.area.ymin);
}

// Exactly the selection is highlighted; rows are redrawn only when their state changes.
void ShowSelection(std::vector<FormRow>& rows, int selected) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool want = static_cast<int>(i) + 1 == selected;
    if (want && rows[i].drawn) {
      DrawRow(rows[i], true);
      rows[i].drawn = 0;
    } else if (!want && !rows[i].drawn) {
      DrawRow(rows[i], false);
      rows[i].drawn = 1;
    }
  }
}

// A row under the pointer (at p) becomes the selection at once.
int SelectRowAt(std::vector<FormRow>& rows, int selected, PixelXY p) {
  const int x = Display.area.xmin + p.x, y = Display.area.ymin + p.y;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (PointerOverRow(rows[i], x, y)) {
      selected = static_cast<int>(i) + 1;
      break;
    }
  }
  ShowSelection(rows, selected);
  return selected;
}

int TrackPointer(std::vector<FormRow>& rows, int selected) {
  return SelectRowAt(rows, selected, ReadPointer());
}

// The panel around the rows (labels already padded), centred when framed; sets the shift.
FormPanel PanelExtent(const std::vector<FormRow>& rows, int title_length, bool framed) {
  FormPanel p;
  p.left = Columns();
  p.right = 0;
  p.top = 25;
  p.bottom = 0;
  for (const FormRow& row : rows) {
    const int line = TextLine(row.line);
    p.left = std::min(p.left, static_cast<int>(row.column));
    p.right = std::max(p.right, row.column + static_cast<int>(row.label.size()));
    p.top = std::min(p.top, line);
    if (line > p.bottom) {
      p.bottom = line;
      p.extra = row.line >> 4;
    }
  }
  if (p.right - p.left < title_length) {
    const int mid = (p.left + p.right) / 2;
    p.left = mid - title_length / 2;
    p.right = mid + title_length / 2;
  }
  if (framed) {
    FormDialog.shift = static_cast<int16_t>((Columns() - p.right - p.left) / 2);
    p.right += 2 + FormDialog.shift;
    p.left += -3 + FormDialog.shift;
  } else {
    FormDialog.shift = 0;
    p.left -= 1;
  }
  p.top -= 2;  // room for the title line
  p.bottom += 1;
  p.right = std::min(p.right, Columns());
  p.left = std::max(p.left, 1);
  p.bottom = std::min(p.bottom, 24);
  p.top = std::max(p.top, 1);
  return p;
}

// A dark panel with a one-pixel border and a halftone shadow right of and below it.
void DrawPanel(const FormPanel& p) {
  const int x0 = (p.left - 1) * 8, x1 = p.right * 8 - 1;
  const int y0 = p.top * Cell(), y1 = p.bottom * Cell() + p.extra - 2;
  SetColour(DialogColour());
  for (int y = y0; y <= y1; ++y) {
    for (int column = p.left - 1; column < p.right; ++column) {
      uint8_t bits = 0;
      if (y == y0 || y == y1) {
        bits = 0xFF;
      } else {
        if (column == p.left - 1) bits |= 0x80;
        if (column == p.right - 1) bits |= 0x01;
      }
      ReplaceScreenByte(y, column, bits);
    }
  }
  for (int y = y0 + kShadowSize; y <= y1 + kShadowSize; ++y) {
    for (int x = x0 + kShadowSize; x <= x1 + kShadowSize; ++x) {
      if (x <= x1 && y <= y1) continue;
      SetScreenPixel(x, y, (x + y) % 2 == 0);
    }
  }
}

void DrawTitle(const FormPanel& p) {
  const std::string& title = FormDialog.DialogTitle;
  const int width = p.right - p.left + 1;
  if (width <= 0) return;
  const int lead = (p.right - p.left - static_cast<int>(title.size())) / 2;
  SetColour(DialogColour());
  SetInverse();
  WriteClipped(p.left, p.top, PadText(RepeatChar(' ', lead) + title, width), 0);
}

// Right: the next row in table order on a line byte not smaller and a column larger, else the
// last row. Left: the nearest earlier row on a line byte not larger and a column smaller, else 1.
int RowToTheRight(const std::vector<FormRow>& rows, int selected) {
  const FormRow& from = rows[selected - 1];
  for (size_t i = selected; i < rows.size(); ++i) {
    if (rows[i].line >= from.line && rows[i].column > from.column) return static_cast<int>(i) + 1;
  }
  return static_cast<int>(rows.size());
}

int RowToTheLeft(const std::vector<FormRow>& rows, int selected) {
  const FormRow& from = rows[selected - 1];
  for (int i = selected - 2; i >= 0; --i) {
    if (rows[i].line <= from.line && rows[i].column < from.column) return i + 1;
  }
  return 1;
}

enum class WaitEnd { KEY, LEFT_BUTTON, OTHER_BUTTON };

// Until a key waits (or a macro plays) or a button is pressed, the highlight follows the pointer.
WaitEnd WaitForChoice(std::vector<FormRow>& rows, int* selected) {
  for (;;) {
    if (KeyOrMacroWaiting()) return WaitEnd::KEY;
    *selected = TrackPointer(rows, *selected);
    if (OtherButtons()) return WaitEnd::OTHER_BUTTON;
    if (LeftButton()) {
      // The row where the click went down, though the pointer was last read elsewhere.
      *selected = SelectRowAt(rows, *selected, Input.CursorPosition);
      return WaitEnd::LEFT_BUTTON;
    }
    if (NoInputSource()) return WaitEnd::KEY;
  }
}

}  // namespace

// [SECTION] RunFormDialog

void RunFormDialog(FormRow* table, int count, int16_t* selected, uint8_t* first) {
  const bool strict = FormDialog.strict_keys;
  FormDialog.strict_keys = false;
  count = std::min(count, kMaxFormRows);
  if (!table || count <= 0) {
    *selected = 0;
    *first = 0;
    FormDialog.DialogTitle.clear();
    FormDialog.label_length = kFormLabelLength;
    return;
  }
  // No coordinate readout and no arrow-key acceleration while a dialog is up.
  const PixelXY pointer = ReadPointer();
  ScopedValue<uint8_t> coord_off(Config.toggles[TOGGLE_COORD], 0);
  const bool acceleration = Input.acceleration_enabled;
  EnableAcceleration(false);
  ScopedValue colour(Display.colour);

  std::vector<FormRow> rows(table, table + count);
  FormDialog.hot_keys.clear();
  for (FormRow& row : rows) {
    row.drawn = 1;
    const size_t hot = strict ? row.label.find_first_not_of(' ') : 0;
    FormDialog.hot_keys += hot < row.label.size() ? row.label[hot] : '\0';
    row.label = (" " + row.label + " ").substr(0, static_cast<size_t>(FormDialog.label_length));
  }

  const bool framed = FormDialog.framed;
  const FormPanel panel =
      PanelExtent(rows, static_cast<int>(FormDialog.DialogTitle.size()), framed);
  FormDialog.panel = panel;

  ShowPointer(false);
  if (framed && *first) {
    // One slot: a copy still held (a loop that repainted the screen and starts again) is dropped.
    FormDialog.background =
        SaveScreenRect((panel.left - 1) * 8, (panel.top - 1) * Cell() - 2, (panel.right + 1) * 8,
                       (panel.bottom + 1) * Cell() + panel.extra + 1);
    FormDialog.saved = true;
  }
  if (*first) DrawPanel(panel);
  if (framed && !FormDialog.DialogTitle.empty()) DrawTitle(panel);

  ShowPointer(true);
  for (const FormRow& row : rows) {
    DrawRow(row, false);
    if (*first) OutlineRow(row);
  }

  int choice = *selected;
  if (choice < 0) {
    choice = -choice;  // display only
  } else {
    if (choice < 1 || choice > count) choice = count;
    for (;;) {
      PointerToRow(rows[choice - 1]);
      ShowSelection(rows, choice);
      const WaitEnd end = WaitForChoice(rows, &choice);
      WaitButtonsReleased();
      if (end == WaitEnd::OTHER_BUTTON) {
        LastKey = platform::KEY_ESC;
        choice = 0;
        break;
      }
      if (end == WaitEnd::LEFT_BUTTON) break;  // the row under the pointer, or the selection
      const uint16_t key = ReadKey();
      LastKey = key;
      if (key == 0) continue;  // F8 or F9 toggled ortho or snap: no key to act on
      if (key == platform::KEY_UP) {
        choice = (choice + count - 2) % count + 1;
      } else if (key == platform::KEY_DOWN || key == ' ') {
        choice = choice % count + 1;
      } else if (key == platform::KEY_RIGHT) {
        choice = RowToTheRight(rows, choice);
      } else if (key == platform::KEY_LEFT) {
        choice = RowToTheLeft(rows, choice);
      } else if (key == platform::KEY_ENTER) {
        break;
      } else if (key == platform::KEY_ESC) {
        choice = 0;
        break;
      } else if (key == platform::KEY_F1) {
        if (Input.help) Input.help();  // the help puts the dialog back as it was
      } else {
        // A hot key chooses the first row it starts; any other key ends with the selection.
        const char c = static_cast<char>(std::toupper(key & 0xFF));
        const size_t k = c ? FormDialog.hot_keys.find(c) : std::string::npos;
        if (k != std::string::npos) {
          choice = static_cast<int>(k) + 1;
          ShowSelection(rows, choice);
        } else if (strict) {
          continue;
        }
        break;
      }
    }
  }

  ShowPointer(false);
  *first = 0;
  FormDialog.DialogTitle.clear();
  FormDialog.label_length = kFormLabelLength;
  EnableAcceleration(acceleration);
  SetPointer(pointer.x, pointer.y);
  *selected = static_cast<int16_t>(std::min(choice, 32767));
}

std::string MarkedLabel(std::string label, bool on) {
  if (!label.empty()) label.back() = on ? '~' : ' ';
  return label;
}

void RestoreDialogArea() {
  if (!FormDialog.saved) return;
  RestoreScreenRect(FormDialog.background);
  FormDialog.background = ScreenPatch{};
  FormDialog.saved = false;
}

void PlaceFieldCursor(int column, uint8_t line) {
  SetTextPosition(column + FormDialog.shift, TextLine(line));
  FormDialog.field_column = column + FormDialog.shift;
  FormDialog.field_line = TextLine(line);
  FormDialog.field_drop = Drop(line);
}

// [SECTION] Line editor

namespace {

struct Field {
  int column;  // first character
  int line;
  int drop;  // pixels down
  int width;
};

// The screen font has no Latin-1 letters and signs (160..255): a field shows each as the nearest
// plain letter or sign (Ø as O, ü as u, ° as o), so that typed text stays readable.
char ScreenShown(char c) {
  static constexpr char kLatin1Near[] =
      " !cL$Y|S\"cA<--R-o+23'uP.,1o>///?"
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs"
      "aaaaaaaceeeeiiiidnooooo/ouuuuypy";
  static_assert(sizeof(kLatin1Near) == 96 + 1);
  const auto code = static_cast<unsigned char>(c);
  return code >= 160 ? kLatin1Near[code - 160] : c;
}

void ShowField(const Field& f, const std::string& text, int offset) {
  std::string visible =
      offset < static_cast<int>(text.size()) ? text.substr(offset, f.width) : std::string();
  for (char& c : visible) c = ScreenShown(c);
  WriteClipped(f.column, f.line, PadText(visible, f.width), -f.drop);
}

// Waits for a key with the cursor blinking at `column`; a button stands for a key (left Enter,
// right Esc). Returns the key once the buttons are released.
uint16_t WaitKeyBlinking(const Field& f, int column, char under) {
  const bool acceleration = Input.acceleration_enabled;
  EnableAcceleration(false);
  const uint64_t start = platform::TicksMs();
  bool shown = false;
  bool by_button = false;
  for (;;) {
    if (KeyOrMacroWaiting()) break;  // idles a few milliseconds when nothing is pending
    if (OtherButtons() || LeftButton()) {
      by_button = true;
      break;
    }
    if (NoInputSource()) break;
    const bool want = (platform::TicksMs() - start) % kBlinkPeriodMs < kBlinkShownMs;
    if (want != shown) {
      const char glyph = want ? static_cast<char>(GLYPH_FIELD_CURSOR) : under;
      WriteClipped(column, f.line, std::string(1, glyph), -f.drop);
      shown = want;
    }
  }
  if (shown) WriteClipped(column, f.line, std::string(1, under), -f.drop);
  const uint16_t key = by_button ? LastKey : ReadKey();
  WaitButtonsReleased();
  EnableAcceleration(acceleration);
  return key;
}

}  // namespace

namespace {

// The characters the line editor puts into the text: those of 32..128, and above them every one
// the stroke font draws (°, ±, Ø, accented letters); without a font, those of Latin-1.
bool TakesCharacter(uint16_t key) {
  if (key >= 32 && key <= 128) return true;
  if (key > 255) return false;
  return StrokeFontLoaded() ? FindGlyph(key) != nullptr : key >= 160;
}

}  // namespace

void EditLine(std::string* text, int width, int max_length) {
  std::string& s = *text;
  const std::string original = s;
  const bool at_field =
      Display.text_column == FormDialog.field_column && Display.text_line == FormDialog.field_line;
  const Field f{Display.text_column + 1, Display.text_line, at_field ? FormDialog.field_drop : 0,
                std::max(1, std::abs(width))};
  FormDialog.field_drop = 0;
  bool replace = width > 0;
  int point = static_cast<int>(s.size()) + 1;
  int offset = 0;
  const uint16_t saved_colour = Display.colour;
  SetInverse();
  // The point stays within the text (or just past it) and inside the visible window.
  const auto scroll = [&] {
    point = std::clamp(point, 1, static_cast<int>(s.size()) + 1);
    if (point - 1 < offset) offset = point - 1;
    if (point > offset + f.width) offset = point - f.width;
  };
  for (;;) {
    const int size = static_cast<int>(s.size());
    scroll();
    ShowField(f, s, offset);
    const char under = point <= size ? ScreenShown(s[point - 1]) : ' ';
    const uint16_t key = WaitKeyBlinking(f, f.column + point - 1 - offset, under);
    if (TakesCharacter(key)) {
      if (replace) {
        s.clear();
        point = 1;
      }
      if (static_cast<int>(s.size()) < max_length) {
        s.insert(static_cast<size_t>(point - 1), 1, static_cast<char>(key));
        ++point;
      }
    } else if (key == platform::KEY_LEFT) {
      --point;
    } else if (key == platform::KEY_RIGHT) {
      ++point;
    } else if (key == platform::KEY_HOME) {
      point = 1;
    } else if (key == platform::KEY_END) {
      point = size + 1;
    } else if (key == platform::KEY_DEL) {
      if (point <= size) s.erase(static_cast<size_t>(point - 1), 1);
    } else if (key == platform::KEY_BACKSPACE) {
      if (point > 1) {
        --point;
        s.erase(static_cast<size_t>(point - 1), 1);
      }
    } else if (key == platform::KEY_F1) {
      ErrorBeep();
    } else if (key == platform::KEY_F3) {
      if (FieldCalculator) FieldCalculator();
    } else if (key == platform::KEY_ENTER) {
      LastKey = platform::KEY_ENTER;
      break;
    } else if (key == platform::KEY_ESC) {
      if (!s.empty()) {
        s.clear();
        point = 1;
      } else {
        s = original;
        LastKey = platform::KEY_ESC;
        break;
      }
    }
    replace = false;
  }
  scroll();
  ShowField(f, s, offset);
  SetColour(saved_colour);
}

// [SECTION] Value editors

bool ParsePlainNumber(const std::string& text, double* value) {
  // Sign, digits with at most one point (at least one digit), an optional exponent: no "inf",
  // "nan" or hexadecimal forms.
  size_t i = 0;
  const size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t number = i;
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  bool ok = digits > 0;
  if (ok && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int exponent_digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent_digits;
    ok = exponent_digits > 0;
  }
  ok = ok && i == n;
  double v = 0.0;
  if (ok) {
    const auto result = std::from_chars(text.data() + number, text.data() + n, v);
    // Beyond the largest 6-byte real is no value a field can hold.
    static const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
    ok = result.ec == std::errc() && result.ptr == text.data() + n && std::isfinite(v) &&
         v <= kLargest;
  }
  if (!ok) {
    SetErrorFlag();
    return false;
  }
  *value = negative ? -v : v;
  return true;
}

namespace {

FieldEdit EditValue(Real48* value) {
  const std::string shown = RemoveBlanks(FormatFactor(*value));
  std::string text = shown;
  EditLine(&text, 9);
  text = RemoveBlanks(text);
  // Text left as shown keeps the value: evaluating the rounded text would change it.
  if (LastKey == platform::KEY_ESC || text.empty() || text == shown) return FIELD_KEPT;
  double result = 0.0;
  if (!EvaluateFieldFormula(text, &result)) return FIELD_REFUSED;
  *value = Real48(result);
  return FIELD_STORED;
}

}  // namespace

FieldEdit EditRealField(Real48* value) {
  return EditValue(value);
}

FieldEdit EditUnitField(Real48* value) {
  const double factor = UnitFactor(Config.unit_code);
  Real48 shown(*value * factor);
  const FieldEdit edit = EditValue(&shown);
  if (edit != FIELD_STORED) return edit;
  if (factor == 0.0) return FIELD_REFUSED;
  *value = Real48(shown / factor);
  return FIELD_STORED;
}

FieldEdit EditSmallInteger(int16_t* value) {
  std::string text = IntToText(*value);
  EditLine(&text, 4);
  text = RemoveBlanks(text);
  if (LastKey == platform::KEY_ESC || text.empty()) return FIELD_KEPT;
  size_t start = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (start == text.size() || start + 6 < text.size()) return FIELD_REFUSED;
  for (size_t i = start; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return FIELD_REFUSED;
  }
  const long n = std::strtol(text.c_str(), nullptr, 10);
  if (n < INT16_MIN || n > INT16_MAX) return FIELD_REFUSED;
  *value = static_cast<int16_t>(n);
  return FIELD_STORED;
}

// [SECTION] Small boxes

NestedDialogGuard::NestedDialogGuard()
    : saved_(FormDialog.saved),
      background_(std::move(FormDialog.background)),
      shift_(FormDialog.shift),
      panel_(FormDialog.panel),
      field_column_(FormDialog.field_column),
      field_line_(FormDialog.field_line),
      field_drop_(FormDialog.field_drop),
      text_column_(Display.text_column),
      text_line_(Display.text_line),
      colour_(Display.colour) {
  FormDialog.saved = false;
  FormDialog.background = ScreenPatch{};
}

NestedDialogGuard::~NestedDialogGuard() {
  RestoreDialogArea();
  FormDialog.saved = saved_;
  FormDialog.background = std::move(background_);
  FormDialog.shift = shift_;
  FormDialog.panel = panel_;
  FormDialog.field_column = field_column_;
  FormDialog.field_line = field_line_;
  FormDialog.field_drop = field_drop_;
  SetTextPosition(text_column_, text_line_);
  SetColour(colour_);
}

void PromptBox(const std::string& text, int column, int line) {
  FormDialog.DialogTitle = text;
  FormRow row;
  row.label = std::string(18, ' ');
  row.column = static_cast<uint8_t>(column);
  row.line = static_cast<uint8_t>(line);
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(&row, 1, &selected, &first);
  PlaceFieldCursor(column, static_cast<uint8_t>(line));
}

int Confirm(const std::string& accept) {
  FormRow rows[2];
  rows[0].label = accept.empty() ? "ACCEPT" : accept;
  rows[0].column = 30;
  rows[0].line = 11;
  rows[1].label = "CANCEL";
  rows[1].column = 45;
  rows[1].line = 11;
  int16_t selected = 2;
  uint8_t first = 1;
  NestedDialogGuard guard;
  RunFormDialog(rows, 2, &selected, &first);
  return selected;
}

void ShowMemoryOut() {
  ShowPromptLine("ERROR: Memory OUT", 1);
  Confirm("ACCEPT");
}

ObjectRecord* OrMemoryOut(ObjectRecord* made) {
  if (!made) ShowMemoryOut();
  return made;
}

void ShowNote(const std::string& text) {
  ErrorBeep();
  NestedDialogGuard guard;
  PromptBox(text, 20, 10);
  for (;;) {
    if (KeyOrMacroWaiting()) {
      LastKey = ReadKey();
      break;
    }
    if (OtherButtons() || LeftButton()) break;
    if (NoInputSource()) break;
  }
  WaitButtonsReleased();
}
