/*
 * Tests the drawing file reader and writer. EncodeDrawing turns the global object store, symbol
 * table, slide table and a DrawingSettings into records, each a tag word, a length word and a
 * body. ReadDrawing loads such bytes back into those tables and reports counts, renames, refusals,
 * errors and the file check in a DrawingReadResult. FileBuilder assembles record bytes by hand,
 * and BuildSample fills the tables with one object of every type, two symbols and two slides. The
 * fixture resets every global table, the configuration and the memory budget around each test. The
 * damaged-file tests also check table bounds after any read, and that freeing brings the budget
 * back to its start.
 */
#include "database/drawing_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/drawing.h"
#include "database/error_flag.h"
#include "database/memory_budget.h"
#include "database/object_dump.h"
#include "database/object_geometry.h"
#include "database/slide_table.h"
#include "database/symbol_table.h"
#include "graphics/image.h"

namespace {

// [SECTION] Helpers

// Builds drawing files byte by byte, for the variants the writer no longer produces.
struct FileBuilder {
  // The file so far; Record patches length words into it in place.
  std::vector<uint8_t> bytes;

  // Low byte first; only the low 16 bits are kept, so −32768 is written as 0x00 0x80.
  void Word(int w) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
  }
  // The six bytes of the value as a Real48.
  void Real(double r) {
    const Real48Bytes b = Real48(r).Bytes();
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  // One length byte, then the characters; the length keeps only its low 8 bits.
  void String(const std::string& s) {
    bytes.push_back(static_cast<uint8_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  // A record whose length is what `body` writes, or `length` when given.
  void Record(int tag, const std::function<void()>& body, int length = -1) {
    Word(tag);
    // Position of the length word, written as 0 and patched once the body has run. The length
    // therefore counts body bytes only, never the 4-byte header. A given `length` replaces it, so
    // a record can state a length other than its body's.
    const size_t at = bytes.size();
    Word(0);
    body();
    const int n = length >= 0 ? length : static_cast<int>(bytes.size() - at - 2);
    bytes[at] = static_cast<uint8_t>(n & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((n >> 8) & 0xFF);
  }
  void Start() {
    // An empty body, so tag and length give the four bytes 0, 0, 0, 0 that open every drawing
    // here.
    Record(TAG_START, [] {});
  }
  void View(double version) {
    // Eight reals with the version third: origin 0, scale 1, grid 10 and snap 5, in the layout
    // SettingsRecordBytes spells out.
    Record(TAG_VIEW, [&] {
      for (double r : {0.0, 0.0, version, 1.0, 10.0, 10.0, 5.0, 5.0}) Real(r);
    });
  }
  void Append(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
};

// Adds to the store through NewObject. The slots are padded with zeros to six and set Xr, Yr, DX
// and DY, plus A and B for types other than LINE.
ObjectRef Add(ObjectType type, std::vector<double> slots, uint8_t layer = 1) {
  ObjectRef r = NewObject(type);
  r->LAYER = layer;
  slots.resize(6, 0.0);
  r->Xr = slots[0];
  r->Yr = slots[1];
  r->DX = slots[2];
  r->DY = slots[3];
  if (type != OBJ_LINE) {
    r->A = slots[4];
    r->B = slots[5];
  }
  return r;
}

// A zeroed record outside the store, on layer 1, for symbol members and EncodeObjectRecord.
ObjectRecord Member(ObjectType type, double xr, double yr, double dx, double dy) {
  ObjectRecord r{};
  r.type = type;
  r.LAYER = 1;
  r.Xr = xr;
  r.Yr = yr;
  r.DX = dx;
  r.DY = dy;
  return r;
}

void DefineSymbol(const std::string& name, const std::vector<ObjectRecord>& members) {
  // Symbols are numbered from 1: the pre-increment raises count and fills that entry.
  SymbolEntry& entry = SymbolTable.entries[++SymbolTable.count];
  entry.name = name;
  for (const ObjectRecord& m : members) {
    // Each member is a copy, so the caller's records stay with the caller.
    entry.members.push_back(CloneRecord(m));
    // A record off the heap owns no charged text, so the clone has none yet.
    if (m.type == OBJ_STRING) {
      EXPECT_TRUE(SetObjectText(entry.members.back().get(), m.text));
    }
  }
}

// A 4-byte header of width and height, each a word low first, then w × h bytes from `byte`; 3 × 4
// gives 16 bytes in all.
ImageBuffer Image(int w, int h, const std::function<uint8_t(int)>& byte) {
  ImageBuffer image(static_cast<size_t>(4 + w * h));
  image[0] = static_cast<uint8_t>(w);
  image[1] = static_cast<uint8_t>(w >> 8);
  image[2] = static_cast<uint8_t>(h);
  image[3] = static_cast<uint8_t>(h >> 8);
  for (int i = 0; i < w * h; ++i) image[4 + i] = byte(i);
  return image;
}

void AddSlide(int x, int y, int time, ImageBuffer image) {
  // Slides are numbered from 1. An empty image leaves the slide without a picture, and
  // SetSlideImage must accept any image given.
  const int k = ++SlideTable.count;
  SlideTable.slides[k].X = static_cast<int16_t>(x);
  SlideTable.slides[k].Y = static_cast<int16_t>(y);
  SlideTable.slides[k].time = static_cast<int16_t>(time);
  if (!image.empty()) {
    ASSERT_TRUE(SetSlideImage(k, std::move(image)));
  }
}

// One text line per stored object, 1 to count, the form in which the tests compare stores.
std::vector<std::string> StoreLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= ObjectStore.count; ++i) lines.push_back(ObjectAsText(*ObjectAt(i)));
  return lines;
}

// The same for the members of symbol k.
std::vector<std::string> MemberLines(int k) {
  std::vector<std::string> lines;
  for (const OwnedObject& m : SymbolTable.entries[k].members) lines.push_back(ObjectAsText(*m));
  return lines;
}

// Every field gets a value chosen for the test. The toggles differ from a default DrawingSettings,
// which the IMPORT test relies on.
DrawingSettings SampleSettings() {
  DrawingSettings s;
  s.OriginX = -120.5;
  s.OriginY = 33.25;
  s.ScaleX = 2.5;
  s.grid_x = 12;
  s.grid_y = 8;
  s.snap_h = 2;
  s.snap_v = 3;
  s.text_height = 22;
  s.text_width = 16;
  s.text_space = 1.5;
  s.text_angle = 0.75;
  s.arrow_size = 9;
  s.bscale = 50;
  s.unit_code = 1;
  s.decimals = 2;
  s.toggles = {1, 0, 1, 0, 1, 0, 1, 0, 1, 1};
  s.snap = 1;
  s.grid_shown = 1;
  s.ortho = 1;
  s.reserved = 1;
  s.plot_landscape = 1;
  s.plot_fit = 0;
  s.pick_window = 1;
  s.display_layers = 0x7B;
  s.active_layers = 4;
  s.layer_colours = {1, 2, 3, 4, 5, 6, 7, 8};
  return s;
}

// What a read leaves of an object: COMPLX and SPLINE keep DX as a rounded word and lose DY,
// MARK keeps its position only, a STRING loses its serial number (PTS), ICON is not stored.
std::vector<std::string> ExpectedAfterReading(const std::vector<ObjectRef>& objects) {
  std::vector<std::string> lines;
  for (ObjectRef r : objects) {
    if (r->type == OBJ_ICON) continue;
    ObjectRecord copy = *r;
    if (HasPointList(r->type)) {
      // The cached DX of 123.6 is expected back as 124, and −12.5 as std::round gives it, −13.
      copy.DX = std::round(r->DX);
      copy.DY = 0.0;
    }
    if (r->type == OBJ_MARK) copy.DX = copy.DY = copy.A = copy.B = 0.0;
    // PTS is stored only for the types that use it as a count or number.
    const bool keeps_pts = HasPointList(r->type) || r->type == OBJ_SYMBOL || r->type == OBJ_DIM ||
                           r->type == OBJ_COORD || r->type == OBJ_LEADER;
    // So the STRING's PTS of 7 is expected back as 0.
    if (!keeps_pts) copy.PTS = 0;
    lines.push_back(ObjectAsText(copy));
  }
  return lines;
}

// [SECTION] Fixture

class DrawingFileTest : public ::testing::Test {
 protected:
  // Runs in SetUp and TearDown alike, so no test sees another's objects, symbols, slides, charges
  // or error flag.
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    ResetObjectStore();
    ResetSymbolTable();
    ResetSlideTable();
    ResetDrawingAttributes();
    ResetConfig();
    ResetMemoryBudget();
    SizeObjectStore();
    ClearErrorFlag();
  }

  // Everything a LOAD replaces goes, as FreeAll and a discarded library leave it.
  static void ClearDrawing() {
    FreeDrawing();
    ResetSymbolTable();
  }

  // One object of every type, two symbols (one holding a COMPLX, a STRING and an instance of
  // the other) and two slides, one of them without a picture. Returns the objects in order.
  static std::vector<ObjectRef> BuildSample() {
    std::vector<ObjectRef> objects;
    // Keeps every object added, in order, for ExpectedAfterReading.
    const auto add = [&](ObjectType type, std::vector<double> slots, uint8_t layer = 1) {
      objects.push_back(Add(type, std::move(slots), layer));
      return objects.back();
    };
    ObjectRef line = add(OBJ_LINE, {1.5, -2.25, 10, 20}, 2);
    line->STYLE = 1;
    line->WIDTH = 2;
    // Layer 128, a layer byte with its top bit set, must survive the trip.
    add(OBJ_ARROW, {3, 4, 15, 3, 0.5, 0}, 128);
    add(OBJ_CIRCLE, {0, 0, 5, 0, 1, 0.25})->FILL = 3;
    ObjectRef text = add(OBJ_STRING, {1, 2, 15, 20, 1, 0});
    EXPECT_TRUE(SetObjectText(text, "Hello, \"world\" 12"));
    text->PTS = 7;
    add(OBJ_BOX, {-5, -6, 7, 8, 0.1, 0})->FILL = 12;
    add(OBJ_BEZIER, {1, 1, 9, 0, 4, 5});
    add(OBJ_ARC, {2, 2, 6, 1, 0.2, 3.1});
    add(OBJ_POLY, {0, 0, 4, 1, 0.3, 6});
    ObjectRef symbol = add(OBJ_SYMBOL, {40, 50, 2, 2, 0.5, 0});
    // PTS 2 names WINDOW, defined below.
    symbol->PTS = 2;
    ObjectRef dim = add(OBJ_DIM, {0, 0, 30, 0, 20, 15});
    dim->STYLE = 1;
    dim->WIDTH = 0x12;
    dim->PTS = 9;
    ObjectRef complx = add(OBJ_COMPLX, {});
    EXPECT_TRUE(SetPolylineVertices(complx, std::vector<WorldPoint>{{0, 0}, {10, 0}, {10, 5}}));
    complx->DX = 123.6;  // the end-vertex cache of a drawn figure
    // DY 7 is expected back as 0 and DX 123.6 as 124.
    complx->DY = 7;
    add(OBJ_MARK, {6, 7, 5, 5, 1, 0});
    add(OBJ_ICON, {1, 1, 1, 1, 1, 1});
    ObjectRef spline = add(OBJ_SPLINE, {});
    EXPECT_TRUE(SetPolylineVertices(spline, std::vector<WorldPoint>{{-1, -1}, {-3, 2}}));
    spline->DX = -12.5;
    add(OBJ_COORD, {8, 9, 30, 12, 1, 0})->PTS = 4;
    add(OBJ_ANGLE, {0, 0, 10, 1, 0.5, 1.5});
    ObjectRef leader = add(OBJ_LEADER, {5, 5, -10, 4, 1.0471975512, 20});
    leader->PTS = 1;

    ObjectRecord member_list = Member(OBJ_COMPLX, 1, 1, 0, 0);
    member_list.points = {{2, 0}, {0, 2}};
    member_list.PTS = 2;
    ObjectRecord member_text = Member(OBJ_STRING, 0, -1, 10, 12);
    member_text.text = "DOOR";
    DefineSymbol("DOOR", {Member(OBJ_LINE, 0, 0, 1, 1), member_list, member_text});
    // Refers to symbol 1, DOOR, so WINDOW holds an instance of it.
    ObjectRecord nested = Member(OBJ_SYMBOL, 3, 3, 1, 1);
    nested.PTS = 1;
    DefineSymbol("WINDOW", {nested, Member(OBJ_CIRCLE, 0, 0, 2, 0)});

    // A 3 × 4 picture where every third byte is 250 and the rest are 0.
    AddSlide(100, 20, 50, Image(3, 4, [](int i) { return static_cast<uint8_t>(i % 3 ? 0 : 250); }));
    // No image; the writer still gives this slide a record holding an empty packed picture.
    AddSlide(16, 0, 500, {});
    return objects;
  }
};

// [SECTION] Round trip

TEST_F(DrawingFileTest, SaveThenLoadKeepsEveryTypeAndSavesTheSameBytes) {
  const std::vector<ObjectRef> objects = BuildSample();
  const std::vector<std::string> expected = ExpectedAfterReading(objects);
  const std::vector<std::string> door = MemberLines(1), window = MemberLines(2);
  // Copied before ClearDrawing frees the slides.
  const ImageBuffer picture = SlideTable.slides[1].image;
  const DrawingSettings saved = SampleSettings();
  DrawingWriteResult written;
  const std::vector<uint8_t> first = EncodeDrawing(saved, DrawingWriteOptions{}, &written);
  EXPECT_EQ(written.objects_written, static_cast<int>(objects.size()) - 1);  // no ICON

  ClearDrawing();
  DrawingSettings loaded;
  std::vector<int> errors;
  DrawingReadOptions options;
  // Collects the tag of each record the reader reports, to show there are none.
  options.record_error = [&](int tag, int, size_t) { errors.push_back(tag); };
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(first, &loaded, options, &result));
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(result.record_errors, 0);
  // The reader used every byte, the check record included.
  EXPECT_EQ(result.bytes_used, first.size());

  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(StoreLines(), expected);
  ASSERT_EQ(SymbolTable.count, 2);
  EXPECT_EQ(SymbolTable.entries[1].name, "DOOR");
  EXPECT_EQ(SymbolTable.entries[2].name, "WINDOW");
  EXPECT_EQ(MemberLines(1), door);
  EXPECT_EQ(MemberLines(2), window);
  ASSERT_EQ(SlideTable.count, 2);
  EXPECT_EQ(SlideTable.slides[1].image, picture);
  EXPECT_EQ(SlideTable.slides[1].X, 100);
  EXPECT_EQ(SlideTable.slides[1].Y, 20);
  EXPECT_EQ(SlideTable.slides[1].time, 50);
  EXPECT_TRUE(SlideTable.slides[2].image.empty());
  EXPECT_EQ(SlideTable.slides[2].time, 500);

  // Encoding what was read gives the same bytes, so a second save changes nothing.
  EXPECT_EQ(EncodeDrawing(loaded, DrawingWriteOptions{}), first);
}

TEST_F(DrawingFileTest, RecordsComeInTheWritersOrderWithTheirLengths) {
  BuildSample();
  const std::vector<uint8_t> bytes = EncodeDrawing(SampleSettings(), DrawingWriteOptions{});
  std::vector<std::pair<int, int>> records;
  size_t at = 0;
  // Walks the records by their headers, a signed tag and an unsigned length, skipping each body;
  // the walk must land exactly on the end.
  while (at + 4 <= bytes.size()) {
    const int tag = static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
    const int length = static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8);
    records.emplace_back(tag, length);
    at += 4 + length;
    // A symbol's members follow its record directly.
  }
  ASSERT_EQ(at, bytes.size());
  ImageBuffer packed = SlideTable.slides[1].image;
  // A slide record's length is its packed picture plus 8 bytes before it and 4 after, as counted
  // here.
  const int slide1 = 8 + PackImage(&packed) + 4;
  ImageBuffer none(4, 0);
  const int slide2 = 8 + PackImage(&none) + 4;
  // Lengths follow the bodies: VIEW 8 reals = 48, DEFAULTS 6 reals and 2 words = 40, FLAGS 6 words
  // = 12, ALL_FLAGS 17 words = 34, LAYERS 11 words = 22. A LINE is 4 words and 4 reals = 32, most
  // other objects 4 words and 6 reals = 44, or 46 with a PTS word. A STRING adds a length byte and
  // its text, 45 + 17 for the sample. A symbol is a member-count word, a length byte and the name,
  // 3 + 4 for DOOR. A COMPLX or SPLINE is 24 plus 12 bytes per stored pair.
  const std::vector<std::pair<int, int>> expected = {{0, 0},
                                                     {2, 48},
                                                     {12, 0},  // a check record follows
                                                     {3, 2},
                                                     {4, 40},
                                                     {5, 12},
                                                     {10, 34},
                                                     {8, 22},
                                                     {6, 4 + 3},  // DOOR: 3 members
                                                     {17, 32},
                                                     {30, 24 + 24},
                                                     {20, 45 + 4},
                                                     {6, 6 + 3},  // WINDOW: 2 members
                                                     {25, 46},
                                                     {19, 44},
                                                     {7, slide1},
                                                     {7, slide2},  // the slide without a picture:
                                                                   // an empty packed image
                                                     {17, 32},
                                                     {18, 44},
                                                     {19, 44},
                                                     {20, 45 + 17},
                                                     {21, 44},
                                                     {22, 44},
                                                     {23, 44},
                                                     {24, 44},
                                                     {25, 46},
                                                     {28, 46},
                                                     {30, 24 + 24},
                                                     {31, 20},
                                                     {33, 24 + 12},
                                                     {34, 46},
                                                     {35, 44},
                                                     {38, 46},
                                                     {1, 0},
                                                     {11, 8}};  // the check
  // A MARK's 20 is four words and two reals, its position only; the check's 8 is two 32-bit
  // values.
  EXPECT_EQ(records, expected);
}

