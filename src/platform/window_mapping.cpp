// Letterbox geometry, window/mode coordinate mapping and typed-text decoding for window backends.
#include "platform/window_mapping.h"

#include <algorithm>

#include "platform/character_codes.h"

namespace platform {

WindowRect LetterboxRect(int window_w, int window_h) {
  // Non-positive sizes are raised to 1, so the arithmetic below never sees zero or a negative
  // window.
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  int w, h;
  // This cross-multiplies in 64 bits to compare w/h with 4/3 without overflow. For 800x700, 2400
  // <= 2800, so width limits: 800x600 at y 50. For 1000x600, 3000 > 2400, so height limits:
  // 800x600 at x 100.
  if (static_cast<int64_t>(window_w) * 3 <= static_cast<int64_t>(window_h) * 4) {
    w = window_w;
    h = static_cast<int>(static_cast<int64_t>(w) * 3 / 4);
  } else {
    h = window_h;
    w = static_cast<int>(static_cast<int64_t>(h) * 4 / 3);
  }
  // Truncation can give zero; a 1x1 window computes h = 0, which is raised to 1 here.
  w = std::max(w, 1);
  h = std::max(h, 1);
  return WindowRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

WindowRect PictureRect(int window_w, int window_h, int mode_w, int mode_h) {
  const WindowRect box = LetterboxRect(window_w, window_h);
  // An invalid mode size, or a letterbox at least as large as the mode on both axes, keeps the
  // letterbox.
  if (mode_w < 1 || mode_h < 1 || (box.w >= mode_w && box.h >= mode_h)) return box;
  if (window_w < mode_w || window_h < mode_h) return box;
  // For window 800x500 and mode 720x400, the letterbox is 666x500, too narrow for 720. Scale is
  // min(1, 1) = 1, giving 720x400 at (40, 50).
  const int scale = std::min(window_w / mode_w, window_h / mode_h);
  const int w = mode_w * scale, h = mode_h * scale;
  return WindowRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

namespace {

// The mode pixel whose span holds the centre of window pixel `offset` (from the picture's edge):
// the pixel a nearest-neighbour scaler shows there.
int ToMode(int offset, int picture_size, int mode_size) {
  if (offset < 0) return 0;
  // This samples at the pixel's centre: (offset + 0.5) * mode / picture. With picture 800 and mode
  // 640, offset 0 gives 640/1600 = 0 and offset 799 gives 1599*640/1600 = 639. Offsets past the
  // picture are clamped to the last pixel just below.
  const int64_t m =
      (2 * static_cast<int64_t>(offset) + 1) * mode_size / (2 * int64_t{picture_size});
  return static_cast<int>(std::min<int64_t>(m, mode_size - 1));
}

// The window pixel holding the centre of mode pixel `m`.
int ToWindow(int m, int picture_size, int mode_size) {
  // The max with 0 keeps lo <= hi for std::clamp when mode_size is 0.
  m = std::clamp(m, 0, std::max(mode_size - 1, 0));
  // For m = 639, picture 800 and mode 640: 1279*800/1280 = 799. ToMode(799) gives back 639.
  return static_cast<int>((2 * static_cast<int64_t>(m) + 1) * picture_size /
                          (2 * int64_t{mode_size}));
}

}  // namespace

void WindowToMode(const WindowRect& picture, int mode_w, int mode_h, int wx, int wy, int* mx,
                  int* my) {
  *mx = ToMode(wx - picture.x, picture.w, mode_w);
  *my = ToMode(wy - picture.y, picture.h, mode_h);
}

void ModeToWindow(const WindowRect& picture, int mode_w, int mode_h, int mx, int my, int* wx,
                  int* wy) {
  *wx = picture.x + ToWindow(mx, picture.w, mode_w);
  *wy = picture.y + ToWindow(my, picture.h, mode_h);
}

std::vector<uint16_t> TextToKeyCodes(std::string_view utf8) {
  std::vector<uint16_t> codes;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length;
    uint32_t cp;
    // The lead byte's high bits fix the sequence length and give its payload bits. Any other lead
    // byte, including 0x80..0xBF, is skipped alone.
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
    } else {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    int taken = 1;
    // Continuation bytes of the form 10xxxxxx are taken only while they exist and the length is
    // not reached. A byte of another shape stops the loop, so it is decoded as the next lead.
    while (taken < length && i + taken < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + taken]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
      ++taken;
    }
    i += taken;
    // Only the bytes actually taken are consumed. For "\xE2A" the E2 is dropped and 'A' is still
    // decoded.
    if (taken < length) continue;  // cut short
    static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For C0 80, length is 2 and cp is 0, below 0x80, so the overlong NUL is dropped.
    if (cp < kSmallest[length]) continue;  // overlong form
    // A character code of 0 means the character has none; it is skipped.
    if (const int code = CharacterCode(cp)) codes.push_back(static_cast<uint16_t>(code));
  }
  return codes;
}

uint16_t ControlLetterCode(int key_character) {
  // 'c' and 'C' both give 3.
  if (key_character >= 'a' && key_character <= 'z')
    return static_cast<uint16_t>(key_character - 'a' + 1);
  if (key_character >= 'A' && key_character <= 'Z')
    return static_cast<uint16_t>(key_character - 'A' + 1);
  return 0;
}

}  // namespace platform
