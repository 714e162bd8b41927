/*
 * Builds GameObjects from a JSON array and keeps them only if the whole load succeeds. Load calls
 * BuildObject for each root; it recurses through the children and passes component entries to
 * LoadComponents and LoadComponentFields. Deferred resolvers run after that, then the components
 * are asked for content problems, and at the end the roots get their intended active flags.
 * SceneLoadContext carries the shared state: ids, roots, created objects and the current JSON
 * path. A ContentError or JSON exception on the way makes Load discard the created objects and
 * return a failed result.
 */
#include "engine/reflect/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/CoreAccess.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Instantiate.h"

namespace fw {
namespace {

class SceneLoadContext : public LoadContext {
 public:
  explicit SceneLoadContext(Scene& s) : scene(s) {}

  // Ids win over names. For "Canvas/Win" the slash is at 6, so a root named "Canvas" is searched
  // for "Win"; a key without a slash is compared with the root names as a whole. Roots may share a
  // name: if the path is missing below one, the next is tried.
  GameObject* FindReference(const std::string& key) const override {
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    // A path of names from one of this load's roots.
    auto slash = key.find('/');
    std::string rootName = key.substr(0, slash);
    for (GameObject* root : roots) {
      if (root->name != rootName) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform()->Find(key.substr(slash + 1))) return t->gameObject();
    }
    // Then a path below a root, so a template can name its own parts without its root's name.
    for (GameObject* root : roots) {
      if (Transform* t = root->transform()->Find(key)) return t->gameObject();
    }
    return nullptr;
  }

  GameObject* LoadTemplate(const std::string& path) override {
    Engine* engine = Engine::TryGet();
    if (!engine) Fail("templates need a running engine");
    std::string error;
    // An error from loading the template is failed again through this context, so the message also
    // names the entry that asked for the template.
    GameObject* t = engine->scenes().GetTemplate(path, &error);
    if (!t) Fail(error);
    return t;
  }