TEST_F(DrawingFileTest, SettingsRecordBytes) {
  const DrawingSettings s = SampleSettings();
  FileBuilder f;
  f.Start();
  // OriginX, OriginY, the version 141, ScaleX, grid X and Y, snap H and V.
  f.Record(TAG_VIEW, [&] {
    for (double r : {-120.5, 33.25, 141.0, 2.5, 12.0, 8.0, 2.0, 3.0}) f.Real(r);
  });
  // An empty record 12 announces the check record at the end.
  f.Record(TAG_CHECK_FOLLOWS, [] {});
  f.Record(TAG_FILL_WORD, [&] { f.Word(1); });
  f.Record(TAG_DEFAULTS, [&] {
    for (double r : {22.0, 16.0, 1.5, 0.75, 9.0, 50.0}) f.Real(r);
    f.Word(1);  // UnitCode
    f.Word(2);  // decimals
  });
  // grid shown, snap, COORD, MARK, DRAG, reserved
  f.Record(TAG_FLAGS, [&] {
    for (int w : {1, 1, 1, 1, 0, 1}) f.Word(w);
  });
  // COORD DRAG MARK TEXT VERIFY B&W AUTO FILL STYLE RULER, snap, grid, ortho, reserved,
  // LANDSCAPE, FIT, WIND
  f.Record(TAG_ALL_FLAGS, [&] {
    for (int w : {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1}) f.Word(w);
  });
  f.Record(TAG_LAYERS, [&] {
    // display_layers 0x7B, active layers 4, a word 0, then the eight layer colours.
    for (int w : {0x7B, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8}) f.Word(w);
  });
  f.Record(TAG_END, [] {});
  // The check: the byte count before it and their CRC-32, low word first.
  const uint32_t count = static_cast<uint32_t>(f.bytes.size()), crc = Crc32(f.bytes);
  f.Record(TAG_CHECK, [&] {
    for (uint32_t v : {count, crc}) {
      f.Word(static_cast<int>(v & 0xFFFF));
      f.Word(static_cast<int>(v >> 16));
    }
  });
  EXPECT_EQ(EncodeDrawing(s, DrawingWriteOptions{}), f.bytes);
}

