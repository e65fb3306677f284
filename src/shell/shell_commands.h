// Commands the menus reach that belong to the shell itself.
//
// Owns no state.
#pragma once

#include <string>

// OSHELL: the user's shell (the text "C:\COMMAND.COM" means that shell), then back to the drawing.
void RunDosShell(const std::string& command);
// FILE CONFIG after its confirmation: the current settings written to quenzel.cfg.
void SaveConfiguration();