  Scene& scene;
  // Filled from the "id" keys of this load's own entries; copying a template adds none.
  std::unordered_map<std::string, GameObject*> ids;
  std::vector<GameObject*> roots;
  // Parents come before their children here, also within template copies, and Discard relies on
  // that by walking backwards.
  std::vector<GameObject*> created;                 // every object made by this load
  std::vector<std::pair<GameObject*, bool>> rootActive;  // intended active flags of the roots
  // Components this load created or patched, with their JSON paths: asked for content problems once
  // every reference is resolved.
  std::vector<std::pair<Component*, std::string>> loaded;
};

const std::set<std::string>& ObjectKeys() {
  static const std::set<std::string> keys{"name", "id", "active", "layer", "tag", "position", "rotation",
                                          "scale", "components", "children", "template"};
  return keys;
}

void LoadComponentFields(Component* c, const Json& fields, SceneLoadContext& ctx) {
  if (!fields.is_object()) ctx.Fail(std::string("expected \"fields\" as an object, got ") + detail::JsonTypeName(fields));
  const ComponentType& type = c->type();
  for (const auto& [key, value] : fields.items()) {
    const ComponentType* owner = nullptr;
    // FindField also reports the type that declares the field, which may be a base; load and check
    // expect a pointer upcast to that type.
    const FieldDesc* f = type.FindField(key, &owner);
    if (!f) {
      std::string known;
      for (const ComponentType* t = &type; t; t = t->base)
        for (const auto& fd : t->fields) known += (known.empty() ? "" : ", ") + fd.name;
      ctx.Fail("unknown field \"" + key + "\" of component " + type.name + (known.empty() ? " (it has no fields)" : " (known: " + known + ")"));
    }
    PathScope scope(ctx, key);
    f->load(owner->upcast(c), value, ctx);
    // Checked while the key is still on the path, so the message points at the field itself.
    if (f->check)
      if (std::string problem = f->check(owner->upcast(c)); !problem.empty()) ctx.Fail(problem);
  }
}

// With patchExisting an entry changes the component the object already has, and attaches a new one
// if there is none. Without it, two entries of one type give two components, except for the
// Transform, which exists from the start and is patched in both cases.
void LoadComponents(GameObject* go, const Json& list, SceneLoadContext& ctx, bool patchExisting) {
  if (!list.is_array()) ctx.Fail(std::string("expected \"components\" as an array, got ") + detail::JsonTypeName(list));
  // Existing components (the Transform, a template copy's) may be patched once per entry list: a
  // second load of the same field would move the references still waiting to be resolved.
  std::vector<const Component*> patched;
  for (std::size_t i = 0; i < list.size(); ++i) {
    PathScope scope(ctx, std::to_string(i));
    const Json& spec = list[i];
    if (!spec.is_object()) ctx.Fail("expected a component as an object");
    for (const auto& [key, value] : spec.items()) {
      if (key != "type" && key != "enabled" && key != "fields") ctx.Fail("unknown key \"" + key + "\" (expected type, enabled, fields)");
    }
    if (!spec.contains("type") || !spec["type"].is_string()) ctx.Fail("a component needs \"type\" as a string");
    const std::string typeName = spec["type"].get<std::string>();
    const ComponentType* type = ComponentType::Find(typeName);
    if (!type) ctx.Fail("unknown component type \"" + typeName + "\"");
    Component* c = nullptr;
    if (patchExisting || type == &ComponentType::Of<Transform>()) c = go->GetComponent(typeName);
    if (c) {
      if (std::find(patched.begin(), patched.end(), c) != patched.end())
        ctx.Fail("component " + c->type().name + " is already patched by an earlier entry; list its fields once");
      patched.push_back(c);
    } else {
      if (!type->create) ctx.Fail("component type \"" + typeName + "\" cannot be created");
      c = CoreAccess::Attach(go, *type);
    }
    if (spec.contains("enabled")) {
      PathScope s2(ctx, "enabled");
      if (!spec["enabled"].is_boolean()) ctx.Fail("expected a boolean");
      CoreAccess::SetEnabledSilently(c, spec["enabled"].get<bool>());
    }
    if (spec.contains("fields")) {
      PathScope s2(ctx, "fields");
      LoadComponentFields(c, spec["fields"], ctx);
    }
    // The path is stored as text because the scopes that built it are gone by the time Load
    // reports a content problem.
    ctx.loaded.emplace_back(c, ctx.Where());
  }
}

template <int N>
void ReadVec(const Json& j, float* out, SceneLoadContext& ctx, const char* what) {
  detail::LoadFloats<N>(out, j, ctx, what);
}

// Levels of `root`'s hierarchy (1 for an object without children), walked without recursion.
int HierarchyLevels(const GameObject* root) {
  int deepest = 0;
  std::vector<std::pair<const GameObject*, int>> stack{{root, 1}};
  while (!stack.empty()) {
    auto [o, level] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, level);
    for (Transform* c : o->transform()->children()) stack.emplace_back(c->gameObject(), level + 1);
  }
  return deepest;
}

[[noreturn]] void FailTooDeep(SceneLoadContext& ctx) {
  ctx.Fail("objects nest more than " + std::to_string(SceneLoader::kMaxDepth) + " levels deep");
}

