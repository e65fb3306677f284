/*
 * Runs the user's shell command from text mode and then rebuilds the drawing screen, and writes
 * the settings to the configuration file, reporting a failure on the prompt line. RunDosShell
 * saves the drawing area before leaving graphics mode and restores it only after the mode, frame,
 * main menu and status lines are redrawn.
 */
#include "shell/shell_commands.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "database/memory_budget.h"
#include "graphics/display.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/status_lines.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/config_file.h"
#include "shell/shell_state.h"
#include "shell/startup.h"

namespace {

void WriteTextScreen(int row, const std::string& text) {
  // Each text row holds kTextColumns cells; characters beyond that width are dropped, and each is
  // written with the same attribute byte.
  platform::TextCell* cells = platform::TextScreen() + row * platform::kTextColumns;
  for (size_t i = 0; i < text.size() && i < platform::kTextColumns; ++i) {
    cells[i] = platform::TextCell{static_cast<uint8_t>(text[i]), 0x07};
  }
}

}  // namespace

void RunDosShell(const std::string& command) {
  SaveDrawingArea();
  std::string upper = command;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The first blank-separated word; with no blank, find returns npos and substr takes the whole
  // string.
  const std::string program = upper.substr(0, upper.find(' '));

  platform::SetTextMode();
  if (program.find("COMMAND") != std::string::npos) {
    WriteTextScreen(0, "Type EXIT to Return ..." + std::to_string(FreeMemory()) + " Bytes Free");
    platform::SetTextCursor(0, 1, true);
  }
  platform::Present();
  // The command runs as typed: upper-casing is only for recognising the command processor, since
  // file names on this system are case-sensitive.
  if (platform::RunShell(command) < 0) ErrorBeep();

  InitMode();
  DrawFrame();
  DrawMainMenu();
  DrawStatusLines();
  RestoreDrawingArea();
}

void SaveConfiguration() {
  CaptureConfiguration();
  bool opened = false;
  // The opened flag lets the message tell a failed open from a failed close.
  if (WriteConfiguration(Shell.StartDirectory, &opened)) return;
  // The settings were not saved: said as a drawing's SAVE says it.
  ShowPrompt(std::string(kConfigFileName) + (opened ? ":Unable to Close! " : ":Unable to OPEN! ") +
             platform::LastWriteCause() + " ");
  Confirm("ACCEPT");
}