TEST_F(DrawingFileTest, Crc32IsTheCommonOne) {
  const std::string text = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for the ASCII digits 1 to 9.
  EXPECT_EQ(Crc32(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
            0xCBF43926u);
}

// A file as the writer leaves it checks sound; one cut short, or overwritten part way by another
// drawing (the new bytes in front, the old ones behind), says so, while what can be read is
// still read; a file of an older writer, without records 12 and 11, reads as it did.
TEST_F(DrawingFileTest, TheCheckRecordTellsCutAndTornFiles) {
  BuildSample();
  const std::vector<uint8_t> old_file = EncodeDrawing(SampleSettings(), DrawingWriteOptions{});
  // `longer` is the sample with 40 more lines, and `shorter` holds one circle; the asserts fix
  // their sizes on either side of the sample's.
  for (int i = 0; i < 40; ++i) Add(OBJ_LINE, {double(i), 1, 2, 3});
  const std::vector<uint8_t> longer = EncodeDrawing(SampleSettings(), DrawingWriteOptions{});
  ClearDrawing();
  Add(OBJ_CIRCLE, {5, 5, 0, 0, 2, 2});
  const std::vector<uint8_t> shorter = EncodeDrawing(SampleSettings(), DrawingWriteOptions{});
  ASSERT_LT(shorter.size(), old_file.size());
  ASSERT_LT(old_file.size(), longer.size());

  // Keeps the first `keep` bytes, as a write cut short would leave them.
  const auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
  };
  // `front` written over `behind` as far as `count` bytes.
  const auto torn = [](const std::vector<uint8_t>& front, const std::vector<uint8_t>& behind,
                       size_t count) {
    std::vector<uint8_t> bytes = behind;
    // Grows `behind` when `front` reaches past it, so `count` bytes can always be copied.
    if (bytes.size() < count) bytes.resize(count);
    std::copy_n(front.begin(), count, bytes.begin());
    return bytes;
  };
  // The file of an older writer: the same drawing without records 12 and 11.
  std::vector<uint8_t> older = cut(old_file, old_file.size() - kCheckRecordBytes);
  // Record 0 takes 4 bytes and record 2 takes 4 + 48, so record 12 sits at bytes 56 to 59.
  older.erase(older.begin() + 56, older.begin() + 60);  // record 12 follows records 0 and 2
  std::vector<uint8_t> flipped = old_file;
  // One bit flipped halfway, so the CRC no longer matches.
  flipped[flipped.size() / 2] ^= 0x40;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    FileCheck check;
  };
  // NONE for every file without record 12, even when cut short. DAMAGED whenever record 12 is
  // present and the count or CRC at the end does not hold. A torn file keeps the front's record
  // 12, so writing over a file that lacks one still reads DAMAGED.
  const Case cases[] = {
      {"as written", old_file, FileCheck::SOUND},
      {"written without the check: an older writer", older, FileCheck::NONE},
      {"an older writer's file cut short", cut(older, older.size() - 4), FileCheck::NONE},
      {"the check record lost", cut(old_file, old_file.size() - kCheckRecordBytes),
       FileCheck::DAMAGED},
      {"cut inside the objects", cut(old_file, old_file.size() / 2), FileCheck::DAMAGED},
      {"cut inside the check", cut(old_file, old_file.size() - 3), FileCheck::DAMAGED},
      {"a shorter drawing over it, not cut to its length", torn(shorter, old_file, shorter.size()),
       FileCheck::DAMAGED},
      {"a longer drawing half over it", torn(longer, old_file, longer.size() / 2),
       FileCheck::DAMAGED},
      {"a drawing over an older writer's, part way", torn(longer, older, older.size() - 10),
       FileCheck::DAMAGED},
      {"one byte changed", flipped, FileCheck::DAMAGED},
      {"the longer drawing whole", longer, FileCheck::SOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearDrawing();
    DrawingSettings settings;
    DrawingReadResult result;
    // The return value goes unchecked: the result describes the read even for a damaged file.
    ReadDrawing(c.bytes, &settings, DrawingReadOptions{}, &result);
    EXPECT_EQ(result.check, c.check);
    // Every case keeps the start record, so reading begins in all of them.
    EXPECT_TRUE(result.started);
  }
  // The older writer's file reads as the same drawing.
  ClearDrawing();
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(old_file, &settings, DrawingReadOptions{}, &result));
  const std::vector<std::string> lines = StoreLines();
  ClearDrawing();
  // The file without records 12 and 11 must give the same store lines and no record errors.
  ASSERT_TRUE(ReadDrawing(older, &settings, DrawingReadOptions{}, &result));
  EXPECT_EQ(result.record_errors, 0);
  EXPECT_EQ(StoreLines(), lines);
}

