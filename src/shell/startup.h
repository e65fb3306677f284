// Start-up in its fixed order, the main loop, and the end in text mode.
//
// Owns no state: what start-up keeps is Shell's.
#pragma once

#include <string>
#include <vector>

// The program: start-up, main loop until QUIT is confirmed, shutdown. Returns the exit code (0).
int Start(const std::vector<std::string>& parameters);

// The main loop: the crosshair follows the pointer, a hot key or a choice on the menu row runs one
// of the eleven main choices. Returns when QUIT is confirmed.
void RunMainLoop();
// The menu row driven by the pointer at the top edge.
void RunMenuBarMode();
// Runs main choice k (1..11) and redraws the main menu line; other values do nothing.
void DispatchMainChoice(int k);

// Copies the configuration block into the subsystems' state (after reading it) and back (before
// writing it).
void ApplyConfiguration();
void CaptureConfiguration();
