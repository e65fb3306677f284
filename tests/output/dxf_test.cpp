#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "database/config_block.h"
#include "database/memory_budget.h"
#include "database/number_format.h"
#include "database/object_store.h"
#include "database/stroke_font_file.h"
#include "database/symbol_table.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "output/dxf_export.h"
#include "output/dxf_import.h"
#include "output/dxf_text.h"
#include "platform/files.h"

namespace {

constexpr double kPi = std::numbers::pi;

class DxfTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ResetObjectStore();
    ResetSymbolTable();
    ResetConfig();
    ResetMemoryBudget();
    SizeObjectStore();
  }
};

struct RoundTripCase {
  const char* what;
  ObjectType type;
  std::vector<double> slots;  // Xr Yr DX DY A B
  std::vector<PointStep> steps;
  std::string text;
};

// Objects DXF carries as themselves come back with the same slots, in every unit.
TEST_F(DxfTest, ObjectsComeBackThroughDxf) {
  const RoundTripCase cases[] = {
      {"line", OBJ_LINE, {1.5, -2, 3, 4}, {}, ""},
      {"circle", OBJ_CIRCLE, {10, 20, 5, 0, 1, 0}, {}, ""},
      {"wide ellipse", OBJ_CIRCLE, {10, 20, 6, 0, 2, 0}, {}, ""},
      {"tall ellipse", OBJ_CIRCLE, {10, 20, 3, 0, 0.5, 0}, {}, ""},
      {"arc", OBJ_ARC, {0, 0, 4, 1, 0.5, 2.5}, {}, ""},
      {"arc across 0", OBJ_ARC, {0, 0, 4, 1, 5.5, 7.0}, {}, ""},
      {"wide elliptic arc", OBJ_ARC, {1, 2, 4, 2, 0.25, 3.0}, {}, ""},
      {"tall elliptic arc", OBJ_ARC, {1, 2, 4, 0.5, 1.0, 4.0}, {}, ""},
      {"bezier", OBJ_BEZIER, {1, 1, 10, 0, 5, 8}, {}, ""},
      {"spline", OBJ_SPLINE, {2, 3, 0, 0, 0, 0}, {{4, 8}, {4, -7}, {5, 6}}, ""},
      {"polyline", OBJ_COMPLX, {2, 3, 0, 0, 0, 0}, {{8, 5}, {5, -5}}, ""},
      {"text at 30 degrees", OBJ_STRING, {1, 2, 1.5, 2, std::cos(kPi / 6), 0.5}, {}, "Plan A"},
      {"mark", OBJ_MARK, {7, 8, 0, 0, 1, 0}, {}, ""},
  };
  for (const UnitCode unit : {UNIT_METER, UNIT_MM, UNIT_FEET, UNIT_INCH}) {
    for (const RoundTripCase& c : cases) {
      Reset();
      ObjectRecord r;
      r.type = c.type;
      r.LAYER = 4;
      r.Xr = c.slots[0];
      r.Yr = c.slots[1];
      r.DX = c.slots[2];
      r.DY = c.slots[3];
      if (c.slots.size() > 4) {
        r.A = c.slots[4];
        r.B = c.slots[5];
      }
      ObjectRef made = c.steps.empty() ? CloneObject(r) : nullptr;
      if (!c.steps.empty()) {
        std::vector<WorldPoint> points{{r.Xr, r.Yr}};
        for (const PointStep& s : c.steps) {
          points.push_back({points.back().X + s.dX, points.back().Y + s.dY});
        }
        made = MakePolyline(points, static_cast<int>(points.size()), c.type);
        made->LAYER = 4;
      }
      ASSERT_NE(made, nullptr) << c.what;
      if (!c.text.empty()) {
        ASSERT_TRUE(SetObjectText(made, c.text));
      }
      const std::string dxf = EncodeDxf(1, 1, unit);
      Reset();
      DxfImportOptions options;
      const DxfImportResult result = ImportDxfBytes(
          std::span(reinterpret_cast<const uint8_t*>(dxf.data()), dxf.size()), options);
      ASSERT_TRUE(result.read) << c.what;
      ASSERT_EQ(ObjectStore.count, 1) << c.what << " in unit " << unit;
      const ObjectRecord* back = ObjectAt(1);
      EXPECT_EQ(back->type, c.type) << c.what;
      EXPECT_EQ(back->LAYER, 4) << c.what;
      const double got[] = {back->Xr, back->Yr, back->DX, back->DY, back->A, back->B};
      const size_t compared = c.steps.empty() ? c.slots.size() : 2;
      for (size_t k = 0; k < compared; ++k) {
        EXPECT_NEAR(got[k], c.slots[k], 1e-7 * std::max(1.0, std::abs(c.slots[k])))
            << c.what << " slot " << k << " in unit " << unit;
      }
      ASSERT_EQ(back->points.size(), c.steps.size()) << c.what;
      for (size_t k = 0; k < c.steps.size(); ++k) {
        EXPECT_NEAR(back->points[k].dX, c.steps[k].dX, 1e-7) << c.what;
        EXPECT_NEAR(back->points[k].dY, c.steps[k].dY, 1e-7) << c.what;
      }
      EXPECT_EQ(back->text, c.text) << c.what;
    }
  }
}

