// Audio clips as assets: registers the AudioClip loader with Resources (WAV files and synth
// descriptions, found as "<folder>/<name>" under the assets folder, .wav first) and loads clips by
// path or every clip of a folder, logging each file that is rejected.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"

namespace fw {

class AudioClips {
 public:
  // Idempotent; done by the AudioSource registration at start-up and by the calls below.
  static void RegisterLoader();

  // Decodes one file by its extension (.wav, or .json for a synth description).
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string& error);

  // "Sounds/hit" → the shared clip; an empty asset (and an error line) when missing or bad.
  static Asset<AudioClip> Load(const std::string& path);
  // Every clip of a folder, sorted by name, including clips put there in code (Resources::Put).
  static std::vector<Asset<AudioClip>> LoadAll(const std::string& folder);
};

}  // namespace fw
