// The ALTER commands.
//
// Index: [SECTION] Shared steps, [SECTION] LAYER, STYLE, FILL and UNITS, [SECTION] TEXT,
// [SECTION] MODIFY, [SECTION] DOUBLE.
#include "commands/edit/alter_commands.h"

#include <algorithm>
#include <cmath>

#include "commands/draw/text_commands.h"
#include "commands/edit/cutting_edits.h"
#include "commands/edit/transform_edits.h"
#include "commands/settings/option_dialogs.h"
#include "commands/settings/setup_dialogs.h"
#include "database/config_block.h"
#include "database/scoped_value.h"
#include "database/undo_buffer.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetAlterCommands() {
  Alter = AlterState{};
}

// [SECTION] Shared steps

namespace {

using platform::KEY_ESC;

// The selection of an ALTER command, shown unmarked, and the last `record` objects of it (all of
// it for -1) recorded for undo: UNDO! brings back the copies in the order of before. Its first
// store position, or 0 when nothing was selected or the user stopped an edit that could not be
// recorded.
int SelectAndRecord(const std::string& prompt, int record, bool single = false) {
  int16_t n = 0;
  Selection.SingleSelect = single;
  SelectObjects(prompt, &n);
  if (n < 1) return 0;
  UnmarkSelection(n);
  if (!RecordUndo(record < 0 ? n : record, UNDO_RESTORE)) return 0;
  return ObjectStore.count - n + 1;
}

// The selection of an ALTER command, shown unmarked: its first store position, or 0 when nothing
// was selected. The command records its undo only once it goes on to change something.
int SelectUnmarked(const std::string& prompt, bool single = false) {
  int16_t n = 0;
  Selection.SingleSelect = single;
  SelectObjects(prompt, &n);
  if (n < 1) return 0;
  UnmarkSelection(n);
  return ObjectStore.count - n + 1;
}

// The undo record of the selection first..count.
bool RecordSelection(int first) {
  return RecordUndo(ObjectStore.count - first + 1, UNDO_RESTORE);
}

bool ComplexLine(const ObjectRecord& r) {
  return r.type == OBJ_COMPLX || r.type == OBJ_SPLINE;
}

std::vector<WorldPoint> Vertices(const ObjectRecord& r) {
  std::vector<WorldPoint> v;
  for (int k = 0; k <= r.PTS; ++k) v.push_back(PolylineVertex(r, k));
  return v;
}

void ComplexLinesOnly() {
  TitledConfirm(" ERROR: COMPLEX LINES ONLY ", "");
}

}  // namespace

// [SECTION] LAYER, STYLE, FILL and UNITS

void AlterLayer() {
  const KeepOrderUnlessRecorded keep_order;
  const int first = SelectUnmarked("ALTER/LAYER");
  if (first < 1) return;
  uint8_t mask = static_cast<uint8_t>(Config.active_layers);
  SelectNewLayerDialog(&mask);
  if (mask == 0 || !RecordSelection(first)) return;
  EraseFrom(first);
  for (int i = first; i <= ObjectStore.count; ++i) {
    if (ObjectRef r = ObjectAt(i)) r->LAYER = mask;
  }
  RedrawAll(first, ObjectStore.count);
}

void AlterStyle() {
  const KeepOrderUnlessRecorded keep_order;
  const int first = SelectUnmarked("ALTER/STYLE");
  if (first < 1) return;
  ScopedValue style(Config.style_attribute);
  ScopedValue width(Config.width_attribute);
  StyleDialog();
  if (LastKey == KEY_ESC) return;  // CANCEL: the selection stays as it was
  if (!RecordSelection(first)) return;
  EraseFrom(first);
  for (int i = first; i <= ObjectStore.count; ++i) {
    ObjectRef r = ObjectAt(i);
    // A dimension's STYLE and WIDTH hold its unit, kind and decimals, not a line style.
    if (!r || r->type == OBJ_DIM) continue;
    r->STYLE = static_cast<uint8_t>(Config.style_attribute);
    r->WIDTH = static_cast<uint8_t>(Config.width_attribute);
  }
  RedrawFrom(first);
}

