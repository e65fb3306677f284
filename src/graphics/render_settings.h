// The render settings: the toggles, sizes and masks the renderer, the primitives and the fill
// read. They come from the configuration block and the drawing attributes until the settings
// dialogs keep their own state; every read of the configuration by the graphics layer (and its
// one write, RATE) is here, so that moving the settings means changing only this file.
//
// Owns no state: RenderSettings is a snapshot value.
#pragma once

#include <array>
#include <cstdint>

#include "database/config_block.h"
#include "database/object_store.h"

struct RenderSettings {
  bool mark = true;              // reference marks at base points
  bool text = true;              // texts stroked (else a baseline stands for them)
  bool bw = true;                // one colour, redraws built in the shadow bitmap
  bool style = true;             // line styles and widths drawn (else SOLID SLIM)
  bool fill = true;              // area fills drawn
  int curve_level = 3;           // circle resolution LEVEL
  double dash_length = 10.0;     // pixels
  double text_height = 20.0;     // text HEIGHT, drawing units
  double text_width = 15.0;      // text WIDTH, drawing units
  uint8_t display_layers = 255;  // layers shown
  std::array<uint8_t, 8> layer_colours{2, 3, 4, 9, 6, 10, 11, 12};
  bool grid_shown = false;
};

inline RenderSettings ReadRenderSettings() {
  RenderSettings s;
  s.mark = Config.toggles[TOGGLE_MARK] != 0;
  s.text = Config.toggles[TOGGLE_TEXT] != 0;
  s.bw = Config.toggles[TOGGLE_BW] != 0;
  s.style = Config.toggles[TOGGLE_STYLE] != 0;
  s.fill = Config.toggles[TOGGLE_FILL] != 0;
  s.curve_level = Config.curve_level;
  s.dash_length = Config.dash_length;
  s.text_height = Config.text_height;
  s.text_width = Config.text_width;
  s.display_layers = Config.display_layers;
  s.layer_colours = DrawingAttributes.layer_colours;
  s.grid_shown = Config.grid_shown != 0;
  return s;
}

// The AUTO toggle: the forward view maps leave the scale out.
inline bool UnscaledView() {
  return Config.toggles[TOGGLE_AUTO] != 0;
}

// RATE: the number of objects a redraw draws between two keyboard polls.
inline void StoreRedrawRate(int objects_per_poll) {
  Config.rate = static_cast<int16_t>(objects_per_poll);
}
