// The microphone through SDL's audio capture, installed by the windowed front-end. SDL's capture
// thread hands samples over through a locked buffer; they are written into the recording clip on
// the main thread when game code asks for the write position.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/device/Microphone.h"

namespace fw::render {

class SdlMicrophone : public Microphone {
 public:
  SdlMicrophone();
  ~SdlMicrophone() override;
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  std::vector<std::string> Devices() override;
  std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSeconds, int frequency) override;
  void End(const std::string& device) override;
  bool IsRecording(const std::string& device) override;
  int GetPosition(const std::string& device) override;

 private:
  static void Capture(void* self, std::uint8_t* stream, int bytes);
  void Drain();
  void Close();

  std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 = none open
  std::string name_;
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = true;
  long long written_ = 0;
  bool audioInit_ = false;
  std::mutex mutex_;
  std::vector<float> pending_;  // captured, not yet in the clip (guarded by mutex_)
};

}  // namespace fw::render
