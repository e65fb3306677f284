// COPY, MOVE, ERASE, SCALE, ROTATE, MIRROR, ARRAY, FIT and RUBBER.
//
// Index: [SECTION] State, [SECTION] Shared operations, [SECTION] Selection transforms,
// [SECTION] Command steps, [SECTION] Commands.
#include "commands/edit/transform_edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/settings/setup_dialogs.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "database/undo_buffer.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

// [SECTION] State

void ResetTransformEdits() {
  TransformEdits = TransformEditsState{};
}

// [SECTION] Shared operations

void EraseFrom(int i) {
  DamageObjectsFrom(i);
}

void RedrawFrom(int i) {
  DamageObjectsFrom(i);
}

void DeleteLast(int n) {
  n = std::clamp(n, 0, static_cast<int>(ObjectStore.count));
  EraseFrom(ObjectStore.count - n + 1);
  for (int k = 0; k < n; ++k) TakeLastObject();  // the returned owners free them
}

bool RecordUndo(int n, UndoMode mode) {
  if (UndoRecord(n)) {
    UndoBuffer.mode = mode;
    return true;
  }
  ShowPrompt("UNDO: No memory for the copies, this edit cannot be undone ");
  const bool go_on = Confirm("GO ON ") == 1;
  // The record is incomplete: UNDO! says so, and changes nothing.
  UndoBuffer.mode = go_on ? mode : UNDO_NONE;
  return go_on;
}

KeepOrderUnlessRecorded::~KeepOrderUnlessRecorded() {
  const std::vector<uint64_t>& order = UndoBuffer.pending_order;
  if (order.empty()) return;                      // recorded, or no order noted
  std::vector<std::pair<uint64_t, size_t>> rank;  // serial and place, sorted by serial
  for (size_t k = 0; k < order.size(); ++k) rank.emplace_back(order[k], k);
  std::sort(rank.begin(), rank.end());
  std::vector<std::pair<size_t, OwnedObject>> entries;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    OwnedObject object = TakeObjectAt(i);
    size_t at = order.size();  // objects the order does not know keep their order after it
    if (object) {
      const auto it =
          std::lower_bound(rank.begin(), rank.end(), std::pair{object->serial.value, size_t{0}});
      if (it != rank.end() && it->first == object->serial.value) at = it->second;
    }
    entries.emplace_back(at, std::move(object));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < entries.size(); ++k) {
    SetObjectAt(static_cast<int>(k) + 1, std::move(entries[k].second));
  }
}

int TitledConfirm(const std::string& title, const std::string& accept) {
  FormDialog.DialogTitle = title;
  return Confirm(accept);
}

// [SECTION] Selection transforms

namespace {

constexpr double kPi = std::numbers::pi;

// Applies `change` to every object first..count, but only when every result stays in the drawing
// range: the results are tried on copies first, so a refused transform changes nothing.
template <typename Change>
bool ChangeAll(int first, const Change& change) {
  first = std::max(first, 1);
  ObjectRecord trial;
  for (int i = first; i <= ObjectStore.count; ++i) {
    const ObjectRecord* object = ObjectAt(i);
    if (!object) continue;
    trial = *object;
    change(trial);
    if (!InDrawingRange(trial)) return false;
  }
  for (int i = first; i <= ObjectStore.count; ++i) {
    if (ObjectRecord* object = ObjectAt(i)) change(*object);
  }
  return true;
}

// Appends a copy of `source` changed by `change`; nil when the store refuses it or the result
// would leave the drawing range (then nothing stays).
template <typename Change>
ObjectRef TransformedCopy(const ObjectRecord& source, const Change& change) {
  ObjectRef copy = CloneObject(source);
  if (!copy) return nullptr;
  change(*copy);
  if (InDrawingRange(*copy)) return copy;
  TakeLastObject();  // never drawn
  return nullptr;
}

}  // namespace

bool MoveObjects(int first, double dx, double dy) {
  return ChangeAll(first, [=](ObjectRecord& r) { MoveObject(r, dx, dy); });
}

bool ScaleObjects(int first, double sx, double sy, double x0, double y0) {
  return ChangeAll(first, [=](ObjectRecord& r) { ScaleObject(r, sx, sy, x0, y0); });
}

bool RotateObjects(int first, double cx, double cy, double angle) {
  return ChangeAll(first, [=](ObjectRecord& r) { RotateObject(r, cx, cy, angle); });
}

bool MirrorObjects(int first, double c) {
  return ChangeAll(first, [=](ObjectRecord& r) { MirrorObject(r, c); });
}

