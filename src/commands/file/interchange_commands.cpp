// FILE/IMPORT ASCII, VALUE, HPGL and PIC; FILE/XTRACT PIC and BSAVE; FILE ERASE.
#include "commands/file/interchange_commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "commands/file/drawing_file_commands.h"
#include "database/config_block.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "database/text_utils.h"
#include "database/undo_buffer.h"
#include "graphics/display.h"
#include "graphics/fill.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/file_browser.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/point_input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "output/dxf_export.h"
#include "output/dxf_import.h"
#include "output/foreign_import.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

int Ask(const std::string& prompt, const std::string& accept) {
  ShowPrompt(prompt);
  return Confirm(accept);
}

// Browses for a file; false on Esc or an empty name.
bool BrowseFor(const char* extension, const char* title, std::string* name) {
  BrowseFiles(extension, name, title);
  return LastKey != platform::KEY_ESC && !name->empty();
}

// The placement point of an import; false on Esc.
bool GetImportPoint(WorldPoint* p) {
  ShowPrompt("FILE/IMPORT:Indicate Pt of Image, Press ENTER");
  PointInput.ReferenceActive = false;
  GetPoint(&p->X, &p->Y);
  HideCursor();
  return LastKey != platform::KEY_ESC;
}

// What a reading could not take, as the message confirmed after it; empty when it took all.
// Sets the error flag when something was lost.
std::string LossText(const ImportResult& r, const char* what) {
  std::string text;
  if (r.unreadable > 0) text += " " + IntToText(r.unreadable) + " " + what + " Not Read!";
  if (r.points_dropped > 0) text += " " + IntToText(r.points_dropped) + " Points Dropped!";
  if (r.truncated) text += " File Ends Early!";
  if (!text.empty()) {
    SetErrorFlag();
    text += " ";
  }
  return text;
}

void ShowProgress(int n) {
  ShowCount(n);
}

// Asks before a file is replaced; true when there is none or the user chose REPLACE. A directory
// of that name is not asked about: the write refuses it and says why.
bool MayReplace(const std::string& path) {
  // A place that cannot be written is left to the write, which says why.
  const platform::WritePlace place = platform::ExamineWritePlace(path);
  if (!place.exists || !place.refusal.empty()) return true;
  ErrorBeep();
  // Through a link the question names the file that is written.
  ShowPrompt("File > " + (place.target == path ? path : path + " -> " + place.target) +
             " Exists: ");
  FormDialog.DialogTitle = " VERIFY ";
  return Confirm("REPLACE") == 1;
}

// The end of an import: the redraw from object `first`, then what could not be taken.
void FinishImport(int first, const ImportResult& result, const std::string& message) {
  RedrawAll(first, ObjectStore.count);
  if (result.memory_out) ShowMemoryOut();
  if (!message.empty()) {
    SetErrorFlag();
    Ask(message, "ACCEPT");
  }
}

// Browses for a file and reads it whole; false on Esc, no name, or a file that cannot be read
// (then said, with the error flag).
bool ReadChosenFile(const char* extension, const char* title, std::string* path,
                    std::vector<uint8_t>* bytes, BrowserExtraRow* extra = nullptr) {
  std::string& name = StatusLines.file_name;
  BrowseFiles(extension, &name, title, extra);
  if (LastKey == platform::KEY_ESC || name.empty()) return false;
  ClearErrorFlag();
  *path = BrowsedFilePath(name);
  if (platform::ReadWholeFile(*path, bytes, LargestReadableFile())) return true;
  SetErrorFlag();
  if (errno == EFBIG || errno == ENOMEM) {
    ShowMemoryOut();  // larger than memory could keep of it
    return false;
  }
  Ask(name + ":Not Found!", "ACCEPT");
  return false;
}

void ImportText(int mode) {
  std::string path;
  std::vector<uint8_t> bytes;
  if (!ReadChosenFile(".PRN", "LOAD", &path, &bytes)) return;
  TextImportOptions options;
  if (!GetImportPoint(&options.place)) return;
  ShowPrompt("Reading..." + path);
  const int first = std::max<int>(ObjectStore.count, 1);
  options.mode = mode;
  options.text_height = Config.text_height;
  options.text_angle = Config.text_angle;
  options.progress = ShowProgress;
  const ImportResult result = ImportTextLines(bytes, options);
  FinishImport(first, result, LossText(result, "Lines"));
}

}  // namespace

