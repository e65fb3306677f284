/*
 * Checks the run-length packing of image blocks, their unpacking, and the capture and put-back of
 * screen areas through the shadow bitmap. A block is a 4-byte header (width, height) followed by
 * width × height bytes. In the cases shown, byte 250 starts a run of value and count, and runs are
 * capped at 250. Four or more equal bytes become a run, and a lone 250 is always written as one. A
 * packed stream ends with the trailer 255 0 255. The capture tests also follow the memory budget,
 * which is charged on capture and released when an image is freed.
 */
#include "graphics/image.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/memory_budget.h"
#include "graphics/display.h"
#include "platform/platform.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An image block: header (w, h) and the given bytes.
ImageBuffer Block(int w, int h, const Bytes& data) {
  // Each header field is 16 bits, low byte first, width before height. A width of -1 is stored as
  // 0xFF 0xFF.
  ImageBuffer block = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>((w >> 8) & 0xFF),
                       static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>((h >> 8) & 0xFF)};
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

Bytes Repeat(size_t n, uint8_t value) {
  return Bytes(n, value);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Packs `data` as a one-row image; the packed stream and the reported length.
Bytes PackedStream(const Bytes& data, int* length) {
  // Returns only the stream: the bytes after the header and before the 5 slack bytes that the
  // reported length includes. A length under 9 gives an empty result.
  ImageBuffer image = Block(static_cast<int>(data.size()), 1, data);
  *length = PackImage(&image);
  if (*length < 9) return {};
  return Bytes(image.begin() + 4, image.begin() + (*length - 5));
}

const Bytes kTrailer = {255, 0, 255};

// [SECTION] Packing

TEST(PackImageTest, StreamsOfRunsAndLiterals) {
  struct Case {
    const char* what;
    Bytes data;
    Bytes stream;
  };
  const Case cases[] = {
      {"ten zeros", Repeat(10, 0), Concat({{250, 0, 10}, kTrailer})},
      {"three sevens", {7, 7, 7}, Concat({{7, 7, 7}, kTrailer})},
      {"four sevens", {7, 7, 7, 7}, Concat({{250, 7, 4}, kTrailer})},
      {"a single 250", {250}, Concat({{250, 250, 1}, kTrailer})},
      {"250 twice among others", {1, 250, 250, 2}, Concat({{1, 250, 250, 2, 2}, kTrailer})},
      {"600 equal bytes", Repeat(600, 0),
       Concat({{250, 0, 250, 250, 0, 250, 250, 0, 100}, kTrailer})},
      {"251 equal bytes", Repeat(251, 5), Concat({{250, 5, 250, 5}, kTrailer})},
      {"mixed runs", {1, 2, 2, 3, 3, 3, 3, 3, 4}, Concat({{1, 2, 2, 250, 3, 5, 4}, kTrailer})},
      // A last byte 255 takes the trailer's first 255 into its run.
      {"ending in 255", {1, 255}, {1, 255, 255, 0, 255}},
      {"ending in four 255", Repeat(4, 255), {250, 255, 5, 0, 255}},
      {"ending in 0", {0}, {0, 255, 0, 255}},
      {"no data", {}, kTrailer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int length = 0;
    EXPECT_EQ(PackedStream(c.data, &length), c.stream);
    // The reported length is the stream plus 9: 4 header bytes and 5 slack bytes. Ten zeros give a
    // 6-byte stream and a length of 15.
    EXPECT_EQ(length, static_cast<int>(c.stream.size()) + 9);
  }
}

TEST(PackImageTest, BlockKeepsHeaderSlackAndRoomForTheFile) {
  // Packs into less than the image: the rest of the block stays, after 5 bytes of slack.
  ImageBuffer image = Block(4, 5, Repeat(20, 9));
  // Twenty 9s pack to 250 9 20 and the trailer, 6 bytes, so the length is 4 + 6 + 5 = 15. The
  // 24-byte block keeps its last 9 original bytes after that.
  const int length = PackImage(&image);
  ASSERT_EQ(length, 3 + 3 + 9);
  EXPECT_EQ(image, Block(4, 5, Concat({{250, 9, 20}, kTrailer, Repeat(5, 0), Repeat(20 - 11, 9)})));

  // Packs into more than the image: the block grows to the length and 4 bytes more.
  ImageBuffer grows = Block(2, 1, {250, 250});
  // Two 250s pack to 250 250 2 and the trailer, which is longer than the data. The block grows
  // from 6 bytes to 15 + 4 = 19.
  const int grown = PackImage(&grows);
  ASSERT_EQ(grown, 3 + 3 + 9);
  EXPECT_EQ(grows.size(), static_cast<size_t>(grown + 4));
  EXPECT_EQ(Bytes(grows.begin(), grows.begin() + grown),
            Block(2, 1, Concat({{250, 250, 2}, kTrailer, Repeat(5, 0)})));
}

TEST(PackImageTest, RefusesBlocksShorterThanTheirHeader) {
  struct Case {
    const char* what;
    ImageBuffer block;
  };
  // Each case returns -1 and leaves the block byte for byte as it was.
  const Case cases[] = {
      {"no header", {1, 0, 1}},
      {"data missing", Block(3, 2, {1, 2, 3})},
      {"negative width", Block(-1, 1, {1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuffer block = c.block;
    EXPECT_EQ(PackImage(&block), -1);
    EXPECT_EQ(block, c.block);
  }
}

// [SECTION] Unpacking

TEST(UnpackImageTest, DecodesAndReportsMalformedStreams) {
  struct Case {
    const char* what;
    ImageBuffer packed;
    bool complete;
    ImageBuffer result;
  };
  // A run is cut to the room that is left, and a count of 0 writes nothing. An unfinished stream
  // reports false but still yields a block of 4 + w × h bytes, with undecoded bytes left at zero.
  // None of the complete cases needs the trailer.
  const Case cases[] = {
      {"runs and literals", Block(2, 2, {250, 7, 3, 1, 255, 0}), true, Block(2, 2, {7, 7, 7, 1})},
      {"run cut to what remains", Block(5, 1, {250, 9, 250}), true, Block(5, 1, Repeat(5, 9))},
      {"literal 250 as a run", Block(1, 1, {250, 250, 1}), true, Block(1, 1, {250})},
      {"run of no bytes", Block(1, 1, {250, 9, 0, 4}), true, Block(1, 1, {4})},
      {"empty image", Block(0, 7, {}), true, Block(0, 7, {})},
      {"stream ends early", Block(2, 2, {1, 2}), false, Block(2, 2, {1, 2, 0, 0})},
      {"run mark at the end", Block(4, 1, {1, 250}), false, Block(4, 1, {1, 0, 0, 0})},
      {"run without its count", Block(4, 1, {1, 250, 5}), false, Block(4, 1, {1, 0, 0, 0})},
      {"only a header", Block(3, 1, {}), false, Block(3, 1, {0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageBuffer image = c.packed;
    EXPECT_EQ(UnpackImage(&image), c.complete);
    EXPECT_EQ(image, c.result);
  }
}

TEST(UnpackImageTest, UnusableHeadersLeaveTheBlockAlone) {
  // A header that is short, negative or too large makes the call return false without touching the
  // block.
  const ImageBuffer cases[] = {
      {},
      {5, 0, 1},
      Block(-2, 3, {1, 2}),
      Block(3, -1, {1, 2}),
      Block(30000, 30000, {250, 0, 250}),  // more than any image may hold
  };
  for (const ImageBuffer& c : cases) {
    ImageBuffer image = c;
    EXPECT_FALSE(UnpackImage(&image));
    EXPECT_EQ(image, c);
  }
}

TEST(PackUnpackTest, RoundTripsRestoreTheImage) {
  // The fixed seed gives every run the same data.
  std::mt19937 random(12345);
  auto noise = [&](size_t n, int values) {
    Bytes data(n);
    // With values = 10, bytes run from 250 to 255 and then wrap to 0 through 3.
    for (uint8_t& b : data) b = static_cast<uint8_t>(250 + random() % values);  // wraps past 255
    return data;
  };
  auto runs = [&](size_t n) {
    Bytes data;
    while (data.size() < n) {
      // About one run in three is of 250. Lengths run from 1 to 300 and are clipped so the data
      // ends at exactly n bytes.
      const uint8_t value = static_cast<uint8_t>(random() % 3 == 0 ? 250 : random() % 256);
      data.insert(data.end(), std::min<size_t>(1 + random() % 300, n - data.size()), value);
    }
    return data;
  };
  struct Case {
    const char* what;
    int w, h;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {"one byte", 1, 1, {42}},
      {"all 250", 10, 10, Repeat(100, 250)},
      {"all 255", 20, 13, Repeat(260, 255)},
      {"250 and its neighbours", 40, 50, noise(2000, 10)},
      {"random runs", 80, 100, runs(8000)},
      {"full 16000 bytes of noise", 80, 200, noise(16000, 256)},
      {"full 16000 bytes of runs", 100, 160, runs(16000)},
      // Larger than the old 16000-byte work area: packed whole, nothing dropped.
      {"whole VGA window", 77, 425, runs(77 * 425)},
      {"whole VGA window of 250 and 1", 77, 425, noise(77 * 425, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Guards the case table itself: the data must fill w × h.
    ASSERT_EQ(c.data.size(), static_cast<size_t>(c.w * c.h));
    const ImageBuffer original = Block(c.w, c.h, c.data);
    ImageBuffer image = original;
    const int length = PackImage(&image);
    ASSERT_GE(length, 9);
    EXPECT_GE(image.size(), static_cast<size_t>(length + 4));
    // What the drawing file keeps: the reported length (and 4 bytes more, ignored here).
    image.resize(static_cast<size_t>(length));
    EXPECT_TRUE(UnpackImage(&image));
    EXPECT_EQ(image, original);
  }
}

TEST(PackUnpackTest, TruncatedAndCorruptStreamsStayInBounds) {
  std::mt19937 random(777);
  Bytes data(300);
  for (size_t i = 0; i < data.size(); ++i) {
    // Every seventh byte is 250. The rest hold 0 to 3, changing every 20 bytes.
    data[i] = static_cast<uint8_t>(i % 7 == 0 ? 250 : (i / 20) % 4);
  }
  ImageBuffer packed = Block(30, 10, data);
  const int length = PackImage(&packed);
  packed.resize(static_cast<size_t>(length));
  // Every prefix of the packed stream: a prefix that holds all the data decodes in full (the
  // trailer is never needed); shorter ones fail, with what was decoded matching the image.
  size_t first_complete = 0;
  // Tries every prefix, from the header alone up to the whole packed length.
  for (size_t keep = 4; keep <= packed.size(); ++keep) {
    ImageBuffer image(packed.begin(), packed.begin() + keep);
    const bool complete = UnpackImage(&image);
    ASSERT_EQ(image.size(), 4u + data.size());
    if (complete) {
      if (first_complete == 0) first_complete = keep;
      EXPECT_EQ(Bytes(image.begin() + 4, image.end()), data);
    } else {
      EXPECT_EQ(first_complete, 0u) << "a longer prefix failed after a shorter one succeeded";
    }
  }
  // Decoding first succeeds once all of the stream is present, which is the length without the
  // 3-byte trailer and the 5 slack bytes.
  EXPECT_EQ(first_complete, packed.size() - 3 - 5);
  // Random garbage after a valid header: never out of bounds (the sanitizers watch), always the
  // exact image size.
  for (int trial = 0; trial < 500; ++trial) {
    // Up to 63 bytes of garbage, weighted toward 250, behind a header with sides from 0 to 19.
    Bytes stream(random() % 64);
    for (uint8_t& b : stream) b = static_cast<uint8_t>(random() % 3 == 0 ? 250 : random());
    ImageBuffer image =
        Block(static_cast<int>(random() % 20), static_cast<int>(random() % 20), stream);
    // The product is taken in 64 bits before it is compared.
    const int64_t expected = 4 + int64_t{ImageWidth(image)} * ImageHeight(image);
    UnpackImage(&image);
    EXPECT_EQ(static_cast<int64_t>(image.size()), expected);
  }
}

// [SECTION] Capture and put back

class ScreenImageTest : public ::testing::Test {
 protected:
  // Uses CGA, resets the images and the memory budget, and then fills the shadow with marks.
  void SetUp() override {
    platform::ResetPlatformState();
    ResetDisplay();
    ASSERT_TRUE(SetupDisplay(SCREEN_CGA));
    InitMode();
    ResetImages();
    ResetMemoryBudget();
    // A recognisable shadow: each byte tells its row and column.
    for (int row = 0; row < 200; ++row) {
      // Column -1 is included where its offset falls inside the buffer; offsets past the end are
      // skipped.
      for (int column = -1; column < kShadowColumns; ++column) {
        const size_t at = ShadowOffset(row, column);
        if (at < Display.shadow.bytes.size()) Display.shadow.bytes[at] = Mark(row, column);
      }
    }
  }
  void TearDown() override {
    ResetImages();
    ResetDisplay();
  }
  // For example, Mark(10, 1) = 162. The value is truncated to a byte, so marks can repeat across
  // rows.
  static uint8_t Mark(int row, int column) { return static_cast<uint8_t>(row * 16 + column + 1); }
};

TEST_F(ScreenImageTest, CaptureSizesAndContents) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    int w, h;
    int first_column, first_row;
  };
  // Capture starts one byte column left of the column holding the left x and ends at the column
  // holding the right x. For example, x = 60..100 covers columns 7 to 12, so capture starts at
  // column 6 with w = 7. The height is y2 - y1 + 1.
  const Case cases[] = {
      {"one pixel wide", 100, 30, 100, 40, 2, 11, 11, 30},
      {"corners in any order", 100, 40, 60, 30, 7, 11, 6, 30},
      {"left edge", 0, 20, 7, 20, 2, 1, -1, 20},
      {"across two bytes", 15, 50, 16, 51, 3, 2, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetMemoryBudget();
    ImageBuffer image = GetImage(c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(ImageWidth(image), c.w);
    ASSERT_EQ(ImageHeight(image), c.h);
    ASSERT_EQ(image.size(), static_cast<size_t>(4 + c.w * c.h));
    // The budget is charged the whole block, header included, and FreeImage gives all of it back.
    EXPECT_EQ(MemoryBudget.used, 4 + c.w * c.h);
    for (int r = 0; r < c.h; ++r) {
      for (int i = 0; i < c.w; ++i) {
        EXPECT_EQ(image[4 + r * c.w + i], Mark(c.first_row + r, c.first_column + i))
            << "row " << r << " byte " << i;
      }
    }
    FreeImage(&image);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(MemoryBudget.used, 0);
  }
}

TEST_F(ScreenImageTest, InvertOnCaptureGivesANegativeAndInvertsTheArea) {
  const Bytes before = Display.shadow.bytes;
  Images.invert_on_capture = true;
  // x = 16..31 covers columns 2 and 3, so capture starts at column 1. Two rows of 3 bytes make 6
  // bytes, inverted in both the image and the shadow.
  ImageBuffer image = GetImage(16, 10, 31, 11);  // columns 2..3, w = 3 from column 1
  ASSERT_EQ(ImageWidth(image), 3);
  for (int r = 0; r < 2; ++r) {
    for (int i = 0; i < 3; ++i) {
      const uint8_t mark = Mark(10 + r, 1 + i);
      EXPECT_EQ(image[4 + r * 3 + i], static_cast<uint8_t>(~mark));
      EXPECT_EQ(Display.shadow.bytes[ShadowOffset(10 + r, 1 + i)], static_cast<uint8_t>(~mark));
    }
  }
  // Nothing outside the area changed.
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != Display.shadow.bytes[i];
  EXPECT_EQ(changed, 6);
}

TEST_F(ScreenImageTest, CaptureRefusedWhenMemoryIsShort) {
  // The capture needs 4 + 2 × 11 = 26 bytes. One byte less is refused, and the budget stays at 0.
  SetMemoryBudget(4 + 2 * 11 - 1);
  EXPECT_TRUE(GetImage(100, 30, 100, 40).empty());
  EXPECT_EQ(MemoryBudget.used, 0);
  SetMemoryBudget(4 + 2 * 11);
  EXPECT_FALSE(GetImage(100, 30, 100, 40).empty());
}

TEST_F(ScreenImageTest, PutBackLandsWhereItCameFrom) {
  const int x1 = 43, y1 = 50, x2 = 120, y2 = 60;
  const ImageBuffer image = GetImage(x1, y1, x2, y2);
  ClearDrawingArea();
  PutImage(image, x1, y1);
  const int w = ImageWidth(image);
  for (int row = y1; row <= y2; ++row) {
    // Put-back writes from column x1 / 8 - 1, the same column the capture started from.
    for (int column = x1 / 8 - 1; column < x1 / 8 - 1 + w; ++column) {
      EXPECT_EQ(ReadScreenByte(row, column), Mark(row, column)) << row << "," << column;
    }
  }
  // Put elsewhere: rows below the drawing window's bottom are not written.
  ClearDrawingArea();
  const int bottom = Display.area.ymax;
  // Only image rows 0 to 3 fit at or above the area's bottom row. Lower rows stay clear, and only
  // the first byte column is checked.
  PutImage(image, x1 + 80, bottom - 3);
  for (int r = 0; r < ImageHeight(image); ++r) {
    const uint8_t expected = r <= 3 ? Mark(y1 + r, x1 / 8 - 1) : 0;
    EXPECT_EQ(ReadScreenByte(bottom - 3 + r, (x1 + 80) / 8 - 1), expected) << r;
  }
}

TEST_F(ScreenImageTest, PutImageSkipsWhatIsOffTheScreenOrMissing) {
  // x = 0..639 spans columns -1 to 79, which is 81 bytes. Put at y = -2, rows -2 and -1 and column
  // -1 are skipped, so image row 2 lands on screen row 0.
  ImageBuffer image = GetImage(0, 0, 639, 3);  // from column -1: 81 bytes a row
  ASSERT_EQ(ImageWidth(image), 81);
  PutImage(image, 0, -2);
  EXPECT_EQ(ReadScreenByte(0, 0), Mark(2, 0));
  EXPECT_EQ(ReadScreenByte(1, 79), Mark(3, 79));
  // A block cut short puts only its whole rows.
  ClearDrawingArea();
  // The header claims 2 × 3 = 6 bytes but only 5 follow. Rows 40 and 41 at column 9 are written,
  // and row 42 stays clear.
  ImageBuffer cut = Block(2, 3, {1, 2, 3, 4, 5});
  PutImage(cut, 80, 40);
  EXPECT_EQ(ReadScreenByte(40, 9), 1);
  EXPECT_EQ(ReadScreenByte(41, 10), 4);
  EXPECT_EQ(ReadScreenByte(42, 9), 0);
}

}  // namespace
