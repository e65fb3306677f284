// The IMAGE commands.
//
// Index: [SECTION] Limits, [SECTION] LAST, [SECTION] WINDOW and ALL, [SECTION] ZOOM,
// [SECTION] PAN, [SECTION] DOUBLE, HALF and ORIGIN.
#include "commands/view/view_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commands/settings/option_dialogs.h"
#include "commands/settings/value_fields.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/render.h"
#include "graphics/render_settings.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetViewCommands() {
  ViewCommands = ViewCommandsState{};
}

namespace {

using platform::KEY_ENTER, platform::KEY_ESC;

constexpr const char* kLimitNote = " ZOOM LIMIT REACHED ";
constexpr int kAllMargin = 4;  // pixels left free at the left and the bottom by ALL

// The view goes back to `before`, and a note (with the error beep) says why.
bool Refuse(const ViewState& before) {
  View = before;
  ShowNote(kLimitNote);
  return false;
}

// Keeps `before` for LAST: the view a command is leaving.
void KeepForLast(const ViewState& before) {
  ViewCommands.LastView =
      SavedView{before.ScaleX, before.ScaleY, before.OriginX, before.OriginY, true};
}

// The window's size in pixels.
double WindowWidth() {
  return Display.clip.width;
}
double WindowHeight() {
  return Display.clip.height;
}

}  // namespace

// [SECTION] Limits

namespace {

// The relative step of a 6-byte real: 39 bits of mantissa.
const double kRealStep = std::ldexp(1.0, -39);

// Along one axis: the scale in range, and the window's edges (origin and origin + size / scale)
// placed by the 6-byte reals to a quarter of a pixel.
bool AxisFits(double scale, double origin, double pixels) {
  if (!std::isfinite(scale) || !std::isfinite(origin)) return false;
  if (scale < kMinViewScale || scale > kMaxViewScale) return false;
  const double far_edge = origin + pixels / scale;
  if (!std::isfinite(far_edge)) return false;
  return std::max(std::abs(origin), std::abs(far_edge)) * kRealStep * scale <= 0.25;
}

// Along one axis: the drawing's extent [low, high] maps within kMaxMappedPixels of the window.
bool ExtentFits(double low, double high, double origin, double scale) {
  const double mapped = UnscaledView() ? 1.0 : scale;
  return std::abs((low - origin) * mapped) <= kMaxMappedPixels &&
         std::abs((high - origin) * mapped) <= kMaxMappedPixels;
}

}  // namespace

bool ViewFits(const ViewState& view) {
  if (!AxisFits(view.ScaleX, view.OriginX, WindowWidth()) ||
      !AxisFits(view.ScaleY, view.OriginY, WindowHeight())) {
    return false;
  }
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  if (!ObjectExtents(1, ObjectStore.count, min_x, min_y, max_x, max_y)) return true;
  return ExtentFits(min_x, max_x, view.OriginX, view.ScaleX) &&
         ExtentFits(min_y, max_y, view.OriginY, view.ScaleY);
}

// [SECTION] LAST

void SaveLastView() {
  KeepForLast(View);
}

bool SwapLastView() {
  const SavedView last = ViewCommands.LastView;
  if (!last.kept) {
    ErrorBeep();
    return false;
  }
  const ViewState before = View;
  View.ScaleX = last.ScaleX;
  View.ScaleY = last.ScaleY;
  View.OriginX = last.OriginX;
  View.OriginY = last.OriginY;
  if (!ViewFits(View)) return Refuse(before);
  KeepForLast(before);
  return true;
}

// [SECTION] WINDOW and ALL

namespace {

// The window's edges within half a pixel of the view: what the pixel grid shows anyway.
constexpr double kWindowSlackPixels = 0.5;
constexpr int kMaxWindowDecimals = 30;

bool WindowInView(double left, double bottom, double width, double height) {
  const double slack_x = kWindowSlackPixels / View.ScaleX;
  const double slack_y = kWindowSlackPixels / View.ScaleY;
  return View.OriginX <= left + slack_x && View.OriginY <= bottom + slack_y &&
         View.OriginX + WindowWidth() / View.ScaleX >= left + width - slack_x &&
         View.OriginY + WindowHeight() / View.ScaleY >= bottom + height - slack_y;
}

// The view of the window from (left, bottom), width x height drawing units.
void RoundWindowView(double left, double bottom, double width, double height) {
  const double fit = FitScale(width, height, WindowWidth(), WindowHeight());
  // The scale rounded and the origin cut to FIX decimals, or to as many more as the window needs
  // to stay in view (a KM or MILE drawing has scales far below one pixel per metre).
  for (int decimals = std::clamp<int>(Config.fix, 0, kMaxFix); decimals <= kMaxWindowDecimals;
       ++decimals) {
    const double m = std::pow(10.0, decimals);
    View.ScaleX = std::floor(fit * m + 0.5) / m;
    View.ScaleY = View.ScaleX / View.Aspect;
    View.OriginX = std::floor(left * m) / m;
    View.OriginY = std::floor(bottom * m) / m;
    if (View.ScaleX > 0.0 && WindowInView(left, bottom, width, height)) return;
  }
  View.ScaleX = fit;  // no decimal rounding keeps it in view: the exact fit
  View.ScaleY = fit / View.Aspect;
  View.OriginX = left;
  View.OriginY = bottom;
}

}  // namespace

