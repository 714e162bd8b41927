// The device microphone as the common engines offer it: recording from a named device into a
// looping mono clip, and the clip's write position (frames written so far, wrapped at its length).
//
// Game code calls Microphone::Get(). The windowed front-end installs SDL's audio capture; headless
// and in tests the default is a scripted source: a WAV file (`fourwalls --mic FILE`) played into
// the clip in a loop, or a generated tone, at the pace of the engine's unscaled clock, so a run is
// the same for the same frames. `--mic none` gives a machine without a microphone.
//
// Captured samples reach the clip on the main thread only (when the position is asked for), so the
// clip is never written while game code reads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/device/DeviceService.h"

namespace fw {

class ScriptedMicrophone;

class Microphone : public DeviceService<Microphone, ScriptedMicrophone> {
 public:
  virtual ~Microphone() = default;

  virtual std::vector<std::string> Devices() = 0;
  // A new clip of lengthSeconds × frequency frames that the device records into (from its start,
  // wrapping round when `loop`). Null, with a log line, when the device does not exist or refuses.
  virtual std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSeconds, int frequency) = 0;
  virtual void End(const std::string& device) = 0;
  virtual bool IsRecording(const std::string& device) = 0;
  // Frames written into the clip since Start, wrapped at its length; 0 when not recording.
  virtual int GetPosition(const std::string& device) = 0;
};

// The headless microphone: one device, "Scripted microphone", whose signal is a clip (a WAV file's
// first channel, looped) or, without one, a 440 Hz tone whose loudness swells and fades every two
// seconds. No device at all when told so.
class ScriptedMicrophone : public Microphone {
 public:
  static constexpr const char* kDeviceName = "Scripted microphone";

  // The signal from now on; null goes back to the tone.
  void SetSource(std::shared_ptr<const AudioClip> source) { source_ = std::move(source); }
  // False: Devices() is empty and Start refuses (a machine without a microphone).
  void SetPresent(bool present) { present_ = present; }
  // Loads `--mic FILE` ("none": no device). False, with *error set, when the file cannot be read.
  bool Configure(const std::string& option, std::string* error);
  void Reset();

  std::vector<std::string> Devices() override;
  std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSeconds, int frequency) override;
  void End(const std::string& device) override;
  bool IsRecording(const std::string& device) override;
  int GetPosition(const std::string& device) override;

  // The signal at a frame since recording began, in [-1, 1].
  float SignalAt(long long frame, int frequency) const;

 private:
  void CatchUp();
  std::shared_ptr<const AudioClip> source_;
  std::shared_ptr<AudioClip> clip_;
  bool present_ = true;
  bool recording_ = false;
  bool loop_ = true;
  double startTime_ = 0;
  long long written_ = 0;  // frames written since Start (not wrapped)
};

}  // namespace fw
