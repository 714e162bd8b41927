/*
 * Turns a JSON description of a synthesised sound into a checked SynthDescription, or into one
 * error message naming the source and field. Load reads a file and hands its text to ParseText,
 * which parses the JSON and hands the document to Parse. Parse checks the top-level fields before
 * the layers, because layer limits derive from the sound's duration and sample rate. The helpers
 * return false at the first problem, having stored the message through FieldReader::Fail, and
 * their callers stop there.
 */
#include "engine/audio/SynthDescription.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fw {
namespace {

using nlohmann::json;

constexpr double kMaxDuration = 600.0;  // longer "sounds" are surely a typo (ms for s)

// Field checks for one file; the first problem found is kept in `error` with its JSON path.
class FieldReader {
 public:
  // Keeps a view and a reference, so both the source name and the error string must outlive the
  // reader.
  FieldReader(std::string_view source, std::string& error) : source_(source), error_(error) {}

  // Returning false lets a check report and leave in one statement. A message reads like
  // `jump.json: layers[0].duty: expected a number, got string`.
  bool Fail(const std::string& path, const std::string& what) {
    error_ = std::string(source_) + ": " + path + ": " + what;
    return false;
  }

  // Rejecting unknown names catches misspelt optional fields, which would otherwise silently keep
  // their defaults. A new field must be added to the caller's list as well as read.
  bool OnlyKeys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* key : allowed) known = known || it.key() == key;
      if (!known) return Fail(Join(path, it.key()), "unknown field");
    }
    return true;
  }

  // Reads an optional number within [min, max] (or (min, max] when `minExclusive`).
  bool Number(const json& obj, const std::string& path, const char* key, double& out, double min, double max,
              bool minExclusive = false, bool required = false) {
    auto it = obj.find(key);
    std::string field = Join(path, key);
    // A missing optional field succeeds without touching `out`, so the value the caller put there
    // is the default.
    if (it == obj.end()) return required ? Fail(field, "missing (expected a number)") : true;
    if (!it->is_number()) return Fail(field, "expected a number, got " + std::string(it->type_name()));
    return Range(field, it->get<double>(), out, min, max, minExclusive);
  }

  // `out` changes only when the value passes. With a minimum of 0, a value of 0 passes unless
  // minExclusive is set; the maximum itself is allowed either way. NaN needs the isfinite test
  // because these comparisons are all false for it.
  bool Range(const std::string& field, double value, double& out, double min, double max, bool minExclusive) {
    bool low = minExclusive ? value <= min : value < min;
    if (!std::isfinite(value) || low || value > max) {
      std::ostringstream what;
      what << value << " is out of range (expected " << (minExclusive ? "more than " : "at least ") << min
           << " and at most " << max << ")";
      return Fail(field, what.str());
    }
    out = value;
    return true;
  }

  // The root has an empty path, so its fields appear as `duration`, while nested ones read
  // `layers[0].envelope.attack`.
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

 private:
  std::string_view source_;
  std::string& error_;
};

bool ParseWave(FieldReader& r, const json& layer, const std::string& path, SynthWave& wave) {
  auto it = layer.find("wave");
  std::string field = FieldReader::Join(path, "wave");
  if (it == layer.end()) return r.Fail(field, "missing (expected sine, square, triangle, saw or noise)");
  if (!it->is_string()) return r.Fail(field, "expected a string, got " + std::string(it->type_name()));
  static const std::pair<const char*, SynthWave> kWaves[] = {{"sine", SynthWave::Sine},
                                                             {"square", SynthWave::Square},
                                                             {"triangle", SynthWave::Triangle},
                                                             {"saw", SynthWave::Saw},
                                                             {"noise", SynthWave::Noise}};
  const std::string& name = it->get_ref<const std::string&>();
  for (const auto& [text, value] : kWaves) {
    if (name == text) {
      wave = value;
      return true;
    }
  }
  return r.Fail(field, "unknown wave '" + name + "' (expected sine, square, triangle, saw or noise)");
}

