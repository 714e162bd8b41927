/*
 * Puts the type descriptions to work at run time: it finds component types by name, looks up
 * fields and methods along the base chain, calls methods with a checked argument, and loads, dumps
 * and copies records field by field. Stored functions take their owner as a void pointer, so
 * lookups also report the declaring type and callers convert to it first. Bad data ends in
 * LoadContext::Fail, which throws ContentError, while a refused call by name returns false.
 */
#include "engine/reflect/TypeInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/StateDump.h"

namespace fw {
namespace {

// The table is built on first use, so types registering during static initialisation in other
// source files find it ready whatever their order. std::less<> lets Find look up a string_view
// without building a string.
std::map<std::string, const ComponentType*, std::less<>>& TypeTable() {
  static std::map<std::string, const ComponentType*, std::less<>> table;
  return table;
}

}  // namespace

void ComponentType::Register(const ComponentType* type) {
  auto& table = TypeTable();
  // emplace leaves an existing entry alone, so the first type registered under a name stays.
  // Registering the same pointer again passes quietly.
  auto [it, inserted] = table.emplace(type->name, type);
  if (!inserted && it->second != type) Log::Error("component type name registered twice: " + type->name);
}

const ComponentType* ComponentType::Find(std::string_view typeName) {
  auto& table = TypeTable();
  auto it = table.find(typeName);
  return it == table.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentType::All() {
  std::vector<const ComponentType*> out;
  // The map is sorted by name, so the result is too, whatever the order of registration.
  for (const auto& [name, type] : TypeTable()) out.push_back(type);
  return out;
}

const FieldDesc* ComponentType::FindField(std::string_view fieldName, const ComponentType** owner) const {
  // Starting at the derived type lets its field hide one of the same name in a base. When nothing
  // matches, owner is left untouched.
  for (const ComponentType* t = this; t; t = t->base) {
    for (const auto& f : t->fields) {
      if (f.name == fieldName) {
        if (owner) *owner = t;
        return &f;
      }
    }
  }
  return nullptr;
}

const MethodDesc* ComponentType::FindMethod(std::string_view methodName, const ComponentType** owner) const {
  for (const ComponentType* t = this; t; t = t->base) {
    // Only the name is compared, so if one type describes two overloads under the same name, the
    // first one described is found.
    for (const auto& m : t->methods) {
      if (m.name == methodName) {
        if (owner) *owner = t;
        return &m;
      }
    }
  }
  return nullptr;
}

// Comparing addresses is enough because Of<T>() creates one description per type and keeps it. A
// type counts as being itself.
bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

bool ComponentType::Call(Component& target, std::string_view method, const Json& argument) const {
  const ComponentType* owner = nullptr;
  const MethodDesc* m = FindMethod(method, &owner);
  if (!m) return false;
  // The argument is checked before the call because the bound functions convert it without any
  // test of their own. A method without a parameter accepts any argument and ignores it.
  auto fits = [&] {
    switch (m->arg) {
      case MethodDesc::Arg::None: return true;
      // Numbers beyond the parameter's type would wrap or be undefined to convert.
      case MethodDesc::Arg::Int:
        // Signed and unsigned storage are tested apart, since a huge unsigned value read as int64
        // could turn negative and pass. 2147483647 fits, 2147483648 does not, and 3.0 is refused
        // because it is stored as a float.
        return argument.is_number_integer() &&
               (argument.is_number_unsigned() ? argument.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                              : argument.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                    argument.get<std::int64_t>() <= std::numeric_limits<int>::max());
      case MethodDesc::Arg::Float:
        // Integers are accepted here too. 1e39 is finite as a double but above the float maximum
        // of about 3.4e38, so it is refused.
        return argument.is_number() && std::isfinite(argument.get<double>()) &&
               std::fabs(argument.get<double>()) <= std::numeric_limits<float>::max();
      case MethodDesc::Arg::Bool: return argument.is_boolean();
      case MethodDesc::Arg::String: return argument.is_string();
      case MethodDesc::Arg::Vector2:
      case MethodDesc::Arg::Vector3: {
        const std::size_t n = m->arg == MethodDesc::Arg::Vector2 ? 2 : 3;
        // The length must match exactly, because the bound functions index the elements directly.
        if (!argument.is_array() || argument.size() != n) return false;
        for (const Json& v : argument)
          if (!v.is_number() || !std::isfinite(v.get<double>()) ||
              std::fabs(v.get<double>()) > std::numeric_limits<float>::max())
            return false;
        return true;
      }
    }
    return false;
  };
  if (!fits()) {
    Log::Error("method " + name + "." + std::string(method) + " called with an argument of the wrong type");
    return false;
  }
  // The method was bound against its declaring type, so the pointer is converted to owner and not
  // to this type. The conversion is a static_cast, so target must really be an instance of this
  // type.
  m->call(owner->upcast(&target), argument);
  return true;
}

// ---------------------------------------------------------------------------------------------

std::string LoadContext::Where() const {
  std::string p;
  // Segments "waves" and "count" give "/waves/count"; at the top of the file the path is a lone
  // "/".
  for (const auto& s : path_) p += "/" + s;
  return file + ": " + (p.empty() ? "/" : p);
}

// This does not return, and callers rely on that: LoadRecord uses the field pointer right after
// its null check.
void LoadContext::Fail(const std::string& message) const { throw ContentError(Where() + ": " + message); }

void LoadContext::RunDeferred() {
  // Resolvers may add more (a reference inside a freshly loaded template).
  for (std::size_t i = 0; i < deferred_.size(); ++i) {
    // The function is moved out before it runs because it may append to deferred_, and a growing
    // vector would relocate the very function being executed.
    auto fn = std::move(deferred_[i]);
    fn();
  }
  deferred_.clear();
}

namespace detail {

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    // Whole numbers are told apart from other numbers, so 3 is "an integer" and 3.5 is "a number".
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

Object* ResolveAs(GameObject* go, const ComponentType* componentType) {
  if (!go) return nullptr;
  // Without a component type the reference means the object itself. Otherwise the first component
  // of that type, or of one derived from it, is taken.
  if (!componentType) return go;
  for (const auto& c : go->components())
    if (c->type().IsA(*componentType)) return c.get();
  return nullptr;
}

std::string DescribeObjectPath(const Object* object) {
  if (auto* go = dynamic_cast<const GameObject*>(object)) return ObjectPath(*go);
  // A component is shown as its object's path plus its type, such as "Canvas/Next:Button". A null
  // pointer fails both casts and gives "?".
  if (auto* c = dynamic_cast<const Component*>(object)) return ObjectPath(*c->gameObject()) + ":" + c->type().name;
  return "?";
}

void LoadRecord(const RecordDesc& desc, void* record, const Json& j, LoadContext& ctx, const char* typeName) {
  if (!j.is_object()) ctx.Fail(std::string("expected an object (") + typeName + "), got " + JsonTypeName(j));
  // The keys in the data drive the loop, so a field the data does not mention keeps the value the
  // record already had.
  for (const auto& [key, value] : j.items()) {
    const FieldDesc* f = desc.Find(key);
    if (!f) {
      std::string known;
      for (const auto& fd : desc.fields) known += (known.empty() ? "" : ", ") + fd.name;
      ctx.Fail("unknown field \"" + key + "\" (known: " + known + ")");
    }
    // The scope covers both the load and the check, so a failure in either is reported at this
    // field's path.
    PathScope scope(ctx, key);
    f->load(record, value, ctx);
    // The check reads the value from the record, so it must follow the load. A refused value has
    // therefore already been stored when Fail throws.
    if (f->check)
      if (std::string problem = f->check(record); !problem.empty()) ctx.Fail(problem);
  }
}

Json DumpRecord(const RecordDesc& desc, const void* record) {
  Json out = Json::object();
  for (const auto& f : desc.fields) out[f.name] = f.dump(record);
  return out;
}

// Both pointers must refer to the record type that desc describes, as nothing here can verify it.
void CopyRecord(const RecordDesc& desc, const void* src, void* dst, CloneContext& ctx) {
  for (const auto& f : desc.fields) f.copy(src, dst, ctx);
}

}  // namespace detail

void FieldCodec<Color>::Load(Color& v, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Turns two hex digits into 0..1: "80" is 128, which gives about 0.502. std::stoi throws on
    // text that is not a number, so this is called only once ok has been established.
    auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    // "#ff8000" becomes 1, 0.502, 0 with alpha 1, as the short form carries no alpha.
    v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so an array of three numbers gives an opaque colour.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) ctx.Fail("expected a colour as numbers");
      FieldCodec<float>::Load(c[i], j[i], ctx);
    }
    v = {c[0], c[1], c[2], c[3]};
    return;
  }
  ctx.Fail(std::string("expected a colour ([r, g, b(, a)] or \"#rrggbb\"), got ") + detail::JsonTypeName(j));
}

}  // namespace fw
