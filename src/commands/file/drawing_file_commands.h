// FILE LOAD, SAVE, IMPORT and XTRACT: the drawing file commands around the codec, with their
// prompts, questions and messages, the file browser, and the copy of the live settings into and out
// of the drawing file's settings block.
//
// Calls the codec, the object store, the symbol and slide tables, the file browser, the dialog
// engine, point input and object selection, the prompt and status lines, the renderer, the key
// macros (AUTO after LOAD) and the platform's files.
// Owns FileCommandsState (the symbol preview hook and the name of a file read incompletely).
#pragma once

#include <string>

#include "database/drawing_file.h"

struct FileCommandsState {
  // Builds a symbol's preview image after a LOAD; nothing while the symbol unit has not set it.
  void (*render_symbol_preview)(int number) = nullptr;
  // The file the drawing was loaded from when the LOAD could not keep all it holds; empty
  // otherwise. Writing over that file asks first.
  std::string incomplete_source;
};
inline FileCommandsState FileCommands;
void ResetFileCommands();

// Start-up, once the start directory is known: it becomes the directory of drawing files (the
// browser's base).
void SetDrawingDirectory(const std::string& start_directory);

// The live settings a drawing file holds: the view, grid and snap, the drawing defaults and the
// unit, the toggles and mode flags, the layer masks and colours.
DrawingSettings CaptureDrawingSettings();
// Puts them into force. A LOAD takes everything (ScaleY := ScaleX / Aspect; a unit outside 1..9
// becomes FEET); an IMPORT only the toggles and mode flags of record 10.
void ApplyDrawingSettings(const DrawingSettings& settings, bool import);

// LOAD (import false): replaces the drawing, its slides and its settings by a file's, offering
// to discard the symbol library. IMPORT (import true): adds a file's objects at an indicated
// point, its symbols after the existing ones and its slides, taking over only its mode flags.
// A file that does not start as a drawing is reported and the drawing kept; a file whose objects,
// symbols or slides did not all find room is reported as incomplete.
void LoadDrawing(bool import);
// SAVE (extract false): writes the whole drawing. XTRACT (extract true): writes the selected
// objects relative to an indicated reference point, with every symbol and slide. No name writes
// nothing; a directory of the name is reported as not opened; replacing a file asks first, and
// says so when it is the file an incomplete LOAD came from.
void SaveDrawing(bool extract);
// Start-up with a drawing named on the command line: LOAD without the browser. The browser's path
// becomes the drawing's directory and the drawing's name the current one.
void OpenDrawingAtStart(const std::string& path);

void LoadDrawingCommand();     // FILE LOAD
void SaveDrawingCommand();     // FILE SAVE
void ImportDrawingCommand();   // FILE/IMPORT DWG
void ExtractDrawingCommand();  // FILE/XTRACT DWG
