// The PLOT menu's commands: GO (plot or print through the chosen port), EJECT, the IMAGE dialog
// and the SETUP dialogs (DEVICE, OUTPUT, CODES, SERIAL), and the scope of the whole menu, which
// hides the reference marks and puts the view back when the menu is left. Every setting lives in
// the configuration block, so FILE CONFIG saves it; the output file's name is the session's.
//
// Calls the dialog engine, the prompt line, the HPGL and printer output and the output routine.
// Owns no state.
#pragma once

#include <string>
#include <string_view>

#include "database/config_block.h"
#include "database/scoped_value.h"
#include "graphics/view.h"

// A control string as the CODES dialog shows it: every character of code 32 or less as a
// backslash and its code in three digits (ESC is \027); the others as they are.
std::string EncodeControlString(std::string_view text);
// The reverse: a backslash and three digits become that character (nothing when the digits do
// not form a number below 256); everything else is copied.
std::string DecodeControlString(std::string_view text);

// The serial parameter byte with one group's bits replaced: speed row 1..8, parity 1 ODD,
// 2 NONE, 3 EVEN, stop bits 1 or 2, data bits 7 or 8.
uint8_t WithSerialSpeed(uint8_t byte, int row);
uint8_t WithSerialParity(uint8_t byte, int choice);
uint8_t WithSerialStopBits(uint8_t byte, int bits);
uint8_t WithSerialDataBits(uint8_t byte, int bits);

// For the duration of the PLOT menu: MARK off and the view kept; on leaving, the status lines
// and, through `redraw`, the drawing are shown again.
class PlotMenuScope {
 public:
  explicit PlotMenuScope(void (*redraw)());
  ~PlotMenuScope();
  PlotMenuScope(const PlotMenuScope&) = delete;
  PlotMenuScope& operator=(const PlotMenuScope&) = delete;

 private:
  void (*redraw_)();
  ScopedValue<uint8_t> mark_;
  ScopedValue<ViewState> view_;
};

// The drawing to the plotter or printer, after " PRINTER READY ? ".
void PlotGoCommand();
// A form feed to the output.
void PlotEjectCommand();
void PlotImageDialog();
void PlotDeviceDialog();
void PlotOutputDialog();
void PlotCodesDialog();
void PlotSerialDialog();
