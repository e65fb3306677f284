// The program shell's own state: what start-up, the main loop and the dispatcher share, and the
// hooks through which the main loop reaches features that live in other units.
//
// Owns Shell.
#pragma once

#include <cstdint>
#include <string>

struct ShellState {
  bool QuitRequested = false;      // a confirmed QUIT ends the main loop and the menu-bar mode
  bool GraphicsAvailable = false;  // a usable display was found
  bool InMainLoop = false;     // the main loop hands a non-command key to the cursor-key handling
  std::string CommandLine;     // all parameters, each after one blank, upper case
  std::string StartDirectory;  // with a trailing "/", or empty

  // Features the main loop reaches that arrive with their own units; nullptr does nothing.
  void (*cursor_key)(uint16_t* key) = nullptr;      // keys that are not menu letters
  void (*calculator)() = nullptr;                   // F3
  void (*refresh_readout)(int x, int y) = nullptr;  // coordinate readout while the pointer rests
};
inline ShellState Shell;

void ResetShell();