// "freq": 440 or [start, end].
bool ParseFrequency(FieldReader& r, const json& layer, const std::string& path, double nyquist, SynthLayer& out) {
  std::string field = FieldReader::Join(path, "freq");
  auto it = layer.find("freq");
  // Depends on `out.wave`, so ParseWave must have filled it first.
  bool noise = out.wave == SynthWave::Noise;
  if (it == layer.end()) {
    if (noise) {
      out.freqStart = out.freqEnd = 0.0;
      return true;
    }
    return r.Fail(field, "missing (expected a frequency in Hz or [start, end])");
  }
  // Noise may hold each value as long as it likes (down to 0 = white noise); tones need a pitch.
  const double min = 0.0;
  const bool exclusive = !noise;
  if (it->is_number()) {
    if (!r.Range(field, it->get<double>(), out.freqStart, min, nyquist, exclusive)) return false;
    // A single number means a constant frequency: both ends are equal.
    out.freqEnd = out.freqStart;
    return true;
  }
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    return r.Fail(field, "expected a frequency in Hz or an array [start, end] of two numbers");
  }
  return r.Range(field + "[0]", (*it)[0].get<double>(), out.freqStart, min, nyquist, exclusive) &&
         r.Range(field + "[1]", (*it)[1].get<double>(), out.freqEnd, min, nyquist, exclusive);
}

bool ParseLayer(FieldReader& r, const json& layer, const std::string& path, const SynthDescription& sound,
                uint32_t defaultSeed, SynthLayer& out) {
  if (!layer.is_object()) return r.Fail(path, "expected an object, got " + std::string(layer.type_name()));
  if (!r.OnlyKeys(layer, path, {"wave", "freq", "sweep", "volume", "start", "duration", "duty", "envelope",
                                "vibrato", "lowpass", "seed"})) {
    return false;
  }
  // Half the sample rate is the highest frequency the samples can represent: 22050 Hz at 44100. It
  // caps both the layer frequencies and the lowpass.
  const double nyquist = sound.sampleRate / 2.0;
  if (!ParseWave(r, layer, path, out.wave) || !ParseFrequency(r, layer, path, nyquist, out)) return false;

  if (auto it = layer.find("sweep"); it != layer.end()) {
    std::string field = FieldReader::Join(path, "sweep");
    if (!it->is_string()) return r.Fail(field, "expected a string, got " + std::string(it->type_name()));
    const std::string& sweep = it->get_ref<const std::string&>();
    if (sweep == "linear") {
      out.sweep = SynthSweep::Linear;
    } else if (sweep == "exponential") {
      out.sweep = SynthSweep::Exponential;
    } else {
      return r.Fail(field, "unknown sweep '" + sweep + "' (expected linear or exponential)");
    }
    // An exponential sweep multiplies its way from one end to the other, so neither may be 0. Only
    // noise can fail here, with a frequency of 0 or none given; tones have already been held above
    // 0.
    if (out.sweep == SynthSweep::Exponential && (out.freqStart <= 0.0 || out.freqEnd <= 0.0)) {
      return r.Fail(field, "an exponential sweep needs frequencies above 0");
    }
  }

  if (!r.Number(layer, path, "volume", out.volume, 0.0, 4.0) ||
      !r.Number(layer, path, "start", out.start, 0.0, sound.duration) ||
      !r.Number(layer, path, "duty", out.duty, 0.0, 1.0, true) ||
      !r.Number(layer, path, "lowpass", out.lowpass, 0.0, nyquist, true)) {
    return false;
  }
  // The range check above lets `start` equal the sound's duration, which would leave the layer no
  // time.
  if (out.start >= sound.duration) {
    return r.Fail(FieldReader::Join(path, "start"), "the layer starts at or after the end of the sound");
  }
  // Without a `duration` field the layer runs to the end of the sound: start 0.2 in a 1 s sound
  // gives 0.8.
  out.duration = sound.duration - out.start;
  if (!r.Number(layer, path, "duration", out.duration, 0.0, kMaxDuration, true)) return false;
  // A small tolerance so that start + duration written in decimals may equal the sound's duration.
  if (out.start + out.duration > sound.duration + 1e-9) {
    std::ostringstream what;
    what << "the layer ends at " << out.start + out.duration << " s, after the end of the " << sound.duration
         << " s sound";
    return r.Fail(FieldReader::Join(path, "duration"), what.str());
  }

  if (auto it = layer.find("envelope"); it != layer.end()) {
    std::string sub = FieldReader::Join(path, "envelope");
    if (!it->is_object()) return r.Fail(sub, "expected an object, got " + std::string(it->type_name()));
    // Each envelope field is optional. The stage times are bounded singly and not compared with
    // the layer's duration.
    if (!r.OnlyKeys(*it, sub, {"attack", "decay", "sustain", "release"}) ||
        !r.Number(*it, sub, "attack", out.envelope.attack, 0.0, kMaxDuration) ||
        !r.Number(*it, sub, "decay", out.envelope.decay, 0.0, kMaxDuration) ||
        !r.Number(*it, sub, "sustain", out.envelope.sustain, 0.0, 1.0) ||
        !r.Number(*it, sub, "release", out.envelope.release, 0.0, kMaxDuration)) {
      return false;
    }
  }
  if (auto it = layer.find("vibrato"); it != layer.end()) {
    std::string sub = FieldReader::Join(path, "vibrato");
    if (!it->is_object()) return r.Fail(sub, "expected an object, got " + std::string(it->type_name()));
    // Both fields are required here: the final `true` turns a missing one into an error, unlike in
    // the envelope.
    if (!r.OnlyKeys(*it, sub, {"rate", "depth"}) || !r.Number(*it, sub, "rate", out.vibrato.rate, 0.0, 100.0, false, true) ||
        !r.Number(*it, sub, "depth", out.vibrato.depth, 0.0, 24.0, false, true)) {
      return false;
    }
  }

  // The default seed comes from the layer's position, so inserting or moving layers changes it for
  // those without a seed of their own.
  out.seed = defaultSeed;
  if (auto it = layer.find("seed"); it != layer.end()) {
    std::string field = FieldReader::Join(path, "seed");
    // Only integers count, so 1.0 is refused. The type test comes first because get would convert
    // a fraction or throw on a string; unsigned values of 2^63 and more turn negative in int64_t
    // and fail the first comparison.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 0xFFFFFFFFll) {
      return r.Fail(field, "expected a whole number from 0 to 4294967295");
    }
    out.seed = static_cast<uint32_t>(it->get<int64_t>());
  }
  return true;
}

}  // namespace