// `level` is the nesting level the object takes (1 for a root).
GameObject* BuildObject(const Json& spec, GameObject* parent, SceneLoadContext& ctx, int level) {
  // Tested before this level creates anything, so the recursion is bounded by the data limit and
  // not by the stack.
  if (level > SceneLoader::kMaxDepth) FailTooDeep(ctx);
  if (!spec.is_object()) ctx.Fail(std::string("expected an object, got ") + detail::JsonTypeName(spec));
  for (const auto& [key, value] : spec.items()) {
    if (!ObjectKeys().count(key)) ctx.Fail("unknown key \"" + key + "\" of an object");
  }
  GameObject* go = nullptr;
  bool active = true;
  if (spec.contains("template")) {
    PathScope scope(ctx, "template");
    if (!spec["template"].is_string()) ctx.Fail("expected a template path as a string");
    const GameObject* original = ctx.LoadTemplate(spec["template"].get<std::string>());
    // The copy's root takes `level` itself, hence the minus one: a template of 5 levels fits at
    // level 60 (59 + 5 = 64) but not at 61 (60 + 5 = 65).
    if (level - 1 + HierarchyLevels(original) > SceneLoader::kMaxDepth) FailTooDeep(ctx);
    go = CloneInto(ctx.scene, original, parent ? parent->transform() : nullptr);
    // The template's own flag is the default; an "active" key in the entry overrides it below.
    active = original->activeSelf();
    // Records the whole copy, not just its root, because Discard releases objects one by one.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      ctx.created.push_back(o);
      for (Transform* c : o->transform()->children()) stack.push_back(c->gameObject());
    }
  } else {
    std::string name = "GameObject";
    if (spec.contains("name")) {
      PathScope scope(ctx, "name");
      if (!spec["name"].is_string()) ctx.Fail("expected a string");
      name = spec["name"].get<std::string>();
    }
    go = ctx.scene.CreateObject(name, parent);
    ctx.created.push_back(go);
  }
  if (!parent) {
    // Roots stay switched off while the load runs so no hook fires on a half-built scene.
    CoreAccess::SetActiveFlag(go, false);
    ctx.roots.push_back(go);
  }
  if (spec.contains("name")) go->name = spec["name"].get<std::string>();
  if (spec.contains("active")) {
    PathScope scope(ctx, "active");
    if (!spec["active"].is_boolean()) ctx.Fail("expected a boolean");
    active = spec["active"].get<bool>();
  }
  // A child can take its flag at once, since its root is switched off; a root's flag waits in
  // rootActive until Load has succeeded.
  if (parent) CoreAccess::SetActiveFlag(go, active);
  else ctx.rootActive.emplace_back(go, active);
  if (spec.contains("id")) {
    PathScope scope(ctx, "id");
    if (!spec["id"].is_string()) ctx.Fail("expected a string");
    auto id = spec["id"].get<std::string>();
    // emplace leaves an existing entry alone and reports false, which is how a duplicate id is
    // noticed.
    if (!ctx.ids.emplace(id, go).second) ctx.Fail("id \"" + id + "\" is used twice");
  }
  if (spec.contains("layer")) {
    PathScope scope(ctx, "layer");
    // The range is tested as long long, before the value is narrowed to int, so a huge number
    // cannot wrap into 0..31.
    if (!spec["layer"].is_number_integer() || spec["layer"].get<long long>() < 0 || spec["layer"].get<long long>() > 31)
      ctx.Fail("expected a layer number 0..31");
    go->layer = spec["layer"].get<int>();
  }
  if (spec.contains("tag")) {
    PathScope scope(ctx, "tag");
    if (!spec["tag"].is_string()) ctx.Fail("expected a string");
    go->tag = spec["tag"].get<std::string>();
  }
  Transform* t = go->transform();
  if (spec.contains("position")) {
    PathScope scope(ctx, "position");
    // Writes three floats starting at x, so this depends on x, y and z lying next to each other in
    // Vec3.
    ReadVec<3>(spec["position"], &t->localPosition.x, ctx, "a position");
  }
  if (spec.contains("rotation")) {
    PathScope scope(ctx, "rotation");
    Vec3 e;
    ReadVec<3>(spec["rotation"], &e.x, ctx, "a rotation in Euler degrees");
    t->localRotation = math::Euler(e);
  }
  if (spec.contains("scale")) {
    PathScope scope(ctx, "scale");
    // A single number is shorthand for a uniform scale: 2 means the same as [2, 2, 2].
    if (spec["scale"].is_number()) {
      float s = 1;
      FieldCodec<float>::Load(s, spec["scale"], ctx);
      t->localScale = Vec3(s);
    } else {
      ReadVec<3>(spec["scale"], &t->localScale.x, ctx, "a scale");
    }
  }
  // Comes after the placement keys, so a Transform entry listed here overrides "position",
  // "rotation" and "scale" where both set the same value.
  if (spec.contains("components")) {
    PathScope scope(ctx, "components");
    LoadComponents(go, spec["components"], ctx, spec.contains("template"));
  }
  // For a template entry these children are added to the ones the copy brought along.
  if (spec.contains("children")) {
    PathScope scope(ctx, "children");
    const Json& kids = spec["children"];
    if (!kids.is_array()) ctx.Fail("expected an array");
    for (std::size_t i = 0; i < kids.size(); ++i) {
      PathScope s2(ctx, std::to_string(i));
      BuildObject(kids[i], go, ctx, level + 1);
    }
  }
  return go;
}

