// SYMBOL USE, MAKE, DELETE and RESET.
//
// Index: [SECTION] Preview, [SECTION] Chooser, [SECTION] Scale and rotation, [SECTION] Commands.
#include "commands/symbol/symbol_commands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "database/config_block.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "database/symbol_table.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/output_target.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/menu_bar.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

void ResetSymbolCommands() {
  SymbolCommands = SymbolCommandsState{};
}

int NextChooserPage(int first, int count) {
  return count > 0 ? (first + kChooserSlots) % count : 0;
}

// [SECTION] Preview

namespace {

constexpr int kPreviewWidth = 40;  // pixels
constexpr int kPreviewCells = 3;   // cell heights

// A SYMBOL record of symbol k at (0, 0), unscaled and unturned; not in the store.
ObjectRecord UnplacedInstance(int k) {
  ObjectRecord r;
  r.type = OBJ_SYMBOL;
  r.LAYER = 255;
  r.PTS = static_cast<uint8_t>(k);
  r.DX = Real48::Exact(1.0);
  r.DY = Real48::Exact(1.0);
  return r;
}

}  // namespace

void RenderSymbolPreview(int k) {
  if (k < 1 || k > SymbolTable.count) return;
  ObjectRecord instance = UnplacedInstance(k);
  Extents box;
  ExtendByObject(instance, box);
  const DrawingArea& area = Display.area;
  const int cell = Display.geometry.cell_height;
  {
    OutputTargetGuard guard;  // the view and the target come back
    ScopedValue mark(Config.toggles[TOGGLE_MARK], uint8_t{0});
    ScopedValue bw(Config.toggles[TOGGLE_BW], uint8_t{1});
    const double width = std::max(box.max_x - box.min_x, 1e-9);
    const double height = std::max(box.max_y - box.min_y, 1e-9);
    const double aspect = View.Aspect.value > 0 ? View.Aspect.value : 1.0;
    const double scale = std::min(kPreviewWidth / width, kPreviewCells * cell * aspect / height);
    View.OriginX = Real48(box.min_x);
    View.OriginY = Real48(box.min_y);
    View.ScaleX = Real48(scale);
    View.ScaleY = Real48(scale / aspect);
    ClearShadowBitmap();
    SetScreenKind(SCREEN_MEMORY);
    RenderObject(&instance);
  }
  ImageBuffer image;
  {
    ScopedValue invert(Images.invert_on_capture, true);
    image = GetImage(area.xmin - 8, area.ymax - (kPreviewCells * cell + 2), area.xmin + 56,
                     area.ymax + 2);
  }
  SetSymbolPreview(k, std::move(image));
  CopyScreenToShadow();  // the shadow holds the screen again
}

// [SECTION] Chooser

namespace {

constexpr int kSlotColumns[4] = {20, 31, 42, 53};
constexpr int kSlotLines[2] = {6, 12};
constexpr int kButtonLine = 18;

// Symbol k's preview below a label at text (column, line), with a frame around it; returns what
// the screen held there.
ScreenPatch ShowPreviewAt(int k, int column, int line) {
  if (k < 1 || k > SymbolTable.count) return {};
  const ImageBuffer& image = SymbolTable.entries[k].preview;
  const int w = ImageWidth(image), h = ImageHeight(image);
  if (w <= 0 || h <= 0) return {};
  const int cell = Display.geometry.cell_height;
  const int x = column * 8;  // the image starts at the label's own byte column
  const int y = line * cell + 3;
  const int left = x - 9, right = x - 8 + w * 8, top = y - 1, bottom = y + h;
  ScreenPatch under = SaveScreenRect(left, top, right, bottom);
  PutImage(image, x, y);
  ScopedValue clip(Display.clip, DrawingArea{0, Display.geometry.width, 0, Display.geometry.height,
                                             Display.geometry.width, Display.geometry.height});
  const uint16_t colour = Display.colour & ~COLOUR_XOR;
  DrawScreenLine(left, top, right, top, colour);
  DrawScreenLine(right, top, right, bottom, colour);
  DrawScreenLine(right, bottom, left, bottom, colour);
  DrawScreenLine(left, bottom, left, top, colour);
  return under;
}

// The preview beside the scale dialog, outside its panel; returns what the screen held there.
ScreenPatch ShowPreviewBeside(int number) {
  return ShowPreviewAt(number, FormDialog.panel.right + 3, FormDialog.panel.top);
}

}  // namespace