TEST_F(DrawingFileTest, ObjectRecordBytes) {
  // A LINE: tag 17, length 32, STYLE WIDTH FILL LAYER words, Xr Yr DX DY relative to the
  // reference point.
  ObjectRecord line = Member(OBJ_LINE, 110, 60, 20, 0);
  line.STYLE = 3;
  line.WIDTH = 1;
  line.FILL = 0;
  // Layer 0x81 is written as the word 0x81.
  line.LAYER = 0x81;
  FileBuilder expected;
  expected.Record(17, [&] {
    for (int w : {3, 1, 0, 0x81}) expected.Word(w);
    // Xr and Yr relative to (100, 50): 110 − 100 = 10 and 60 − 50 = 10; DX and DY are unchanged.
    for (double r : {10.0, 10.0, 20.0, 0.0}) expected.Real(r);
  });
  EXPECT_EQ(EncodeObjectRecord(line, WorldPoint{100, 50}), expected.bytes);

  // A COMPLX: its DX as a rounded word (clamped, as the cache it is), PTS, the pairs.
  ObjectRecord list = Member(OBJ_COMPLX, 0, 0, -40000.0, 3);
  list.points = {{1.5, 2}};
  list.PTS = 1;
  FileBuilder expected_list;
  expected_list.Record(30, [&] {
    for (int w : {0, 0, 0, 1}) expected_list.Word(w);
    for (double r : {0.0, 0.0}) expected_list.Real(r);
    // −40000 does not fit a word, so −32768 is written, and ErrorFlag stays clear.
    expected_list.Word(-32768);
    expected_list.Word(1);
    expected_list.Real(1.5);
    expected_list.Real(2);
  });
  EXPECT_EQ(EncodeObjectRecord(list, WorldPoint{}), expected_list.bytes);
  EXPECT_FALSE(ErrorFlag);

  // An ICON and a record of type 10 both encode to nothing.
  EXPECT_TRUE(EncodeObjectRecord(Member(OBJ_ICON, 0, 0, 0, 0), WorldPoint{}).empty());
  EXPECT_TRUE(EncodeObjectRecord(Member(10, 0, 0, 0, 0), WorldPoint{}).empty());
}

// [SECTION] Older files and variants

