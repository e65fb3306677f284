#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

bool InstallSdlBackend() { return SDL_Init(SDL_INIT_VIDEO) == 0; }
void ShutdownSdlBackend() { SDL_Quit(); }
