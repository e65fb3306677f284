// Shared between the SDL backend's files: the window side (events, refresh) used by the sound and
// child-process parts.
//
// Owns no state of its own.
#pragma once

#include <cstdint>
#include <string>

namespace platform::sdl {

// Window side (sdl_backend.cpp).
// Delivers pending events; waits up to timeout_ms when there are none. Refreshes the window
// first when the picture changed (at most every 16 ms when input is awaited, else every 100 ms).
void Pump(int timeout_ms, bool for_input);
// Waits ms milliseconds, keeping the window refreshed and collecting keys and mouse meanwhile.
void Delay(int ms);
// Waits up to ms for window events and serves only the window (repaint, resize); typed keys and
// presses are dropped. Used while a child process owns the user's attention.
void KeepWindowAlive(int ms);
// Shows the current picture now.
void PresentNow();

// Sound (sdl_audio.cpp).
void Tone(int hz, int ms);
void CloseIdleAudio();
void ShutdownAudio();

// Child process (sdl_child.cpp).
int RunShell(const std::string& command);

}  // namespace platform::sdl