TEST_F(DrawingFileTest, OlderFilesReadWithoutRecordErrors) {
  struct Case {
    const char* name;
    double version;
    bool fill_word;
    int flags_length;  // record 5: 10 in older files
    bool layer_word;   // what the version implies
  };
  // The versions bracket the LAYER word: 130.0 has none and 130.5 has one. A 120.0 file has
  // neither FILL nor LAYER word, and its symbol rotation is dropped.
  const Case cases[] = {
      {"current", 141.0, true, 12, true},
      {"flags of length 10", 141.0, true, 10, true},
      {"version 130.0 has no LAYER word", 130.0, true, 10, false},
      {"version 130.5 has one", 130.5, true, 12, true},
      {"no FILL word", 120.0, false, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawing();
    FileBuilder f;
    f.Start();
    f.View(c.version);
    if (c.fill_word) f.Record(TAG_FILL_WORD, [&] { f.Word(1); });
    f.Record(TAG_FLAGS, [&] {
      for (int i = 0; i < c.flags_length / 2; ++i) f.Word(1);
    });
    f.Record(TAG_LAYERS, [&] {
      f.Word(255);
      f.Word(4);  // the active layers of the file
      for (int i = 0; i < 9; ++i) f.Word(1);
    });
    // The symbol body: STYLE and WIDTH, FILL and LAYER words when the case has them, six reals,
    // then PTS 1.
    f.Record(OBJ_SYMBOL + kObjectTagBase, [&] {
      f.Word(2);  // STYLE
      f.Word(1);  // WIDTH
      if (c.fill_word) f.Word(5);
      if (c.layer_word) f.Word(8);
      for (double r : {1.0, 2.0, 3.0, 4.0, 0.5, 0.25}) f.Real(r);
      f.Word(1);
    });
    f.Record(TAG_END, [] {});

    DrawingSettings settings;
    // Starts at 0, so only the 12-byte flags record can be seen setting it.
    settings.reserved = 0;
    DrawingReadResult result;
    ASSERT_TRUE(ReadDrawing(f.bytes, &settings, DrawingReadOptions{}, &result));
    EXPECT_EQ(result.record_errors, 0);
    // The sixth flag word, present only in a 12-byte record, sets reserved.
    EXPECT_EQ(settings.reserved, c.flags_length == 12 ? 1 : 0);
    ASSERT_EQ(ObjectStore.count, 1);
    const ObjectRecord& r = *ObjectAt(1);
    EXPECT_EQ(r.STYLE, 2);
    EXPECT_EQ(r.WIDTH, 1);
    EXPECT_EQ(r.FILL, c.fill_word ? 5 : 0);
    // Without a LAYER word the object takes the file's active layers, 4.
    EXPECT_EQ(r.LAYER, c.layer_word ? 8 : 4);
    EXPECT_EQ(r.Xr, 1.0);
    EXPECT_EQ(r.DY, 4.0);
    // Symbols of files before version 130 had no rotation.
    EXPECT_EQ(r.A, c.version < 130.0 ? 0.0 : 0.5);
    // The file defines no symbol 1: the instance is read, but names no symbol (it draws
    // nothing instead of taking on whatever symbol is made next).
    EXPECT_EQ(r.PTS, 0);
  }
}

TEST_F(DrawingFileTest, LoadTakesTheSettingsImportKeepsThem) {
  const DrawingSettings file_settings = SampleSettings();
  const std::vector<uint8_t> bytes = EncodeDrawing(file_settings, DrawingWriteOptions{});
  DrawingSettings loaded;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &loaded, DrawingReadOptions{}, &result));
  EXPECT_EQ(loaded, file_settings);

  // IMPORT takes the file's version only: the toggles and modes of record 10 stay the user's.
  DrawingSettings live;
  DrawingReadOptions import;
  import.import = true;
  // A default-constructed `live` must stay as it was except for the version.
  ASSERT_TRUE(ReadDrawing(bytes, &live, import, &result));
  DrawingSettings expected;
  expected.version = file_settings.version;
  EXPECT_EQ(live, expected);
  // The sample's toggles differ from the defaults, so the equality above would fail had IMPORT
  // taken them.
  EXPECT_NE(file_settings.toggles, expected.toggles);
}

TEST_F(DrawingFileTest, ScaleZeroBecomesOneAndBscaleEqualToArrowSizeIsKept) {
  FileBuilder f;
  f.Start();
  f.Record(TAG_VIEW, [&] {
    // OriginX 1, OriginY 2, version 141, ScaleX 0.
    for (double r : {1.0, 2.0, 141.0, 0.0, 1.0, 1.0, 1.0, 1.0}) f.Real(r);
  });
  f.Record(TAG_DEFAULTS, [&] {
    // Height 1, width 2, space 3, angle 4, ARROW 7 and BSCALE 7; the last equals ARROW, so it is
    // not taken.
    for (double r : {1.0, 2.0, 3.0, 4.0, 7.0, 7.0}) f.Real(r);
    f.Word(2);
    f.Word(4);
  });
  DrawingSettings s;
  s.bscale = 100;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(f.bytes, &s, DrawingReadOptions{}, &result));
  // A ScaleX of 0 is read as 1.
  EXPECT_EQ(s.ScaleX, 1.0);
  EXPECT_EQ(s.arrow_size, 7.0);
  EXPECT_EQ(s.bscale, 100.0);  // the file's BSCALE equals its ARROW size: not taken
  EXPECT_EQ(s.unit_code, 2);
  EXPECT_EQ(s.decimals, 4);
}

// [SECTION] XTRACT and IMPORT

TEST_F(DrawingFileTest, ExtractRelativeToAPointAndImportAtAnother) {
  Add(OBJ_LINE, {110, 60, 20, 0});
  Add(OBJ_CIRCLE, {0, 0, 3, 0, 1, 0});  // not in the block
  DefineSymbol("S", {Member(OBJ_LINE, 1, 2, 3, 4)});
  const std::vector<std::string> member = MemberLines(1);
  // The example: reference (100, 50), LINE from (110, 60) to (130, 60).
  DrawingWriteOptions block;
  // first = last = 1 writes object 1 alone, relative to the reference point.
  block.first = block.last = 1;
  block.reference = WorldPoint{100, 50};
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, block);
  const std::vector<uint8_t> line = EncodeObjectRecord(*ObjectAt(1), WorldPoint{100, 50});
  // Four header bytes and the 32-byte LINE body. Xr starts after the header and four words, at
  // byte 12, and holds 110 − 100 = 10.
  ASSERT_EQ(line.size(), 36u);
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), line.begin(), line.end()), bytes.end());
  EXPECT_EQ(Real48::FromBytes({line[12], line[13], line[14], line[15], line[16], line[17]}), 10.0);

  ClearDrawing();
  // A symbol already in the table, so the file's S must come second.
  DefineSymbol("KEPT", {});
  DrawingSettings settings;
  DrawingReadOptions import;
  import.import = true;
  import.offset = WorldPoint{0, 0};
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, import, &result));
  ASSERT_EQ(ObjectStore.count, 1);
  // With offset (0, 0) the line lands at its relative position (10, 10), not at (110, 60).
  EXPECT_EQ(ObjectAsText(*ObjectAt(1)), "LINE 1 0 0 0 0 10 10 20 0");
  // The file's symbol comes after the kept one; its members stay relative to it.
  ASSERT_EQ(SymbolTable.count, 2);
  EXPECT_EQ(SymbolTable.entries[2].name, "S");
  EXPECT_EQ(MemberLines(2), member);

  import.offset = WorldPoint{-5, 2.5};
  // The offset is added, 10 − 5 = 5 and 10 + 2.5 = 12.5. The second import adds S again as symbol
  // 3.
  ASSERT_TRUE(ReadDrawing(bytes, &settings, import, &result));
  EXPECT_EQ(ObjectAsText(*ObjectAt(2)), "LINE 1 0 0 0 0 5 12.5 20 0");
  EXPECT_EQ(MemberLines(3), member);
}

