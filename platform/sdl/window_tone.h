// The tone: a square wave queued on the default audio device, after whatever is still sounding.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <vector>

namespace scr {

constexpr int kToneSampleRate = 44100;
constexpr int16_t kToneAmplitude = 6000;
// Longer tones are cut short, and nothing more is queued while this much is waiting, so a
// runaway program cannot fill the memory with sound.
constexpr double kMaxToneSeconds = 60.0;
constexpr double kMaxQueuedSeconds = 120.0;

// Mono 16-bit samples of a square wave; silence for a tone above half the sample rate (it would
// not be heard), nothing for a frequency or length that is not a positive number.
std::vector<int16_t> square_wave(double frequency_hz, double seconds, int sample_rate,
                                 int16_t amplitude);

class ToneOutput {
 public:
  ToneOutput() = default;
  ToneOutput(const ToneOutput&) = delete;
  ToneOutput& operator=(const ToneOutput&) = delete;
  ~ToneOutput();

  // Never blocks. Opens the device at the first tone; without one, tones are skipped.
  void play(double frequency_hz, double seconds);
  // A paused output holds what is still to sound until it is resumed.
  void set_paused(bool paused);
  // What is still to sound is dropped.
  void clear();

 private:
  bool open();

  bool tried_ = false;
  bool subsystem_ = false;
  bool paused_ = false;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace scr