int CopyObjects(int first, int last, double dx, double dy) {
  int made = 0;
  for (int i = std::max(first, 1); i <= last; ++i) {
    const ObjectRecord* source = ObjectAt(i);
    if (!source) continue;
    if (!TransformedCopy(*source, [=](ObjectRecord& r) { MoveObject(r, dx, dy); })) break;
    ++made;
  }
  return made;
}

int ArrayCopies(int first, int last, const ArrayPlan& plan, bool* refused) {
  const bool scaling = plan.scale != 1.0, turning = plan.rotate != 0.0;
  double scale = 1.0, rotation = 0.0, around = 0.0;
  double move_x = plan.step_x, move_y = plan.step_y;
  int made = 0;
  *refused = false;
  for (int i = 1; i <= plan.total; ++i) {
    around += plan.angle;
    if (turning) rotation += plan.rotate;
    if (scaling) scale *= plan.scale;
    const auto place = [&](ObjectRecord& r) {
      if (scaling) ScaleObject(r, scale, scale, plan.rx, plan.ry);
      if (turning) RotateObject(r, plan.rx, plan.ry, rotation);
      if (plan.circular) {
        RotateObject(r, plan.cx, plan.cy, around);
      } else {
        MoveObject(r, move_x, move_y);
      }
    };
    for (int j = std::max(first, 1); j <= last; ++j) {
      const ObjectRecord* source = ObjectAt(j);
      if (!source) continue;
      if (TransformedCopy(*source, place)) ++made;
      *refused = ObjectStore.clone_refused;
    }
    move_x += plan.step_x;
    move_y += plan.step_y;
  }
  return made;
}

void FitFactors(double width, double height, double ex, double ey, double* sx, double* sy) {
  *sx = width != 0 ? std::abs(ex) / std::abs(width) : 1.0;
  *sy = height != 0 ? std::abs(ey) / std::abs(height) : 1.0;
}

namespace {

bool Stretches(const ObjectRecord& r) {
  return TypeInfo(r.type).far_point;  // LINE, BEZIER, DIM, LEADER
}

bool Inside(double x, double y, double xmin, double ymin, double xmax, double ymax) {
  return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
}

// One RUBBER step of one object: its flagged ends, or the whole object.
void Stretch(ObjectRecord& r, double dx, double dy) {
  if (!Stretches(r)) {
    MoveObject(r, dx, dy);
    return;
  }
  double sx = r.Xr, sy = r.Yr, ex = r.Xr + r.DX, ey = r.Yr + r.DY;
  if (r.PTS & 2) {
    ex += dx;
    ey += dy;
  }
  if (r.PTS & 1) {
    sx += dx;
    sy += dy;
  }
  r.Xr = sx;
  r.Yr = sy;
  r.DX = ex - sx;
  r.DY = ey - sy;
}

}  // namespace

void SetStretchFlags(int first, double xmin, double ymin, double xmax, double ymax) {
  for (int i = std::max(first, 1); i <= ObjectStore.count; ++i) {
    ObjectRecord* r = ObjectAt(i);
    if (!r || !Stretches(*r)) continue;
    const bool start = Inside(r->Xr, r->Yr, xmin, ymin, xmax, ymax);
    const bool end = Inside(r->Xr + r->DX, r->Yr + r->DY, xmin, ymin, xmax, ymax);
    r->PTS = static_cast<uint8_t>((start ? 1 : 0) | (end ? 2 : 0));
  }
}

bool StretchObjects(int first, double dx, double dy) {
  return ChangeAll(first, [=](ObjectRecord& r) { Stretch(r, dx, dy); });
}

// [SECTION] Command steps

namespace {

// The selection dialog; the number selected, shown as they were (not marked).
int Select(const std::string& prompt) {
  int16_t n = 0;
  SelectObjects(prompt, &n);
  if (n > 0) UnmarkSelection(n);
  return n;
}

int FirstSelected(int n) {
  return ObjectStore.count - n + 1;
}

void ShowOutOfRange() {
  ShowNote("Result outside the drawing range: nothing changed");
}

bool Cancelled() {
  return LastKey == platform::KEY_ESC;
}

// GetPoint starting at the last point given, with no reference point.
void GetPlainPoint(Real48* x, Real48* y) {
  PointRequestScope request(PointRequest{});
  *x = PointInput.LastPoint.X;
  *y = PointInput.LastPoint.Y;
  GetPoint(x, y);
}

}  // namespace

// [SECTION] Commands