TEST_F(DrawingFileTest, SymbolsOfAFileAreNumberedAfterTheKeptOnes) {
  DefineSymbol("A", {Member(OBJ_LINE, 0, 0, 1, 0)});
  DefineSymbol("B", {Member(OBJ_LINE, 0, 0, 0, 1)});
  Add(OBJ_SYMBOL, {0, 0, 1, 1})->PTS = 2;
  ObjectRecord nested = Member(OBJ_SYMBOL, 0, 0, 1, 1);
  nested.PTS = 1;
  DefineSymbol("C", {nested});
  Add(OBJ_SYMBOL, {0, 0, 1, 1})->PTS = 3;
  // The file holds A and B, C holding an instance of A, and store instances of B and C.
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{});

  // LOAD keeping a library of 2: the file's 1..3 become 3..5.
  FreeDrawing();
  ResetSymbolTable();
  // Two kept symbols, so every symbol number from the file rises by 2.
  DefineSymbol("X", {});
  DefineSymbol("Y", {});
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  ASSERT_EQ(SymbolTable.count, 5);
  EXPECT_EQ(SymbolTable.entries[3].name, "A");
  EXPECT_EQ(SymbolTable.entries[5].name, "C");
  EXPECT_EQ(SymbolTable.entries[5].members[0]->PTS, 3);  // a member refers to the file's A
  EXPECT_EQ(ObjectAt(1)->PTS, 4);
  EXPECT_EQ(ObjectAt(2)->PTS, 5);
}

TEST_F(DrawingFileTest, SymbolsReadGetFreeNamesAndNeverHoldThemselves) {
  // The file: A holds a line and, as no writer should, itself; B holds A; C holds D holds C.
  ObjectRecord nested = Member(OBJ_SYMBOL, 0, 0, 1, 1);
  nested.PTS = 1;
  DefineSymbol("A", {Member(OBJ_LINE, 0, 0, 1, 0), nested});
  DefineSymbol("B", {nested});
  nested.PTS = 4;
  DefineSymbol("C", {nested});
  nested.PTS = 3;
  DefineSymbol("D", {nested});
  // The one instance in the store refers to A.
  Add(OBJ_SYMBOL, {0, 0, 1, 1})->PTS = 1;
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{});

  // LOAD keeping a library that has an A and a B already.
  ClearDrawing();
  DefineSymbol("A", {});
  DefineSymbol("B", {});
  DrawingSettings settings;
  DrawingReadOptions options;
  // A clashing name takes "@" and this source's name without its extension.
  options.source = "PLAN.VLX";
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, options, &result));
  ASSERT_EQ(SymbolTable.count, 6);
  // The kept A and B stay first; the file's clashing A and B get the suffix, while C and D keep
  // their names.
  const std::vector<std::string> names = {"A", "B", "A@PLAN", "B@PLAN", "C", "D"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(SymbolTable.entries[k].name, names[k - 1]) << k;
  ASSERT_EQ(result.symbols_renamed.size(), 2u);
  EXPECT_EQ(result.symbols_renamed[0].from, "A");
  EXPECT_EQ(result.symbols_renamed[0].to, "A@PLAN");
  EXPECT_EQ(result.symbols_renamed[1].to, "B@PLAN");
  // Typed in lower case, the name still finds symbol 3.
  std::string typed = "a@plan";
  EXPECT_EQ(FindSymbol(&typed), 3);

  // The file's A no longer holds itself; B still holds A; D, reached from C, lets go of C.
  EXPECT_EQ(result.symbol_cycles_cut, 2);
  EXPECT_EQ(SymbolTable.entries[3].members[1]->PTS, 0);
  EXPECT_EQ(SymbolTable.entries[4].members[0]->PTS, 3);
  EXPECT_EQ(SymbolTable.entries[5].members[0]->PTS, 6);
  EXPECT_EQ(SymbolTable.entries[6].members[0]->PTS, 0);
  EXPECT_EQ(ObjectAt(1)->PTS, 3);
  // No symbol member may lead back to the symbol that holds it.
  for (int k = 1; k <= SymbolTable.count; ++k) {
    for (const OwnedObject& m : SymbolTable.entries[k].members) {
      if (m->type == OBJ_SYMBOL) {
        EXPECT_FALSE(SymbolShows(m->PTS, k)) << k;
      }
    }
  }
}

// [SECTION] Limits

TEST_F(DrawingFileTest, SymbolsBeyondTheTableArePassedOver) {
  DefineSymbol("A", {Member(OBJ_LINE, 0, 0, 1, 0)});
  DefineSymbol("B", {Member(OBJ_LINE, 0, 0, 0, 1), Member(OBJ_CIRCLE, 0, 0, 1, 0)});
  DefineSymbol("C", {Member(OBJ_LINE, 0, 0, 2, 2)});
  for (int k = 1; k <= 3; ++k) Add(OBJ_SYMBOL, {1.0 * k, 0, 1, 1})->PTS = static_cast<uint8_t>(k);
  Add(OBJ_LINE, {0, 0, 5, 5});
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{});

  ClearDrawing();
  while (SymbolTable.count < kMaxSymbols - 1) DefineSymbol("F", {});
  DrawingSettings settings;
  DrawingReadResult result;
  // The table stands one short of kMaxSymbols, so only the file's first symbol fits.
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  // The skipped symbol records are passed over by their lengths, without errors.
  EXPECT_EQ(result.record_errors, 0);
  EXPECT_EQ(result.symbols_read, 1);
  EXPECT_EQ(result.symbols_skipped, 2);
  EXPECT_EQ(SymbolTable.count, kMaxSymbols);
  EXPECT_EQ(SymbolTable.entries[kMaxSymbols].name, "A");
  // Skipped symbols make the read incomplete, though it succeeded.
  EXPECT_TRUE(result.Incomplete());
  ASSERT_EQ(ObjectStore.count, 4);
  // The instance of A follows it to its new number, kMaxSymbols.
  EXPECT_EQ(ObjectAt(1)->PTS, kMaxSymbols);
  EXPECT_EQ(ObjectAt(2)->PTS, 0);  // its definition found no room: it refers to nothing
  EXPECT_EQ(ObjectAt(3)->PTS, 0);
  EXPECT_EQ(ObjectAt(4)->type, OBJ_LINE);
}

