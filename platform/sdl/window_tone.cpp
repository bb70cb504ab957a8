/*
 * Turns a frequency and length into square-wave samples and queues them on an SDL audio device.
 * Playing opens the device on first use, and the pause state is kept apart from the device, so it
 * can be set before one exists.
 */
#include "platform/sdl/window_tone.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/quiet_sound_library.h"

namespace scr {

std::vector<int16_t> square_wave(double frequency_hz, double seconds, int sample_rate,
                                 int16_t amplitude) {
  // Written as !(x > 0) so that NaN is refused too; an infinite length passes and is cut to
  // kMaxToneSeconds below.
  if (!(frequency_hz > 0) || !(seconds > 0) || sample_rate <= 0 || !std::isfinite(frequency_hz)) {
    return {};
  }
  const double length = std::min(seconds, kMaxToneSeconds) * sample_rate;
  std::vector<int16_t> samples(static_cast<std::size_t>(std::lround(length)), 0);
  if (frequency_hz * 2 > sample_rate) return samples;
  const double half_periods_per_sample = 2.0 * frequency_hz / sample_rate;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Computed from i, so rounding errors do not add up: 441 Hz at 44100 gives 0.02 per sample,
    // and the sign flips every 50 samples.
    const auto half_period = static_cast<int64_t>(static_cast<double>(i) * half_periods_per_sample);
    samples[i] = half_period % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
  }
  return samples;
}

ToneOutput::~ToneOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool ToneOutput::open() {
  // One attempt only: after a failure, later tones return here at once.
  if (tried_) return device_ != 0;
  tried_ = true;
  quiet_sound_library();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kToneSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = nullptr;  // samples are queued
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) return false;
  // SDL opens devices paused, so without this call nothing would sound.
  SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
  return true;
}

void ToneOutput::set_paused(bool paused) {
  paused_ = paused;
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void ToneOutput::clear() {
  if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

void ToneOutput::play(double frequency_hz, double seconds) {
  if (!open()) return;
  constexpr auto kMaxQueuedBytes =
      static_cast<Uint32>(kMaxQueuedSeconds * kToneSampleRate * sizeof(int16_t));
  // Checked before adding, so a tone queued just under the limit can take the wait to nearly 180
  // seconds.
  if (SDL_GetQueuedAudioSize(device_) >= kMaxQueuedBytes) return;
  const std::vector<int16_t> samples =
      square_wave(frequency_hz, seconds, kToneSampleRate, kToneAmplitude);
  if (samples.empty()) return;
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

}  // namespace scr
