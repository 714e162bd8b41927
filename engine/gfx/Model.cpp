/*
 * Loads triangle models from JSON, checks them and measures their bounds. The loader reads the
 * vertex lists, the indices and the submeshes in turn, each step running only while `why` is
 * empty, so the first problem found is the one reported. Validate() runs last because it compares
 * the lists with one another. A file that fails at any of these steps yields a null model, not a
 * partly filled one.
 */
#include "engine/gfx/Model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Resources.h"
#include "engine/gfx/AssetFile.h"

namespace fw {
namespace {

[[maybe_unused]] const bool kLoaderRegistered = (Model::RegisterLoader(), true);

// Reads an optional list of N-number vectors. A missing key succeeds and leaves `out` as it was;
// `error` must not be null, as it is written without a check. On failure `out` keeps the entries
// read so far, so the caller must discard it.
template <int N>
bool ReadVectors(const Json& j, const char* key, std::vector<glm::vec<N, float>>& out, std::string* error) {
  if (!j.contains(key)) return true;
  const Json& arr = j[key];
  if (!arr.is_array()) {
    *error = std::string("\"") + key + "\" must be an array";
    return false;
  }
  out.reserve(arr.size());
  for (std::size_t i = 0; i < arr.size(); ++i) {
    const Json& v = arr[i];
    if (!v.is_array() || v.size() != static_cast<std::size_t>(N)) {
      *error = std::string("\"") + key + "\"[" + std::to_string(i) + "] must hold " + std::to_string(N) + " numbers";
      return false;
    }
    glm::vec<N, float> value;
    for (int c = 0; c < N; ++c) {
      const Json& x = v[static_cast<std::size_t>(c)];
      if (!x.is_number() || !std::isfinite(x.get<double>())) {
        *error = std::string("\"") + key + "\"[" + std::to_string(i) + "] must hold finite numbers";
        return false;
      }
      value[c] = x.get<float>();
    }
    out.push_back(value);
  }
  return true;
}

}  // namespace

// Returns an empty string when valid, else the first problem. Normals and uvs may be absent but
// not partial.
std::string Model::Validate() const {
  if (positions.empty()) return "a model needs positions";
  if (!normals.empty() && normals.size() != positions.size()) return "normals must match positions one to one";
  if (!uvs.empty() && uvs.size() != positions.size()) return "uvs must match positions one to one";
  if (indices.empty() || indices.size() % 3 != 0) return "indices must form whole triangles";
  for (std::uint32_t i : indices)
    if (i >= positions.size()) return "index " + std::to_string(i) + " names no position";
  for (std::size_t k = 0; k < submeshes.size(); ++k) {
    const Part& p = submeshes[k];
    // With 12 indices, [6, 6] passes and [6, 9] fails because 9 > 12 - 6. The test of `first`
    // against the size comes before the subtraction, which could otherwise wrap, and subtracting
    // avoids a 32-bit overflow in first + count.
    if (p.count == 0 || p.count % 3 != 0 || p.first % 3 != 0 || p.first > indices.size() || p.count > indices.size() - p.first)
      return "submeshes[" + std::to_string(k) + "] must be whole triangles inside indices";
  }
  return {};
}

Vec3 Model::boundsMin() const {
  // Starting from a real position matters: from zero, a model spanning x 5 to 8 would get a
  // minimum of 0. Without positions the result is zero.
  Vec3 m = positions.empty() ? Vec3(0) : positions[0];
  for (const Vec3& p : positions) m = glm::min(m, p);
  return m;
}

Vec3 Model::boundsMax() const {
  Vec3 m = positions.empty() ? Vec3(0) : positions[0];
  for (const Vec3& p : positions) m = glm::max(m, p);
  return m;
}

void Model::RegisterLoader() {
  Resources::RegisterLoader<Model>({".json"}, [](const std::filesystem::path& file, std::string* error) {
    Json j;
    if (!AssetFile::ReadJson(file, j, error)) return std::shared_ptr<Model>();
    auto model = std::make_shared<Model>();
    model->name = file.stem().string();
    // A local string, since the caller's `error` may be null while ReadVectors writes through its
    // pointer.
    std::string why;
    if (!j.is_object()) why = "a model file holds an object";
    if (why.empty()) ReadVectors<3>(j, "positions", model->positions, &why);
    if (why.empty()) ReadVectors<3>(j, "normals", model->normals, &why);
    if (why.empty()) ReadVectors<2>(j, "uvs", model->uvs, &why);
    if (why.empty() && j.contains("indices")) {
      const Json& idx = j["indices"];
      if (!idx.is_array()) why = "\"indices\" must be an array";
      for (std::size_t i = 0; why.empty() && i < idx.size(); ++i) {
        if (!idx[i].is_number_unsigned() && !(idx[i].is_number_integer() && idx[i].get<long long>() >= 0)) {
          why = "\"indices\"[" + std::to_string(i) + "] must be a whole number of 0 or more";
        } else {
          const unsigned long long value = idx[i].get<unsigned long long>();
          // Indices are stored in 32 bits, so a larger value would be cut down to a different
          // index.
          if (value > 0xffffffffULL) why = "\"indices\"[" + std::to_string(i) + "] is too large";
          else model->indices.push_back(static_cast<std::uint32_t>(value));
        }
      }
    }
    if (why.empty() && j.contains("submeshes")) {
      const Json& parts = j["submeshes"];
      if (!parts.is_array()) why = "\"submeshes\" must be an array";
      for (std::size_t i = 0; why.empty() && i < parts.size(); ++i) {
        const Json& p = parts[i];
        const auto whole = [](const Json& v) { return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 0xffffffffLL; };
        // The array and size tests come first, so p[0] and p[1] are read only when both exist.
        if (!p.is_array() || p.size() != 2 || !whole(p[0]) || !whole(p[1])) {
          why = "\"submeshes\"[" + std::to_string(i) + "] must be [first index, index count]";
        } else {
          model->submeshes.push_back({static_cast<std::uint32_t>(p[0].get<long long>()), static_cast<std::uint32_t>(p[1].get<long long>())});
        }
      }
    }
    if (why.empty()) why = model->Validate();
    if (!why.empty()) {
      if (error) *error = why;
      return std::shared_ptr<Model>();
    }
    return model;
  });
}

}  // namespace fw