// The names, weights and colours that carry styles, widths and layer colours map back.
TEST_F(DxfTest, AttributeMappingsGoBothWays) {
  for (int style = STYLE_SOLID; style <= STYLE_NONE; ++style) {
    EXPECT_EQ(StyleOfDxfLinetype(DxfLinetypeName(style)), style);
  }
  EXPECT_EQ(StyleOfDxfLinetype("HIDDEN2"), STYLE_DASH);
  EXPECT_EQ(StyleOfDxfLinetype("ByLayer"), STYLE_SOLID);
  for (int width = WIDTH_SLIM; width <= WIDTH_FAT; ++width) {
    EXPECT_EQ(WidthOfDxfLineweight(DxfLineweight(width)), width);
  }
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(ScreenColourOfDxfColour(DxfColourOfScreenColour(colour)), colour);
  }
  for (int fill = FILL_BLANK; fill <= FILL_CHECK; ++fill) {
    double angle = 0;
    const std::string name = DxfHatchPattern(fill, &angle);
    EXPECT_EQ(FillOfDxfHatch(name, angle, fill == FILL_SOLID), fill) << name;
  }
  for (const UnitCode unit :
       {UNIT_MM, UNIT_METER, UNIT_KM, UNIT_INCH, UNIT_FEET, UNIT_YARD, UNIT_MILE}) {
    // A file's unit is converted with the program's own factor: its numbers are the ones shown.
    EXPECT_NEAR(MetresPerDxfUnit(DxfUnitsCode(unit)) * UnitFactor(unit), 1.0, 1e-12) << unit;
  }
}

// A polyline bulge of 1 is a half circle, to the left of its chord going anticlockwise.
TEST_F(DxfTest, BulgesBecomeArcs) {
  const std::string dxf =
      "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n"
      "10\n0\n20\n0\n42\n1\n10\n2\n20\n0\n10\n2\n20\n5\n0\nENDSEC\n0\nEOF\n";
  DxfImportOptions options;
  const DxfImportResult result =
      ImportDxfBytes(std::span(reinterpret_cast<const uint8_t*>(dxf.data()), dxf.size()), options);
  ASSERT_EQ(result.objects, 2);
  const ObjectRecord* arc = ObjectAt(1);
  ASSERT_EQ(arc->type, OBJ_ARC);
  EXPECT_NEAR(arc->Xr, 1, 1e-9);
  EXPECT_NEAR(arc->Yr, 0, 1e-9);
  EXPECT_NEAR(arc->DX, 1, 1e-9);
  // Anticlockwise from (0,0) to (2,0) about (1,0) passes below: clockwise angles 0 to pi.
  EXPECT_NEAR(arc->A, 0, 1e-9);
  EXPECT_NEAR(arc->B, kPi, 1e-9);
  const ObjectRecord* line = ObjectAt(2);
  ASSERT_EQ(line->type, OBJ_LINE);
  EXPECT_NEAR(line->DY, 5, 1e-9);
}

