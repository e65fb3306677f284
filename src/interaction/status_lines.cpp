// The function-key bar, the status lines and the frame.
#include "interaction/status_lines.h"

#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "database/real48.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/key_macros.h"

namespace {

int Columns() {
  return Display.geometry.text_columns;
}
int Rows() {
  return Display.geometry.text_lines;
}

// Writes a line of text and leaves the colour and the text cursor as they were, because the bar
// is also redrawn from inside the key reader while another routine writes text.
void WriteLine(int line, const std::string& text, bool inverse) {
  const uint16_t saved_colour = Display.colour;
  const int16_t saved_column = Display.text_column, saved_line = Display.text_line;
  SetColour(DialogColour());
  if (inverse) SetInverse();
  WriteTextAt(1, line, text.substr(0, static_cast<size_t>(Columns())));
  SetColour(saved_colour);
  SetTextPosition(saved_column, saved_line);
}

}  // namespace

void ResetStatusLines() {
  StatusLines = StatusLinesState{};
}

void RecordFreeReference() {
  StatusLines.free_reference = FreeMemory();
}

// [SECTION] Function-key bar

std::string FunctionKeyBarText() {
  const std::string label = Macro.text.empty() ? "MACRO " : Macro.label;
  const char* ortho = Config.ortho_on ? "~" : " ";
  const char* snap = Config.snap_on ? "~" : " ";
  return " " + PadText("F1 HELP", 11) + PadText("F2 " + label, 12) + PadText("F3 CALC", 11) +
         (Config.pick_window ? "F4 WIND  " : "F4 PICK  ") + RepeatChar(' ', Columns() - 80) +
         PadText(std::string("F8 ORTH.") + ortho, -11) +
         PadText(std::string("F9 SNAP.") + snap, -11) + PadText("F10 ATTACH ", -13) +
         (ErrorFlag ? "E" : " ");
}

void ShowPrompt(const std::string& text) {
  ShowPromptLine(text, 1);
}

void DrawFunctionKeyBar() {
  WriteLine(Rows() - 2, FunctionKeyBarText(), true);
}

// [SECTION] Status lines

StatusLineTexts BuildStatusLines() {
  const int columns = Columns();
  // A zero drawing scale (a damaged configuration) would divide by zero: the view's own scale then.
  const double bscale = Config.bscale;
  const double scale = bscale != 0.0 ? View.ScaleX / bscale : static_cast<double>(View.ScaleX);
  StatusLineTexts t;
  t.line1 = PadText(" SCALE: " + FixedText(scale, 8, 3), 21) + RepeatChar(' ', columns - 37) +
            PadText(" TOTAL :" + PadText(IntToText(ObjectStore.count), -5), 14);

  const int64_t free_bytes = FreeMemory();
  const int64_t reference =
      StatusLines.free_reference > 0 ? StatusLines.free_reference : free_bytes;
  const double percent =
      reference > 0 ? static_cast<double>(free_bytes) / static_cast<double>(reference) * 100.0 : 0;
  const std::string name = "[ " + PadText(StatusLines.file_name, 12) + " ]";
  const int room = columns - static_cast<int>(name.size()) - 46;
  const int b = room / 2;
  const int c = room - b;
  t.line2 =
      PadText(" FREE : " + FixedText(percent, 3, 0) + "% (" + IntToText(free_bytes / 1000) + "k)",
              21) +
      RepeatChar(' ', b - 1) + name + RepeatChar(' ', c) +
      PadText("  STEP:" + IntToText(Input.KeyStep.x), 10) +
      PadText(" UPDATE: " + FixedText(StatusLines.update_seconds, 0, 2), 15);
  return t;
}

void DrawStatusLines() {
  const StatusLineTexts t = BuildStatusLines();
  WriteLine(Rows() - 1, t.line1, false);
  WriteLine(Rows(), t.line2, false);
  DrawFunctionKeyBar();
}

// [SECTION] Frame

void DrawFrame() {
  const int cell = Display.geometry.cell_height;
  const int last = Display.geometry.bytes_per_row - 1;
  const uint16_t saved_colour = Display.colour;
  SetColour(DialogColour());
  for (int row = 0; row < cell; ++row) {
    for (int column = 0; column <= last; ++column) ReplaceScreenByte(row, column, 0);
  }
  const int top = cell, bottom = (Rows() - 3) * cell;
  uint8_t pattern = 0xAA;
  for (int row = top; row <= bottom; ++row) {
    if (row < top + 2 || row > bottom - 2) {
      for (int column = 0; column <= last; ++column) WriteScreenByte(row, column, 0xFF);
    } else {
      // The two pixels next to the drawing area stay set, so the frame has a clean inner edge.
      WriteScreenByte(row, 0, static_cast<uint8_t>(pattern | 0x03));
      WriteScreenByte(row, last, static_cast<uint8_t>(pattern | 0xC0));
    }
    pattern = static_cast<uint8_t>((pattern << 1) | (pattern >> 7));
  }
  SetColour(saved_colour);
}
