#include "database/object_dump.h"

#include <cstdio>

namespace {

void AppendNumber(std::string* out, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %.10g", value);
  *out += buffer;
}

}  // namespace

std::string ObjectAsText(const ObjectRecord& r) {
  const char* name = ObjectTypeName(r.type);
  std::string out = *name ? name : "TYPE" + std::to_string(r.type);
  for (int byte : {r.LAYER, r.FILL, r.STYLE, r.WIDTH, r.PTS}) out += " " + std::to_string(byte);
  for (double slot : {r.Xr.value, r.Yr.value, r.DX.value, r.DY.value}) AppendNumber(&out, slot);
  if (r.type != OBJ_LINE) {
    AppendNumber(&out, r.A);
    AppendNumber(&out, r.B);
  }
  if (r.type == OBJ_STRING) out += " \"" + r.text + "\"";
  if (HasPointList(r.type)) {
    for (const PointStep& step : r.points) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, " %.10g,%.10g", step.dX.value, step.dY.value);
      out += buffer;
    }
  }
  return out;
}

std::string StoreAsText() {
  std::string out;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRef record = ObjectAt(i);
    out += record ? ObjectAsText(*record) : "nil";
    out += '\n';
  }
  return out;
}
