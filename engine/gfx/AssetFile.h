// Reads a described record (a material, a sprite) from a JSON asset file with the same field
// codecs and error messages as scene loading. Asset files hold no scene references or templates.
#pragma once

#include <filesystem>
#include <string>

#include "engine/reflect/TypeInfo.h"

namespace fw {

class AssetFile {
 public:
  // Parses `file` and loads its top-level object into `record`; false with *error naming the file
  // and the JSON path on any content error.
  template <class R>
  static bool LoadRecord(const std::filesystem::path& file, R& record, std::string* error) {
    Json json;
    if (!ReadJson(file, json, error)) return false;
    return LoadErased(file, json, RecordDescOf<R>(), &record, error);
  }

  static bool ReadJson(const std::filesystem::path& file, Json& out, std::string* error);

 private:
  static bool LoadErased(const std::filesystem::path& file, const Json& json, const RecordDesc& desc, void* record,
                         std::string* error);
};

}  // namespace fw
