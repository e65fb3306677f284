// Generated drawings for the benchmarks, and the headless VGA screen they are drawn on.
#pragma once

// VGA display without a window, the view at scale 1, the stroke font read, a budget for 30 000
// objects.
void SetUpBenchDisplay();
// Replaces the store with `count` mixed objects spread over the drawing area (fixed seed): lines,
// circles, arcs, 20-vertex polylines, 10-character strings, filled boxes and dashed lines.
void BuildMixedDrawing(int count);
// Replaces the store with one filled 200-vertex polygon covering the drawing area.
void BuildFillDrawing();
// Replaces the store with `count` solid lines of 5 to 40 pixels spread over the drawing area.
void BuildLineDrawing(int count);
