/*
 * Connects sound files to the resource system: one function picks a decoder by extension, and the
 * registered loader wraps it and passes its error text on. Both loading calls register the loader
 * first, so they work whatever the start-up order. Loading a folder compares what was loaded with
 * what is on disk, in order to report the files that failed.
 */
#include "engine/audio/AudioClips.h"

#include <algorithm>
#include <mutex>

#include "engine/audio/SynthDescription.h"
#include "engine/audio/Synthesizer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

namespace fw {
namespace {

// Also filters the folder listing in LoadAll, so a new format needs an entry here as well as a
// branch in LoadFile.
const std::vector<std::string> kExtensions = {".wav", ".json"};

}  // namespace

std::shared_ptr<AudioClip> AudioClips::LoadFile(const std::filesystem::path& file, std::string& error) {
  const std::string ext = file.extension().string();
  // The comparison is case-sensitive: "hit.WAV" falls through to the error below.
  if (ext == ".wav") return WavFile::Load(file.string(), error);
  if (ext == ".json") {
    auto sound = SynthDescription::Load(file.string(), error);
    return sound ? Synthesizer::Render(*sound) : nullptr;
  }
  error = file.string() + ": not a sound file (expected .wav or .json)";
  return nullptr;
}

void AudioClips::RegisterLoader() {
  static std::once_flag once;
  // A second thread arriving during the first registration waits until it is done.
  std::call_once(once, [] {
    Resources::RegisterLoader<AudioClip>(kExtensions, [](const std::filesystem::path& file, std::string* error) {
      std::string message;
      auto clip = LoadFile(file, message);
      if (!clip && error) {
        // Resources puts the file name in front itself.
        const std::string prefix = file.string() + ": ";
        *error = message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
      }
      return clip;
    });
  });
}

Asset<AudioClip> AudioClips::Load(const std::string& path) {
  RegisterLoader();
  std::string error;
  Asset<AudioClip> clip = Resources::Load<AudioClip>(path, &error);
  if (!clip) Log::Error("AudioClips::Load: " + error);
  return clip;
}

std::vector<Asset<AudioClip>> AudioClips::LoadAll(const std::string& folder) {
  RegisterLoader();
  // Resources::LoadAll skips files that fail; loading each listed file here names the bad ones.
  std::vector<std::string> paths;
  // With an error code, a missing folder counts as not a directory instead of throwing, and clips
  // put there in code are still returned.
  std::error_code ec;
  const std::filesystem::path dir = Resources::Root() / folder;
  if (std::filesystem::is_directory(dir, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end()) {
        // Built without the extension, to compare equal to the asset paths below.
        paths.push_back(folder + "/" + entry.path().stem().string());
      }
    }
  }
  std::vector<Asset<AudioClip>> out;
  for (Asset<AudioClip>& clip : Resources::LoadAll<AudioClip>(folder)) {
    // Removes every equal entry, so "hit.wav" and "hit.json" listed side by side are both settled
    // by one loaded "hit". The path is read before the clip is moved away.
    std::erase(paths, clip.path());
    out.push_back(std::move(clip));
  }
  for (const std::string& failed : paths) {
    if (Asset<AudioClip> clip = Load(failed)) out.push_back(std::move(clip));  // otherwise Load logged why
  }
  // Directory order is unspecified and retried clips were added last, so sorting makes the result
  // repeatable.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  return out;
}

}  // namespace fw
