// The SDL backend's speaker: square-wave tones queued on an SDL audio device. A tone waits its
// duration like a speaker beep does, so successive tones play in order; without a sound device
// the wait alone remains. The audio subsystem and device are started at the first tone and shut
// again after a few idle seconds, so a silent program keeps no audio threads running.
#include <SDL.h>

#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {

namespace {

constexpr int kAmplitude = 6000;  // of 32767: a clear but not harsh beep
constexpr uint64_t kIdleCloseMs = 5000;

struct AudioState {
  bool failed = false;  // starting audio failed once: stay silent rather than retry at every tone
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  uint64_t last_tone_end = 0;
};

AudioState& Audio() {
  static AudioState state;
  return state;
}

bool OpenAudio() {
  AudioState& a = Audio();
  if (a.device) return true;
  if (a.failed) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    a.failed = true;
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  a.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!a.device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    a.failed = true;
    return false;
  }
  a.rate = have.freq;
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

}  // namespace

void Tone(int hz, int ms) {
  if (ms <= 0) return;
  // The duration counts from the call: starting the audio device takes part of it, not more.
  const uint64_t end = SDL_GetTicks64() + static_cast<uint64_t>(ms);
  AudioState& a = Audio();
  // Frequencies the device cannot carry are silent, as an inaudible speaker tone would be.
  if (hz > 0 && OpenAudio() && hz < a.rate / 2) {
    const int64_t count = static_cast<int64_t>(a.rate) * ms / 1000;
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
      const bool high = ((i * hz * 2) / a.rate) % 2 == 0;  // half periods alternate
      samples[static_cast<size_t>(i)] = static_cast<int16_t>(high ? kAmplitude : -kAmplitude);
    }
    SDL_QueueAudio(a.device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  }
  const uint64_t now = SDL_GetTicks64();
  if (now < end) Delay(static_cast<int>(end - now));
  a.last_tone_end = SDL_GetTicks64();
}

void CloseIdleAudio() {
  AudioState& a = Audio();
  if (!a.device || SDL_GetQueuedAudioSize(a.device) != 0) return;
  if (SDL_GetTicks64() - a.last_tone_end < kIdleCloseMs) return;
  SDL_CloseAudioDevice(a.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  a.device = 0;
}

void ShutdownAudio() {
  AudioState& a = Audio();
  if (a.device) {
    SDL_CloseAudioDevice(a.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  a = AudioState{};
}

}  // namespace platform::sdl
