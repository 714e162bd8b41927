// Builds objects from the JSON object format shared by scenes and templates:
//   {"name": "Tower", "id": "tower", "active": true, "layer": 0, "tag": "",
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Tower", "enabled": true, "fields": {"maxHP": 10, "flag": {"ref": "flag1"}}}],
//    "children": [ ... ]}
// An entry may instead be {"template": "mobs/goblin", "name": ..., "position": ..., "components": [...]}:
// a copy of that template, whose listed components patch the copy's fields.
// References name an "id" of the same file, or a path of names from one of its roots ("Canvas/Win"),
// or a path below a root ("Win" inside a template whose root is Canvas).
// Scene files are {"objects": [ ... ]}. Every error names the file, the JSON path and what was expected.
#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

class Scene;
class GameObject;

class SceneLoader {
 public:
  // Bounds on what a file may ask for, so a deep file is a content error rather than a stack that
  // runs out: objects nest at most kMaxDepth levels (a root is level 1; a template copy counts with
  // its own levels), and templates include templates at most kMaxTemplateNesting deep.
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxTemplateNesting = 16;

  // Creates the objects of `objects` (an array) in `scene` without running any hook; the caller
  // activates them. On failure everything created is destroyed and the error says where.
  // `pathPrefix` is the JSON path of the array in its file ("objects" for scene files).
  static LoadResult Load(Scene& scene, const Json& objects, const std::string& fileLabel,
                         std::vector<GameObject*>* roots = nullptr, const std::string& pathPrefix = {});
  // Reads and parses a file; parse errors name the file with line and column.
  static LoadResult ReadJson(const std::filesystem::path& file, Json* out);
  // The same for text already read (`file` names it in the message).
  static LoadResult ParseJson(const std::string& text, const std::filesystem::path& file, Json* out);
};

}  // namespace fw
