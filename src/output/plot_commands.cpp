// The PLOT menu's commands and dialogs.
#include "output/plot_commands.h"

#include <cctype>
#include <string>

#include "commands/settings/value_fields.h"
#include "database/number_format.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/status_lines.h"
#include "output/hpgl.h"
#include "output/plot_port.h"
#include "output/printer.h"

// [SECTION] Control strings and the serial byte

std::string EncodeControlString(std::string_view text) {
  // Each byte is read unsigned, so characters above 127 count as above 32 and are copied
  // unchanged. Codes 0 to 32 are written as a backslash and three digits padded with zeros: a tab
  // (9) becomes "\009" and a blank (32) becomes "\032".
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c <= 32) {
      const std::string digits = std::to_string(c);
      out += "\\" + std::string(3 - digits.size(), '0') + digits;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DecodeControlString(std::string_view text) {
  std::string out;
  size_t i = 0;
  // The scan goes left to right and each escape is consumed whole, so every character after a
  // backslash's three digits is read as ordinary text again.
  while (i < text.size()) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    // Fewer than three characters may remain at the end of the text; then `number` is false and
    // nothing is appended.
    const std::string_view digits = text.substr(i + 1, 3);
    bool number = digits.size() == 3;
    int value = 0;
    for (const char d : digits) {
      number = number && std::isdigit(static_cast<unsigned char>(d));
      value = value * 10 + (d - '0');
    }
    // With three digits the value is at most 999, so "\300" fails this test and yields no
    // character.
    if (number && value < 256) out += static_cast<char>(value);
    // A backslash is always consumed together with the up to three characters after it, whether
    // they formed a code or not. For example "\0a1" produces nothing for those four characters.
    i += 1 + digits.size();
  }
  return out;
}

uint8_t WithSerialSpeed(uint8_t byte, int row) {
  // Speed occupies bits 5 to 7 as row − 1, and the low five bits are kept. Row 8 (9600) on byte
  // 0x1F gives 0x1F | 0xE0 = 0xFF.
  return static_cast<uint8_t>((byte & 0x1F) | ((row - 1) & 7) << 5);
}
uint8_t WithSerialParity(uint8_t byte, int choice) {
  // Parity occupies bits 3 and 4. The table is indexed by choice − 1, so choice 3 (EVEN) sets both
  // bits, 0x18.
  constexpr uint8_t kParity[] = {0x08, 0x00, 0x18};  // ODD, NONE, EVEN
  return static_cast<uint8_t>((byte & ~0x18) | kParity[(choice - 1) % 3]);
}
uint8_t WithSerialStopBits(uint8_t byte, int bits) {
  // Bit 2 is set only for two stop bits; any other count clears it.
  return static_cast<uint8_t>((byte & ~0x04) | (bits == 2 ? 0x04 : 0));
}
uint8_t WithSerialDataBits(uint8_t byte, int bits) {
  // The two low bits hold 0x03 for eight data bits; any other value is written as 0x02, seven
  // bits.
  return static_cast<uint8_t>((byte & ~0x03) | (bits == 8 ? 0x03 : 0x02));
}

// [SECTION] The menu's scope

PlotMenuScope::PlotMenuScope(void (*redraw)())
    : redraw_(redraw), mark_(Config.toggles[TOGGLE_MARK], uint8_t{0}), view_(View) {}

// Runs when the PLOT menu is left by any path, because the guards are members of a scope object.
PlotMenuScope::~PlotMenuScope() {
  // The guards put MARK and the view back after this body; the redraw needs them back first.
  Config.toggles[TOGGLE_MARK] = mark_.saved();
  View = view_.saved();
  // The status lines are drawn before the redraw callback, which may be null.
  DrawStatusLines();
  if (redraw_) redraw_();
}

// [SECTION] GO and EJECT

namespace {

// Tells the user that the job's output failed, naming the port or file.
void ReportOutputFailure() {
  // The message comes from the first failure the output routine recorded, since Fail keeps only
  // that one.
  ShowNote(PlotOutput.error.empty() ? "OUTPUT ERROR" : PlotOutput.error);
}

}  // namespace

