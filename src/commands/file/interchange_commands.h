// FILE/IMPORT of foreign files (ASCII, VALUE, HPGL, PIC), FILE/XTRACT to foreign files (PIC,
// BSAVE) and FILE ERASE: the browsing, prompts, questions and messages around the readers and
// writers of output/foreign_import.
//
// Calls the readers and writers, the object store, the file browser, point input, the dialog
// engine, the prompt line, the view, the renderer and the platform's files.
// Owns no state.
#pragma once

void ImportAsciiCommand();  // FILE/IMPORT ASCII
void ImportValueCommand();  // FILE/IMPORT VALUE
void ImportHpglCommand();   // FILE/IMPORT HPGL
void ImportPicCommand();    // FILE/IMPORT PIC
// FILE/IMPORT DXF: a DXF drawing's objects placed with its origin at an indicated point; what
// has no object is counted and named.
void ImportDxfCommand();
void ExportPicCommand();           // FILE/XTRACT PIC
void ExportScreenWindowCommand();  // FILE/XTRACT BSAVE
// FILE/XTRACT DXF: the objects of a window (or picked) as a DXF drawing in the drawing's unit.
void ExportDxfCommand();
void EraseDrawingFileCommand();  // FILE ERASE
