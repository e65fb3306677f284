// The text form of a whole drawing, as `quenzel-cli info` prints it: the settings, the symbols
// (with their members) and the slides as "# name value" lines, then one line per object of the
// store in the format of object_dump.h.
#pragma once

#include <string>

#include "database/drawing_file.h"

// The "# name value" lines of the symbol table (each symbol with its members) and the slide table.
std::string SymbolsAndSlidesText();
// The "# name value" lines of the settings, the symbol table and the slide table.
std::string DrawingSettingsText(const DrawingSettings& settings);
// The settings lines, "# objects N", then the objects.
std::string DrawingAsText(const DrawingSettings& settings);