void ImportAsciiCommand() {
  ImportText(IMPORT_ASCII);
}

void ImportValueCommand() {
  ImportText(IMPORT_VALUE);
}

void ImportHpglCommand() {
  std::string& name = StatusLines.file_name;
  if (!BrowseFor(".PLT", "LOAD", &name)) return;
  WorldPoint place;
  if (!GetImportPoint(&place)) return;
  name = DefaultExtension(".PLT", name);
  ClearErrorFlag();
  const std::string path = BrowsedFilePath(name);
  ShowPrompt("FILE/IMPORT/HPGL: Loading... " + path);
  SetScale(0.1);
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, &bytes, LargestReadableFile())) {
    SetErrorFlag();  // the function-key bar shows it
    if (errno == EFBIG || errno == ENOMEM) ShowMemoryOut();
    return;
  }
  const ImportResult result = ImportHpglBytes(bytes, place);
  FinishImport(1, result, LossText(result, "Items"));
}

void ImportPicCommand() {
  std::string& name = StatusLines.file_name;
  if (!BrowseFor(".PIC", "LOAD", &name)) return;
  name = DefaultExtension(".PIC", name);
  ClearErrorFlag();
  const std::string path = BrowsedFilePath(name);
  ShowPrompt("FILE/IMPORT/PIC: Loading... " + path);
  SetScale(0.1);
  std::vector<uint8_t> bytes;
  ImportResult result;
  std::string message;
  if (!platform::ReadWholeFile(path, &bytes, LargestReadableFile())) {
    SetErrorFlag();
    ShowNote("Unable to Load Pic file");
  } else {
    bool go_on = true;
    if (!HasPicHeader(bytes)) {
      ShowPrompt("FILE NOT PIC STANDARD!!!");
      ErrorBeep();
      FormDialog.DialogTitle = " ERROR! ";
      go_on = Confirm("ACCEPT") == 1;
    }
    if (go_on) {
      result = ImportPicBytes(bytes);
      message = LossText(result, "Items");
    }
  }
  View.OriginX = -500.0;
  View.OriginY = -200.0;
  View.ScaleX = 0.15;
  View.ScaleY = View.Aspect > 0.0 ? View.ScaleX / View.Aspect : View.ScaleX.value;
  FinishImport(1, result, message);
}

namespace {

// The unit of a DXF's numbers chosen in the browser's last row; 0 as the file says. Kept for the
// run.
UnitCode dxf_import_unit = 0;

std::string DxfUnitLabel() {
  return std::string("FILE UNIT|") +
         (dxf_import_unit == 0 ? "AUTO" : UnitEntry(dxf_import_unit).name);
}

// The next choice: AUTO, then every unit but FT.IN (a file's numbers in it are feet).
void NextDxfUnit(std::string* label) {
  dxf_import_unit = dxf_import_unit == UNIT_NONE ? 0 : dxf_import_unit + 1;
  if (dxf_import_unit == UNIT_FTIN) ++dxf_import_unit;
  *label = DxfUnitLabel();
}

// The layers of `hidden` that no object of the store up to `last` is on.
uint8_t UnusedLayers(uint8_t hidden, int last) {
  for (int i = 1; i <= last && hidden != 0; ++i) {
    if (const ObjectRecord* r = ObjectAt(i)) hidden = static_cast<uint8_t>(hidden & ~r->LAYER);
  }
  return hidden;
}

}  // namespace

