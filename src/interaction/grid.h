// The grid display: dots at the multiples of the grid spacing within the view, painted by XOR
// through the shadow bitmap, so that painting the same grid twice removes it. A full redraw paints
// it after clearing the window (PaintGridHook); the grid settings dialog paints it before and
// after a change.
//
// Calls the display driver, the view and the configuration block (grid spacing).
// Owns no state: the spacing is the configuration's.
#pragma once

// The grid step in drawing units for a spacing and a view scale (pixels per drawing unit): the
// spacing, or the size of 4 pixels when the spacing would show finer than that. 0 when the scale
// is not positive (nothing can be painted).
double GridStep(double spacing, double scale);

// XORs the grid of the current view into the drawing window.
void PaintGrid();
