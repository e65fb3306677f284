// Writes the drawings the editing sessions of tests/e2e/ start from: make_edit_fixtures DIR
// writes DIR/edit_view.vlx (no objects), DIR/edit_complx.vlx (the complex line (0,0) (10,0)
// (10,10)), DIR/edit_segment.vlx (the complex line (0,0) (10,0)), DIR/edit_text.vlx (the text
// "ABC" at (0,0)), DIR/edit_dim.vlx (a LINE and a RADIUS dimension in FEET with 3 decimals) and
// DIR/self_symbol.vlx (symbol 1 "A": a LINE and 20 instances of A itself, as no version of the
// program should write; 12 instances of A in the drawing).
// Each is in METER with 3 decimals, seen at 20 pixels a metre from (-10, -10). The drawings are
// committed in tests/fixtures/; run this only to change them.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/drawing_file.h"
#include "database/memory_budget.h"
#include "database/object_store.h"
#include "database/symbol_table.h"
#include "platform/files.h"

namespace {

void AddComplx(const std::vector<WorldPoint>& vertices) {
  ObjectRef r = NewObject(OBJ_COMPLX);
  r->LAYER = 1;
  SetPolylineVertices(r, vertices);
}

void AddDimension() {
  ObjectRef line = NewObject(OBJ_LINE);
  line->LAYER = 1;
  line->Xr = 0;
  line->Yr = 5;
  line->DX = 10;
  line->DY = 0;
  ObjectRef dim = NewObject(OBJ_DIM);
  dim->LAYER = 1;
  dim->Xr = 0;
  dim->Yr = 0;
  dim->DX = 5;
  dim->DY = 0;
  dim->A = 1;
  dim->B = 0.75;
  dim->STYLE = 6;           // FEET
  dim->WIDTH = 1 * 16 + 3;  // RADIUS, 3 decimals
}

void AddText() {
  ObjectRef text = NewObject(OBJ_STRING);
  text->LAYER = 1;
  text->DX = 1;    // character advance
  text->DY = 1.5;  // height
  text->A = 1;     // direction (1, 0)
  SetObjectText(text, "ABC");
}

// A damaged library: drawn as it stands, symbol A would never end.
void AddSelfSymbol() {
  std::vector<OwnedObject> members;
  OwnedObject line = CloneOutsideStore(ObjectRecord{});
  line->type = OBJ_LINE;
  line->LAYER = 1;
  line->DX = 1;
  members.push_back(std::move(line));
  for (int i = 0; i < 20; ++i) {
    OwnedObject self = CloneOutsideStore(ObjectRecord{});
    self->type = OBJ_SYMBOL;
    self->LAYER = 1;
    self->PTS = 1;
    self->Xr = i * 0.5;
    self->DX = 0.5;
    self->DY = 0.5;
    members.push_back(std::move(self));
  }
  DefineSymbol(1, "A", std::move(members));
  for (int i = 0; i < 12; ++i) {
    ObjectRef instance = NewObject(OBJ_SYMBOL);
    instance->LAYER = 1;
    instance->PTS = 1;
    instance->Xr = i * 2;
    instance->DX = 1;
    instance->DY = 1;
  }
}

struct Fixture {
  const char* name;
  std::function<void()> build;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_edit_fixtures DIR\n");
    return 2;
  }
  const Fixture fixtures[] = {
      {"edit_complx.vlx",
       [] {
         AddComplx({{0, 0}, {10, 0}, {10, 10}});
       }},
      {"edit_segment.vlx",
       [] {
         AddComplx({{0, 0}, {10, 0}});
       }},
      {"edit_dim.vlx", AddDimension},
      {"edit_view.vlx", [] {}},
      {"edit_text.vlx", AddText},
      {"self_symbol.vlx", AddSelfSymbol},
  };
  for (const Fixture& f : fixtures) {
    ResetMemoryBudget();
    ResetObjectStore();
    ResetSymbolTable();
    SizeObjectStore();
    f.build();
    DrawingSettings s;
    s.OriginX = -10;
    s.OriginY = -10;
    s.ScaleX = 20;
    s.unit_code = 2;
    s.decimals = 3;
    s.toggles = DefaultConfigBlock().toggles;  // as a fresh start has them
    s.pick_window = 1;                         // WIND, as a fresh start has it
    const std::string path = (std::filesystem::path(argv[1]) / f.name).string();
    if (!platform::WriteFileReplacing(path, EncodeDrawing(s, {}))) {
      std::fprintf(stderr, "make_edit_fixtures: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  ResetSymbolTable();
  ResetObjectStore();
  return 0;
}
