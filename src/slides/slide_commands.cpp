// CYCLE GET, PLAY, STEP and RESET.
#include "slides/slide_commands.h"

#include <algorithm>

#include "database/config_block.h"
#include "database/image_block.h"
#include "database/number_format.h"
#include "database/object_geometry.h"
#include "database/object_store.h"
#include "database/scoped_value.h"
#include "database/slide_table.h"
#include "database/text_utils.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/output_target.h"
#include "graphics/render.h"
#include "graphics/screen_damage.h"
#include "graphics/view.h"
#include "interaction/form_dialog.h"
#include "interaction/input.h"
#include "interaction/selection.h"
#include "interaction/status_lines.h"
#include "platform/platform.h"

int16_t LimitSlideTime(int16_t ms) {
  return std::min(ms, kMaxSlideTime);
}

int PlaySpeedAfterKey(int b, uint16_t key) {
  if (key == platform::KEY_UP) return b / 2;
  if (key == platform::KEY_DOWN) return std::clamp(b * 2, 1, 64);
  return b;
}

int FrameWait(int b, int16_t time) {
  return b > 0 ? std::max(0, b / 8 * time) : 0;
}

std::string StepNumbers(int count, int columns) {
  if (count < 1) return "";
  const int w = (columns - 14) / count;
  std::string numbers;
  for (int k = 1; k <= count; ++k) numbers += PadText(IntToText(k), w);
  return numbers;
}

namespace {

// Slide k (1-based, wrapping) after moving one step in `direction` from k.
int NextSlide(int k, int direction, int count) {
  k += direction;
  if (k > count) return 1;
  if (k < 1) return count;
  return k;
}

void PutSlide(int k) {
  const Slide& slide = SlideTable.slides[k];
  PutImage(slide.image, slide.X, slide.Y + Display.area.ymin);  // nothing without a picture
}

// What the drawing area shows, kept exactly (every colour) to be put back afterwards.
ScreenPatch SaveArea() {
  const DrawingArea& a = Display.area;
  return SaveScreenRect(a.xmin, a.ymin, a.xmax, a.ymax);
}

// The selection alone, drawn into the cleared shadow bitmap and shown in the drawing area.
void ShowSelectionAlone(int first) {
  ClearShadowBitmap();
  {
    ScopedValue shadow_in_use(Display.shadow_in_use, false);
    OutputTargetGuard guard;
    SetScreenKind(SCREEN_MEMORY);
    for (int i = first; i <= ObjectStore.count; ++i) RenderObject(ObjectAt(i));
  }
  CopyShadowToScreen();
}

}  // namespace

void SlideGet() {
  int16_t n = 0;
  SelectObjects("SLIDE #" + IntToText(SlideTable.count + 1), &n);
  if (n <= 0) return;
  PromptBox("Time (mSec)/Frame ? ", 50, 5);
  EditSmallInteger(&SlideTable.frame_time);
  RestoreDialogArea();
  SlideTable.frame_time = LimitSlideTime(SlideTable.frame_time);

  const int first = ObjectStore.count - n + 1;
  ShowSelectionAlone(first);
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  DamageWholeWindow();  // the window shows the selection alone until the command ends
  if (!ObjectExtents(first, ObjectStore.count, min_x, min_y, max_x, max_y)) return;
  // The picture is cut from the drawing area only, whatever the selection's extent.
  const DrawingArea& a = Display.area;
  const auto column = [&](double x) {
    return std::clamp<int64_t>(int64_t{ToScreenX(x)} + a.xmin, a.xmin, a.xmax);
  };
  const auto row = [&](double y) {
    return std::clamp<int64_t>(int64_t{ToScreenY(y)} + a.ymin, a.ymin, a.ymax);
  };
  const int x1 = static_cast<int>(std::min(column(min_x), column(max_x)));
  const int x2 = static_cast<int>(std::max(column(min_x), column(max_x)));
  const int y1 = static_cast<int>(std::min(row(min_y), row(max_y)));
  const int y2 = static_cast<int>(std::max(row(min_y), row(max_y)));

  if (SlideTable.count >= kMaxSlides) return;
  const int k = ++SlideTable.count;
  Slide& slide = SlideTable.slides[k];
  slide = Slide{};
  slide.image = GetImage(x1, y1, x2, y2);  // charged already
  slide.X = static_cast<int16_t>(x1);
  slide.Y = static_cast<int16_t>(y1 - a.ymin);
  slide.time = SlideTable.frame_time;
  if (slide.image.empty()) ShowMemoryOut();  // the slide stays, without a picture
}

void SlideStep() {
  const int count = SlideTable.count;
  if (count == 0) return;
  const ScreenPatch area = SaveArea();
  const int w = (Display.geometry.text_columns - 14) / count;
  const std::string numbers = StepNumbers(count, Display.geometry.text_columns);
  EnableAcceleration(false);
  int direction = 1, k = 0;
  LastKey = 0;
  uint16_t key = 0;
  do {
    k = NextSlide(k, direction, count);
    Slide& slide = SlideTable.slides[k];
    ShowPrompt("LEFT: " + numbers + ":RIGHT");
    {
      ScopedValue colour(Display.colour);
      SetInverse();
      WriteTextAt(7 + (k - 1) * w, 1, "<" + IntToText(k) + ":" + IntToText(slide.time) + "ms>");
    }
    PutSlide(k);
    key = ReadKey();
    LastKey = key;
    if (key == platform::KEY_ENTER) {
      ShowPrompt("TIME DELAY (ms) ?");
      EditSmallInteger(&slide.time);
      slide.time = LimitSlideTime(slide.time);
    } else if (key == platform::KEY_LEFT) {
      direction = -1;
    } else if (key == platform::KEY_RIGHT) {
      direction = 1;
    }
  } while (key != platform::KEY_ESC);
  EnableAcceleration(true);
  RestoreScreenRect(area);
}

void SlidePlay() {
  const int count = SlideTable.count;
  if (count == 0) {
    EnableAcceleration(true);
    return;
  }
  const ScreenPatch area = SaveArea();
  ShowPrompt("ANIMATE: [UP] Faster - [DN] Slow - [LT] Back - [RT] Forward - [ESC] to Stop ");
  EnableAcceleration(false);
  LastKey = 0;
  int direction = 1, k = 0, b = 8;
  while (LastKey != platform::KEY_ESC) {
    k = NextSlide(k, direction, count);
    PutSlide(k);
    platform::Present();
    if (const int wait = FrameWait(b, SlideTable.slides[k].time); wait > 0) {
      platform::DelayMs(wait);
    }
    if (KeyOrMacroWaiting()) {
      LastKey = ReadKey();
      b = PlaySpeedAfterKey(b, LastKey);
      if (LastKey == platform::KEY_LEFT) direction = -1;
      if (LastKey == platform::KEY_RIGHT) direction = 1;
    }
  }
  RestoreScreenRect(area);
  EnableAcceleration(true);
}

void SlideReset() {
  FreeAllSlides();
}
