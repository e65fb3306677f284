#include "output/hpgl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/drawing.h"
#include "graphics/raster_fixture.h"
#include "output/plot_port.h"

namespace {

// The plot of the store as text, with MARK off as the PLOT menu has it.
class HpglTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    ResetHpgl();
    ResetPlotOutput();
    Config.toggles[TOGGLE_MARK] = 0;
  }
  std::string Plot(bool* complete = nullptr) {
    std::vector<uint8_t> bytes;
    OpenCapture(&bytes);
    const bool done = PlotHpgl();
    EXPECT_TRUE(CloseOutput());
    if (complete) *complete = done;
    return std::string(bytes.begin(), bytes.end());
  }
  // The strokes alone: what is sent while the pen is selected.
  std::string Strokes(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> bytes;
    OpenCapture(&bytes);
    HpglSegment(x1, y1, x2, y2);
    CloseOutput();
    return std::string(bytes.begin(), bytes.end());
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // A line drawn from plotter (x1, y1) to (x2, y2): the view is set so that one drawing unit is
  // one plotter unit.
  ObjectRecord* PlotterLine(int x1, int y1, int x2, int y2, uint8_t layer = 1) {
    ObjectRecord* line = Add(OBJ_LINE, x1, y1, x2 - x1, y2 - y1);
    line->LAYER = layer;
    return line;
  }
  void OnePlotterUnitPerDrawingUnit() {
    View.ScaleX = Display.area.xmax / static_cast<double>(kPlotterWidth);
    View.ScaleY = View.ScaleX;
    View.OriginX = 0;
    View.OriginY = 0;
  }
};

TEST_F(HpglTest, StrokesMoveOnlyWhenThePenIsElsewhere) {
  Hpgl.last_x = 5;
  Hpgl.last_y = 5;
  // Window pixels, y downward: plotter y = 7200 - y.
  EXPECT_EQ(Strokes(100, 7000, 300, 7000), "PU;PA100,200,PD300,200;");
  EXPECT_EQ(Strokes(300, 7000, 300, 6700), "PD;PA300,500;");
  // Drawn backwards when it ends where the pen is.
  EXPECT_EQ(Strokes(900, 6000, 300, 6700), "PD;PA900,1200;");
  EXPECT_EQ(Hpgl.last_x, 900);
  EXPECT_EQ(Hpgl.last_y, 6000);
}

TEST_F(HpglTest, EachLayerWithObjectsGetsItsPenOnce) {
  OnePlotterUnitPerDrawingUnit();
  PlotterLine(0, 0, 100, 100, 4);  // layer 3 is bit 2
  PlotterLine(200, 0, 300, 100, 4);
  std::string out = Plot();
  EXPECT_EQ(Count(out, "IN;"), 1) << out;
  EXPECT_EQ(out.find("PU;SP0;IN;SC0,10000,0,7200;SP3;"), 0u) << out;
  EXPECT_EQ(Count(out, "SP1;") + Count(out, "SP2;") + Count(out, "SP4;"), 0) << out;
  EXPECT_EQ(out.substr(out.size() - 13), "PU;PA0,0;SP0;");

  // Layers 1 and 5: two passes, pens 1 and 5, none for the layers between.
  ObjectAt(2)->LAYER = 16;
  ObjectAt(1)->LAYER = 1;
  out = Plot();
  EXPECT_EQ(Count(out, "IN;"), 2) << out;
  EXPECT_LT(out.find("SP1;"), out.find("SP5;"));
  EXPECT_EQ(Count(out, "SP3;"), 0) << out;

  // An empty drawing sends only the end.
  FreeDrawing();
  EXPECT_EQ(Plot(), "PU;PA0,0;SP0;");
}

