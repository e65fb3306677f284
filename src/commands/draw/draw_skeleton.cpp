// The shared skeleton of the drawing commands.
#include "commands/draw/draw_skeleton.h"

#include "graphics/display.h"
#include "graphics/screen_damage.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "platform/platform.h"

bool Cancelled() {
  return LastKey == platform::KEY_ESC;
}

void DrawLastObject() {
  DrawObjectByIndex(ObjectStore.count);
}

void StartAtLastPoint(ObjectRef record) {
  record->Xr = PointInput.LastPoint.X;
  record->Yr = PointInput.LastPoint.Y;
}

void CancelUnshown() {
  HideCursor();
  // Not shown as a band, but a repair meanwhile may have drawn it from the store.
  DamageObjectAt(ObjectStore.count);
  TakeLastObject();
  PointInput.RubberMode = RUBBER_LINE;
  PointInput.CurrentObject = nullptr;
}

bool GetTwoPoints(Real48* x1, Real48* y1, Real48* dx, Real48* dy) {
  GetPoint(x1, y1);
  if (Cancelled()) return false;
  PointInput.FirstPointGiven = true;
  GetVector(x1, y1, dx, dy);
  PointInput.FirstPointGiven = false;
  return true;
}

void DropUnfinished(int first) {
  while (ObjectStore.count >= first && ObjectStore.count >= 1) DeleteLastObject();
  LastKey = 0;
}

void FinishDraw() {
  HideCursor();
  if (Cancelled()) DeleteDraggedObject();
  PointInput.RubberMode = RUBBER_LINE;
  // The record may be gone; nothing may reach it through CurrentObject any more.
  PointInput.CurrentObject = nullptr;
}