void PlotGoCommand() {
  ShowPrompt(" PRINTER READY ? ");
  // Any answer other than 1 leaves before anything is opened or sent.
  if (Confirm("PRINT ") != 1) return;
  // A page that cannot be printed is said before the output is opened (a FILE port keeps its
  // file).
  if (Config.plot_device != DEVICE_HP7470) {
    // The page check runs only for the printers; the HP7470 path has no page to check.
    if (const std::string problem = UnprintablePage(PrinterJobFor(Config)); !problem.empty()) {
      ShowNote(problem);
      return;
    }
  }
  // When opening fails, the output routine has already recorded why.
  if (!OpenOutput()) {
    ReportOutputFailure();
    return;
  }
  PrintResult result = PRINT_DONE;
  if (Config.plot_device == DEVICE_HP7470) {
    // The HPGL plot cannot run out of memory, so `result` stays PRINT_DONE on this branch.
    PlotHpgl();
  } else {
    result = PrintRaster(PrinterJobFor(Config));
  }
  // Closing always follows a successful open, even after a failed print, so a port is released and
  // a FILE port gets its bytes written.
  const bool written = CloseOutput();
  // A memory-out note takes precedence over an output failure; only one of the two notes is shown.
  if (result == PRINT_NO_MEMORY) {
    ShowMemoryOut();
  } else if (!written) {
    ReportOutputFailure();
  }
}

void PlotEjectCommand() {
  // Opening with append set makes a FILE port add the form feed after the file's existing contents
  // instead of replacing them.
  if (!OpenOutput(true)) {
    ReportOutputFailure();
    return;
  }
  SendString("\f");
  if (!CloseOutput()) ReportOutputFailure();
}

// [SECTION] Dialogs

namespace {

// Sets the last character of a row's label to the group mark.
void SetMark(FormRow* row, bool chosen) {
  row->label = MarkedLabel(row->label, chosen);
}

// The aspect the IMAGE dialog shows: the plotter's per density, else the printer table's.
Real48* CurrentAspect() {
  // A density outside 1 to 3 is treated as MED (2), both for the aspect shown and for the aspect
  // edited.
  const int q = Config.plot_density >= 1 && Config.plot_density <= 3 ? Config.plot_density : 2;
  // The plotter keeps one aspect per density. A printer uses the aspect of its job's table, which
  // is numbered from 1.
  if (Config.plot_device == DEVICE_HP7470) return &Config.plotter_aspect[q - 1];
  return &Config.printer_aspect[PrinterJobFor(Config).table - 1];
}

// Edits WIDTH or an aspect (above 0); a printer's value whose page, as GO would print it now,
// cannot be printed is refused with the reason and the old value stays.
void EditPrintableValue(Real48* setting) {
  const Real48 old = *setting;
  EditNumber(setting, Positive);
  // Leaving the value unchanged skips the check, so a page that was already unprintable does not
  // raise a note on every edit.
  if (Config.plot_device == DEVICE_HP7470 || *setting == old) return;
  if (const std::string problem = UnprintablePage(PrinterJobFor(Config)); !problem.empty()) {
    *setting = old;
    ShowNote(problem);
  }
}

}  // namespace