// Nothing ran on a failed load's objects yet, so they can go without hooks.
void Discard(Scene& scene, SceneLoadContext& ctx) {
  // Everything is unlinked before anything is released, so no object is freed while another
  // created one is still linked to it.
  for (auto it = ctx.created.rbegin(); it != ctx.created.rend(); ++it) CoreAccess::Unlink(*it);
  for (auto it = ctx.created.rbegin(); it != ctx.created.rend(); ++it) CoreAccess::Release(scene, *it);
}

}  // namespace

LoadResult SceneLoader::Load(Scene& scene, const Json& objects, const std::string& fileLabel,
                             std::vector<GameObject*>* roots, const std::string& pathPrefix) {
  SceneLoadContext ctx(scene);
  ctx.file = fileLabel;
  // Pushed without a scope, as it stays in front of the path for the whole load and ctx ends with
  // this call.
  if (!pathPrefix.empty()) ctx.PushPath(pathPrefix);
  try {
    if (!objects.is_array()) ctx.Fail(std::string("expected an array of objects, got ") + detail::JsonTypeName(objects));
    for (std::size_t i = 0; i < objects.size(); ++i) {
      PathScope scope(ctx, std::to_string(i));
      BuildObject(objects[i], nullptr, ctx, 1);
    }
    // Must wait until all roots are built, because a reference may name an object that comes later
    // in the array.
    ctx.RunDeferred();
    for (const auto& [component, where] : ctx.loaded) {
      const std::string problem = component->ContentProblem();
      // Thrown directly instead of through Fail, since the context's path no longer points at this
      // component; the saved one is used. The component's text continues that path right after
      // "/fields/".
      if (!problem.empty()) throw ContentError(where + "/fields/" + problem);
    }
  } catch (const ContentError& e) {
    // The message already holds its path, put in by Fail before unwinding popped the scopes.
    Discard(scene, ctx);
    return LoadResult::Fail(e.what());
  } catch (const Json::exception& e) {
    Discard(scene, ctx);
    return LoadResult::Fail(ctx.Where() + ": " + e.what());
  }
  // This sets flags and runs no hooks; activating the roots is left to the caller.
  for (auto& [go, active] : ctx.rootActive) CoreAccess::SetActiveFlag(go, active);
  // Written on success alone; after a failure the caller's vector is unchanged.
  if (roots) *roots = ctx.roots;
  return {};
}

LoadResult SceneLoader::ReadJson(const std::filesystem::path& file, Json* out) {
  // Binary mode passes the bytes on without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) return LoadResult::Fail(file.string() + ": cannot be opened");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJson(buffer.str(), file, out);
}

// If parsing throws, the assignment never happens, so *out keeps its previous value.
LoadResult SceneLoader::ParseJson(const std::string& text, const std::filesystem::path& file, Json* out) {
  try {
    *out = Json::parse(text);
  } catch (const Json::exception& e) {  // also out_of_range: a number too large for a double (1e400)
    return LoadResult::Fail(file.string() + ": not valid JSON: " + e.what());
  }
  return {};
}

}  // namespace fw
