// Raster primitives: the styled line drawer (the normal segment sink), segment widths, clipping
// to the clip window, the output switch that sends each final stroke to the screen, the shadow
// bitmap or the plotter, and the shape generators that turn arcs, arrowheads, boxes, dimension
// lines, Bezier curves and splines into straight segments.
//
// Pixel coordinates are 64-bit (kPixelLimit, view.h) and relative to the clip window's top-left
// corner; what survives the clipping is within the window. Drawing-unit
// inputs are converted with the current view. Calls the display driver and the view; the plotter
// is reached only through PlotterOutput, which the plot command installs.
//
// Owns Primitives (the current style, width, colour, resolution and plotter output) and the arc and
// spline work buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/display.h"

// [SECTION] Styles and state

constexpr int STYLE_SOLID = 0, STYLE_DASH = 1, STYLE_CENTER = 2, STYLE_PHANTOM = 3, STYLE_CROSS = 4,
              STYLE_HATCH = 5, STYLE_NONE = 6;
constexpr int WIDTH_SLIM = 0, WIDTH_THICK = 1, WIDTH_FAT = 2;

// DimensionLine flags: leave out the arrowhead at the first or the second end.
constexpr int DIM_NO_START_ARROW = 1, DIM_NO_END_ARROW = 2;

// Largest number of points a spline may be subdivided into; passes are dropped to stay below.
constexpr int kSplineCapacity = 4096;

// Receives every stroke that survives clipping while plotter output is active.
using PlotterOutput = void (*)(int x1, int y1, int x2, int y2);

// A pixel point of the drawing window (see view.h).
struct PixelPoint {
  int64_t x, y;
};

struct PrimitiveState {
  int style = STYLE_SOLID;           // current line style; codes above 6 draw as SOLID
  int width = WIDTH_SLIM;            // current width; above 2 acts as FAT
  double dash_length = 10.0;         // pixels; below 1 acts as 1
  int resolution = 3;                // circle resolution LEVEL
  uint16_t colour = kDefaultColour;  // DrawColour of the current object on the screen
  bool drawn = false;                // set whenever a segment survives clipping
  PlotterOutput plotter = nullptr;   // set: strokes go to the plotter instead of pixels
  // The spline point tables (drawing units) that SplineCurve reads.
  std::vector<double> spline_x, spline_y;
  std::vector<PixelPoint> run;  // the points of a curve on their way to EmitPolyline
};
inline PrimitiveState Primitives;

void ResetPrimitives();

// [SECTION] Segments

// The normal segment sink: the segment in the current style and width.
void DrawStyledSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// One segment `width` wide (THICK and FAT strokes side by side, adjusted for the slope).
void DrawWideSegment(int width, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// Clips to 0..width, 0..height of the clip window and hands what is left to the output switch.
void ClipAndOutput(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// The segments between consecutive points, exactly as EmitSegment sends them one by one. A solid
// slim run inside the window goes to the normal sink's output without the per-piece clipping and
// style handling: curves and polylines are mostly short pieces, where those dominate.
void EmitPolyline(const PixelPoint* points, size_t count);

// [SECTION] Marks

// A 6 by 5 pixel X at (x, y), only when (x, y) lies in the window.
void MarkX(int64_t x, int64_t y);
// Two parallel slanted strokes at (x, y), `size` pixels high either way, only inside the window.
void MarkHatch(int64_t x, int64_t y, int size);

// [SECTION] Shapes (every piece goes to the segment sink)

// n chords from angle `start` to angle `end` (radians, clockwise on screen) around (cx, cy):
// x = cx + r cos a, y = cy + r sin a / (ratio * Aspect). Nothing for n <= 0. The chord ends are
// exact at any size (a POLY's vertices).
void ArcChords(int64_t cx, int64_t cy, int64_t r, double end, double start, int n, double ratio);
// A circle or an arc as ArcChords draws it while both pixel radii of its ellipse stay below
// 32767. A larger one, whose n chords would stray far from the curve, follows the curve with
// chords of at most a quarter pixel's error where it passes near the window, and runs along a
// frame kArcFrameMargin pixels around the window elsewhere (held onto that frame), so that
// nothing of it shows there and a fill of its outline still covers what the curve encloses.
void ArcCurve(int64_t cx, int64_t cy, int64_t r, double end, double start, int n, double ratio);
constexpr int kArcFrameMargin = 16;
// An arrowhead with its point at (x, y), opening toward `direction` (anticlockwise in drawing
// units), barbs `length` away and `half` to either side, notched at three quarters.
void Arrowhead(int64_t x, int64_t y, double length, double half, double direction);
// The rectangle with corner (x, y), sides width and height (drawing units) turned by `angle`.
void RotatedBox(int64_t x, int64_t y, double width, double height, double angle);
// The segment with an arrowhead of `size` at each end (pointing outward) unless flags say not.
void DimensionLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, double direction, double size,
                   int flags);
// The quadratic curve from (x0, y0) to (x0 + ex, y0 + ey) with control point (x0 + cx, y0 + cy),
// in 3 x resolution + 1 segments.
void BezierCurve(double x0, double y0, double ex, double ey, double cx, double cy);
// The subdivision passes a spline of `count` points gets: `resolution`, fewer when the result
// would exceed kSplineCapacity points (but at least one).
int SplinePasses(int count, int resolution);
// The corner-cutting spline through the first `count` points of the spline tables.
void SplineCurve(int count);