void EditCopy() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/COPY");
  if (n < 1) return;
  ScopedValue<uint8_t> bw(Config.toggles[TOGGLE_BW], 1);
  PointRequestScope request(PointRequest{});
  ScopedValue from_asked(PointInput.drag_from_asked, true);
  Real48 fx, fy, cx, cy;
  bool stopped = false;
  for (;;) {
    const int first = FirstSelected(n);
    const int last = ObjectStore.count;
    GetDragVector(first, &fx, &fy, &cx, &cy, false);
    if (Cancelled()) break;
    // The record starts with the first copy: Esc before it leaves the last edit's undo alone.
    if (PointInput.drag_from_asked) UndoRecordAdditions();
    const int copied = CopyObjects(first, last, fx, fy);
    RedrawFrom(last + 1);
    if (copied < last - first + 1) {
      stopped = true;
      break;
    }
    // The next copy is dragged from where this one was put.
    PointInput.drag_from_asked = false;
    fx = cx;
    fy = cy;
  }
  if (!stopped) return;
  if (ObjectStore.clone_refused) {
    ShowMemoryOut();
  } else {
    ShowOutOfRange();
  }
}

void EditMove() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/MOVE");
  if (n < 1) return;
  const int first = FirstSelected(n);
  PointRequestScope request(PointRequest{});
  ScopedValue from_asked(PointInput.drag_from_asked, true);
  Real48 fx, fy, cx, cy;
  GetDragVector(first, &fx, &fy, &cx, &cy, true);
  if (Cancelled()) return;
  if (!RecordUndo(n, UNDO_RESTORE)) {
    RedrawAll(1, ObjectStore.count);  // the dragged image showed them moved
    return;
  }
  EraseFrom(first);
  const bool moved = MoveObjects(first, fx, fy);
  RedrawFrom(first);
  if (!moved) ShowOutOfRange();
}

void EditErase() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/ERASE");
  if (n < 1) return;
  int answer = 1;
  if (Config.toggles[TOGGLE_VERIFY]) {
    ShowPrompt("ERASE: Found " + IntToText(n) + " pts");
    answer = TitledConfirm(" CONFIRM CHOICE  ", "ERASE ");
  }
  if (answer == 1 && RecordUndo(n, UNDO_RESTORE)) DeleteLast(n);
}

void EditScale() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/SCALE");
  if (n < 1) return;
  FactorsDialog(&TransformEdits.scale_x, &TransformEdits.scale_y, "SCALE:");
  if (LastKey != platform::KEY_ENTER) return;
  ShowPrompt("SCALE:Indicate Reference pt ");
  Real48 x, y;
  GetPlainPoint(&x, &y);
  if (Cancelled() || !RecordUndo(n, UNDO_RESTORE)) return;
  const int first = FirstSelected(n);
  ShowPrompt("Scaling...");
  EraseFrom(first);
  const bool done = ScaleObjects(first, TransformEdits.scale_x, TransformEdits.scale_y, x, y);
  RedrawFrom(first);
  if (!done) ShowOutOfRange();
}

void EditRotate() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/ROTATE");
  if (n < 1) return;
  Real48 degrees = TransformEdits.rotation * 180.0 / kPi;
  PromptBox(" Rotation,(Deg) ", 30, 12);
  EditRealField(&degrees);
  RestoreDialogArea();
  if (Cancelled()) return;
  ShowPrompt("ROTATE:Select Center of Rotation");
  Real48 x, y;
  GetPlainPoint(&x, &y);
  if (Cancelled() || degrees == 0.0 || !RecordUndo(n, UNDO_RESTORE)) return;
  TransformEdits.rotation = degrees * kPi / 180.0;
  const int first = FirstSelected(n);
  ShowPrompt("Rotating...");
  EraseFrom(first);
  const bool done = RotateObjects(first, x, y, TransformEdits.rotation);
  RedrawFrom(first);
  if (!done) ShowOutOfRange();
}

namespace {

// The answers to " COPY AND MIRROR ?  ".
enum MirrorAnswer { MIRROR_CANCELLED, MIRROR_COPIES, MIRROR_IN_PLACE };

// ACCEPT mirrors copies and keeps the selection, NO COPY mirrors the selection itself, CANCEL
// (preselected) and Esc change nothing.
MirrorAnswer AskMirrorCopy() {
  FormRow rows[3];
  const char* labels[3] = {"ACCEPT", "NO COPY", "CANCEL"};
  const uint8_t columns[3] = {26, 37, 49};
  for (int k = 0; k < 3; ++k) {
    rows[k].label = labels[k];
    rows[k].column = columns[k];
    rows[k].line = 11;
  }
  FormDialog.DialogTitle = " COPY AND MIRROR ?  ";
  int16_t selected = 3;
  uint8_t first = 1;
  {
    NestedDialogGuard guard;
    RunFormDialog(rows, 3, &selected, &first);
  }
  if (selected == 1) return MIRROR_COPIES;
  if (selected == 2) return MIRROR_IN_PLACE;
  return MIRROR_CANCELLED;
}

}  // namespace

