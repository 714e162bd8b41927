// A block of decoded audio: interleaved float samples in [-1, 1] with a name, a rate and 1 or 2
// channels. Clips come from WAV files, synth descriptions or code (a microphone's looping buffer).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fw {

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 44100;

  // `samples` is interleaved; its size must be a multiple of `channels`.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

  // A silent clip of `lengthFrames` frames, to be filled with SetData.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthFrames, int channels,
                                           int frequency = kDefaultFrequency);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Length in frames (one frame holds one sample per channel).
  int Samples() const { return frames_; }
  // Length in seconds.
  double Length() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0.0; }

  std::span<const float> Data() const { return data_; }
  float Sample(int frame, int channel) const { return data_[static_cast<size_t>(frame) * channels_ + channel]; }

  // Copies interleaved samples out of / into the clip starting at frame `offsetFrames`, wrapping
  // round to the start as a looping buffer does. `out`/`in` sizes must be multiples of Channels().
  // Returns false (and logs) on misuse. Not synchronised: do not write a clip the mixer is playing.
  bool GetData(std::span<float> out, int offsetFrames) const;
  bool SetData(std::span<const float> in, int offsetFrames);

 private:
  std::string name_;
  int channels_ = 1;
  int frequency_ = kDefaultFrequency;
  int frames_ = 0;
  std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace fw
