/*
 * Stores interleaved samples and copies blocks in and out of them as if the clip were a ring.
 * Create checks its arguments at run time and reports bad ones, while the constructor only asserts
 * them. GetData and SetData share one range check, so they accept the same offsets and buffer
 * sizes and touch no sample when it fails.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>

#include "engine/core/Log.h"

namespace fw {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
  // Checked first because the channel count is a divisor in the lines below.
  assert((channels_ == 1 || channels_ == 2) && "AudioClip: channels must be 1 or 2");
  assert(frequency_ > 0 && "AudioClip: frequency must be positive");
  assert(data_.size() % static_cast<size_t>(channels_) == 0 && "AudioClip: partial frame in samples");
  frames_ = static_cast<int>(data_.size() / static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthFrames, int channels, int frequency) {
  if (lengthFrames < 0 || (channels != 1 && channels != 2) || frequency <= 0) {
    Log::Error("AudioClip::Create: invalid clip '" + name + "' (" + std::to_string(lengthFrames) + " frames, " +
               std::to_string(channels) + " channels, " + std::to_string(frequency) + " Hz)");
    return nullptr;
  }
  // Both factors are widened before multiplying, so a long stereo clip does not overflow int.
  std::vector<float> samples(static_cast<size_t>(lengthFrames) * static_cast<size_t>(channels), 0.0f);
  return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

namespace {

// Shared argument check of GetData/SetData; on success `start` is the first sample index.
bool CheckRange(const std::string& name, const char* op, size_t count, int channels, int frames, int offsetFrames,
                size_t& start) {
  if (count % static_cast<size_t>(channels) != 0) {
    Log::Error(std::string("AudioClip::") + op + ": '" + name + "': buffer of " + std::to_string(count) +
               " samples is not a whole number of " + std::to_string(channels) + "-channel frames");
    return false;
  }
  // An offset equal to the length is rejected, not wrapped. An empty clip accepts only offset 0
  // with an empty buffer, which keeps the copy loops from indexing empty data.
  if (offsetFrames < 0 || (frames > 0 && offsetFrames >= frames) || (frames == 0 && (offsetFrames != 0 || count > 0))) {
    Log::Error(std::string("AudioClip::") + op + ": '" + name + "': offset " + std::to_string(offsetFrames) +
               " outside a clip of " + std::to_string(frames) + " frames");
    return false;
  }
  start = static_cast<size_t>(offsetFrames) * static_cast<size_t>(channels);
  return true;
}

}  // namespace

bool AudioClip::GetData(std::span<float> out, int offsetFrames) const {
  size_t pos = 0;
  if (!CheckRange(name_, "GetData", out.size(), channels_, frames_, offsetFrames, pos)) return false;
  // Reading 6 samples at offset 3 of a 4-frame mono clip yields frames 3, 0, 1, 2, 3, 0; a buffer
  // longer than the clip repeats it.
  for (float& value : out) {
    value = data_[pos];
    if (++pos == data_.size()) pos = 0;
  }
  return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetFrames) {
  size_t pos = 0;
  if (!CheckRange(name_, "SetData", in.size(), channels_, frames_, offsetFrames, pos)) return false;
  // Input longer than the clip wraps too, so its later samples overwrite the earlier ones.
  for (float value : in) {
    data_[pos] = value;
    if (++pos == data_.size()) pos = 0;
  }
  return true;
}

}  // namespace fw