void AlterFill() {
  const KeepOrderUnlessRecorded keep_order;
  const int first = SelectUnmarked("ALTER/FILL");
  if (first < 1) return;
  uint8_t code = static_cast<uint8_t>(Config.fill_pattern);
  FillDialog(&code);
  if (code == 255 || !RecordSelection(first)) return;
  EraseFrom(first);
  for (int i = first; i <= ObjectStore.count; ++i) {
    if (ObjectRef r = ObjectAt(i)) r->FILL = code;
  }
  RedrawFrom(first);
}

void AlterUnits() {
  const int16_t unit = Config.unit_code, fix = Config.fix;
  int16_t n = 0;
  SelectObjects("ALTER/UNITS", &n);
  if (n >= 1) {
    UnmarkSelection(n);
    UnitsDialog();
    if (RecordUndo(n, UNDO_RESTORE)) {
      const int first = ObjectStore.count - n + 1;
      EraseFrom(first);
      const uint8_t decimals = static_cast<uint8_t>(std::clamp<int>(Config.fix, 0, kMaxFix));
      for (int i = first; i <= ObjectStore.count; ++i) {
        ObjectRef r = ObjectAt(i);
        if (!r || r->type != OBJ_DIM) continue;
        r->STYLE = static_cast<uint8_t>(Config.unit_code);
        r->WIDTH = static_cast<uint8_t>((r->WIDTH & 0xF0) | decimals);
      }
      RedrawFrom(first);
    }
  }
  const bool changed = Config.unit_code != unit || Config.fix != fix;
  Config.unit_code = unit;
  Config.fix = fix;
  if (changed) {
    // The dialog showed the drawing in its unit; the coordinate labels follow the current one.
    RedrawAll(1, ObjectStore.count);
    DrawStatusLines();
  }
}

// [SECTION] TEXT

void AlterText() {
  const int first = SelectAndRecord("ALTER/TEXT", -1);
  if (first < 1) return;
  ObjectRef r = ObjectAt(ObjectStore.count);
  if (!r || r->type != OBJ_STRING) return;
  DamageObject(r);
  // The text is edited, not typed anew: Esc on a text empties it, Esc on an empty one cancels.
  // The editor holds what the record can (a read drawing may have texts longer than the 120
  // characters typing gives), and an unchanged text stays as it is.
  std::string text = r->text;
  EnterText(&text, kMaxTextLength);
  if (LastKey != KEY_ESC && text != r->text && !SetObjectText(r, text)) ShowMemoryOut();
  DamageObject(r);
}

// [SECTION] MODIFY

void AlterModify() {
  const KeepOrderUnlessRecorded keep_order;
  if (SelectUnmarked("ALTER/MODIFY", true) < 1) return;
  ObjectRef r = ObjectAt(ObjectStore.count);
  if (!r) return;
  if (!ComplexLine(*r)) {
    ComplexLinesOnly();
    return;
  }
  std::vector<WorldPoint> v = Vertices(*r);
  for (const WorldPoint& p : v) XorMark(p.X, p.Y);
  // However the command ends, the vertex marks go with a repair of the object's region.
  struct MarksTakenAway {
    ObjectRecord* object;
    ~MarksTakenAway() { DamageObject(object); }
  } marks{r};

  ShowPrompt("SPECIFY WINDOW");
  Real48 x1, y1, dx, dy;
  GetWindow(&x1, &y1, &dx, &dy);
  if (LastKey == KEY_ESC || dx == 0.0 || dy == 0.0) return;
  const double xmin = std::min<double>(x1, x1 + dx), xmax = std::max<double>(x1, x1 + dx);
  const double ymin = std::min<double>(y1, y1 + dy), ymax = std::max<double>(y1, y1 + dy);
  std::vector<size_t> chosen;
  for (size_t k = 0; k < v.size(); ++k) {
    if (xmin <= v[k].X && v[k].X <= xmax && ymin <= v[k].Y && v[k].Y <= ymax) chosen.push_back(k);
  }

  ShowPrompt("MODIFY: Press ENTER for FROM Position");
  Real48 fx = PointInput.LastPoint.X, fy = PointInput.LastPoint.Y;
  GetPoint(&fx, &fy);
  if (LastKey == KEY_ESC) return;
  bool recorded = false;
  for (;;) {
    ShowPrompt("MODIFY:Press ENTER for TO Position");
    Real48 tx = fx, ty = fy;
    {
      ScopedValue reference(PointInput.ReferenceActive, true);
      GetPoint(&tx, &ty);
    }
    if (LastKey == KEY_ESC) return;
    // The record starts with the first step; later steps belong to the same edit.
    if (!recorded && !RecordUndo(1, UNDO_RESTORE)) return;
    recorded = true;
    const double ddx = tx - fx, ddy = ty - fy;
    fx = tx;
    fy = ty;
    std::vector<WorldPoint> moved = v;
    for (size_t k : chosen) {
      moved[k] = WorldPoint{moved[k].X + ddx, moved[k].Y + ddy};
    }
    DamageObject(r);
    // The same number of vertices: the list keeps its size and its charge.
    const bool changed = SetPolylineVertices(r, moved);
    DamageObject(r);
    // The marks of the chosen vertices are XOR feedback: taken off while the object is drawn
    // again, and put back where the vertices are now.
    for (size_t k : chosen) XorMark(v[k].X, v[k].Y);
    RepairScreenDamage();
    if (!changed) {
      ShowMemoryOut();
      for (size_t k : chosen) XorMark(v[k].X, v[k].Y);
      return;
    }
    v = std::move(moved);
    for (size_t k : chosen) XorMark(v[k].X, v[k].Y);
  }
}

