// Whole-drawing operations: the object store together with the tables that belong to a drawing
// (the symbols' member lists and the slides).
//
// Owns no state: it works on the store and the tables.
#pragma once

// Sets entries 1..limit to nil, empties every symbol's member list and sets count to 0.
void ClearDrawing();
// Frees objects 1..count and every slide image; count becomes 0. The undo buffer is emptied:
// its copies belong to the drawing that goes.
void FreeDrawing();