// Counts that promise more vertices, knots or points than the file could hold (the reader sizes
// its arrays from them) are taken as what the file has: the entities are still read, and nothing
// gigantic is allocated.
TEST_F(DxfTest, CountsBeyondTheFileAreBoundedByIt) {
  // As the reader converts them: 6442450943 narrows to 2147483647 and 98999999899999 to a
  // negative count; a CR ends the line.
  const char* const counts[] = {"2147483647",    "+2147483647", "6442450943",
                                " 2147483647\r", "-7",          "98999999899999"};
  for (const char* count : counts) {
    SCOPED_TRACE(count);
    FreeStoreObjects();
    const std::string n = count;
    const std::string dxf =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLWPOLYLINE\n8\n0\n90\n" +
        n +
        "\n70\n0\n10\n0\n20\n0\n10\n4\n20\n0\n"
        "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n" +
        n + "\n73\n" + n + "\n74\n" + n +
        "\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
        "10\n0\n20\n0\n10\n1\n20\n2\n10\n3\n20\n2\n10\n4\n20\n0\n"
        "0\nLEADER\n8\n0\n76\n" +
        n +
        "\n10\n0\n20\n0\n10\n5\n20\n5\n"
        // A group 9 begins an object for the reader too, whatever its line goes on with.
        "9junk\nSPLINE\n73\n" +
        n +
        "\n"
        "0\nENDSEC\n0\nEOF\n";
    DxfImportOptions options;
    const DxfImportResult result = ImportDxfBytes(
        std::span(reinterpret_cast<const uint8_t*>(dxf.data()), dxf.size()), options);
    EXPECT_TRUE(result.read) << result.error;
    EXPECT_GE(result.objects, 2);  // the polyline and the spline at least
  }
}

// A block that inserts itself: it becomes a symbol whose inner reference is symbol 0, and the
// import says so.
TEST_F(DxfTest, ABlockInsideItselfBecomesASymbolHoldingSymbolZero) {
  const std::string dxf =
      "0\nSECTION\n2\nBLOCKS\n"
      "0\nBLOCK\n2\nSELF\n70\n0\n10\n0\n20\n0\n"
      "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
      "0\nINSERT\n8\n0\n2\nSELF\n10\n2\n20\n0\n"
      "0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n"
      "0\nINSERT\n8\n0\n2\nSELF\n10\n5\n20\n5\n"
      "0\nENDSEC\n0\nEOF\n";
  const DxfImportResult result = ImportDxfBytes(
      std::span(reinterpret_cast<const uint8_t*>(dxf.data()), dxf.size()), DxfImportOptions{});
  ASSERT_TRUE(result.read) << result.error;
  ASSERT_EQ(SymbolTable.count, 1);
  const std::vector<OwnedObject>& members = SymbolTable.entries[1].members;
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]->type, OBJ_LINE);
  EXPECT_EQ(members[1]->type, OBJ_SYMBOL);
  EXPECT_EQ(members[1]->PTS, 0);
  EXPECT_EQ(members[1]->Xr, 2.0);
  ASSERT_EQ(ObjectStore.count, 1);
  EXPECT_EQ(ObjectAt(1)->PTS, 1);
  EXPECT_NE(NotRepresentedText(result).find("1 INSERT of a block within itself"), std::string::npos)
      << NotRepresentedText(result);
}

DxfImportResult ImportText(const std::string& dxf, const DxfImportOptions& options = {}) {
  return ImportDxfBytes(std::span(reinterpret_cast<const uint8_t*>(dxf.data()), dxf.size()),
                        options);
}

// The entities section of n LINEs, with or without the end-of-file group.
std::string Lines(int n, bool end = true) {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < n; ++i) {
    dxf += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) +
           "\n21\n5\n";
  }
  return dxf + "0\nENDSEC\n" + (end ? "0\nEOF\n" : "");
}

