// Capturing and restoring the output target.
#include "graphics/output_target.h"

#include "database/config_block.h"

// Copies every piece of state that decides where drawing goes into one value, so SetOutputTarget
// can put all of it back together.
OutputTarget CurrentOutputTarget() {
  OutputTarget t;
  t.sink = CurrentSegmentSink;
  t.plotter = Primitives.plotter;
  t.kind = Display.kind;
  t.pixel_writer = Display.pixel_writer;
  t.band_writer = Display.band_writer;
  t.clip = Display.clip;
  t.view = View;
  t.display_layers = Config.display_layers;
  return t;
}

// Restores the pixel writers exactly as saved instead of choosing them again from the kind.
void SetOutputTarget(const OutputTarget& t) {
  CurrentSegmentSink = t.sink;
  Primitives.plotter = t.plotter;
  Display.kind = t.kind;
  Display.pixel_writer = t.pixel_writer;
  Display.band_writer = t.band_writer;
  Display.clip = t.clip;
  View = t.view;
  Config.display_layers = t.display_layers;
}

void SetScreenKind(int16_t kind) {
  Display.kind = kind;
  // Without this, the writer of the previous kind would stay in force.
  SelectPixelWriter();
}

bool OutputIsScreen() {
  // An installed plotter wins over any screen kind.
  return Primitives.plotter == nullptr && Display.kind >= SCREEN_CGA && Display.kind <= SCREEN_VGA;
}

bool OutputIsVector() {
  return Primitives.plotter != nullptr || Display.kind == SCREEN_PRINTER_BAND;
}
