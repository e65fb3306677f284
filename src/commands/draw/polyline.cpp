// MakePolyline.
#include "commands/draw/polyline.h"

#include <cstdlib>
#include <vector>

#include "database/object_geometry.h"

ObjectRef MakePolyline(std::span<const WorldPoint> points, int n, ObjectType type) {
  // A negative n marks the points after the first as steps already; its magnitude is the count.
  const size_t count = static_cast<size_t>(std::abs(n));
  if (!HasPointList(type) || count == 0 || count > points.size() ||
      count - 1 > static_cast<size_t>(kMaxListEntries)) {
    return nullptr;
  }
  std::vector<PointStep> steps;
  steps.reserve(count - 1);
  // For n = 3 and points (0,0), (2,1), (5,1) the steps are (2,1), (3,0); n = -3 copies (2,1),
  // (5,1).
  for (size_t i = 1; i < count; ++i) {
    if (n > 0) {
      steps.push_back({points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y});
    } else {
      steps.push_back({points[i].X, points[i].Y});
    }
  }
  ObjectRef record = NewObject(type);
  if (!record) return nullptr;
  if (!SetPointList(record, steps)) {
    // Never drawn, so it goes without being erased.
    TakeLastObject();
    return nullptr;
  }
  record->Xr = points[0].X;
  record->Yr = points[0].Y;
  return record;
}