void PlotImageDialog() {
  constexpr int kWidthRow = 4, kAspectRow = 5, kPortraitRow = 6, kFitRow = 8, kOkRow = 9;
  constexpr int kLeft = 22, kRight = 42, kValueOffset = 9, kValueWidth = 18;
  FormRow rows[kOkRow] = {
      {"1.HI      ", kLeft, FormLine(8)},
      {"2.MED     ", kLeft, FormLine(9)},
      {"3.LO      ", kLeft, FormLine(10)},
      {"", kLeft, FormLine(12)},
      {"", kLeft, FormLine(13)},
      {"PORTRAIT   ", kRight, FormLine(8)},
      {"LANDSCAPE  ", kRight, FormLine(9)},
      {"FIT        ", kRight, FormLine(10)},
      {"OK ", kRight, FormLine(13)},
  };
  // The cursor starts on OK, and `first` is passed so that the dialog engine can tell its first
  // run.
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    ShowPrompt("PLOT/IMAGE: Select to change ");
    FormDialog.DialogTitle = " DENSITY        ORIENTATION ";
    // The marks and the WIDTH and V-ASPECT labels are rebuilt on every pass, so a choice or edit
    // shows at once.
    for (int q = 1; q <= 3; ++q) SetMark(&rows[q - 1], Config.plot_density == q);
    rows[kWidthRow - 1].label = PadText("WIDTH.IN|" + FormatFactor(Config.plot_width), kValueWidth);
    rows[kAspectRow - 1].label = PadText("V-ASPECT|" + FormatFactor(*CurrentAspect()), kValueWidth);
    SetMark(&rows[kPortraitRow - 1], !Config.plot_landscape);
    // LANDSCAPE is the row after PORTRAIT: index kPortraitRow is row 7.
    SetMark(&rows[kPortraitRow], Config.plot_landscape);
    SetMark(&rows[kFitRow - 1], Config.plot_fit);
    RunFormDialog(rows, kOkRow, &selected, &first);
    if (selected >= 1 && selected <= 3) {
      // Row numbers 1 to 3 are themselves the density codes.
      Config.plot_density = selected;
    } else if (selected == kWidthRow) {
      PlaceValueField(rows[kWidthRow - 1], kValueOffset);
      EditPrintableValue(&Config.plot_width);
    } else if (selected == kAspectRow) {
      PlaceValueField(rows[kAspectRow - 1], kValueOffset);
      // The aspect is looked up again after the field is placed, so it follows the current device
      // and density.
      EditPrintableValue(CurrentAspect());
    } else if (selected == kPortraitRow || selected == kPortraitRow + 1) {
      Config.plot_landscape = selected == kPortraitRow + 1;
    } else if (selected == kFitRow) {
      Config.plot_fit = !Config.plot_fit;
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
}

void PlotDeviceDialog() {
  constexpr int kOkRow = 5, kColumn = 32;
  FormRow rows[kOkRow] = {
      {"HP7470    ", kColumn, FormLine(8)},  {"EPSONFX   ", kColumn, FormLine(9)},
      {"LASERJET  ", kColumn, FormLine(10)}, {"P-LQ2500  ", kColumn, FormLine(11)},
      {"OK ", kColumn, FormLine(13)},
  };
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    ShowPrompt("PLOT/SETUP/DEVICE: Select to change ");
    FormDialog.DialogTitle = "   DEVICE   ";
    for (int d = 1; d <= 4; ++d) SetMark(&rows[d - 1], Config.plot_device == d);
    RunFormDialog(rows, kOkRow, &selected, &first);
    // The rows are ordered so that row number equals the device code: 1 HP7470 up to 4 P-LQ2500.
    if (selected >= 1 && selected <= 4) Config.plot_device = selected;
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
}

void PlotOutputDialog() {
  constexpr int kFileRow = 5, kOkRow = 6, kColumn = 30, kNameOffset = 9;
  FormRow rows[kOkRow] = {
      {"1.LPT1          ", kColumn, FormLine(8)},
      {"2.LPT2          ", kColumn, FormLine(9)},
      {"3.COM1          ", kColumn, FormLine(10)},
      {"4.COM2          ", kColumn, FormLine(11)},
      {"", kColumn, FormLine(12)},
      {"OK ", kColumn, FormLine(14)},
  };
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    ShowPrompt("PLOT/SETUP/OUTPUT: Select to change ");
    FormDialog.DialogTitle = "   OUTPUT    ";
    // The FILE row shows the current name, padded to 16 characters, after its number.
    rows[kFileRow - 1].label = PadText("5.FILE " + PlotOutput.file_name, 16) + " ";
    for (int p = 1; p <= 5; ++p) SetMark(&rows[p - 1], Config.output_port == p);
    RunFormDialog(rows, kOkRow, &selected, &first);
    // Choosing the FILE row also makes FILE the port, before its name is edited.
    if (selected >= 1 && selected <= 5) Config.output_port = selected;
    if (selected == kFileRow) {
      PlaceFieldCursor(kColumn + kNameOffset - 2, rows[kFileRow - 1].line);
      std::string name = PlotOutput.file_name;
      EditLine(&name, kPlotFileNameMax);
      // The edited name is cut to kPlotFileNameMax in case EditLine returned more.
      name = name.substr(0, kPlotFileNameMax);
      // A plain name in the start directory: no path, no blanks.
      const bool plain = !name.empty() && name.find_first_of("/\\ ") == std::string::npos &&
                         name != "." && name != "..";
      // Esc or an unchanged name does nothing. A changed name that is not plain beeps and leaves
      // the old name in place.
      if (LastKey != platform::KEY_ESC && name != PlotOutput.file_name) {
        if (plain) {
          PlotOutput.file_name = name;
        } else {
          ErrorBeep();
        }
      }
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
}

void PlotCodesDialog() {
  constexpr int kFirstString = 4, kEditRow = 10, kOkRow = 11;
  constexpr int kLeft = 22, kRight = 40;
  FormRow rows[kOkRow] = {
      {"1. 9  PIN  ", kLeft, FormLine(8)},  {"2. RASTER  ", kLeft, FormLine(9)},
      {"3. 24 PIN  ", kLeft, FormLine(10)}, {"HIGH  ", kRight, FormLine(7)},
      {"MED   ", kRight, FormLine(8)},      {"LOW   ", kRight, FormLine(9)},
      {"BGFD  ", kRight, FormLine(10)},     {"SMFD  ", kRight, FormLine(11)},
      {"RES   ", kRight, FormLine(12)},     {"EDIT ", kLeft, FormLine(12)},
      {"OK ", kLeft, FormLine(14)},
  };
  constexpr const char* kStringNames[] = {"HIGH", "MED", "LOW", "BGFD", "SMFD", "RES"};
  // The dialog opens on the printer matching the device. HP7470 and EPSONFX both map to the 9-pin
  // codes.
  int printer = Config.plot_device == DEVICE_LASERJET  ? PRINTER_RASTER
                : Config.plot_device == DEVICE_PLQ2500 ? PRINTER_24PIN
                                                       : PRINTER_9PIN;
  int string = PRINTER_HIGH;
  int16_t selected = kOkRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " Select EDIT to modify codes ";
    // Printers are counted from 0 here, so printer p has row p + 1.
    for (int p = 0; p < 3; ++p) SetMark(&rows[p], printer == p);
    for (int s = PRINTER_HIGH; s <= PRINTER_RES; ++s)
      SetMark(&rows[kFirstString + s - PRINTER_HIGH - 1], string == s);
    // This is a reference into the configuration, so an edit changes the stored codes directly.
    std::string& code = Config.printer_codes[printer][string];
    // The message line: which string it is and its codes.
    ShowPrompt(Config.printer_codes[printer][PRINTER_NAME] + " " + kStringNames[string - 1] + ": " +
               EncodeControlString(code));
    RunFormDialog(rows, kOkRow, &selected, &first);
    // Each branch changes only the selection, and the next pass redraws the marks and the message
    // line.
    if (selected >= 1 && selected <= 3) {
      printer = selected - 1;
    } else if (selected >= kFirstString && selected < kEditRow) {
      string = selected - kFirstString + PRINTER_HIGH;
    } else if (selected == kEditRow) {
      // The encoded string is edited on the prompt line, outside the dialog.
      ShowPrompt("PLOT/SETUP/CODES: EDIT ? ");
      std::string text = EncodeControlString(code);
      EditLine(&text, kPrinterCodeMax);
      // The decoded text is cut to kPrinterCodeMax; with Esc the stored code stays as it was.
      if (LastKey != platform::KEY_ESC) code = DecodeControlString(text).substr(0, kPrinterCodeMax);
    }
  } while (selected != 0 && selected != kOkRow);
  RestoreDialogArea();
}

void PlotSerialDialog() {
  constexpr int kParityRow = 9, kStopRow = 12, kDataRow = 14, kAcceptRow = 16;
  constexpr int kSpeed = 20, kParity = 32, kBits = 44;
  FormRow rows[kAcceptRow] = {
      {"110  ", kSpeed, FormLine(7)},  {"150  ", kSpeed, FormLine(8)},
      {"300  ", kSpeed, FormLine(9)},  {"600  ", kSpeed, FormLine(10)},
      {"1200 ", kSpeed, FormLine(11)}, {"2400 ", kSpeed, FormLine(12)},
      {"4800 ", kSpeed, FormLine(13)}, {"9600 ", kSpeed, FormLine(14)},
      {"ODD  ", kParity, FormLine(7)}, {"NONE ", kParity, FormLine(8)},
      {"EVEN ", kParity, FormLine(9)}, {"1 BIT ", kBits, FormLine(7)},
      {"2 BIT ", kBits, FormLine(8)},  {"7 BIT ", kBits, FormLine(10)},
      {"8 BIT ", kBits, FormLine(11)}, {"ACCEPT", kBits, FormLine(14)},
  };
  // Changes are made to a working copy, which is written to the configuration only after the loop
  // ends.
  uint8_t byte = Config.serial_params;
  int16_t selected = kAcceptRow;
  uint8_t first = 1;
  do {
    FormDialog.DialogTitle = " SPEED     PARITY   STOP/DATA ";
    // Speed row k is marked when the top three bits equal k − 1.
    for (int k = 1; k <= 8; ++k) SetMark(&rows[k - 1], (byte >> 5) == k - 1);
    for (int p = 1; p <= 3; ++p)
      SetMark(&rows[kParityRow + p - 2], WithSerialParity(byte, p) == byte);
    SetMark(&rows[kStopRow - 1], !(byte & 0x04));
    SetMark(&rows[kStopRow], byte & 0x04);
    SetMark(&rows[kDataRow - 1], (byte & 0x03) == 0x02);
    SetMark(&rows[kDataRow], (byte & 0x03) == 0x03);
    rows[kAcceptRow - 1].label = "ACCEPT";
    RunFormDialog(rows, kAcceptRow, &selected, &first);
    if (selected >= 1 && selected <= 8) {
      byte = WithSerialSpeed(byte, selected);
    } else if (selected >= kParityRow && selected < kStopRow) {
      byte = WithSerialParity(byte, selected - kParityRow + 1);
    } else if (selected == kStopRow || selected == kStopRow + 1) {
      byte = WithSerialStopBits(byte, selected - kStopRow + 1);
    } else if (selected == kDataRow || selected == kDataRow + 1) {
      // Rows 14 and 15 map to 7 and 8 data bits.
      byte = WithSerialDataBits(byte, selected - kDataRow + 7);
    }
  } while (selected != 0 && selected != kAcceptRow);
  // The working byte is stored however the loop ended, whether by ACCEPT or by 0.
  Config.serial_params = byte;
  RestoreDialogArea();
}