bool ZoomWindow() {
  ScopedValue<uint8_t> snap(Config.snap_on, 0);
  const PixelXY p = ReadPointer();
  ShowCursor(p.x, p.y);
  ShowPrompt("WINDOW: Press ENTER to define first corner");
  Real48 x1, y1, dx, dy;
  GetWindow(&x1, &y1, &dx, &dy);
  HideCursor();
  if (LastKey == KEY_ESC || dx == 0.0 || dy == 0.0) return false;

  const ViewState before = View;
  RoundWindowView(std::min<double>(x1, x1 + dx), std::min<double>(y1, y1 + dy), std::abs(dx),
                  std::abs(dy));
  if (!ViewFits(View)) return Refuse(before);
  KeepForLast(before);
  return true;
}

bool ZoomAll() {
  SaveLastView();
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  if (!ObjectExtents(1, ObjectStore.count, min_x, min_y, max_x, max_y)) return false;
  const double w = max_x - min_x, h = max_y - min_y;
  if (w == 0.0 || h == 0.0) return false;

  const ViewState before = View;
  View.ScaleX = FitScale(w, h, WindowWidth() - 2 * kAllMargin, WindowHeight() - 2 * kAllMargin);
  View.ScaleY = View.ScaleX / View.Aspect;
  View.OriginX = min_x - kAllMargin / View.ScaleX;
  View.OriginY = min_y - kAllMargin / View.ScaleY;
  if (!ViewFits(View)) return Refuse(before);
  return true;
}

// [SECTION] ZOOM

bool ZoomDialog() {
  constexpr int kXRow = 1, kYRow = 2, kScaleRow = 3, kAcceptRow = 4, kCancelRow = 5;
  constexpr int kNameLength = 6;  // "XOFS |"
  constexpr int kValueWidth = 14;
  FormRow rows[kCancelRow] = {
      {"", 20, FormLine(9)},        {"", 20, FormLine(10, 2)},    {"", 20, FormLine(13)},
      {"ACCEPT", 40, FormLine(11)}, {"CANCEL", 40, FormLine(13)},
  };
  ShowPrompt("ZOOM: Magnification and Orientation factors");
  const ViewState before = View;
  int16_t selected = kCancelRow;
  uint8_t first = 1;
  bool edit_escaped = false;  // the last field edit ended with Esc
  do {
    FormDialog.DialogTitle =
        std::string(" ZOOM DEFAULTS (") + UnitEntry(Config.unit_code).name + ") ";
    rows[kXRow - 1].label = ValueLabel("XOFS |", FormatLength(View.OriginX), kValueWidth);
    rows[kYRow - 1].label = ValueLabel("YOFS |", FormatLength(View.OriginY), kValueWidth);
    rows[kScaleRow - 1].label = ValueLabel("SCALE|", FormatGeneral(View.ScaleX), kValueWidth);
    RunFormDialog(rows, kCancelRow, &selected, &first);
    if (selected >= kXRow && selected <= kScaleRow) {
      PlaceValueField(rows[selected - 1], kNameLength);
      if (selected == kXRow) EditLength(&View.OriginX);
      if (selected == kYRow) EditLength(&View.OriginY);
      if (selected == kScaleRow) EditNumber(&View.ScaleX, Positive);
      edit_escaped = LastKey == KEY_ESC;
    }
  } while (selected != 0 && selected != kAcceptRow && selected != kCancelRow);
  RestoreDialogArea();
  // CANCEL, and Esc straight after an edit left with Esc, put the view back: the picture on the
  // screen is the view on entry, and no redraw follows.
  if (selected == kCancelRow || (selected == 0 && edit_escaped)) {
    View = before;
    return false;
  }
  // ScaleY follows the edited scale first, so that the window's centre stays where the edited
  // origin and scale put it on both axes.
  View.ScaleY = View.ScaleX / View.Aspect;
  SetScale(View.ScaleX);
  if (!ViewFits(View)) return Refuse(before);
  KeepForLast(before);
  return true;
}

