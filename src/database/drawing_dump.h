// The text form of a whole drawing, as `quenzel-cli info` prints it: the settings, the symbols
// (with their members) and the slides as "# name value" lines, then one line per object of the
// store in the format of object_dump.h.
//
// Owns no state.
#pragma once

#include <string>

#include "database/drawing_file.h"
#include "database/object_store.h"

// The "# name value" lines of the symbol table (each symbol with its members) and the slide table.
std::string SymbolsAndSlidesText();
// The "# name value" lines of the settings, the symbol table and the slide table.
std::string DrawingSettingsText(const DrawingSettings& settings);
// The settings lines, "# objects N", then the objects.
std::string DrawingAsText(const DrawingSettings& settings);

// What a drawing file keeps of a record, as text, one line: a MARK keeps only its place, not the
// sizes it is made with; DX and DY of a COMPLX or SPLINE are the renderer's cache of its end
// vertex, which the file does not keep; PTS is kept only where it counts something (a list, a
// symbol number, ...), and a STRING's is the text's serial number of the session.
std::string KeptText(const ObjectRecord& record);
// The objects as KeptText lines, without the ICONs a drawing file does not keep and the nil
// entries of a store in mid-command, then the symbols with their members and the slides: what a
// save and a load of the drawing must give back.
std::string KeptObjectsText();
