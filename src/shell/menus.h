// The system's menus: the menu strings and titles, and the menu loops that run the commands.
#pragma once

// Runs the command menu of main choice k (1 DRAW .. 10 CYCLE) until it ends by its own rules.
void RunCommandMenu(int k);
