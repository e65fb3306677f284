// Pure arithmetic of a window backend, kept free of any window system so it can be tested:
// where the 4:3 picture sits in a window, how window points map to mode pixels and back, and how
// typed text becomes key codes.
// Owns no state.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// A rectangle in window (or renderer output) pixels.
struct WindowRect {
  int x, y, w, h;
};

// The largest 4:3 rectangle centred in a window of the given size (the bars left over stay
// black). Never empty: a degenerate window still gets a 1 x 1 picture.
WindowRect LetterboxRect(int window_w, int window_h);

// Where a picture of mode_w x mode_h pixels sits in a window: the 4:3 letterbox, unless that
// would show the picture smaller than its pixels on either axis (pixel rows of letters would be
// dropped); then whole pixels, each mode pixel the largest square of window pixels that fits,
// centred. A window smaller than the mode gets the letterbox.
WindowRect PictureRect(int window_w, int window_h, int mode_w, int mode_h);

// A window point to the mode pixel under it; points outside the picture go to its nearest edge.
void WindowToMode(const WindowRect& picture, int mode_w, int mode_h, int wx, int wy, int* mx,
                  int* my);
// The window point at the centre of a mode pixel; WindowToMode takes it back to the same pixel.
void ModeToWindow(const WindowRect& picture, int mode_w, int mode_h, int mx, int my, int* wx,
                  int* wy);

// Key codes for typed text (UTF-8): one per character, its character code (character_codes.h:
// Latin-1, typographic signs as near ones). Other characters, and malformed bytes, give nothing.
std::vector<uint16_t> TextToKeyCodes(std::string_view utf8);

// The control code (1..26) of Ctrl with a letter key, or 0 when the key is not a letter.
uint16_t ControlLetterCode(int key_character);

}  // namespace platform
