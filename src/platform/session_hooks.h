// What the program tells a scripted session about itself. The program registers these once at
// start-up; the scripted backend reads them for its `expect-prompt`, `expect-objects`, `dump` and
// `mouse` steps. Under the window backend nobody reads them. A hook left empty makes the step that
// needs it fail with "not available yet".
//
// Owns the hooks.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct SessionHooks {
  // The text last written on the prompt line (row 1), as shown.
  std::function<std::string()> prompt_text;
  // The number of objects in the object store.
  std::function<long()> object_count;
  // The object store as text, one object a line, each line ending in '\n'.
  std::function<std::string()> dump_text;
  // "" when the drawing window shows what a full redraw would draw (the crosshair aside), else
  // how it differs.
  std::function<std::string()> redraw_difference;
  // Called by the main loop each time a main choice (a command, or a menu left) has returned.
  std::function<void()> command_finished;
  // Top-left corner of the drawing area in mode pixels: a script's `mouse X Y` names a
  // drawing-area pixel, which is (X + x, Y + y) on the screen. The display driver sets it
  // whenever it computes the screen geometry.
  int drawing_origin_x = 0;
  int drawing_origin_y = 0;
};

SessionHooks& Session();
// Empties every hook and puts the drawing origin back at (0, 0).
void ResetSessionHooks();

}  // namespace platform