void EditMirror() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/MIRROR");
  if (n < 1) return;
  ShowPrompt("MIRROR:Indicate Position of Vertical Line ");
  Real48 x, y;
  GetPlainPoint(&x, &y);
  if (Cancelled()) return;
  const MirrorAnswer answer = AskMirrorCopy();
  if (answer == MIRROR_CANCELLED) return;
  const bool copy = answer == MIRROR_COPIES;
  const int first = FirstSelected(n);
  const int last = ObjectStore.count;
  bool done = true;
  if (copy) {
    // Undo only takes the mirrored copies away.
    UndoRecordAdditions();
    for (int i = first; i <= last && done; ++i) {
      const ObjectRecord* source = ObjectAt(i);
      if (source) done = TransformedCopy(*source, [&](ObjectRecord& r) { MirrorObject(r, x); });
    }
    RedrawFrom(last + 1);
  } else {
    if (!RecordUndo(n, UNDO_RESTORE)) return;
    EraseFrom(first);
    done = MirrorObjects(first, x);
    RedrawFrom(first);
  }
  if (done) return;
  if (ObjectStore.clone_refused) {
    ShowMemoryOut();
  } else {
    ShowOutOfRange();
  }
}

void EditArray() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/ARRAY");
  if (n < 1) return;
  const int first = FirstSelected(n);
  const int last = ObjectStore.count;
  ArrayDialog();
  if (Cancelled() || Config.array_total < 1) return;

  ArrayPlan plan;
  plan.circular = Config.array_type == 2;
  plan.total = Config.array_total;
  plan.angle = Config.array_angle * kPi / 180.0;
  plan.scale = Config.array_scale;
  plan.rotate = Config.array_rotate * kPi / 180.0;
  if (plan.circular) {
    ShowPrompt("ROTATE:Select Center of Rotation");
    Real48 x, y;
    GetPlainPoint(&x, &y);
    if (Cancelled()) return;
    plan.cx = x;
    plan.cy = y;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ObjectExtents(first, last, x0, y0, x1, y1);
    plan.rx = (x0 + x1) / 2;
    plan.ry = (y0 + y1) / 2;
  } else {
    PointRequestScope request(PointRequest{});
    ScopedValue from_asked(PointInput.drag_from_asked, true);
    Real48 fx, fy, cx, cy;
    GetDragVector(first, &fx, &fy, &cx, &cy, false);
    if (Cancelled()) return;
    plan.step_x = fx;
    plan.step_y = fy;
    plan.rx = cx;
    plan.ry = cy;
  }
  ShowPrompt("CREATING COPIES...PLEASE WAIT");
  UndoRecordAdditions();
  bool refused = false;
  const int made = ArrayCopies(first, last, plan, &refused);
  RedrawFrom(last + 1);
  if (refused) {
    ShowMemoryOut();
  } else if (made < plan.total * n) {
    ShowOutOfRange();
  }
}

void EditFit() {
  const KeepOrderUnlessRecorded keep_order;
  const int n = Select("EDIT/FIT");
  if (n < 1) return;
  const int first = FirstSelected(n);
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  ObjectExtents(first, ObjectStore.count, xmin, ymin, xmax, ymax);
  ShowPrompt("Specify Fit Envelope");
  Real48 x1, y1, dx, dy;
  GetWindow(&x1, &y1, &dx, &dy);
  if (Cancelled()) return;
  Real48 ex = std::abs(dx), ey = std::abs(dy);
  FactorsDialog(&ex, &ey, "FIT:");  // a cancel puts the envelope back and goes on with it
  if (ex == 0.0 || ey == 0.0) {
    ShowNote("FIT: The envelope has no size: nothing changed");
    return;
  }
  double sx = 1, sy = 1;
  FitFactors(xmax - xmin, ymax - ymin, ex, ey, &sx, &sy);
  if (!RecordUndo(n, UNDO_RESTORE)) return;
  ShowPrompt("Fitting...");
  EraseFrom(first);
  const bool done = ScaleObjects(first, sx, sy, xmin, ymin);
  RedrawFrom(first);
  if (!done) ShowOutOfRange();
}