// A line the DXF reader's buffer cannot hold would make it read nothing, forever: such a file is
// refused. A line of 1023 characters still fits.
TEST_F(DxfTest, LinesLongerThanTheReaderTakesAreRefused) {
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i % 7 == 0 ? 0 : 128 + i % 100);
  std::string cr_only = Lines(60);
  std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
  const auto text = [](size_t length, const char* end) {
    return "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" +
           std::string(length, 'A') + end + "0\nENDSEC\n0\nEOF\n";
  };
  struct Case {
    const char* what;
    std::string dxf;
    bool read;
  };
  const Case cases[] = {
      {"a text of 1024 characters", text(1024, "\n"), false},
      {"a text of 1023 characters and a CR", text(1023, "\r\n"), false},
      {"a text of 5000 characters", text(5000, "\n"), false},
      {"CR line ends", cr_only, false},
      {"binary data", binary, false},
      {"a text of 1023 characters", text(1023, "\n"), true},
      {"a text of 1022 characters and a CR", text(1022, "\r\n"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeStoreObjects();
    const DxfImportResult result = ImportText(c.dxf);
    EXPECT_EQ(result.read, c.read);
    if (c.read) {
      EXPECT_EQ(result.objects, 1);
    } else {
      EXPECT_EQ(result.error, "not a DXF file");
      EXPECT_EQ(ObjectStore.count, 0);
    }
  }
}

// A file without its end-of-file group was cut short: what it held is read, and it is said.
TEST_F(DxfTest, AFileCutShortIsTold) {
  const std::string whole = Lines(43);
  for (const size_t length : {whole.size(), whole.size() * 27 / 43, whole.size() - 4}) {
    SCOPED_TRACE(length);
    FreeStoreObjects();
    const DxfImportResult result = ImportText(whole.substr(0, length));
    EXPECT_TRUE(result.read) << result.error;
    EXPECT_EQ(result.truncated, length != whole.size());
    EXPECT_EQ(result.objects == 43, length >= whole.size() - 4);
  }
}

// Once the model space holds more objects than the store can keep, the rest of the file is not
// read, and how much was left is told; a file that fits is read to its end.
TEST_F(DxfTest, ReadingStopsWhenTheStoreCanKeepNothingMore) {
  SetMemoryBudget(MemoryBudget.used + 40000);
  SizeObjectStore();
  const int room = ObjectStore.limit;
  ASSERT_GT(room, 100);
  ASSERT_LT(room, 5000);

  const std::string small = Lines(room / 4);
  DxfImportResult result = ImportText(small);
  EXPECT_FALSE(result.memory_out);
  EXPECT_EQ(result.bytes_unread, 0u);
  EXPECT_EQ(result.objects, room / 4);

  FreeStoreObjects();
  const std::string large = Lines(room * 20);
  result = ImportText(large);
  EXPECT_TRUE(result.read) << result.error;
  EXPECT_TRUE(result.memory_out);
  EXPECT_FALSE(result.truncated);
  EXPECT_GT(result.objects, 0);
  EXPECT_EQ(result.objects, ObjectStore.count);
  // Reading went no further than two tables' worth of lines: most of the file is left.
  EXPECT_GT(result.bytes_unread, large.size() * 9 / 10);
  EXPECT_LT(result.bytes_unread, large.size());
}

// [SECTION] Probe files written by a peer program (tests/fixtures/dxf/make-probes.py)

DxfImportResult ImportProbe(const std::string& name, DxfImportOptions options = {}) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(platform::ReadWholeFile(
      std::string(QUENZEL_SOURCE_DIR) + "/tests/fixtures/dxf/" + name, &bytes))
      << name;
  return ImportDxfBytes(bytes, options);
}

struct ExpectedObject {
  const char* what;
  ObjectType type;
  std::vector<double> slots;  // Xr Yr DX DY A B, as many as given
  std::string text;
};

