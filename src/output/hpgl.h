// The pen plotter's output: the drawing as HP-GL, one pass per layer (layers 1..8 on pens 1..8),
// drawn by the ordinary renderer into a plotter space of 10000 by 7200 units whose strokes the
// output switch of the line drawer hands to HpglSegment.
//
// Calls the renderer, the primitives (the plotter output switch), the output target, the view,
// the prompt line and the output routine (plot_port.h).
// Owns Hpgl (the pen position and the plotter's height).
#pragma once

#include <cstdint>

constexpr int kPlotterWidth = 10000, kPlotterHeight = 7200;
// A serial plotter gets time to draw a stroke longer than this (plotter units, in x or y).
constexpr int kLongStroke = 1000;
constexpr int kLongStrokePauseMs = 600;

struct HpglState {
  // The pen's position in window pixels (y downward, plotter y = height - y): where the last
  // stroke ended, or the plotter's origin after a plot ended. Kept across pens and plots.
  int32_t last_x = 0, last_y = kPlotterHeight;
  int32_t height = kPlotterHeight;  // the window height of the plot in progress
};
inline HpglState Hpgl;

void ResetHpgl();

// Starts a pen's pass: "PU;SP0;IN;SC0,xmax,0,ymax;SPpen;" with the window's maxima.
void HpglBegin(int pen);
// One stroke in window pixels: a pen-down draw when it starts or ends where the pen is, else a
// pen-up move to its start and a pen-down draw to its end. The plotter output switch.
void HpglSegment(int x1, int y1, int x2, int y2);
// Ends the plot: the pen up at the origin, put away.
void HpglEnd();

// The whole plot of the current view through the open output job. False when Esc stopped a pass
// (the other passes still ran).
bool PlotHpgl();
