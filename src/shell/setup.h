// Setting the program up: one reset of all state, one place that connects the upward hooks, and
// the headless start that quenzel-cli, the benchmarks and the test fixtures share with Start.
//
// A new state struct gets its reset in ResetAllState and its upward hooks in ConnectSubsystems,
// nowhere else.
//
// Owns no state of its own.
#pragma once

#include <cstdint>
#include <string>

// Every subsystem's state back to its start-up value, lowest layer first. Hooks are cleared:
// nothing above a unit is reached until ConnectSubsystems. The platform's own state (backend,
// queues, mode) is not touched.
void ResetAllState();

// Sets every hook through which a unit reaches a unit above it.
void ConnectSubsystems();

// The drawable state without the main loop: all state reset and connected (but for the grid and
// the status lines, which belong to the program's screen), the display set up in screen kind
// `kind` with the mode's built-in aspect, the stroke font read (start directory first), the object
// store sized and empty. False when the kind has no graphics mode.
bool StartHeadless(int16_t kind, const std::string& start_dir);