void ImportDxfCommand() {
  std::string path;
  std::vector<uint8_t> bytes;
  BrowserExtraRow unit_row{DxfUnitLabel(), NextDxfUnit};
  if (!ReadChosenFile(".DXF", "IMPORT", &path, &bytes, &unit_row)) return;
  const std::string& name = StatusLines.file_name;
  ShowPrompt("Indicate Position of Drawing, Press ENTER");
  PointInput.ReferenceActive = false;
  DxfImportOptions options;
  GetPoint(&options.place.X, &options.place.Y);
  HideCursor();
  if (LastKey == platform::KEY_ESC) return;
  ShowPrompt("Loading..." + path);
  // A file that names no unit is read in the drawing's.
  options.default_unit = 1.0 / UnitFactor(Config.unit_code);
  if (dxf_import_unit != 0) options.chosen_unit = 1.0 / UnitFactor(dxf_import_unit);
  const int first = std::max<int>(ObjectStore.count, 1);
  const int before = ObjectStore.count;
  const int symbols = SymbolTable.count;
  const DxfImportResult result = ImportDxfBytes(bytes, options);
  if (!result.read) {
    SetErrorFlag();
    Ask(name + ":Not a DRAWING! ", "ACCEPT");
    return;
  }
  ResetUndoBuffer();  // an edit made before is not undone in the drawing the import changed
  // Layers off or frozen in the file are hidden, unless objects of the drawing are on them.
  const uint8_t hidden = UnusedLayers(result.hidden_layers, before);
  Config.display_layers = static_cast<int16_t>(Config.display_layers & ~hidden);
  if (FileCommands.render_symbol_preview) {
    for (int k = symbols + 1; k <= SymbolTable.count; ++k) FileCommands.render_symbol_preview(k);
  }
  RedrawAll(first, ObjectStore.count);
  if (result.memory_out) ShowMemoryOut();
  std::string cut;
  if (result.truncated) cut += " File Ends Early!";
  if (result.bytes_unread > 0)
    cut += " " + std::to_string(result.bytes_unread) + " Bytes Not Read!";
  if (!cut.empty()) {
    SetErrorFlag();
    Ask(cut + " ", "ACCEPT");
  }
  std::string told = NotRepresentedText(result);
  if (result.hidden_layers != 0) {
    std::string layers;
    for (int k = 0; k < 8; ++k) {
      if (result.hidden_layers & (1 << k)) layers += (layers.empty() ? "" : ",") + IntToText(k + 1);
    }
    told += (told.empty() ? "" : "; ") + std::string("Layers Off in File: ") + layers +
            (hidden == result.hidden_layers ? " Hidden" : " (some Shown: in Use)");
  }
  if (!told.empty()) Ask(" " + told + " ", "ACCEPT");
}

// [SECTION] XTRACT

namespace {

// The whole drawing in the window, as IMAGE ALL shows it: the extents fill the window, keeping
// the pixel aspect.
void FitWholeDrawing() {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  if (!ObjectExtents(1, ObjectStore.count, min_x, min_y, max_x, max_y)) return;
  const double w = max_x - min_x, h = max_y - min_y;
  const double width = std::max<int>(Display.area.width, 1);
  const double height = std::max<int>(Display.area.height, 1);
  const double aspect = View.Aspect > 0.0 ? View.Aspect.value : 1.0;
  const double fitted = FitScale(w, h, width, height);
  const double scale = fitted > 0 ? fitted : 1.0;  // a single point keeps the scale 1
  View.ScaleX = scale;
  View.ScaleY = scale / aspect;
  View.OriginX = min_x;
  View.OriginY = min_y;
}

// The PIC picture of the whole drawing.
std::vector<uint8_t> EncodePicDrawing() {
  const ViewState saved = View;
  FitWholeDrawing();
  const double width = std::max<int>(Display.area.width, 1);
  const double height = std::max<int>(Display.area.height, 1);
  View.ScaleX = View.ScaleX / width * 3200;
  View.ScaleY = View.ScaleY / height * 2311;
  View.Aspect = 1.0;
  const auto pic_x = [](double x) { return PicCoordinate((x - View.OriginX) * View.ScaleX); };
  const auto pic_y = [](double y) { return PicCoordinate((y - View.OriginY) * View.ScaleY); };
  PicWriter w;
  BeginPic(w);
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* r = ObjectAt(i);
    if (!r) continue;
    if (r->type == OBJ_LINE) {
      PicMove(w, pic_x(r->Xr), pic_y(r->Yr));
      PicDraw(w, pic_x(r->Xr + r->DX), pic_y(r->Yr + r->DY));
    } else if (r->type == OBJ_STRING) {
      PicMove(w, pic_x(r->Xr), pic_y(r->Yr));
      PicText(w, PicCoordinate(r->DX * View.ScaleX), PicCoordinate(r->DY * View.ScaleY), r->text);
    } else {
      // The outline as the fill collects it; a copy without fill, so nothing is painted.
      ObjectRecord copy = *r;
      copy.FILL = 0;
      BeginOutlineCollection();
      RenderObject(&copy);
      const auto xs = Fill.xs, ys = Fill.ys;
      EndOutlineCollection();
      const size_t n = std::min<size_t>({xs.size(), ys.size(), kPointBufferSize});
      std::vector<int> px, py;
      for (size_t k = 0; k < n; ++k) {
        px.push_back(pic_x(ToWorldX(xs[k])));
        py.push_back(pic_y(ToWorldY(ys[k])));
      }
      PicPolygon(w, px, py);
    }
  }
  EndPic(w);
  View = saved;
  return w.bytes;
}

}  // namespace