void ExpectObjects(const std::vector<ExpectedObject>& expected) {
  ASSERT_EQ(ObjectStore.count, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const ExpectedObject& e = expected[i];
    const ObjectRecord* r = ObjectAt(static_cast<int>(i) + 1);
    ASSERT_NE(r, nullptr) << e.what;
    EXPECT_EQ(r->type, e.type) << e.what;
    const double got[] = {r->Xr, r->Yr, r->DX, r->DY, r->A, r->B};
    for (size_t k = 0; k < e.slots.size(); ++k) {
      EXPECT_NEAR(got[k], e.slots[k], 1e-7 * std::max(1.0, std::abs(e.slots[k])))
          << e.what << " slot " << k;
    }
    if (!e.text.empty()) {
      EXPECT_EQ(r->text, e.text) << e.what;
    }
  }
}

// Entities with the extrusion 0,0,-1 (a mirror's) lie with X reversed: an arc over the upper
// right quarter of its plane lies over the upper left one, a bulge turns the other way, a text
// reads from the other end of its stretch, an insert is mirrored.
TEST_F(DxfTest, MirroredEntitiesLieAsSeenFromAbove) {
  constexpr double mm = 0.001;
  const DxfImportResult result = ImportProbe("mirrored.dxf");
  ASSERT_TRUE(result.read) << result.error;
  ExpectObjects({
      {"arc 0..90 about 10,0", OBJ_ARC, {-10 * mm, 0, 5 * mm, 1, kPi, 1.5 * kPi}, ""},
      {"circle at 10,3", OBJ_CIRCLE, {-10 * mm, 3 * mm, 2 * mm, 0, 1}, ""},
      {"polyline's straight part", OBJ_LINE, {-1 * mm, 2 * mm, -2 * mm, 0}, ""},
      {"polyline's bulge, through x = -4",
       OBJ_ARC,
       {-3 * mm, 3 * mm, 1 * mm, 1, 0.5 * kPi, 1.5 * kPi},
       ""},
      {"text from 5,6", OBJ_STRING, {-6.5 * mm, 6 * mm, 0.75 * mm, 1 * mm, 1, 0}, "AB"},
      {"insert at 20,0 turned 30", OBJ_SYMBOL, {-20 * mm, 0, 1, -1, kPi - kPi / 6}, ""},
  });
}

// TEXT and MTEXT: \U+XXXX escapes and %%c are characters, formatting codes go, a character the
// font lacks is a '?' and counted; aligned and fit texts run between their points, middle text
// is centred both ways, and MTEXT's rotation is in degrees.
TEST_F(DxfTest, TextsArriveAsTheyRead) {
  std::vector<uint8_t> font;
  ASSERT_TRUE(platform::ReadWholeFile(std::string(QUENZEL_BUILD_DATA_DIR) + "/nfont.fnt", &font));
  ASSERT_TRUE(DecodeFont(font));
  ASSERT_EQ(FindGlyph(0xDF), nullptr) << "the font has no sharp s";
  constexpr double mm = 0.001;
  const DxfImportResult result = ImportProbe("texts.dxf");
  ResetStrokeFont();
  ASSERT_TRUE(result.read) << result.error;
  const double c30 = std::cos(kPi / 6), turned_up = std::atan2(2.0, 10.0);
  ExpectObjects({
      {"TEXT",
       OBJ_STRING,
       {0, 0},
       "BORE \xD8"
       "20 H7 \xD8"
       "5 ?"},
      {"MTEXT line 1",
       OBJ_STRING,
       {0, 9 * mm},
       "BORE \xD8"
       "20 H7"},
      {"MTEXT line 2", OBJ_STRING, {0, 7 * mm}, "Gr\xF6?e AB1/2 C\\D"},
      {"MTEXT at 30 degrees",
       OBJ_STRING,
       {0.5 * mm, (20 - c30) * mm, 0.75 * mm, 1 * mm, c30, 0.5},
       "TURNED"},
      {"aligned",
       OBJ_STRING,
       {0, 30 * mm, std::hypot(10, 2) / 5 * mm, std::hypot(10, 2) / 5 / 0.75 * mm,
        std::cos(turned_up), std::sin(turned_up)},
       "ALIGN"},
      {"fit", OBJ_STRING, {0, 40 * mm, 2 * mm, 1 * mm, 1, 0}, "FIT"},
      {"middle", OBJ_STRING, {-2.25 * mm, 49 * mm, 1.5 * mm, 2 * mm, 1, 0}, "MID"},
  });
  EXPECT_EQ(result.partly_lost.at("characters the font lacks (shown as ?)"), 2);
  EXPECT_NE(NotRepresentedText(result).find("partly lost: 2 characters the font lacks"),
            std::string::npos)
      << NotRepresentedText(result);

  // A file of DXF 2007 holds UTF-8.
  FreeStoreObjects();
  const DxfImportResult utf8 = ImportProbe("utf8.dxf");
  ExpectObjects({
      {"UTF-8 TEXT",
       OBJ_STRING,
       {},
       "Gr\xF6\xDF"
       "e - 5 ?"},
      {"UTF-8 MTEXT",
       OBJ_STRING,
       {},
       "\xD8"
       "20 \xB1"
       "0,1"},
  });
  EXPECT_EQ(utf8.partly_lost.at("characters the font lacks (shown as ?)"), 1);
}

