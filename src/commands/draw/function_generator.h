// The DRAW/OTHER FORMULA command: a curve from two formulas. U(X) and V(X) give each point's
// offset from a base point the user indicates while X runs from START to END in ITERATE equal
// steps; the ITERATE + 1 points become one COMPLX.
//
// Owns FunctionGeneratorState (the formulas and the range, kept between uses for the run). Calls
// the formula evaluator (X is its FormulaX, left at END + step afterwards), the dialog engine and
// the value fields, point input and the object store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/object_store.h"
#include "database/real48.h"

// The largest ITERATE: the point list holds 200 points.
constexpr int16_t kMaxIterate = 199;
// The longest formula text.
constexpr int kFunctionFormulaLength = 120;

struct FunctionGeneratorState {
  std::string u = "50*SIN(X)";
  std::string v = "50*EXP(-X/360)*COS(X)";
  Real48 start = Real48::Exact(0.0);
  Real48 end = Real48::Exact(360.0);
  int16_t iterate = 60;
};
inline FunctionGeneratorState FunctionGenerator;
void ResetFunctionGenerator();

// The FUNCTION GENERATOR dialog; ACCEPT asks for the base point and makes the curve (nothing for
// ITERATE 0 or less, CANCEL, Esc, or a store that refuses the object).
void FunctionGeneratorCommand();

// The curve's points: for X = START, START + step, ... (ITERATE + 1 values, step = (END - START)
// / ITERATE) the point base + (U(X), V(X)); FormulaX ends at END + step. A formula that fails
// gives the evaluator's substitute value for that point. Empty for ITERATE outside 1..199.
std::vector<WorldPoint> FunctionPoints(WorldPoint base);
// How many of the points, from the first, lie inside the drawing range (kDrawingRange), with the
// steps between them inside it too: the curve is cut before the first that does not.
size_t PointsInDrawingRange(const std::vector<WorldPoint>& points);
