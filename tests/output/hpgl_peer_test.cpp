// The plotter stream read by a real HPGL reader: quenzel-cli plot writes the drawing holding
// every object type, hp2xx turns it into a bitmap, and that must show the picture our renderer
// draws at the same scale, within a pixel or two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/file/drawing_file_commands.h"
#include "database/config_block.h"
#include "database/drawing_file.h"
#include "database/object_store.h"
#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "output/hpgl.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/temp_directory.h"
#include "shell/setup.h"

namespace {

constexpr int kWidth = 1000, kHeight = 720;  // the plotter space at one pixel per 10 units

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y) * width + x];
  }
  int Count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), 1)); }
};

// A binary PBM (P4) file.
bool ReadPbm(const std::string& path, Bitmap* bitmap) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  if (magic != "P4") return false;
  auto number = [&in] {
    while (in.peek() == '#' || std::isspace(in.peek())) {
      if (in.get() == '#') in.ignore(1 << 20, '\n');
    }
    int n = 0;
    in >> n;
    return n;
  };
  bitmap->width = number();
  bitmap->height = number();
  in.get();  // the one blank before the bits
  const int row_bytes = (bitmap->width + 7) / 8;
  std::vector<char> row(row_bytes);
  bitmap->ink.assign(static_cast<size_t>(bitmap->width) * bitmap->height, 0);
  for (int y = 0; y < bitmap->height; ++y) {
    if (!in.read(row.data(), row_bytes)) return false;
    for (int x = 0; x < bitmap->width; ++x)
      bitmap->ink[static_cast<size_t>(y) * bitmap->width + x] = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  return true;
}

Bitmap rendered;

void RenderedPixel(int x, int y, uint16_t) {
  if (x >= 0 && y >= 0 && x < rendered.width && y < rendered.height)
    rendered.ink[static_cast<size_t>(y) * rendered.width + x] = 1;
}

// Ink of `a` (moved by dx, dy) with no ink of `b` within `reach` pixels.
int Unmatched(const Bitmap& a, const Bitmap& b, int dx, int dy, int reach) {
  int n = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y)) continue;
      bool near = false;
      for (int v = -reach; v <= reach && !near; ++v)
        for (int u = -reach; u <= reach && !near; ++u) near = b.At(x + dx + u, y + dy + v);
      n += !near;
    }
  }
  return n;
}

TEST(HpglPeer, Hp2xxDrawsWhatTheRendererDraws) {
  if (!platform::FileExists("/usr/bin/hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  TempDirectory dir;
  const std::string fixture = std::string(QUENZEL_SOURCE_DIR) + "/tests/fixtures/every_type.vlx";
  const std::string plot = dir.path + "plot.plt", pbm = dir.path + "plot.pbm";
  const std::string cli =
      "cd '" + dir.path + "' && '" + QUENZEL_CLI + "' plot '" + fixture + "' -o plot.plt";
  ASSERT_EQ(std::system(cli.c_str()), 0) << cli;
  // The plotter's space: P1, P2 at 0, 0 and 10000, 7200 plotter units; 10 inches wide at 100 dpi.
  const std::string hp2xx =
      "hp2xx -q -m pbm -H 7200 -W 10000 -x 0 -X 10000 -y 0 -Y 7200 -w 254 "
      "-h 182.88 -d 100 -f '" +
      pbm + "' '" + plot + "' 2>&1";
  FILE* pipe = popen(hp2xx.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string messages;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) messages += buffer;
  ASSERT_EQ(pclose(pipe), 0) << messages;
  EXPECT_EQ(messages.find("rror"), std::string::npos) << messages;
  Bitmap theirs;
  ASSERT_TRUE(ReadPbm(pbm, &theirs)) << pbm;

  // The same drawing drawn by the renderer at a tenth of the plot's scale, as quenzel-cli plot
  // sets it up: the drawing's view in the VGA window, marks off.
  platform::ResetPlatformState();
  ASSERT_TRUE(StartHeadless(SCREEN_VGA, dir.path));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(fixture, &bytes));
  DrawingSettings settings = CaptureDrawingSettings();
  DrawingReadResult result;
  ReadDrawing(bytes, &settings, DrawingReadOptions{}, &result);
  ApplyDrawingSettings(settings, false);
  Config.toggles[TOGGLE_MARK] = 0;
  rendered = Bitmap{kWidth + 1, kHeight + 1, {}};
  rendered.ink.assign(static_cast<size_t>(rendered.width) * rendered.height, 0);
  {
    OutputTargetGuard guard;
    const double scale = View.ScaleX * kPlotterWidth / Display.area.xmax / 10;
    View.ScaleX = scale;
    View.ScaleY = scale;
    View.Aspect = 1.0;
    SetScreenKind(SCREEN_PRINTER_BAND);
    Display.band_writer = RenderedPixel;
    Display.clip = {0, kWidth, 0, kHeight, kWidth, kHeight};
    for (int i = 1; i <= ObjectStore.count; ++i) RenderObject(ObjectAt(i));
  }
  ASSERT_GT(rendered.Count(), 3000);
  ASSERT_GT(theirs.Count(), 3000);

  // hp2xx may place the picture a few pixels off: the best small shift counts.
  int best = 1 << 30, best_dx = 0, best_dy = 0;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const int n = Unmatched(rendered, theirs, dx, dy, 0);
      if (n < best) {
        best = n;
        best_dx = dx;
        best_dy = dy;
      }
    }
  }
  // Strokes of the two rasterisers may differ by a pixel; pen widths and fills differ more.
  const int ours_missing = Unmatched(rendered, theirs, best_dx, best_dy, 2);
  const int theirs_extra = Unmatched(theirs, rendered, -best_dx, -best_dy, 2);
  EXPECT_LT(ours_missing, rendered.Count() / 100) << "shift " << best_dx << "," << best_dy;
  EXPECT_LT(theirs_extra, theirs.Count() / 100) << "shift " << best_dx << "," << best_dy;
}

}  // namespace