bool ChooseSymbol(std::string* name) {
  FormRow rows[kChooserRowMore];
  for (int i = 0; i < kChooserSlots; ++i) {
    rows[i].column = static_cast<uint8_t>(kSlotColumns[i % 4]);
    rows[i].line = FormLine(kSlotLines[i / 4]);
  }
  rows[kChooserRowCancel - 1] = FormRow{"CANCEL", 42, FormLine(kButtonLine)};
  rows[kChooserRowMore - 1] = FormRow{"MORE  ", 53, FormLine(kButtonLine)};
  int first = 0;
  int16_t selected = 1;
  for (;;) {
    const int count = SymbolTable.count;
    for (int i = 0; i < kChooserSlots; ++i) {
      const int k = first + i + 1;
      rows[i].label = " " + PadText(k <= count ? SymbolTable.entries[k].name : "", 8);
    }
    FormDialog.DialogTitle =
        "Select Symbol From List [" + IntToText(first) + " of " + IntToText(count) + " Defined ]";
    uint8_t fresh = 1;
    // Drawn once without waiting, so that the previews go in before the choice is made.
    int16_t shown = static_cast<int16_t>(-std::max<int>(selected, 1));
    RunFormDialog(rows, kChooserRowMore, &shown, &fresh);
    for (int i = 0; i < kChooserSlots; ++i) {
      ShowPreviewAt(first + i + 1, rows[i].column + FormDialog.shift, kSlotLines[i / 4]);
    }
    // Letters pick names (the labels start with a blank); a stray key must not choose.
    FormDialog.strict_keys = true;
    RunFormDialog(rows, kChooserRowMore, &selected, &fresh);
    RestoreDialogArea();
    if (selected == kChooserRowMore && count > 0) {
      first = NextChooserPage(first, count);
      continue;
    }
    if (selected >= 1 && selected <= kChooserSlots) {
      const int k = first + selected;
      if (k > count) {
        *name = std::string();
        return true;
      }
      if (!SetScaleAndOrientation(&SymbolCommands.scale, &SymbolCommands.rotate, k)) break;
      *name = RemoveBlanks(SymbolTable.entries[k].name);
      return true;
    }
    break;
  }
  LastKey = platform::KEY_ESC;
  return false;
}

// [SECTION] Scale and rotation

bool SetScaleAndOrientation(Real48* scale, Real48* rotation, int number) {
  constexpr int kColumn = 30;
  constexpr int kScale = 1, kRotate = 2, kAccept = 7;
  constexpr int kFieldOffset = 7;  // the value follows "SCALE |"
  FormRow rows[8] = {
      {"", kColumn, FormLine(7)},          {"", kColumn, FormLine(9)},
      {"0  ", kColumn, FormLine(11)},      {"90 ", kColumn + 5, FormLine(11)},
      {"180", kColumn + 10, FormLine(11)}, {"270", kColumn + 15, FormLine(11)},
      {"ACCEPT", kColumn, FormLine(13)},   {"CANCEL", kColumn + 10, FormLine(13)},
  };
  constexpr int kCancel = 8;
  const Real48 scale_before = *scale;
  double degrees = rotation->value * 180.0 / std::numbers::pi;
  int16_t selected = kAccept;
  uint8_t first = 1;
  bool preview_shown = false;
  ScreenPatch beside;
  for (;;) {
    rows[kScale - 1].label = "SCALE |" + FormatFactor(*scale);
    rows[kRotate - 1].label = "ROTATE|" + FormatFactor(degrees);
    FormDialog.DialogTitle = "Set Scale and Orientation";
    if (!preview_shown) {
      int16_t shown = static_cast<int16_t>(-selected);
      RunFormDialog(rows, 8, &shown, &first);
      beside = ShowPreviewBeside(number);
      preview_shown = true;
    }
    FormDialog.strict_keys = true;  // a stray key neither accepts nor cancels
    RunFormDialog(rows, 8, &selected, &first);
    if (selected == kScale) {
      PlaceFieldCursor(kColumn + kFieldOffset, rows[kScale - 1].line);
      EditRealField(scale);
    } else if (selected == kRotate) {
      PlaceFieldCursor(kColumn + kFieldOffset, rows[kRotate - 1].line);
      Real48 value(degrees);
      EditRealField(&value);
      degrees = value.value;
    } else if (selected >= 3 && selected <= 6) {
      degrees = 90.0 * (selected - 3);
    } else {
      break;  // ACCEPT, CANCEL or Esc
    }
  }
  RestoreDialogArea();
  RestoreScreenRect(beside);
  if (selected == kCancel || selected == 0) {
    *scale = scale_before;  // CANCEL and Esc change nothing
    LastKey = platform::KEY_ESC;
    return false;
  }
  *rotation = Real48(degrees * std::numbers::pi / 180.0);
  return true;
}

// [SECTION] Commands