// [SECTION] DOUBLE

std::vector<WorldPoint> DoubleOutline(const std::vector<WorldPoint>& v, double w) {
  // A repeated vertex makes a segment without a direction: the offset is made for the line with
  // its repeats left out, and each repeat takes the offset point of the vertex it repeats.
  std::vector<WorldPoint> distinct;
  std::vector<size_t> place(v.size());
  for (size_t k = 0; k < v.size(); ++k) {
    if (distinct.empty() || v[k].X != distinct.back().X || v[k].Y != distinct.back().Y) {
      distinct.push_back(v[k]);
    }
    place[k] = distinct.size() - 1;
  }
  const size_t n = distinct.size();
  if (n < 2) return {};
  std::vector<Point2> offset(n - 1);
  for (size_t k = 0; k + 1 < n; ++k) {
    const double a =
        VectorAngle(distinct[k + 1].X - distinct[k].X, distinct[k + 1].Y - distinct[k].Y);
    offset[k] = {-w * std::sin(a), w * std::cos(a)};
  }
  auto shifted = [&](size_t vertex, size_t segment) {
    return Point2{distinct[vertex].X + offset[segment].x, distinct[vertex].Y + offset[segment].y};
  };
  std::vector<Point2> o(n);
  o[0] = shifted(0, 0);
  o[n - 1] = shifted(n - 1, n - 2);
  for (size_t k = 1; k + 1 < n; ++k) {
    const Point2 a1 = shifted(k - 1, k - 1), a2 = shifted(k, k - 1);
    const Point2 b1 = shifted(k, k), b2 = shifted(k + 1, k);
    if (!IntersectLines({a1.x, a1.y, a2.x, a2.y}, {b1.x, b1.y, b2.x, b2.y}, false, &o[k])) {
      o[k] = a2;  // parallel neighbours: the offset of the corner itself
    }
  }
  std::vector<WorldPoint> outline = v;
  for (size_t k = v.size(); k-- > 0;) outline.push_back({o[place[k]].x, o[place[k]].y});
  return outline;
}

void AlterDouble() {
  const KeepOrderUnlessRecorded keep_order;
  if (SelectUnmarked("ALTER/DOUBLE") < 1) return;
  ObjectRef r = ObjectAt(ObjectStore.count);
  if (!r) return;
  PromptBox(" WIDTH ", 30, 12);
  EditUnitField(&Alter.double_width);
  RestoreDialogArea();
  if (!ComplexLine(*r)) {
    ComplexLinesOnly();
    return;
  }
  const std::vector<WorldPoint> v = Vertices(*r);
  if (v.size() < 2 || static_cast<int>(v.size()) > kMaxDoubledVertices) {
    // No direction to offset along, or an outline longer than a record holds.
    ErrorBeep();
    return;
  }
  const std::vector<WorldPoint> outline = DoubleOutline(v, Alter.double_width);
  if (outline.empty()) {
    ErrorBeep();  // every vertex at one place: no direction to offset along
    return;
  }
  if (!RecordUndo(1, UNDO_RESTORE)) return;
  DamageObject(r);
  if (!SetPolylineVertices(r, outline)) ShowMemoryOut();
  DamageObject(r);
}
