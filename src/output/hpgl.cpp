// HP-GL plotting.
#include "output/hpgl.h"

#include <cstdlib>
#include <string>

#include "database/config_block.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "graphics/display.h"
#include "graphics/output_target.h"
#include "graphics/primitives.h"
#include "graphics/render.h"
#include "graphics/view.h"
#include "interaction/status_lines.h"
#include "output/plot_port.h"
#include "platform/platform.h"

namespace {

std::string Num(int32_t v) {
  return std::to_string(v);
}

// The first object from `from` on that is shown on the layers of `mask`; 0 when none is.
int FirstObjectOnLayers(int from, uint8_t mask) {
  for (int i = from; i <= ObjectStore.count; ++i) {
    const ObjectRecord* object = ObjectAt(i);
    if (object && (object->LAYER & mask)) return i;
  }
  return 0;
}

}  // namespace

void ResetHpgl() {
  Hpgl = HpglState{};
}

void HpglBegin(int pen) {
  // A serial port was set to the configured line when the job opened it.
  SendString("PU;SP0;");
  SendString("IN;");
  SendString("SC0," + Num(Display.clip.xmax) + ",0," + Num(Display.clip.ymax) + ";");
  SendString("SP" + Num(pen) + ";");
}

void HpglSegment(int x1, int y1, int x2, int y2) {
  const int32_t h = Hpgl.height;
  if (x1 == Hpgl.last_x && y1 == Hpgl.last_y) {
    SendString("PD;PA" + Num(x2) + "," + Num(h - y2) + ";");
    Hpgl.last_x = x2;
    Hpgl.last_y = y2;
  } else if (x2 == Hpgl.last_x && y2 == Hpgl.last_y) {
    SendString("PD;PA" + Num(x1) + "," + Num(h - y1) + ";");
    Hpgl.last_x = x1;
    Hpgl.last_y = y1;
  } else {
    SendString("PU;PA" + Num(x1) + "," + Num(h - y1) + ",PD" + Num(x2) + "," + Num(h - y2) + ";");
    Hpgl.last_x = x2;
    Hpgl.last_y = y2;
  }
  if (SerialPort(PlotOutput.port) &&
      (std::abs(x2 - x1) > kLongStroke || std::abs(y2 - y1) > kLongStroke)) {
    platform::DelayMs(kLongStrokePauseMs);
  }
}

void HpglEnd() {
  SendString("PU;PA0,0;");
  SendString("SP0;");
  // The pen now rests at the plotter's origin: a later stroke starting there is drawn from it.
  Hpgl.last_x = 0;
  Hpgl.last_y = Hpgl.height;
}

bool PlotHpgl() {
  ShowPromptLine("         ** Press [ESC] to exit Plotter ** ", 1);
  bool complete = true;
  {
    OutputTargetGuard guard;
    View.ScaleX = View.ScaleX * kPlotterWidth / Display.area.xmax;
    View.ScaleY = View.ScaleX;
    View.Aspect = 1.0;
    Display.clip = {0, kPlotterWidth, 0, kPlotterHeight, kPlotterWidth, kPlotterHeight};
    Hpgl.height = kPlotterHeight;
    for (int pen = 1; pen <= 8; ++pen) {
      const uint8_t mask = static_cast<uint8_t>(1u << (pen - 1));
      Config.display_layers = mask;
      const int first = FirstObjectOnLayers(1, mask);
      if (first == 0) continue;
      HpglBegin(pen);
      Primitives.plotter = HpglSegment;
      // Esc is looked at inside symbols too, and a pass places no more symbol members than one
      // walk may.
      ScopedValue poll_members(Render.esc_poll_members, 32);
      ScopedValue walk(SymbolWalkMembersLeft, kMaxSymbolMembersPerWalk);
      Render.members_since_poll = 0;
      Render.esc_in_symbol = false;
      for (int i = first; i <= ObjectStore.count; ++i) {
        RenderObject(ObjectAt(i));
        if (i % 32 == 0) ShowCount(i);
        if (Render.esc_in_symbol || EscPressed()) {
          complete = false;
          break;  // this pen's pass ends; the next pen's pass still runs
        }
      }
      Primitives.plotter = nullptr;
    }
  }
  HpglEnd();
  return complete;
}
