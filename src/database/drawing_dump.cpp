/*
 * Turns the drawing into text, one item per line. Named settings are written as "# name value"
 * lines. DrawingAsText writes the settings, then the symbol and slide tables, then an object count
 * line, then the store's own text. KeptObjectsText writes the objects and the symbols' members in
 * a second form: icons are left out, and fields their body kind does not use are blanked. It ends
 * with the same slide lines.
 */
#include "database/drawing_dump.h"

#include <cstdio>

#include "database/image_block.h"
#include "database/number_format.h"
#include "database/object_dump.h"
#include "database/object_geometry.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"

namespace {

std::string Number(double value) {
  char buffer[32];
  // %.10g keeps at most ten significant digits and drops trailing zeros, so 1.2 prints as "1.2"
  // and 0.0000001 as "1e-07".
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

std::string Line(const std::string& name, const std::string& value) {
  return "# " + name + " " + value + "\n";
}

// The leading space lets flags be appended one after another, giving " SNAP=0 GRID=1"; any
// non-zero value prints as 1.
std::string Flag(const char* name, int value) {
  return std::string(" ") + name + "=" + (value ? "1" : "0");
}

}  // namespace

std::string SymbolsAndSlidesText() {
  std::string out;
  out += Line("symbols", std::to_string(SymbolTable.count));
  // The symbol and slide tables are read from index 1 through count, so index 0 is never written.
  for (int k = 1; k <= SymbolTable.count; ++k) {
    const SymbolEntry& entry = SymbolTable.entries[k];
    out += Line("symbol", std::to_string(k) + " " + EscapedText(entry.name) + " " +
                              std::to_string(entry.members.size()));
    for (const OwnedObject& m : entry.members) {
      // An empty member slot is written as "nil", so the member count on the symbol line still
      // matches the lines that follow.
      out += Line("member", m ? ObjectAsText(*m) : "nil");
    }
  }
  out += Line("slides", std::to_string(SlideTable.count));
  for (int k = 1; k <= SlideTable.count; ++k) {
    const Slide& slide = SlideTable.slides[k];
    // A slide without an image is written as "none"; otherwise as width x height, such as
    // "640x480".
    const std::string picture = slide.image.empty()
                                    ? "none"
                                    : std::to_string(ImageWidth(slide.image)) + "x" +
                                          std::to_string(ImageHeight(slide.image));
    out += Line("slide", std::to_string(k) + " " + std::to_string(slide.X) + " " +
                             std::to_string(slide.Y) + " " + std::to_string(slide.time) + " " +
                             picture);
  }
  return out;
}

std::string DrawingSettingsText(const DrawingSettings& s) {
  std::string out;
  out += Line("file_version", Number(s.version));
  out += Line("view_origin", Number(s.OriginX) + " " + Number(s.OriginY));
  out += Line("view_scale", Number(s.ScaleX));
  out += Line("grid", Number(s.grid_x) + " " + Number(s.grid_y));
  out += Line("snap", Number(s.snap_h) + " " + Number(s.snap_v));
  out += Line("text_height", Number(s.text_height));
  out += Line("text_width", Number(s.text_width));
  out += Line("text_space", Number(s.text_space));
  out += Line("text_angle", Number(s.text_angle));
  out += Line("arrow_size", Number(s.arrow_size));
  out += Line("bscale", Number(s.bscale));
  out += Line("unit", std::to_string(s.unit_code) + " " + UnitEntry(s.unit_code).name);
  out += Line("decimals", std::to_string(s.decimals));
  // The names follow the index order of the toggles array, so name i labels toggles[i].
  static const char* const kToggleNames[10] = {"COORD", "DRAG", "MARK", "TEXT",  "VERIFY",
                                               "B&W",   "AUTO", "FILL", "STYLE", "RULER"};
  std::string toggles;
  for (int i = 0; i < 10; ++i) toggles += Flag(kToggleNames[i], s.toggles[i]);
  out += "# toggles" + toggles + "\n";
  out += "# flags" + Flag("SNAP", s.snap) + Flag("GRID", s.grid_shown) + Flag("ORTHO", s.ortho) +
         Flag("RESERVED", s.reserved) + Flag("LANDSCAPE", s.plot_landscape) +
         Flag("FIT", s.plot_fit) + Flag("WIND", s.pick_window) + "\n";
  out += Line("layers_shown", std::to_string(s.display_layers));
  out += Line("layers_active", std::to_string(s.active_layers));
  std::string colours;
  // A space goes only between values, so three colours 1, 2 and 3 give "1 2 3".
  for (uint8_t c : s.layer_colours) colours += (colours.empty() ? "" : " ") + std::to_string(c);
  out += Line("layer_colours", colours);

  out += SymbolsAndSlidesText();
  return out;
}

std::string DrawingAsText(const DrawingSettings& settings) {
  return DrawingSettingsText(settings) + Line("objects", std::to_string(ObjectStore.count)) +
         StoreAsText();
}

std::string KeptText(const ObjectRecord& record) {
  ObjectRecord kept = record;
  const BodyKind body = TypeInfo(kept.type).body;
  // The record is copied and the fields its body kind leaves unused are blanked, so they do not
  // show in the text. A mark loses A, B, DX, DY and PTS. A list keeps PTS but loses DX and DY.
  // Four-point bodies keep PTS.
  if (body == BODY_MARK) kept.A = kept.B = Real48{};
  if (body == BODY_MARK || body == BODY_LIST) kept.DX = kept.DY = Real48{};
  if (body != BODY_FOUR_PTS && body != BODY_LIST) kept.PTS = 0;
  return ObjectAsText(kept) + "\n";
}

std::string KeptObjectsText() {
  std::string out;
  for (int i = 1; i <= ObjectStore.count; ++i) {
    const ObjectRecord* record = ObjectAt(i);
    // Slots for which ObjectAt gives no record are skipped, as are icons.
    if (record && record->type != OBJ_ICON) out += KeptText(*record);
  }
  for (int k = 1; k <= SymbolTable.count; ++k) {
    const SymbolEntry& entry = SymbolTable.entries[static_cast<size_t>(k)];
    out += "symbol " + std::to_string(k) + " " + EscapedText(entry.name) + "\n";
    for (const OwnedObject& member : entry.members) {
      if (member && member->type != OBJ_ICON) out += "member " + KeptText(*member);
    }
  }
  const std::string symbols_and_slides = SymbolsAndSlidesText();
  // The slides line is always present in SymbolsAndSlidesText, so the search finds it. Cutting
  // there drops the symbol lines, which were already written above in the kept form.
  return out + symbols_and_slides.substr(symbols_and_slides.find("# slides "));
}