// The decoding of text values, piece by piece.
TEST_F(DxfTest, TextValuesAreDecoded) {
  struct Case {
    const char* what;
    std::string value;
    bool mtext;
    std::string lines;  // the font's characters, lines joined by '|'
  };
  const Case cases[] = {
      {"escape in TEXT", "BORE \\U+00D820 H7", false,
       "BORE \xD8"
       "20 H7"},
      {"escape in MTEXT", "BORE \\U+00D820 H7", true,
       "BORE \xD8"
       "20 H7"},
      {"lower-case escape", "\\u+00b0C", false,
       "\xB0"
       "C"},
      {"broken escape stays", "\\U+00G0", false, "\\U+00G0"},
      {"percent codes", "%%d%%p%%c%%%%%u%%176", false, "\xB0\xB1\xD8%\xB0"},
      {"Windows-1252",
       "\x93"
       "A\x94 \x96 \xB5",
       false, "\"A\" - \xB5"},
      {"UTF-8", "\xC3\xA9t\xC3\xA9 \xE2\x80\x99", false, "\xE9t\xE9 '"},
      {"paragraphs", "A\\PB\\Pc", true, "A|B|c"},
      {"font, height, colour, width", "{\\fArial|b1|i0|c0|p34;A}\\H2.5x;\\C1;\\W0.8;B", true, "AB"},
      {"underline and stacking", "\\LX\\l \\S1#4;", true, "X 1/4"},
      {"escaped signs", "\\\\ \\{ \\} \\~", true, "\\ { }  "},
      {"caret codes", "A^IB^JC", true, "A B|C"},
      {"unknown code is text", "\\Z", true, "\\Z"},
      {"multibyte escape", "\\M+1A4A2x", true, "?x"},
  };
  for (const Case& c : cases) {
    const std::u32string chars = DecodeDxfString(c.value);
    std::string joined;
    int missing = 0;
    if (c.mtext) {
      for (const std::u32string& line : PlainDxfMTextLines(chars)) {
        joined += FontText(line, &missing) + "|";
      }
      joined.pop_back();
    } else {
      joined = FontText(PlainDxfText(chars), &missing);
    }
    EXPECT_EQ(joined, c.lines) << c.what;
  }
}