void ExportPicCommand() {
  std::string& name = StatusLines.file_name;
  if (!BrowseFor(".PIC", "XTRACT", &name)) return;
  name = DefaultExtension(".PIC", name);
  ClearErrorFlag();
  const std::string path = BrowsedFilePath(name);
  ShowPrompt("FILE/XTRACT/PIC: Writing... " + path);
  if (!MayReplace(path)) {
    ShowNote("Unable to Write Pic file");
    return;
  }
  if (!platform::WriteFileReplacing(path, EncodePicDrawing())) {
    SetErrorFlag();
    ShowNote("Unable to Write Pic file " + name + ": " + platform::LastWriteCause());
  }
}

void ExportScreenWindowCommand() {
  ShowPrompt("FILE/XTRACT/BSAVE: Save window as a binary (byte) File...");
  std::string& name = StatusLines.file_name;
  const bool chosen = BrowseFor(".SCR", "XTRACT", &name);
  ClearErrorFlag();
  if (!chosen) return;
  name = DefaultExtension(".SCR", name);
  ShowPrompt("WINDOW: Press [ENTER] to select first corner of Window");
  Real48 x1, y1, dx, dy;
  GetWindow(&x1, &y1, &dx, &dy);
  // The file is cut from the drawing itself, without the window's frame or anything else the
  // screen held beyond it.
  RepaintDrawingWindow();
  if (LastKey == platform::KEY_ESC) return;
  const DrawingArea& a = Display.area;
  int px1 = ToScreenX(x1) + a.xmin, py1 = ToScreenY(y1) + a.ymin;
  int px2 = ToScreenX(x1 + dx) + a.xmin, py2 = ToScreenY(y1 + dy) + a.ymin;
  if (px1 > px2) std::swap(px1, px2);
  if (py1 > py2) std::swap(py1, py2);
  const std::string path = BrowsedFilePath(name);
  ShowPrompt("Creating BINARY file.." + path);
  CopyScreenToShadow();
  if (!platform::WriteFileReplacing(path,
                                    EncodeScreenWindow(Display.shadow.bytes, px1, py1, px2, py2))) {
    SetErrorFlag();
    Ask(name + ":Unable to Close! " + platform::LastWriteCause() + " ", "ACCEPT");
  }
}

void ExportDxfCommand() {
  ShowPrompt("FILE/XTRACT/DXF....");
  std::string& name = StatusLines.file_name;
  const bool chosen = BrowseFor(".DXF", "XTRACT", &name);
  ClearErrorFlag();
  if (!chosen) return;
  name = DefaultExtension(".DXF", name);
  int16_t selected = 0;
  SelectObjects("XTRACT BLOCK", &selected);
  if (selected <= 0) return;
  const int first = ObjectStore.count - selected + 1;
  const std::string text = EncodeDxf(first, ObjectStore.count, Config.unit_code);
  UnmarkSelection(selected);
  const std::string path = BrowsedFilePath(name);
  if (!MayReplace(path)) return;
  ShowPrompt("Saving ... " + path);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  if (!platform::WriteFileReplacing(path, bytes)) {
    SetErrorFlag();
    Ask(name + ":Unable to OPEN! " + platform::LastWriteCause() + " ", "ACCEPT");
  }
}

void EraseDrawingFileCommand() {
  ShowPrompt("FILE/ERASE: Select file to erase");
  std::string name = StatusLines.file_name;
  const bool chosen = BrowseFor(".VLX", "ERASE", &name);
  ClearErrorFlag();
  if (!chosen || name.find('*') != std::string::npos) return;
  name = DefaultExtension(".VLX", name);
  const std::string path = BrowsedFilePath(name);
  std::string message;
  // A link is removed itself, also one whose file is gone.
  const bool there = platform::FileExists(path) || platform::IsSymbolicLink(path);
  if (!there || platform::IsDirectory(path)) {
    SetErrorFlag();
    message = name + ":NOT FOUND! ";
  } else if (!platform::DeleteFile(path)) {
    SetErrorFlag();
    message = "ERROR ";
  }
  if (ErrorFlag) Ask(message, "ACCEPT");
}
