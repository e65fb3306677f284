// The F2 key macro: translation of the key names and playback through ReadKey.
#include "interaction/key_macros.h"

#include <cctype>

#include "interaction/input.h"

MacroState Macro;

namespace {

struct KeyName {
  const char* name;
  const char* bytes;  // as in the playback keys; 00 then scan code for extended keys
  int length;
};

// Order matters: {ESC} is tried before {ESCAPE}, and cannot match inside it because of its
// closing brace.
constexpr KeyName kKeyNames[] = {
    {"{ESC}", "\x1B", 1},    {"{CR}", "\x0D", 1},       {"{ENTER}", "\x0D", 1},
    {"{RT}", "\x00\x4D", 2}, {"{LT}", "\x00\x4B", 2},   {"{UP}", "\x00\x48", 2},
    {"{DN}", "\x00\x50", 2}, {"{PGUP}", "\x00\x49", 2}, {"{PGDN}", "\x00\x51", 2},
    {"{ESCAPE}", "\x1B", 1},
};

// The next playback byte, or -1 (and playback stops) when there is none.
int NextByte() {
  ++Macro.position;
  if (Macro.position > static_cast<int>(Macro.playback.size())) {
    Macro.playing = false;
    return -1;
  }
  return static_cast<uint8_t>(Macro.playback[Macro.position - 1]);
}

}  // namespace

void ResetMacro() {
  Macro = MacroState{};
}

std::string TranslateMacro(const std::string& text) {
  std::string result = text;
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The inserted bytes never form a name: every letter inserted follows a 00 byte, and no name
  // holds one.
  for (const KeyName& key : kKeyNames) {
    const std::string name = key.name;
    const std::string bytes(key.bytes, key.length);
    for (size_t k = upper.find(name); k != std::string::npos; k = upper.find(name)) {
      upper.replace(k, name.size(), bytes);
      result.replace(k, name.size(), bytes);
    }
  }
  return result;
}

void SetMacroLabel(const std::string& label) {
  Macro.label = label.substr(0, kMacroLabelLength);
}

void SetMacroText(const std::string& text) {
  Macro.text = text.substr(0, kMacroTextLength);
  Macro.keys = TranslateMacro(Macro.text);
}

void StartPlayback() {
  Macro.position = 0;
  if (Macro.keys.empty()) {
    ErrorBeep();
    return;
  }
  Macro.playback = Macro.keys;
  Macro.playing = true;
}

void NextPlaybackKey(uint16_t* key) {
  const int byte = NextByte();
  if (byte < 0) return;
  if (byte != 0) {
    *key = static_cast<uint16_t>(byte);
    return;
  }
  const int scan = NextByte();
  if (scan >= 0) *key = static_cast<uint16_t>(scan << 8);
}

void QueueKeys(const std::string& bytes) {
  Macro.playback = bytes;
  Macro.position = 0;
  Macro.playing = true;
}
