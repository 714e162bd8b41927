// The SDL audio output. The engine's mixer plugs in as a callback that fills interleaved stereo
// float frames; it runs on SDL's audio thread, so it must not touch scene state without its own
// synchronisation. Failing to open a device is logged and the game carries on silent.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace fw::render {

struct AudioSettings {
  int sampleRate = 48000;
  int bufferFrames = 1024;  // per callback; smaller = lower latency, more wake-ups
};

class AudioDevice {
 public:
  // interleavedStereo holds frames * 2 floats (left, right), to be filled with -1..1 samples.
  using Callback = std::function<void(float* interleavedStereo, int frames)>;

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // False (logged) when no output device could be opened; the device then stays silent and
  // closed, which callers treat as "no sound".
  bool Open(const AudioSettings& settings = {});
  void Close();
  bool IsOpen() const { return device_ != 0; }
  int SampleRate() const { return sampleRate_; }

  // May be set before or after Open; swapping it is safe while audio runs. Empty = silence.
  void SetCallback(Callback callback);
  void Pause(bool paused);  // the app going to the background
  // How many times the device asked for samples (a sign it is running).
  std::uint64_t CallbackCount() const;

 private:
  static void Feed(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  int sampleRate_ = 0;
  bool initedSubsystem_ = false;
  mutable std::mutex mutex_;  // guards callback_ and callbacks_ against the audio thread
  Callback callback_;
  std::uint64_t callbacks_ = 0;
};

}  // namespace fw::render