// [SECTION] PAN

namespace {

// The drawing's picture follows the pointer from pixel (sx, sy), redrawn from the off-screen copy
// in whole bytes (8 pixels) across and single rows down, until Enter or Esc. Returns the pointer's
// final position.
PixelXY DragPicture(int32_t sx, int32_t sy) {
  HideCursor();
  {
    // The copy takes the plane the drawing colour is drawn in.
    ScopedValue plane(Display.shadow_plane_colour,
                      static_cast<uint16_t>(Display.colour & COLOUR_MASK));
    CopyScreenToShadow();
  }
  ScopedValue<bool> typed(PointInput.typed_coordinates_allowed, false);
  int shown_dx = 0, shown_dy = 0;
  PixelXY c = ReadPointer();
  ShowCursor(c.x, c.y);
  LastKey = 0;
  while (LastKey != KEY_ENTER && LastKey != KEY_ESC) {
    PollPointKeys();
    c = ReadPointer();
    // Whole bytes toward zero; the picture moves with the pointer.
    const int dx = static_cast<int>((c.x - sx) / 8);
    const int dy = static_cast<int>(sy - c.y);
    if (dx != shown_dx || dy != shown_dy) {
      HideCursor();
      ScrollDrawingArea(dx, dy);
      shown_dx = dx;
      shown_dy = dy;
    }
    ShowCursor(c.x, c.y);
  }
  HideCursor();
  WaitButtonsReleased();
  return c;
}

bool ColourDisplay() {
  return Display.mode == SCREEN_EGA || Display.mode == SCREEN_VGA;
}

}  // namespace

bool PanView() {
  const PixelXY p = ReadPointer();
  ShowCursor(p.x, p.y);
  ShowPrompt(" PAN:  Press ENTER for FROM");
  PointRequestScope request({RUBBER_DISPLACEMENT});
  Real48 from_x = ToWorldX(p.x), from_y = ToWorldY(p.y);
  GetPoint(&from_x, &from_y);
  if (LastKey == KEY_ESC) {
    HideCursor();
    return false;
  }
  const int32_t sx = ToScreenX(from_x), sy = ToScreenY(from_y);
  ShowPrompt("PAN: Press ENTER to Indicate TO Position");

  const ViewState before = View;
  const bool dragged = !ColourDisplay() || Config.toggles[TOGGLE_BW];
  if (!dragged) {
    SetPointRequest({RUBBER_LINE, nullptr, true});
    Real48 to_x = from_x, to_y = from_y;
    GetPoint(&to_x, &to_y);
    HideCursor();
    View.OriginX = View.OriginX + (from_x - to_x);
    View.OriginY = View.OriginY + (from_y - to_y);
  } else {
    const PixelXY c = DragPicture(sx, sy);
    View.OriginX = View.OriginX + (ToWorldX(sx) - ToWorldX(c.x));
    View.OriginY = View.OriginY + (ToWorldY(sy) - ToWorldY(c.y));
  }
  if (ViewFits(View)) return true;
  Refuse(before);
  // The dragged picture or the rubber line off the screen: the drawing as it was.
  RedrawAll(1, ObjectStore.count);
  return false;
}

// [SECTION] DOUBLE, HALF and ORIGIN

namespace {

bool ScaleBy(double factor) {
  const ViewState before = View;
  SetScale(View.ScaleX * factor);
  if (!ViewFits(View)) return Refuse(before);
  KeepForLast(before);
  return true;
}

}  // namespace

bool ZoomAboutPixel(int notches, int x, int y) {
  if (notches == 0) return false;
  const ViewState before = View;
  const double world_x = ToWorldX(x), world_y = ToWorldY(y);
  View.ScaleX = View.ScaleX * std::pow(2.0, std::clamp(notches, -64, 64));
  View.ScaleY = View.ScaleX / View.Aspect;
  View.OriginX = world_x - x / View.ScaleX;
  View.OriginY = world_y - (Display.clip.height - y) / View.ScaleY;
  if (!ViewFits(View)) return Refuse(before);
  KeepForLast(before);
  return true;
}

bool DoubleView() {
  return ScaleBy(2.0);
}

bool HalfView() {
  return ScaleBy(0.5);
}

bool OriginView() {
  const ViewState before = View;
  View.OriginX = 0.0;
  View.OriginY = 0.0;
  View.ScaleX = 1.0;
  View.ScaleY = 1.0 / View.Aspect;
  if (!ViewFits(View)) return Refuse(before);
  KeepForLast(before);
  return true;
}
