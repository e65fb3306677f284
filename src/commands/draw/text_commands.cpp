// Texts, arrowheads, leaders, marks and coordinate labels.
//
// Index: [SECTION] Geometry, [SECTION] Text, [SECTION] Arrow, [SECTION] Leader,
// [SECTION] Marks.
#include "commands/draw/text_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "commands/draw/draw_skeleton.h"
#include "commands/settings/setup_dialogs.h"
#include "database/config_block.h"
#include "database/number_format.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/primitives.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetTextCommands() {
  TextCommands = TextCommandsState{};
}

namespace {

using platform::KEY_ESC;

constexpr int kDrawMenuItem = 1;   // DRAW on the main menu: where the PLACE/SETUP popups open
constexpr int kTextBoxWidth = 65;  // characters of the text entry box
constexpr int kTextBoxColumn = 8;  // the box spans columns 8 to 72
constexpr int kTextBoxLine = 12;   //
constexpr double kLargestReal48 = 1.0e38;  // below the 6-byte reals' largest magnitude

// The pointer (and with it the crosshair) to a drawing point, as near as the window allows.
void PointerTo(WorldPoint p) {
  const auto pixel = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min() / 2,
                                                std::numeric_limits<int>::max() / 2));
  };
  SetPointer(pixel(ToScreenX(p.X)), pixel(ToScreenY(p.Y)));
}

// Takes the rubber line of a FIT's two points and the first point's mark off the screen: drawn
// again as point input drew them, in exclusive-or, they go.
void EraseFitFeedback(WorldPoint from, WorldPoint to) {
  ScopedValue pattern(Display.pattern, uint8_t{0xFF});
  ScopedValue solid(Display.solid, true);
  ScopedValue colour(Primitives.colour, static_cast<uint16_t>(Display.colour | COLOUR_XOR));
  const int64_t x = ToScreenX(from.X), y = ToScreenY(from.Y);
  MarkX(x, y);
  if (Config.toggles[TOGGLE_DRAG]) ClipAndOutput(x, y, ToScreenX(to.X), ToScreenY(to.Y));
}

}  // namespace

// [SECTION] Geometry

bool FitsReal48(double value) {
  return std::isfinite(value) && std::abs(value) < kLargestReal48;
}

bool LayOutText(int count, WorldPoint p, double fit_dx, double fit_dy, const TextSettings& layout,
                ObjectRecord* record, WorldPoint* next) {
  if (count <= 0) return false;
  const double n = count;
  double x = p.X, y = p.Y, dx = 0, dy = 0, a = 0, b = 0;
  if (layout.placement == TEXT_FIT) {
    const double length = std::hypot(fit_dx, fit_dy);
    if (!(length > 0) || !(layout.width > 0)) return false;
    const double theta = VectorAngle(fit_dx, fit_dy);
    a = std::cos(theta);
    b = std::sin(theta);
    dx = length / n;
    dy = dx / layout.width * layout.height;
  } else {
    a = std::cos(layout.angle);
    b = std::sin(layout.angle);
    dx = layout.width;
    dy = layout.height;
    // Back from the aligned point to the start of the baseline.
    double offset = 0;
    if (layout.placement == TEXT_CENTER) offset = n * layout.width / 2;
    if (layout.placement == TEXT_RIGHT) offset = n * layout.width;
    x -= offset * a;
    y -= offset * b;
  }
  // The next line: one spacing below the baseline, from the aligned point.
  const double step = layout.space * layout.height;
  const WorldPoint after{p.X + step * b, p.Y - step * a};
  if (!(dx > 0) || !(dy > 0) || !FitsReal48(n * dx)) return false;
  for (const double v :
       {x, y, dx, dy, a, b, static_cast<double>(after.X), static_cast<double>(after.Y)}) {
    if (!FitsReal48(v)) return false;
  }
  record->Xr = x;
  record->Yr = y;
  record->DX = dx;
  record->DY = dy;
  record->A = a;
  record->B = b;
  *next = after;
  return true;
}

// [SECTION] Text

