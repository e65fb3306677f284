/*
 * Tests macro translation and playback. TranslateMacro turns brace-enclosed key names into key
 * bytes, and the setters cut the label and text to their field lengths. NextPlaybackKey and
 * ReadKey play the bytes back, F2 replaying the stored macro from the start while QueueKeys plays
 * bytes without replacing it.
 */
#include "interaction/key_macros.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "interaction/input.h"
#include "platform/platform.h"

namespace input_test {
namespace {

// Builds a string from int values so 0x00 bytes can be placed inside it, which a string literal
// would end at.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Names match in any case and in long or short form ({Escape}, {ESC}, {esc}); extended keys give a
// 0 byte and a code. A brace followed by another brace before its closing one stays literal, and
// unknown names such as {F1} or an unclosed brace are kept as text.
TEST(TranslateMacro, KeyNames) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"L{cr}{esc}", Bytes({0x4C, 0x0D, 0x1B})},
      {"{RT}{rt}", Bytes({0x00, 0x4D, 0x00, 0x4D})},
      {"{ESCAPE}", Bytes({0x1B})},
      {"{Escape}{ESC}", Bytes({0x1B, 0x1B})},
      {"{ESC}APE}", Bytes({0x1B, 'A', 'P', 'E', '}'})},
      {"a{Enter}B", Bytes({'a', 0x0D, 'B'})},
      {"{lt}{UP}{dn}{PgUp}{pgdn}", Bytes({0, 0x4B, 0, 0x48, 0, 0x50, 0, 0x49, 0, 0x51})},
      {"{{DN}GUP}", Bytes({'{', 0, 0x50, 'G', 'U', 'P', '}'})},
      {"{ESC{CR}}", Bytes({'{', 'E', 'S', 'C', 0x0D, '}'})},
      {"{esc", "{esc"},
      {"{F1}x", "{F1}x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranslateMacro(c.text), c.bytes) << c.text;
  }
}

// The label keeps 8 characters and the text 70; the keys come from the cut text, so the {CR} cut
// to "{" stays a literal brace.
TEST_F(InputTest, SettersCutToTheFieldLengths) {
  SetMacroLabel("LONGLABEL1");
  EXPECT_EQ(Macro.label, "LONGLABE");
  const std::string text = std::string(69, 'a') + "{CR}";
  SetMacroText(text);
  EXPECT_EQ(Macro.text, text.substr(0, 70));
  EXPECT_EQ(Macro.keys, std::string(69, 'a') + "{");
}

// After the last key, one more call ends playback, leaves the key as it was and does not beep.
TEST_F(InputTest, PlaybackEndsWithOneMoreRequest) {
  SetMacroText("{RT}{rt}");
  StartPlayback();
  ASSERT_TRUE(Macro.playing);
  const uint16_t expected[] = {platform::KEY_RIGHT, platform::KEY_RIGHT};
  for (uint16_t e : expected) {
    uint16_t key = 0;
    NextPlaybackKey(&key);
    EXPECT_EQ(key, e);
    EXPECT_TRUE(Macro.playing);
  }
  uint16_t key = 0x1234;
  NextPlaybackKey(&key);
  EXPECT_EQ(key, 0x1234);  // left unchanged
  EXPECT_FALSE(Macro.playing);
  EXPECT_TRUE(recorder.tones.empty());
}

TEST_F(InputTest, F2ReplaysTheMacroFromTheStart) {
  SetMacroText("ab");
  for (int run = 0; run < 2; ++run) {
    platform::QueueKey(platform::KEY_F2);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 'b');
    // The end of playback shows as 0, and the next F2 starts again from 'a'.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_FALSE(KeyOrMacroWaiting());
  }
}

TEST_F(InputTest, EmptyMacroBeeps) {
  StartPlayback();
  EXPECT_FALSE(Macro.playing);
  EXPECT_EQ(recorder.tones, kErrorBeep);
}

// Keys queued with QueueKeys do not replace the stored macro: F2 still plays "A" afterwards, and
// after ResetMacro they give F2 nothing to play.
TEST_F(InputTest, QueuedKeysLeaveTheF2MacroAlone) {
  SetMacroText("A");
  QueueKeys("CP");
  EXPECT_EQ(ReadKey(), 'C');
  EXPECT_EQ(ReadKey(), 'P');
  EXPECT_EQ(ReadKey(), 0);
  platform::QueueKey(platform::KEY_F2);
  EXPECT_EQ(ReadKey(), 'A');

  ResetMacro();
  QueueKeys("CP");
  while (Macro.playing) ReadKey();
  platform::QueueKey(platform::KEY_F2);
  EXPECT_EQ(ReadKey(), platform::KEY_F2);  // still no macro
  EXPECT_EQ(recorder.tones, kErrorBeep);
}

// A 0 byte with no code after it ends playback, and the key keeps its last value.
TEST_F(InputTest, AnExtendedKeyCutShortEndsPlayback) {
  QueueKeys(Bytes({'x', 0x00}));
  uint16_t key = 0;
  NextPlaybackKey(&key);
  EXPECT_EQ(key, 'x');
  NextPlaybackKey(&key);
  EXPECT_EQ(key, 'x');
  EXPECT_FALSE(Macro.playing);
}

}  // namespace
}  // namespace input_test
