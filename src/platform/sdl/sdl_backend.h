// The SDL2 backend: a resizable window showing the mode's framebuffer as a 4:3 picture.
//
// Owns the window, its renderer and textures, and the event and refresh state.
#pragma once

// Opens the window and installs the backend; false (with a message on stderr) when SDL fails.
bool InstallSdlBackend();
void ShutdownSdlBackend();
