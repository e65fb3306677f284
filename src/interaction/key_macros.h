// The F2 key macro: a text of up to 70 characters in which key names in braces ("{CR}", "{RT}",
// ...) stand for keys that cannot be typed, translated once into playback bytes and played back
// through ReadKey as if typed. Lives for the run only.
//
// Calls only the input unit (for the error beep).
// Owns Macro (the label, the text and its playback).
#pragma once

#include <cstdint>
#include <string>

constexpr int kMacroLabelLength = 8;
constexpr int kMacroTextLength = 70;

struct MacroState {
  std::string label = "MACRO";  // shown beside F2 on the function-key bar
  std::string text;             // the sequence as the user typed it
  std::string keys;             // its translation, played by F2
  // What is playing: the macro's keys (F2) or bytes queued by QueueKeys. A 00 byte is followed
  // by the scan code of an extended key; any other byte is a plain key.
  std::string playback;
  int position = 0;  // index (from 1) of the last byte played
  bool playing = false;
};

extern MacroState Macro;

void ResetMacro();

// The playback bytes of a macro text. Key names match without regard to case, each name with its
// braces, in the order {ESC} {CR} {ENTER} {RT} {LT} {UP} {DN} {PGUP} {PGDN} {ESCAPE}; all other
// characters are kept as typed.
std::string TranslateMacro(const std::string& text);

// For the OPTION MACRO dialog: the label (cut to 8 characters) and the text (cut to 70), which is
// translated at once.
void SetMacroLabel(const std::string& label);
void SetMacroText(const std::string& text);

// F2: plays the macro's keys from the start; with no keys, gives the error beep instead.
void StartPlayback();
// The next played key into *key: a plain byte as its code, 00 and a scan code as the extended
// code. After the last key, playback stops and *key is left unchanged.
void NextPlaybackKey(uint16_t* key);
// Plays the given bytes (same form as the playback keys) without touching the F2 macro.
void QueueKeys(const std::string& bytes);