TEST_F(DrawingFileTest, SlidesBeyondTwentyArePassedOver) {
  for (int k = 1; k <= 3; ++k) AddSlide(k, k, 10 * k, Image(2, 2, [k](int) { return k; }));
  Add(OBJ_LINE, {0, 0, 5, 5});
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{});
  ClearDrawing();
  while (SlideTable.count < kMaxSlides - 1) AddSlide(0, 0, 0, {});
  // One slide slot is left; the file's first slide, time 10, takes it.
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  EXPECT_EQ(result.slides_read, 1);
  EXPECT_EQ(result.slides_skipped, 2);
  EXPECT_TRUE(result.Incomplete());
  EXPECT_EQ(result.record_errors, 0);
  EXPECT_EQ(SlideTable.count, kMaxSlides);
  EXPECT_EQ(SlideTable.slides[kMaxSlides].time, 10);
  EXPECT_EQ(ObjectStore.count, 1);
}

TEST_F(DrawingFileTest, LargeSlidePicturesRoundTripOrAreLeftOut) {
  // Pictures that pack to more than they hold: about 2 bytes a byte, past the signed word.
  const auto noisy = [](int i) { return static_cast<uint8_t>(i % 2 ? 250 : 251); };
  // 100 × 300 = 30000 bytes pack to about 60000, above 32767 but within the unsigned 16-bit
  // length, so the record is written.
  AddSlide(8, 9, 40, Image(100, 300, noisy));
  const ImageBuffer picture = SlideTable.slides[1].image;
  AddSlide(0, 0, 0, Image(200, 200, noisy));  // 40000 bytes pack to about 80000: no record
  DrawingWriteResult written;
  const std::vector<uint8_t> bytes =
      EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{}, &written);
  // One slide left out, the 200 × 200 one.
  EXPECT_EQ(written.slides_left_out, 1);
  ClearDrawing();
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  EXPECT_EQ(result.record_errors, 0);
  ASSERT_EQ(SlideTable.count, 1);
  // After reading only the first slide exists, its picture unchanged.
  EXPECT_EQ(SlideTable.slides[1].image, picture);
}

TEST_F(DrawingFileTest, ObjectsFindingNoRoomAreSkippedAndReadingGoesOn) {
  for (int i = 0; i < 30; ++i) Add(OBJ_LINE, {1.0 * i, 0, 1, 1});
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{});
  ResetObjectStore();
  ObjectStore.table.resize(31);
  ObjectStore.limit = 30;  // NewObject refuses beyond limit - 9 = 21 objects
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  // 21 of the 30 lines are read; the other 9 count as both dropped and refused, and reading goes
  // on past each.
  EXPECT_EQ(ObjectStore.count, 21);
  EXPECT_EQ(result.objects_read, 21);
  EXPECT_EQ(result.objects_dropped, 9);
  EXPECT_EQ(result.objects_refused, 9);
  EXPECT_TRUE(result.Incomplete());
  EXPECT_EQ(result.record_errors, 0);
}

TEST_F(DrawingFileTest, SymbolMembersFindingNoRoomAreCounted) {
  DefineSymbol("A", {Member(OBJ_LINE, 0, 0, 1, 0), Member(OBJ_CIRCLE, 0, 0, 1, 0)});
  const std::vector<uint8_t> bytes = EncodeDrawing(DrawingSettings{}, DrawingWriteOptions{});
  ClearDrawing();
  ResetObjectStore();
  ObjectStore.table.resize(31);
  ObjectStore.limit = 30;
  // Fills the store to the 21 objects NewObject allows here.
  for (int i = 0; i < 21; ++i) NewObject(OBJ_LINE);  // the store takes no more
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  EXPECT_EQ(result.symbols_read, 1);
  EXPECT_EQ(result.members_refused, 2);
  EXPECT_TRUE(result.Incomplete());
  // The symbol is read, but without members.
  EXPECT_TRUE(SymbolTable.entries[SymbolTable.count].members.empty());

  // A drawing read whole is not incomplete.
  ClearDrawing();
  // ClearDrawing frees the 21 lines, so this time both members fit.
  ASSERT_TRUE(ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result));
  EXPECT_EQ(result.members_refused, 0);
  EXPECT_FALSE(result.Incomplete());
}

TEST(DrawingFileStart, OnlyAFileStartingWithAFileStartRecordIsADrawing) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool drawing;
  };
  // A drawing needs at least four bytes with a zero length word. The tag is not looked at, so {7,
  // 0, 0, 0} passes while {0, 0, 1, 0} fails.
  const Case cases[] = {
      {{0, 0, 0, 0}, true},  {{0, 0, 0, 0, 2, 0, 48, 0}, true},
      {{7, 0, 0, 0}, true},  // the reader looks at the length alone
      {{}, false},           {{0, 0, 0}, false},
      {{0, 0, 1, 0}, false}, {{'h', 'e', 'l', 'l', 'o', '\n'}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDrawingFile(c.bytes), c.drawing) << ::testing::PrintToString(c.bytes);
  }
}

// [SECTION] Damaged files

TEST_F(DrawingFileTest, RecordErrorsAreReportedAndReadingGoesOn) {
  FileBuilder f;
  f.Start();
  f.View(141.0);
  f.Record(TAG_FILL_WORD, [&] { f.Word(1); });
  // Tag 9: the reader passes over its 6 bytes by their length, without an error.
  f.Record(9, [&] {
    f.Word(77);
    f.Word(78);
    f.Word(79);
  });  // unknown: passed over
  // An ICON record (no body rule): nothing of it is read; its 4 bytes are read as the next
  // record, here an end record.
  f.Record(OBJ_ICON + kObjectTagBase, [&] {
    f.Word(TAG_END);
    f.Word(0);
  });
  // Reading goes on past that end record, so this LINE becomes the one object.
  f.Append(EncodeObjectRecord(Member(OBJ_LINE, 1, 2, 3, 4), WorldPoint{}));
  std::vector<std::pair<int, int>> errors;
  DrawingReadOptions options;
  // `remaining` is the part of the record left unread, here the ICON's 4 bytes.
  options.record_error = [&](int tag, int remaining, size_t) {
    errors.emplace_back(tag, remaining);
  };
  DrawingSettings settings;
  DrawingReadResult result;
  ASSERT_TRUE(ReadDrawing(f.bytes, &settings, options, &result));
  EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{OBJ_ICON + kObjectTagBase, 4}}));
  EXPECT_EQ(result.record_errors, 1);
  EXPECT_EQ(result.last_remaining, 0);  // the last record read was the LINE
  ASSERT_EQ(ObjectStore.count, 1);
  EXPECT_EQ(ObjectAsText(*ObjectAt(1)), "LINE 1 0 0 0 0 1 2 3 4");
}