void EnterText(std::string* text, int max_length) {
  // A dialog row holds at most 20 characters: four blank rows side by side make the box wide
  // enough for the 65-character field.
  static constexpr int kRowColumns[] = {kTextBoxColumn, kTextBoxColumn + 20, kTextBoxColumn + 40,
                                        kTextBoxColumn + kTextBoxWidth - 17};
  FormRow rows[4];
  for (int i = 0; i < 4; ++i) {
    rows[i].label = std::string(18, ' ');
    rows[i].column = static_cast<uint8_t>(kRowColumns[i]);
    rows[i].line = FormLine(kTextBoxLine);
  }
  FormDialog.DialogTitle = " ENTER TEXT ";
  int16_t selected = -1;
  uint8_t first = 1;
  RunFormDialog(rows, 4, &selected, &first);
  PlaceFieldCursor(kTextBoxColumn, FormLine(kTextBoxLine));
  // Editing mode: typing goes into the text as it stands.
  EditLine(text, -kTextBoxWidth, max_length);
  RestoreDialogArea();
}

void PlaceText() {
  static constexpr const char* kPrompts[4] = {
      "LEFT: Press ENTER to Define Left Edge", "CENTER: Press ENTER to Define center",
      "RIGHT: Press ENTER to define Right Edge", "ALIGN: Press ENTER to define Left Edge"};
  TextSettings layout;
  layout.placement = static_cast<int16_t>(std::clamp<int>(Config.text_placement, 1, 4));
  layout.width = Config.text_width;
  layout.height = Config.text_height;
  layout.angle = Config.text_angle;
  layout.space = Config.text_space;
  const bool fit = layout.placement == TEXT_FIT;

  PointRequestScope request({RUBBER_LINE});
  Real48 px = PointInput.LastPoint.X, py = PointInput.LastPoint.Y;
  Real48 fit_dx = 0.0, fit_dy = 0.0;
  bool first = true;
  for (;;) {
    ShowPrompt(kPrompts[layout.placement - 1]);
    if (fit) {
      PointInput.RubberMode = RUBBER_LINE;
      PointInput.ReferenceActive = false;
      if (!GetTwoPoints(&px, &py, &fit_dx, &fit_dy)) break;
      EraseFitFeedback(WorldPoint{px, py}, WorldPoint{px + fit_dx, py + fit_dy});
    } else if (first) {
      PointInput.ReferenceActive = false;
      GetPoint(&px, &py);
    }
    if (Cancelled()) break;
    const WorldPoint p{px, py};
    PointerTo(p);
    first = false;

    std::string text;
    EnterText(&text);
    if (Cancelled() || text.empty()) break;

    ObjectRecord laid;
    WorldPoint next;
    if (!LayOutText(static_cast<int>(text.size()), p, fit_dx, fit_dy, layout, &laid, &next)) {
      ErrorBeep();
      if (fit) break;
      continue;
    }
    ObjectRef record = OrMemoryOut(NewObject(OBJ_STRING));
    if (!record) break;
    if (!SetObjectText(record, text)) {
      TakeLastObject();  // never drawn
      ShowMemoryOut();
      break;
    }
    ++TextCommands.serial;
    record->PTS = static_cast<uint8_t>(TextCommands.serial & 0xFF);
    record->Xr = laid.Xr;
    record->Yr = laid.Yr;
    record->DX = laid.DX;
    record->DY = laid.DY;
    record->A = laid.A;
    record->B = laid.B;
    px = next.X;
    py = next.Y;
    DrawLastObject();
    FinishDraw();
    LastKey = 0;
    if (fit) break;
  }
  HideCursor();
}

void TextCommand() {
  int16_t choice = 1;
  for (;;) {
    ShowPrompt("DRAW/TEXT: Indicate position of text");
    RunSubMenu("PLACE SETUP ", &choice, kDrawMenuItem);
    if (choice == 1) {
      PlaceText();
    } else if (choice == 2) {
      TextDefaultsDialog();
    } else {
      return;
    }
  }
}

// [SECTION] Arrow

