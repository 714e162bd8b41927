/*
 * Loads a record in two steps: ReadJson parses the file, then LoadErased fills the record from its
 * description through an untyped pointer, so one body serves every record type. Json::exception in
 * the first step and ContentError in the second become false plus a message, which is written only
 * when error is not null.
 */
#include "engine/gfx/AssetFile.h"

#include <fstream>

#include "engine/reflect/LoadContext.h"

namespace fw {
namespace {

class AssetLoadContext : public LoadContext {
 public:
  GameObject* FindReference(const std::string&) const override { return nullptr; }
  GameObject* LoadTemplate(const std::string& path) override {
    Fail("asset files cannot name templates (\"" + path + "\")");
  }
};

}  // namespace

bool AssetFile::ReadJson(const std::filesystem::path& file, Json& out, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return false;
  }
  try {
    out = Json::parse(in);
  } catch (const Json::exception& e) {  // parse errors and numbers beyond a double
    if (error) *error = file.string() + ": " + e.what();
    return false;
  }
  return true;
}

bool AssetFile::LoadErased(const std::filesystem::path& file, const Json& json, const RecordDesc& desc, void* record,
                           std::string* error) {
  AssetLoadContext ctx;
  ctx.file = file.string();
  try {
    detail::LoadRecord(desc, record, json, ctx, "asset");
    // Runs inside the try so that a ContentError from deferred work is reported the same way.
    ctx.RunDeferred();
  } catch (const ContentError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace fw