TEST_F(HpglTest, PolylineIsOneMoveAndDrawsDashesAreSeparateStrokes) {
  OnePlotterUnitPerDrawingUnit();
  ObjectRecord* path = Add(OBJ_COMPLX, 1000, 1000);
  path->LAYER = 1;
  const PointStep steps[] = {{500, 0}, {0, 500}, {-500, 0}, {300, -200}};
  ASSERT_TRUE(SetPointList(path, steps));
  std::string out = Plot();
  EXPECT_EQ(Count(out, "PU;PA"), 2) << out;  // the polyline's move and the end's
  EXPECT_EQ(Count(out, "PD;PA"), 3) << out;

  FreeDrawing();
  ObjectRecord* dashed = PlotterLine(0, 3000, 10000, 3000);
  dashed->STYLE = STYLE_DASH;
  out = Plot();
  EXPECT_GT(Count(out, "PU;PA"), 3) << out;
  EXPECT_EQ(Count(out, "PD;PA"), 0) << out;
}

TEST_F(HpglTest, StrokesAreClippedToThePlotterSpace) {
  OnePlotterUnitPerDrawingUnit();
  PlotterLine(-5000, 3600, 15000, 3600);
  PlotterLine(5000, -100, 5000, 9000);
  const std::string out = Plot();
  EXPECT_NE(out.find("PU;PA0,3600,PD10000,3600;"), std::string::npos) << out;
  EXPECT_NE(out.find("PU;PA5000,0,PD5000,7200;"), std::string::npos) << out;
}

TEST_F(HpglTest, PenPositionIsKeptAcrossPensAndPlots) {
  OnePlotterUnitPerDrawingUnit();
  PlotterLine(100, 100, 2000, 100, 1);
  PlotterLine(2000, 100, 2000, 900, 2);
  std::string out = Plot();
  // The second pen starts where the first ended: no move.
  EXPECT_NE(out.find("SP2;PD;PA2000,900;"), std::string::npos) << out;
  // After a plot the pen rests at the origin; a stroke from there is drawn from it.
  FreeDrawing();
  PlotterLine(0, 0, 400, 400);
  out = Plot();
  EXPECT_NE(out.find("SP1;PD;PA400,400;"), std::string::npos) << out;
}

TEST_F(HpglTest, EscEndsOnlyTheCurrentPensPass) {
  OnePlotterUnitPerDrawingUnit();
  PlotterLine(0, 0, 10, 10, 1);
  PlotterLine(20, 0, 30, 10, 1);
  PlotterLine(40, 0, 50, 10, 2);
  platform::QueueKey(platform::KEY_ESC);
  bool complete = true;
  const std::string out = Plot(&complete);
  EXPECT_FALSE(complete);
  EXPECT_EQ(Count(out, "PA20,0"), 0) << out;  // pen 1 stopped after its first object
  EXPECT_NE(out.find("SP2;PU;PA40,0,PD50,10;"), std::string::npos) << out;
}

// Delays seen by a backend that otherwise does what the installed one does.
std::vector<int> delays;
platform::Backend recording;

TEST_F(HpglTest, LongStrokesPauseOnlyOnASerialPort) {
  const platform::Backend* installed = platform::InstalledBackend();
  ASSERT_EQ(installed, nullptr) << "the test expects no backend";
  recording = platform::Backend{};
  recording.name = "delays";
  recording.delay = [](int ms) { delays.push_back(ms); };
  platform::InstallBackend(&recording);
  for (const int port : {PORT_LPT1, PORT_FILE, PORT_COM1, PORT_COM2}) {
    delays.clear();
    std::vector<uint8_t> bytes;
    OpenCapture(&bytes, port);
    HpglSegment(0, 0, 1001, 0);  // longer than 1000 units
    HpglSegment(1001, 0, 1001, 1000);
    CloseOutput();
    std::vector<int> expected;
    if (SerialPort(port)) expected = {kSerialPauseMs, kLongStrokePauseMs, kSerialPauseMs};
    EXPECT_EQ(delays, expected) << PortLabel(port);
  }
  platform::InstallBackend(installed);
}

}  // namespace
