// SYMBOL USE, MAKE, DELETE and RESET: symbols made from selected objects, placed scaled and turned,
// deleted with their instances; the chooser with the symbols' preview images, and the dialog of
// scale and rotation.
//
// Calls the symbol table, the object store, the renderer (previews drawn into the shadow bitmap,
// instances drawn), screen images, object selection, point input, the dialog engine and the
// prompt line.
// Owns SymbolCommandsState (the last symbol name, scale and rotation).
#pragma once

#include <string>

#include "database/real48.h"

struct SymbolCommandsState {
  std::string last_name;  // the name last made, chosen or typed
  Real48 scale = Real48::Exact(1.0);
  Real48 rotate;  // radians
};
inline SymbolCommandsState SymbolCommands;
void ResetSymbolCommands();

// The chooser's page: 8 symbol slots in a 4 x 2 grid, then CANCEL and MORE.
constexpr int kChooserSlots = 8;
constexpr int kChooserRowCancel = 9, kChooserRowMore = 10;

// The number before the first symbol of the page MORE shows after the page starting after
// `first`: (first + 8) mod count; 0 with no symbols.
int NextChooserPage(int first, int count);

// Builds symbol k's preview: the symbol alone, fitted into a box 40 pixels wide and 3 cells high,
// drawn into the shadow bitmap and captured as a negative image. The shadow bitmap is made a copy
// of the screen again afterwards.
void RenderSymbolPreview(int k);

// The list of symbols, a page of 8 at a time, each with its preview. `name` in: the last name;
// out: the chosen symbol's name. A chosen symbol is followed by the scale and rotation dialog.
// False (LastKey Esc) for CANCEL, Esc, or MORE with no symbols, and for CANCEL or Esc in the
// scale and rotation dialog. Letters choose the first symbol whose name starts with them; other
// keys do nothing.
bool ChooseSymbol(std::string* name);
// The "Set Scale and Orientation" dialog for symbol `number`; the rotation is kept in radians.
// ACCEPT stores both values; CANCEL and Esc leave both as they were and return false.
bool SetScaleAndOrientation(Real48* scale, Real48* rotation, int number);

// With symbols defined, asks " DISCARD SYMBOL LIBRARY ? "; on YES deletes every symbol with its
// instances.
void DiscardSymbolLibrary();

void UseSymbol();            // SYMBOL USE
void MakeSymbol();           // SYMBOL MAKE
void DeleteSymbolCommand();  // SYMBOL DELETE
void ResetSymbolCommand();   // SYMBOL RESET