void DrawArrow() {
  ShowPrompt("DRAW/ARROW:Press ENTER to define arrow TIP:");
  ObjectRef arrow = OrMemoryOut(NewObject(OBJ_ARROW));
  if (!arrow) return;
  PointRequestScope request({RUBBER_DIRECTION, arrow});
  arrow->FILL = 0;
  StartAtLastPoint(arrow);
  GetPoint(&arrow->Xr, &arrow->Yr);
  if (Cancelled()) {
    CancelUnshown();
    return;
  }
  // The tip's point mark: a dropped arrow is erased with its reference mark over it.
  MarkPoint(arrow->Xr, arrow->Yr);
  ShowPrompt(" ARROW:Press ENTER to define TAIL of arrow:");
  PointInput.ReferenceActive = true;
  arrow->DX = Config.arrow_size;
  arrow->DY = Config.arrow_size / 5.0;
  Real48 tx = arrow->Xr, ty = arrow->Yr;
  GetPoint(&tx, &ty);
  if (!Cancelled()) {
    // The tail gives the direction (also when no rubber band followed it).
    arrow->A = VectorAngle(tx - arrow->Xr, ty - arrow->Yr);
    arrow->B = 0.0;
    arrow->FILL = static_cast<uint8_t>(Config.fill_pattern);
    DrawLastObject();
  }
  FinishDraw();
}

void ArrowSizeSetup() {
  const double factor = UnitFactor(Config.unit_code);
  Real48 shown(Config.arrow_size * factor);
  PromptBox("   ARROW SIZE ?   ", 30, 12);
  const FieldEdit edit = EditRealField(&shown);
  RestoreDialogArea();
  if (edit == FIELD_REFUSED) {
    ErrorBeep();
    return;
  }
  if (edit != FIELD_STORED || shown == 0.0) return;  // 0 keeps the size
  const double size = std::abs(shown / factor);
  if (!FitsReal48(size) || !(size > 0)) {
    ErrorBeep();
    return;
  }
  Config.arrow_size = size;
}

void ArrowCommand() {
  int16_t choice = 1;
  for (;;) {
    ShowPrompt("DRAW/ARROW: Indicate position of arrow with PLACE");
    RunSubMenu("PLACE SETUP ", &choice, kDrawMenuItem);
    if (choice == 1) {
      DrawArrow();
    } else if (choice == 2) {
      ArrowSizeSetup();
    } else {
      return;
    }
  }
}

// [SECTION] Leader

void DrawLeader() {
  ShowPrompt("DRAW/LEADER: Press ENTER to define TIP");
  ObjectRef leader = OrMemoryOut(NewObject(OBJ_LEADER));
  if (!leader) return;
  PointRequestScope request({RUBBER_DIRECTION, leader});
  leader->FILL = 0;
  StartAtLastPoint(leader);
  GetPoint(&leader->Xr, &leader->Yr);
  if (Cancelled()) {
    CancelUnshown();
    return;
  }
  MarkPoint(leader->Xr, leader->Yr);
  ShowPrompt(" LEADER:Press ENTER to define TAIL");
  SetPointRequest({RUBBER_LEADER, leader, true});
  leader->DX = 0.0;
  leader->DY = 0.0;
  leader->A = std::numbers::pi / 3.0;
  leader->B = Config.text_height;
  Real48 tx = leader->Xr, ty = leader->Yr;
  GetPoint(&tx, &ty);
  // Esc keeps the leader with the tail last shown.
  const bool accepted = !Cancelled();
  leader->DX = tx - leader->Xr;
  leader->DY = ty - leader->Yr;
  if (leader->DX == 0.0 && leader->DY == 0.0) {
    // No leg: nothing to lead from. The rubber band drew nothing visible beyond the head.
    ErrorBeep();
    LastKey = KEY_ESC;
    FinishDraw();
    PointInput.ReferenceActive = false;
    return;
  }
  if (accepted) leader->FILL = static_cast<uint8_t>(Config.fill_pattern);
  DrawLastObject();
  LastKey = accepted ? platform::KEY_ENTER : 0;
  FinishDraw();
  PointInput.ReferenceActive = false;
}

// [SECTION] Marks

void DrawMark(ObjectType kind) {
  const std::string label = kind == OBJ_COORD ? "COORD" : "MARK";
  PointRequestScope request({RUBBER_LINE});
  Real48 x = PointInput.LastPoint.X, y = PointInput.LastPoint.Y;
  for (;;) {
    ShowPrompt("DRAW/" + label + ":Press ENTER to define point:");
    PointInput.ReferenceActive = false;
    GetPoint(&x, &y);
    if (Cancelled()) break;
    ObjectRef mark = OrMemoryOut(NewObject(kind));
    if (!mark) break;
    mark->FILL = 0;
    mark->Xr = x;
    mark->Yr = y;
    mark->DY = Config.text_height;
    mark->DX = Config.text_width;
    mark->A = 1.0;
    mark->B = 0.0;
    DrawLastObject();
  }
  HideCursor();
}