// A file's numbers are taken in the unit chosen, else the one it names, else inches or
// millimetres as $MEASUREMENT says, else the caller's default; converted with the program's
// factors, so that 100 inches are 100 inches here.
TEST_F(DxfTest, TheUnitComesFromTheChoiceTheHeaderOrTheDefault) {
  const auto header = [](const std::string& variables) {
    return "0\nSECTION\n2\nHEADER\n" + variables +
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
           "0\nENDSEC\n0\nEOF\n";
  };
  struct Case {
    const char* what;
    std::string dxf;
    UnitCode chosen;
    DxfUnitSource source;
    UnitCode shown;  // the unit a drawing made from it shows
  };
  const Case cases[] = {
      {"inches", header("9\n$INSUNITS\n70\n1\n"), 0, DXF_UNIT_INSUNITS, UNIT_INCH},
      {"unitless metric", header("9\n$INSUNITS\n70\n0\n9\n$MEASUREMENT\n70\n1\n"), 0,
       DXF_UNIT_MEASUREMENT, UNIT_MM},
      {"unitless imperial", header("9\n$MEASUREMENT\n70\n0\n"), 0, DXF_UNIT_MEASUREMENT, UNIT_INCH},
      {"no unit at all", header(""), 0, DXF_UNIT_DEFAULT, UNIT_NONE},
      {"chosen over the header", header("9\n$INSUNITS\n70\n4\n"), UNIT_FEET, DXF_UNIT_CHOSEN,
       UNIT_FEET},
  };
  for (const Case& c : cases) {
    FreeStoreObjects();
    DxfImportOptions options;
    options.default_unit = 1.0 / UnitFactor(UNIT_NONE);
    if (c.chosen) options.chosen_unit = 1.0 / UnitFactor(c.chosen);
    const DxfImportResult result = ImportText(c.dxf, options);
    ASSERT_EQ(ObjectStore.count, 1) << c.what;
    EXPECT_EQ(result.unit_source, c.source) << c.what;
    const UnitCode shown = UnitOfDxfImport(result, c.chosen);
    EXPECT_EQ(shown, c.shown) << c.what;
    // The line is 100 of the unit shown.
    EXPECT_NEAR(ObjectAt(1)->DX * UnitFactor(shown), 100.0, 1e-6) << c.what;
  }
}

// A drawing written in a unit comes back at its size, NONE too.
TEST_F(DxfTest, ADrawingComesBackAtItsSizeInEveryUnit) {
  for (UnitCode unit = UNIT_MM; unit <= UNIT_NONE; ++unit) {
    Reset();
    ObjectRecord r;
    r.type = OBJ_LINE;
    r.DX = 100 / UnitFactor(unit).value;  // 100 units long
    ASSERT_NE(CloneObject(r), nullptr);
    const std::string dxf = EncodeDxf(1, 1, unit);
    Reset();
    DxfImportOptions options;
    options.default_unit = 1.0 / UnitFactor(UNIT_NONE);
    const DxfImportResult result = ImportText(dxf, options);
    ASSERT_EQ(ObjectStore.count, 1) << unit;
    const UnitCode shown = UnitOfDxfImport(result, 0);
    EXPECT_EQ(UnitFactor(shown).value, UnitFactor(unit).value) << unit;
    EXPECT_NEAR(ObjectAt(1)->DX * UnitFactor(shown), 100.0, 1e-9) << unit;
  }
}

// Layers off or frozen in the file come hidden; what cannot be kept is named with a count.
TEST_F(DxfTest, HiddenLayersAndLossesAreTold) {
  const DxfImportResult result = ImportProbe("losses.dxf");
  ASSERT_TRUE(result.read) << result.error;
  // "OFF" takes layer 2, "FROZEN" layer 3, "SHOWN" layer 4.
  EXPECT_EQ(result.hidden_layers, 0b110);
  EXPECT_EQ(result.partly_lost, (std::map<std::string, int>{{"polyline widths", 2}}));
  EXPECT_EQ(result.not_represented,
            (std::map<std::string, int>{{"ATTRIB value", 1}, {"IMAGE", 1}}));
  EXPECT_EQ(NotRepresentedText(result),
            "2 not represented: 1 ATTRIB value, 1 IMAGE; partly lost: 2 polyline widths");
}

// MTEXT's rotation is in degrees, also in a file whose comment names an old version of the DXF
// reader's library (which takes it for radians).
TEST_F(DxfTest, MTextRotationIsInDegrees) {
  for (const char* comment : {"", "999\ndxflib 2.0.0.0\n", "999\ndxflib 3.26.4.0\n"}) {
    SCOPED_TRACE(std::string(comment).substr(0, 17));
    FreeStoreObjects();
    ImportText(std::string(comment) +
               "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n50\n30\n1\nM\n"
               "0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(ObjectStore.count, 1) << comment;
    EXPECT_NEAR(ObjectAt(1)->A, std::cos(kPi / 6), 1e-9) << comment;
    EXPECT_NEAR(ObjectAt(1)->B, 0.5, 1e-9) << comment;
  }
}

}  // namespace
