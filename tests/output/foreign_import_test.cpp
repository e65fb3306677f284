#include "output/foreign_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/memory_budget.h"
#include "database/object_geometry.h"
#include "database/object_store.h"

namespace {

class ForeignImport : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetObjectStore();
    ResetConfig();
    ResetMemoryBudget();
    SizeObjectStore();
  }
  void TearDown() override { ResetObjectStore(); }

  static std::vector<uint8_t> Pic(std::vector<uint8_t> items) {
    std::vector<uint8_t> bytes(kPicHeader, kPicHeader + kPicHeaderSize);
    bytes.insert(bytes.end(), items.begin(), items.end());
    return bytes;
  }
};

// A text of 4 characters 10 wide and 8 high at (100, 50), moved by its position code.
TEST_F(ForeignImport, PicTextIsPlacedByItsPositionCode) {
  struct Case {
    uint8_t code;
    double x, y, cosine, sine;
  } cases[] = {
      {0x00, 80, 46, 1, 0},  {0x01, 100, 46, 1, 0}, {0x02, 80, 42, 1, 0},   {0x12, 100, 30, 0, 1},
      {0x03, 60, 46, 1, 0},  {0x04, 80, 52, 1, 0},  {0x05, 100, 42, 1, 0},  {0x06, 60, 42, 1, 0},
      {0x08, 140, 50, 1, 0}, {0x07, 100, 50, 1, 0}, {0x2F, 100, 50, -1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    const ImportResult r = ImportPicBytes(
        Pic({0xA0, 0, 100, 0, 50, 0xAC, 0, 10, 0, 8, 0xA8, c.code, 'T', 'E', 'X', 'T', 0, 0x60}));
    ASSERT_EQ(r.objects, 1) << int(c.code);
    const ObjectRecord* s = ObjectAt(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, OBJ_STRING);
    EXPECT_EQ(s->text, "TEXT");
    EXPECT_NEAR(s->Xr, c.x, 1e-6) << "code " << int(c.code);
    EXPECT_NEAR(s->Yr, c.y, 1e-6) << "code " << int(c.code);
    EXPECT_NEAR(s->A, c.cosine, 1e-4);
    EXPECT_NEAR(s->B, c.sine, 1e-4);
    EXPECT_DOUBLE_EQ(s->DX, 10);
    EXPECT_DOUBLE_EQ(s->DY, 8);
  }
}

// A polygon takes the fill code of the B item before it; "0" reads as D0; a negative coordinate
// is a signed word.
TEST_F(ForeignImport, PicPolygonKeepsFillAndSignedCoordinates) {
  const ImportResult r =
      ImportPicBytes(Pic({0xB5, 0x30, 2, 0, 0, 0, 0, 0, 10, 0, 0, 0xFF, 0xF6, 0, 5, 0x60}));
  ASSERT_EQ(r.objects, 1);
  const ObjectRecord* c = ObjectAt(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->type, OBJ_COMPLX);
  EXPECT_EQ(c->FILL, 5);
  ASSERT_EQ(c->PTS, 2);
  EXPECT_DOUBLE_EQ(c->points[1].dX, -20);
  EXPECT_DOUBLE_EQ(c->points[1].dY, 5);
}

// A file that ends inside an item keeps what came before and says it was cut short; an unknown
// opcode is counted and skipped.
TEST_F(ForeignImport, DamagedPicKeepsWhatWasRead) {
  const ImportResult r = ImportPicBytes(Pic({0xA0, 0, 0, 0, 0, 0xA2, 0, 5, 0, 5, 0x99, 0xA2, 0}));
  EXPECT_EQ(r.objects, 1);
  EXPECT_EQ(r.unreadable, 1);
  EXPECT_TRUE(r.truncated);
  const ImportResult text = ImportPicBytes(Pic({0xA8, 0x07, 'A', 'B'}));
  EXPECT_EQ(text.objects, 0);
  EXPECT_TRUE(text.truncated);
}

// A full store stops the reading with the memory message; what fits stays.
TEST_F(ForeignImport, FullStoreStopsTheReading) {
  std::string value;
  for (int i = 0; i < 40000; ++i) value += "0,0\n1,1\n\n";
  const std::vector<uint8_t> bytes(value.begin(), value.end());
  TextImportOptions options;
  options.mode = IMPORT_VALUE;
  const ImportResult r = ImportTextLines(bytes, options);
  EXPECT_TRUE(r.memory_out);
  EXPECT_EQ(r.objects, ObjectStore.count);
  EXPECT_EQ(ObjectStore.count, ObjectStore.limit - 9);
}

// Numbers beyond the drawing range (1e30) are not stored as something else: their line or item is
// counted as not read, and the rest is kept.
TEST_F(ForeignImport, NumbersBeyondTheDrawingRangeAreNotRead) {
  struct Case {
    const char* name;
    int mode;  // IMPORT_ASCII, IMPORT_VALUE or 0 for HPGL
    std::string text;
    double place_y;
    int objects, unreadable;
  } cases[] = {
      {"VALUE far left", IMPORT_VALUE, "-1e308,5\n1,1\n2,2\n\n", 0, 1, 1},
      {"VALUE far up", IMPORT_VALUE, "0,0\n1,1e30\n2,2\n\n", 0, 1, 1},
      {"VALUE in range", IMPORT_VALUE, "-9e29,5\n1,1\n2,2\n\n", 0, 1, 0},
      {"ASCII placed beyond", IMPORT_ASCII, "A\nB\n", 2e30, 0, 2},
      {"HPGL placed beyond", 0, "PU;PD0,0;PD10,10;PU;", 2e30, 0, 2},
      {"HPGL in range", 0, "PU;PD0,0;PD10,10;PU;", 9e29, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetObjectStore();
    SizeObjectStore();
    const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    ImportResult r;
    if (c.mode == 0) {
      r = ImportHpglBytes(bytes, {Real48(0.0), Real48(c.place_y)});
    } else {
      TextImportOptions options;
      options.mode = c.mode;
      options.place = {Real48(0.0), Real48(c.place_y)};
      options.text_height = 1;
      r = ImportTextLines(bytes, options);
    }
    EXPECT_EQ(r.objects, c.objects);
    EXPECT_EQ(r.unreadable, c.unreadable);
    for (int i = 1; i <= ObjectStore.count; ++i) {
      ASSERT_NE(ObjectAt(i), nullptr);
      EXPECT_TRUE(InDrawingRange(*ObjectAt(i)));
    }
  }
}

}  // namespace