std::optional<SynthDescription> SynthDescription::Parse(const json& doc, std::string_view source,
                                                        std::string_view defaultName, std::string& error) {
  FieldReader r(source, error);
  if (!doc.is_object()) {
    r.Fail("(root)", "expected an object, got " + std::string(doc.type_name()));
    return std::nullopt;
  }
  if (!r.OnlyKeys(doc, "", {"name", "duration", "sampleRate", "volume", "layers"})) return std::nullopt;

  SynthDescription sound;
  sound.name = std::string(defaultName);
  if (auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      r.Fail("name", "expected a non-empty string");
      return std::nullopt;
    }
    sound.name = it->get<std::string>();
  }
  // Read as a double so that 44100.5 is refused below instead of being truncated, while 44100.0
  // passes. The range check keeps the later cast to int in bounds.
  double rate = sound.sampleRate;
  if (!r.Number(doc, "", "duration", sound.duration, 0.0, kMaxDuration, true, true) ||
      !r.Number(doc, "", "sampleRate", rate, 8000.0, 192000.0) ||
      !r.Number(doc, "", "volume", sound.volume, 0.0, 4.0)) {
    return std::nullopt;
  }
  if (rate != std::floor(rate)) {
    r.Fail("sampleRate", "expected a whole number of Hz");
    return std::nullopt;
  }
  sound.sampleRate = static_cast<int>(rate);
  // Rounds to the nearest sample count: 0.00001 s at 44100 Hz is 0.441, which rounds to 0 and is
  // refused, while 0.00002 s is 0.882 and counts as one.
  if (std::llround(sound.duration * sound.sampleRate) < 1) {
    r.Fail("duration", "shorter than one sample");
    return std::nullopt;
  }

  auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array() || layers->empty()) {
    r.Fail("layers", "expected a non-empty array of layers");
    return std::nullopt;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    SynthLayer layer;
    if (!ParseLayer(r, (*layers)[i], "layers[" + std::to_string(i) + "]", sound, static_cast<uint32_t>(i + 1),
                    layer)) {
      return std::nullopt;
    }
    sound.layers.push_back(layer);
  }
  // Removes any message left in the caller's string by an earlier failure.
  error.clear();
  return sound;
}

std::optional<SynthDescription> SynthDescription::ParseText(std::string_view text, std::string_view source,
                                                            std::string_view defaultName, std::string& error) {
  json doc;
  // json::parse reports bad input by throwing; turning that into a message gives callers the same
  // kind of failure as a bad field.
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {  // also out_of_range: a number too large for a double (1e400)
    error = std::string(source) + ": not valid JSON (" + e.what() + ")";
    return std::nullopt;
  }
  return Parse(doc, source, defaultName, error);
}

std::optional<SynthDescription> SynthDescription::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The file's stem is the default name: `sounds/jump.json` gives `jump`, used when the document
  // has no `name`.
  return ParseText(text.str(), path, std::filesystem::path(path).stem().string(), error);
}

}  // namespace fw