namespace {

// Copies of the last `count` objects of the store with their reference point moved to `reference`,
// made under the store's count limit and memory reserve like any new object; *complete is false
// when the store refused a copy (the copies made so far are returned).
std::vector<OwnedObject> CopySelectedMembers(int count, WorldPoint reference, bool* complete) {
  std::vector<OwnedObject> members;
  *complete = true;
  for (int i = ObjectStore.count - count + 1; i <= ObjectStore.count; ++i) {
    const ObjectRef source = ObjectAt(i);
    if (!source) continue;
    OwnedObject copy = CloneOutsideStore(*source);
    if (!copy) {
      *complete = false;
      break;
    }
    copy->Xr = Real48(copy->Xr.value - reference.X.value);
    copy->Yr = Real48(copy->Yr.value - reference.Y.value);
    members.push_back(std::move(copy));
  }
  return members;
}

// Does one of the last `count` objects of the store show symbol k, itself or through others?
bool SelectionShowsSymbol(int count, int k) {
  for (int i = ObjectStore.count - count + 1; i <= ObjectStore.count; ++i) {
    const ObjectRef r = ObjectAt(i);
    if (r && r->type == OBJ_SYMBOL && SymbolShows(r->PTS, k)) return true;
  }
  return false;
}

}  // namespace

void MakeSymbol() {
  int16_t count = 0;
  {
    const ScreenPatch screen =
        SaveScreenRect(0, 0, Display.geometry.width - 1, Display.geometry.height - 1);
    SelectObjects("SYMBOL", &count);
    RestoreScreenRect(screen);
  }
  if (count <= 0) return;

  PromptBox(" Symbol Name ", MainMenuColumn(8), 4);
  std::string name = SymbolCommands.last_name;
  EditLine(&name, 15);
  RestoreDialogArea();
  name = RemoveBlanks(name);
  if (LastKey == platform::KEY_ESC || name.empty()) return;
  SymbolCommands.last_name = name;
  const int k = FindSymbol(&name);
  // A longer name would be stored cut and never be found by its full text again.
  if (name.size() > kMaxSymbolNameLength) {
    ShowNote("Symbol names hold at most 8 characters");
    return;
  }
  if (k > kMaxSymbols) {
    ShowNote("Symbol library full: 200 symbols");
    return;
  }
  // Drawing a symbol that holds itself would never end.
  if (SelectionShowsSymbol(count, k)) {
    ShowNote("SYMBOL: " + name + " cannot hold itself: an instance of it is selected");
    return;
  }

  ShowPrompt("SYMBOL: Indicate Reference pt");
  Real48 rx, ry;
  GetPoint(&rx, &ry);
  if (LastKey == platform::KEY_ESC) return;

  bool complete = false;
  std::vector<OwnedObject> members = CopySelectedMembers(count, WorldPoint{rx, ry}, &complete);
  if (!complete) {
    members.clear();  // no entry keeps part of its members
    ShowMemoryOut();
    return;
  }
  if (!DefineSymbol(k, name, std::move(members))) return;
  RenderSymbolPreview(k);
}

void UseSymbol() {
  ShowPrompt(" SYMBOL: Name of symbol ? ");
  std::string name = SymbolCommands.last_name;
  if (!ChooseSymbol(&name)) return;
  const int k = FindSymbol(&name);
  SymbolCommands.last_name = name;
  if (k > SymbolTable.count) return;

  ShowPrompt(name + ": Press ENTER to place, ESCAPE to exit:");
  SetPointer(Display.area.width / 2, Display.area.height / 2);
  const PixelXY centre = ReadPointer();
  Real48 px(ToWorldX(centre.x)), py(ToWorldY(centre.y));

  PointRequestScope request(PointRequest{});
  ScopedValue from_given(PointInput.drag_from_asked, false);
  for (;;) {
    const ObjectRef instance = OrMemoryOut(NewObject(OBJ_SYMBOL));
    if (!instance) break;
    instance->DX = SymbolCommands.scale;
    instance->DY = SymbolCommands.scale;
    instance->A = SymbolCommands.rotate;
    instance->PTS = static_cast<uint8_t>(k);
    instance->Xr = px;
    instance->Yr = py;
    Real48 fx = px, fy = py, cx, cy;
    GetDragVector(ObjectStore.count, &fx, &fy, &cx, &cy, false);
    if (LastKey == platform::KEY_ESC) {
      OwnedObject dropped = TakeLastObject();  // not drawn: the drag took its image away
      FreeObject(dropped);
      break;
    }
    instance->Xr = cx;
    instance->Yr = cy;
    DamageObject(instance);  // the dragged image left where the instance is now
    px = cx;
    py = cy;
    SetPointer(ToScreenX(px), ToScreenY(py));
    WaitButtonsReleased();
  }
}

void DeleteSymbolCommand() {
  ShowPrompt("DELETE: Library contains " + IntToText(SymbolTable.count) + " symbols.");
  if (SymbolTable.count == 0) {
    ErrorBeep();
    return;
  }
  std::string name = SymbolCommands.last_name;
  if (!ChooseSymbol(&name)) return;
  DeleteSymbol(FindSymbol(&name));
}

void DiscardSymbolLibrary() {
  if (SymbolTable.count == 0) return;
  ShowPrompt(" DISCARD SYMBOL LIBRARY ? ");
  if (Confirm("YES") != 1) return;
  while (SymbolTable.count > 0) DeleteSymbol(SymbolTable.count);
}

void ResetSymbolCommand() {
  DiscardSymbolLibrary();
}