namespace {

// RUBBER's tracking: the selection follows the tracked point by XOR, from FROM.
struct RubberDrag {
  int first = 0;
  double from_x = 0, from_y = 0;
  double applied_x = 0, applied_y = 0;
};
RubberDrag rubber_drag;

void StretchTo(double x, double y) {
  RubberDrag& d = rubber_drag;
  const double dx = x - d.from_x - d.applied_x, dy = y - d.from_y - d.applied_y;
  if (dx == 0.0 && dy == 0.0) return;
  for (int i = d.first; i <= ObjectStore.count; ++i) EraseObject(ObjectAt(i));
  if (StretchObjects(d.first, dx, dy)) {
    d.applied_x += dx;
    d.applied_y += dy;
  }
  for (int i = d.first; i <= ObjectStore.count; ++i) EraseObject(ObjectAt(i));
}

// The slots a RUBBER step changes, of every object first..count, and the flags it sets.
struct StretchPoints {
  Real48 Xr, Yr, DX, DY;
  uint8_t PTS = 0;
};

std::vector<StretchPoints> TakeStretchPoints(int first) {
  std::vector<StretchPoints> points;
  for (int i = first; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    points.push_back(r ? StretchPoints{r->Xr, r->Yr, r->DX, r->DY, r->PTS} : StretchPoints{});
  }
  return points;
}

void PutStretchPoints(int first, const std::vector<StretchPoints>& points, bool with_flags) {
  for (size_t k = 0; k < points.size(); ++k) {
    if (ObjectRecord* r = ObjectAt(first + static_cast<int>(k))) {
      if (with_flags) r->PTS = points[k].PTS;
      r->Xr = points[k].Xr;
      r->Yr = points[k].Yr;
      r->DX = points[k].DX;
      r->DY = points[k].DY;
    }
  }
}

}  // namespace

void EditRubber() {
  const KeepOrderUnlessRecorded keep_order;
  ShowPrompt("EDIT/RUBBER: Select Items with WINDOW, press ENTER");
  Real48 x1, y1, dx, dy;
  int16_t n = 0;
  {
    const ScreenPatch screen =
        SaveScreenRect(0, 0, Display.geometry.width - 1, Display.geometry.height - 1);
    GetWindow(&x1, &y1, &dx, &dy);
    if (Cancelled()) {
      RestoreScreenRect(screen);
      return;
    }
    BeginSelection(&n);
    WindowSearch(x1, y1, x1 + dx, y1 + dy, &n);
    RestoreScreenRect(screen);  // takes the marks away again
  }
  if (n < 1) return;
  const int first = FirstSelected(n);
  // The stretch changes only the points and the flags; they are kept, so that Esc puts them back
  // exactly and the undo record can be made of the objects as they were once Enter keeps the
  // result (the flags then stay in the records).
  const std::vector<StretchPoints> before = TakeStretchPoints(first);
  const double xa = x1, xb = x1 + dx, ya = y1, yb = y1 + dy;
  SetStretchFlags(first, std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));

  ShowPrompt("Indicate FROM Position, press ENTER");
  Real48 fx, fy;
  GetPlainPoint(&fx, &fy);
  if (Cancelled()) {
    PutStretchPoints(first, before, true);  // Esc changes nothing, not even the flags
    return;
  }
  ShowPrompt("Press ENTER for TO position, ESC to cancel");
  EraseFrom(first);  // where the objects were, before the tracking shows them in XOR
  rubber_drag = RubberDrag{first, fx, fy, 0, 0};
  ScopedValue hook(PointInput.stretch_to, &StretchTo);
  PointRequestScope request(PointRequest{RUBBER_STRETCH, nullptr, true});
  Real48 tx = fx, ty = fy;
  GetPoint(&tx, &ty);
  const bool cancelled = Cancelled();
  // Enter keeps the result (the last step is applied exactly); Esc takes everything back.
  StretchTo(cancelled ? fx : tx, cancelled ? fy : ty);
  // The objects show in XOR where they ended: the repair draws them there properly.
  if (cancelled) {
    PutStretchPoints(first, before, true);
  } else {
    const std::vector<StretchPoints> after = TakeStretchPoints(first);
    PutStretchPoints(first, before, true);
    if (RecordUndo(n, UNDO_RESTORE)) PutStretchPoints(first, after, true);
  }
  RedrawFrom(first);
}
