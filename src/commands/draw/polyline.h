// Point-list objects from an array of points: the complex line, the spline, the box, the function
// generator, JOIN and the imports make their COMPLX and SPLINE records here.
//
// Calls the object store only.
#pragma once

#include <span>

#include "database/object_store.h"

// Appends a record of `type` (OBJ_COMPLX or OBJ_SPLINE) made from the first abs(n) points:
// (Xr, Yr) := points[0], PTS := abs(n) - 1. With n > 0 the points are absolute and each list
// entry is a point minus the one before it; with n < 0 the points after the first are steps
// already and are copied as they are. DX and DY are left to the renderer's end-vertex cache.
// Returns the record, or nil with nothing made: the store refused it, the list could not be
// charged, n is 0, abs(n) exceeds the points given or 256, or the type owns no point list.
ObjectRef MakePolyline(std::span<const WorldPoint> points, int n, ObjectType type);