TEST_F(DrawingFileTest, AFirstRecordWithALengthEndsReading) {
  FileBuilder f;
  // A start record whose length word is 2: reading never starts, yet ReadDrawing still returns
  // true.
  f.Record(TAG_START, [&] { f.Word(0); });
  f.Append(EncodeObjectRecord(Member(OBJ_LINE, 1, 2, 3, 4), WorldPoint{}));
  DrawingSettings settings = SampleSettings();
  DrawingReadResult result;
  EXPECT_TRUE(ReadDrawing(f.bytes, &settings, DrawingReadOptions{}, &result));
  EXPECT_FALSE(result.started);
  EXPECT_EQ(ObjectStore.count, 0);
  // Empty input returns false and sets ErrorFlag.
  EXPECT_TRUE(ReadDrawing({}, &settings, DrawingReadOptions{}, &result) == false);
  EXPECT_TRUE(ErrorFlag);
}

// What every read, however damaged the file, must leave: tables within their bounds, records
// that hold exactly what their type allows, and every charge accounted for.
void ExpectConsistent(const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_GE(ObjectStore.count, 0);
  ASSERT_LE(ObjectStore.count, ObjectStore.limit);
  ASSERT_GE(SymbolTable.count, 0);
  ASSERT_LE(SymbolTable.count, kMaxSymbols);
  ASSERT_GE(SlideTable.count, 0);
  ASSERT_LE(SlideTable.count, kMaxSlides);
  const auto check = [](const ObjectRecord& r) {
    EXPECT_STRNE(ObjectTypeName(r.type), "");
    EXPECT_NE(r.type, OBJ_ICON);
    // Each record's charge must be exactly what its type costs, so a read that loses or doubles a
    // charge shows here.
    EXPECT_EQ(r.charge.record, RecordBytes(r.type));
    if (HasPointList(r.type)) {
      // For list types the PTS count must match the pairs held; other types hold none.
      EXPECT_EQ(static_cast<size_t>(r.PTS), r.points.size());
    } else {
      EXPECT_TRUE(r.points.empty());
    }
    if (r.type != OBJ_STRING) {
      EXPECT_TRUE(r.text.empty());
    }
    if (r.type == OBJ_SYMBOL) {
      // A symbol reference may not pass the table's size.
      EXPECT_LE(r.PTS, kMaxSymbols);
    }
  };
  for (int i = 1; i <= ObjectStore.count; ++i) {
    ASSERT_NE(ObjectAt(i), nullptr);
    check(*ObjectAt(i));
  }
  for (int k = 1; k <= SymbolTable.count; ++k) {
    // Symbol names are at most 8 characters.
    EXPECT_LE(SymbolTable.entries[k].name.size(), 8u);
    for (const OwnedObject& m : SymbolTable.entries[k].members) check(*m);
  }
  for (int k = 1; k <= SlideTable.count; ++k) {
    const ImageBuffer& image = SlideTable.slides[k].image;
    if (!image.empty()) {
      // A picture's length must equal the size ImageBlockSize gives for it.
      EXPECT_EQ(static_cast<int64_t>(image.size()), ImageBlockSize(image));
    }
  }
}

class DamagedFileTest : public DrawingFileTest {
 protected:
  void SetUp() override {
    // Builds the sample plus a third slide and writes it once as `file_`. Reads it back to keep
    // the complete store as text, then clears again. The budget after that clear is the baseline
    // every read must return to.
    DrawingFileTest::SetUp();
    BuildSample();
    // A 5 × 6 picture of varied bytes, i × 37 kept to 8 bits.
    AddSlide(30, 40, 20, Image(5, 6, [](int i) { return static_cast<uint8_t>(i * 37); }));
    file_ = EncodeDrawing(SampleSettings(), DrawingWriteOptions{});
    ClearDrawing();
    DrawingReadResult result;
    DrawingSettings settings;
    ASSERT_TRUE(ReadDrawing(file_, &settings, DrawingReadOptions{}, &result));
    complete_ = StoreLines();
    ClearDrawing();
    baseline_ = MemoryBudget.used;
  }

  // Reads, checks, and frees everything again: the budget must be back where it was.
  DrawingReadResult ReadAndCheck(std::span<const uint8_t> bytes, const std::string& where) {
    DrawingSettings settings;
    DrawingReadResult result;
    // The return value is ignored; only the state left behind is checked.
    ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result);
    ExpectConsistent(where);
    return result;
  }
  void Free(const std::string& where) {
    ClearDrawing();
    // A read that leaks a charge or frees one twice leaves the budget off its baseline.
    EXPECT_EQ(MemoryBudget.used, baseline_) << where;
  }

  std::vector<uint8_t> file_;
  std::vector<std::string> complete_;
  int64_t baseline_ = 0;
};

TEST_F(DamagedFileTest, EveryCutGivesCompleteObjectsOrNone) {
  // Where records start after the first, except a symbol's members (which its record
  // announces): a cut there is a shorter file, not a damaged one.
  std::vector<size_t> boundaries;
  int members_to_come = 0;
  // Starts after the 4-byte start record, which every cut at a boundary keeps.
  for (size_t at = 4; at + 4 <= file_.size();) {
    if (members_to_come > 0) {
      --members_to_come;
    } else {
      boundaries.push_back(at);
    }
    const int tag = static_cast<int16_t>(file_[at] | file_[at + 1] << 8);
    const size_t length = static_cast<uint16_t>(file_[at + 2] | file_[at + 3] << 8);
    // A symbol record's first body word counts the member records after it, which are not
    // boundaries.
    if (tag == TAG_SYMBOL) members_to_come = file_[at + 4] | file_[at + 5] << 8;
    at += 4 + length;
  }
  for (size_t n = 0; n < file_.size(); ++n) {
    const std::string where = "cut at " + std::to_string(n);
    const DrawingReadResult result = ReadAndCheck(std::span(file_).first(n), where);
    const bool boundary = std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end();
    // A cut between records is a shorter file and not failed. Any cut inside a record fails,
    // including the cut to 0 bytes.
    EXPECT_EQ(result.failed, !boundary) << where;
    EXPECT_EQ(result.record_errors, 0) << where;
    // The objects read are the first ones of the drawing, each complete.
    const std::vector<std::string> lines = StoreLines();
    ASSERT_LE(lines.size(), complete_.size()) << where;
    // The objects read must be the first ones of the complete store, none cut short.
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), complete_.begin())) << where;
    Free(where);
  }
}

TEST_F(DamagedFileTest, FlippedBytesNeverBreakTheTables) {
  // A fixed seed, so every run sees the same 3000 damaged files.
  std::mt19937 random(20240613);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = file_;
    // One to four bytes take random values, which may equal the old ones.
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      const size_t at = random() % bytes.size();
      bytes[at] = static_cast<uint8_t>(random() % 256);
    }
    // Some rounds also lose the end.
    if (round % 5 == 0) bytes.resize(random() % bytes.size());
    // Every fifth round also cuts the file to a random shorter length.
    const std::string where = "round " + std::to_string(round);
    ReadAndCheck(bytes, where);
    Free(where);
    // Stops at the first round with a failure, naming it.
    ASSERT_FALSE(HasFailure()) << where;
  }
}

}  // namespace
