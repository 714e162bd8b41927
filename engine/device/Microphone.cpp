/*
 * Simulates a recording by working out from the engine's unscaled clock how many frames are due
 * and writing the missing ones into the clip. Start allocates the clip and notes the time, but
 * samples arrive only when GetPosition runs CatchUp, which closes the gap between written_ and the
 * frames due. The signal is computed from the frame number, not from the moment of the call.
 */
#include "engine/device/Microphone.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fw {
namespace {

// One recording of a few hours at most: a longer request would allocate gigabytes for a loop.
constexpr int kMaxSeconds = 3600;

// Without an engine time stands at 0, so a recording started that way has no frames due.
double Now() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->time().unscaledTime : 0.0;
}

}  // namespace

bool ScriptedMicrophone::Configure(const std::string& option, std::string* error) {
  Reset();
  if (option.empty()) return true;
  if (option == "none") {
    present_ = false;
    return true;
  }
  std::string why;
  std::shared_ptr<AudioClip> clip = WavFile::Load(option, why);
  if (!clip) {
    if (error) *error = "cannot read the microphone file " + option + ": " + why;
    return false;
  }
  source_ = clip;
  return true;
}

void ScriptedMicrophone::Reset() {
  source_.reset();
  clip_.reset();
  present_ = true;
  recording_ = false;
  written_ = 0;
}

std::vector<std::string> ScriptedMicrophone::Devices() {
  if (!present_) return {};
  return {kDeviceName};
}

std::shared_ptr<AudioClip> ScriptedMicrophone::Start(const std::string& device, bool loop, int lengthSeconds,
                                                     int frequency) {
  if (!present_ || device != kDeviceName) {
    Log::Warning("Microphone: no device named '" + device + "'");
    return nullptr;
  }
  // These bounds also keep the frame count within an int: 3600 s at 192000 Hz is 691,200,000
  // frames.
  if (lengthSeconds < 1 || lengthSeconds > kMaxSeconds || frequency < 1000 || frequency > 192000) {
    Log::Warning("Microphone: refused a recording of " + std::to_string(lengthSeconds) + " s at " +
                 std::to_string(frequency) + " Hz");
    return nullptr;
  }
  clip_ = AudioClip::Create("Microphone", lengthSeconds * frequency, 1, frequency);
  recording_ = true;
  loop_ = loop;
  startTime_ = Now();
  written_ = 0;
  return clip_;
}

void ScriptedMicrophone::End(const std::string& device) {
  if (device == kDeviceName || device.empty()) recording_ = false;
}

bool ScriptedMicrophone::IsRecording(const std::string& device) { return recording_ && device == kDeviceName; }

float ScriptedMicrophone::SignalAt(long long frame, int frequency) const {
  if (source_ && source_->Samples() > 0) {
    const long long n = source_->Samples();
    return source_->Sample(static_cast<int>(frame % n), 0);
  }
  const double t = static_cast<double>(frame) / frequency;
  const double swell = 0.5 - 0.5 * std::cos(t * 3.14159265358979 / 1.0);  // 0..1 and back every 2 s
  return static_cast<float>(0.8 * swell * std::sin(t * 2.0 * 3.14159265358979 * 440.0));
}

void ScriptedMicrophone::CatchUp() {
  if (!recording_ || !clip_) return;
  const int frequency = clip_->Frequency();
  const long long length = clip_->Samples();
  long long due = static_cast<long long>((Now() - startTime_) * frequency);
  if (!loop_) due = std::min(due, length);
  if (due <= written_) return;
  // More than one loop behind: only the last loop's worth can still be in the clip.
  if (due - written_ > length) written_ = due - length;
  // Example: a looping 1 s clip at 8000 Hz first polled after 2.5 s has 20000 frames due, so
  // written_ jumps to 12000. The loop then writes 4000 frames at position 4000 and 4000 at
  // position 0, and GetPosition returns 4000.
  std::vector<float> chunk;
  while (written_ < due) {
    const long long pos = written_ % length;
    // A chunk stops at the clip's end, so the wrap always starts a new one; 65536 caps the buffer.
    const long long n = std::min<long long>({due - written_, length - pos, 65536});
    chunk.resize(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) chunk[static_cast<std::size_t>(i)] = SignalAt(written_ + i, frequency);
    clip_->SetData(chunk, static_cast<int>(pos));
    written_ += n;
  }
  if (!loop_ && written_ >= length) recording_ = false;
}

int ScriptedMicrophone::GetPosition(const std::string& device) {
  if (device != kDeviceName || !clip_) return 0;
  CatchUp();
  // Checked again because CatchUp ends a non-looping recording once its clip is full; the answer
  // is then 0, not the length.
  if (!recording_) return 0;
  return static_cast<int>(written_ % clip_->Samples());
}

}  // namespace fw
