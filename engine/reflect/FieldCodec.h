// How each kind of field value is read from JSON, written to a state dump and copied by
// Instantiate. Supported: bool, integers, floats, strings, enums (by number, or by name when the
// enum has FW_ENUM_NAMES), vectors, quaternions (Euler degrees), colours, std::vector of any
// supported type, Ref<T> to scene objects or templates, Asset<T> resources, and records (structs
// with a static DescribeRecord(fw::TypeBuilder<R>&)).
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/reflect/LoadContext.h"

namespace fw {

class GameObject;
class Transform;

template <class T, class Enable = void>
struct FieldCodec;
template <class Owner>
class TypeBuilder;

template <class E>
struct EnumNames {
  static constexpr bool kHasNames = false;
};

namespace detail {
const char* JsonTypeName(const Json& j);
// Resolves a loaded reference to the object a Ref<T> should hold (the object itself, its
// Transform, or its component of the given type); nullptr when the object lacks it.
Object* ResolveAs(GameObject* go, const ComponentType* componentType);
std::string DescribeObjectPath(const Object* object);
template <class T>
const ComponentType* ComponentTypeFor() {
  if constexpr (std::is_same_v<T, GameObject>) return nullptr;
  else return &ComponentType::Of<T>();
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Load(bool& v, const Json& j, LoadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) v = j.get<long long>() == 1;
    else ctx.Fail(std::string("expected a boolean, got ") + detail::JsonTypeName(j));
  }
  static Json Dump(bool v) { return v; }
  static void Copy(bool s, bool& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(T& v, const Json& j, LoadContext& ctx) {
    // The JSON reader keeps non-negative integers unsigned: read them as such, or the largest
    // ones would wrap round to negative values that pass the range check.
    if (j.is_number_unsigned()) {
      unsigned long long x = j.get<unsigned long long>();
      if (x > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        ctx.Fail("integer " + std::to_string(x) + " is out of range");
      v = static_cast<T>(x);
    } else if (j.is_number_integer()) {
      long long x = j.get<long long>();
      if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
          (x > 0 && static_cast<unsigned long long>(x) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
        ctx.Fail("integer " + std::to_string(x) + " is out of range");
      v = static_cast<T>(x);
    } else {
      ctx.Fail(std::string("expected an integer, got ") + detail::JsonTypeName(j));
    }
  }
  static Json Dump(T v) { return v; }
  static void Copy(T s, T& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + detail::JsonTypeName(j));
    // A float field given 1e39 would silently hold infinity.
    const double x = j.get<double>();
    if (std::fabs(x) > static_cast<double>(std::numeric_limits<T>::max()))
      ctx.Fail("number " + j.dump() + " is out of range");
    v = static_cast<T>(x);
  }
  static Json Dump(T v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
  static void Copy(T s, T& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Load(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + detail::JsonTypeName(j));
    v = j.get<std::string>();
  }
  static Json Dump(const std::string& v) { return v; }
  static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

// Declares the names of an enum whose values run 0, 1, 2... : FW_ENUM_NAMES(MobType, "Ground", "Air")
#define FW_ENUM_NAMES(E, ...)                                          \
  template <>                                                          \
  struct fw::EnumNames<E> {                                            \
    static constexpr bool kHasNames = true;                            \
    static constexpr std::array<std::string_view, std::initializer_list<const char*>{__VA_ARGS__}.size()> \
        names{__VA_ARGS__};                                            \
  };

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static void Load(E& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
      // Read as the underlying type first, so a number beyond it is refused rather than truncated.
      U x{};
      FieldCodec<U>::Load(x, j, ctx);
      if constexpr (EnumNames<E>::kHasNames) {
        if (std::cmp_less(x, 0) || std::cmp_greater_equal(x, EnumNames<E>::names.size()))
          ctx.Fail("enum value " + std::to_string(x) + " is out of range");
      }
      v = static_cast<E>(x);
      return;
    }
    if constexpr (EnumNames<E>::kHasNames) {
      if (j.is_string()) {
        const auto s = j.get<std::string>();
        for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
          if (EnumNames<E>::names[i] == s) {
            v = static_cast<E>(i);
            return;
          }
        }
        std::string allowed;
        for (auto n : EnumNames<E>::names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
        ctx.Fail("unknown name \"" + s + "\", expected one of " + allowed);
      }
    }
    ctx.Fail(std::string("expected an enum name or number, got ") + detail::JsonTypeName(j));
  }
  static Json Dump(E v) {
    if constexpr (EnumNames<E>::kHasNames) {
      auto i = static_cast<std::size_t>(v);
      if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
    }
    return static_cast<long long>(static_cast<U>(v));
  }
  static void Copy(E s, E& d, CloneContext&) { d = s; }
};

namespace detail {
template <int N>
void LoadFloats(float* out, const Json& j, LoadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != static_cast<std::size_t>(N)) {
    ctx.Fail(std::string("expected ") + what + " as an array of " + std::to_string(N) + " numbers");
  }
  for (int i = 0; i < N; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) ctx.Fail(std::string("expected ") + what + " as numbers");
    FieldCodec<float>::Load(out[i], j[static_cast<std::size_t>(i)], ctx);
  }
}
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
  static void Load(Vec2& v, const Json& j, LoadContext& ctx) { detail::LoadFloats<2>(&v.x, j, ctx, "a 2D vector"); }
  static Json Dump(const Vec2& v) { return Json::array({v.x, v.y}); }
  static void Copy(const Vec2& s, Vec2& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vec3> {
  static void Load(Vec3& v, const Json& j, LoadContext& ctx) { detail::LoadFloats<3>(&v.x, j, ctx, "a 3D vector"); }
  static Json Dump(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(const Vec3& s, Vec3& d, CloneContext&) { d = s; }
};
template <>
struct FieldCodec<Vec4> {
  static void Load(Vec4& v, const Json& j, LoadContext& ctx) { detail::LoadFloats<4>(&v.x, j, ctx, "a 4D vector"); }
  static Json Dump(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static void Copy(const Vec4& s, Vec4& d, CloneContext&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static void Load(Quat& v, const Json& j, LoadContext& ctx) {
    Vec3 e;
    detail::LoadFloats<3>(&e.x, j, ctx, "a rotation in Euler degrees");
    v = math::Euler(e);
  }
  static Json Dump(const Quat& v) {
    Vec3 e = math::ToEuler(v);
    return Json::array({e.x, e.y, e.z});
  }
  static void Copy(const Quat& s, Quat& d, CloneContext&) { d = s; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void Load(Color& v, const Json& j, LoadContext& ctx);
  static Json Dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected an array, got ") + detail::JsonTypeName(j));
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      PathScope scope(ctx, std::to_string(i));
      FieldCodec<T>::Load(v[i], j[i], ctx);
    }
  }
  static Json Dump(const std::vector<T>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<T>::Dump(e));
    return out;
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
  }
};

// References: null, {"ref": "<id or path>"} for a scene object, {"template": "<path>"} for a
// template's root. The target's component of the Ref's type is taken (its Transform for Ref<Transform>).
template <class T>
struct FieldCodec<Ref<T>> {
  static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    v.Reset();
    if (j.is_null()) return;
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
      GameObject* root = ctx.LoadTemplate(j["template"].get<std::string>());
      Object* target = detail::ResolveAs(root, detail::ComponentTypeFor<T>());
      if (!target) ctx.Fail("template \"" + j["template"].get<std::string>() + "\" has no " + TypeLabel());
      v = Ref<T>(static_cast<T*>(target));
      return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
      ctx.Fail(std::string("expected null, {\"ref\": ...} or {\"template\": ...}, got ") + detail::JsonTypeName(j));
    std::string key = j["ref"].get<std::string>();
    std::string where = ctx.Where();
    Ref<T>* slot = &v;
    // Resolved once every object of the load exists, so references may point forwards.
    ctx.Defer([slot, key, where, &ctx] {
      GameObject* go = ctx.FindReference(key);
      if (!go) throw ContentError(where + ": reference \"" + key + "\" names no object");
      Object* target = detail::ResolveAs(go, detail::ComponentTypeFor<T>());
      if (!target) throw ContentError(where + ": object \"" + key + "\" has no " + TypeLabel());
      *slot = Ref<T>(static_cast<T*>(target));
    });
  }
  static Json Dump(const Ref<T>& v) {
    if (!v) return nullptr;
    return Json{{"ref", detail::DescribeObjectPath(v.Get())}};
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
    d = Ref<T>(static_cast<T*>(ctx.Map(s.Get())));
  }
  static std::string TypeLabel() {
    if constexpr (std::is_same_v<T, GameObject>) return "object";
    else return std::string("component ") + std::string(T::kTypeName);
  }
};

// Records.
template <class R>
concept DescribableRecord = requires(TypeBuilder<R>& b) { R::DescribeRecord(b); };

template <class R>
const RecordDesc& RecordDescOf() {
  static const RecordDesc desc = [] {
    RecordDesc d;
    TypeBuilder<R> b(d.fields);
    R::DescribeRecord(b);
    return d;
  }();
  return desc;
}

namespace detail {
void LoadRecord(const RecordDesc& desc, void* record, const Json& j, LoadContext& ctx, const char* typeName);
Json DumpRecord(const RecordDesc& desc, const void* record);
void CopyRecord(const RecordDesc& desc, const void* src, void* dst, CloneContext& ctx);
}  // namespace detail

template <class R>
struct FieldCodec<R, std::enable_if_t<DescribableRecord<R>>> {
  static void Load(R& v, const Json& j, LoadContext& ctx) {
    v = R{};
    detail::LoadRecord(RecordDescOf<R>(), &v, j, ctx, "record");
  }
  static Json Dump(const R& v) { return detail::DumpRecord(RecordDescOf<R>(), &v); }
  static void Copy(const R& s, R& d, CloneContext& ctx) {
    d = s;
    detail::CopyRecord(RecordDescOf<R>(), &s, &d, ctx);
  }
};

// Assets: null, "<path>" or {"asset": "<path>"} under the assets folder. A record made by code
// (a generated wave) has no path: its dump is the record itself.
template <class T>
struct FieldCodec<Asset<T>> {
  static void Load(Asset<T>& v, const Json& j, LoadContext& ctx) {
    v = {};
    if (j.is_null()) return;
    std::string path;
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) path = j["asset"].get<std::string>();
    else ctx.Fail(std::string("expected an asset path, got ") + detail::JsonTypeName(j));
    std::string error;
    v = Resources::Load<T>(path, &error);
    if (!v) ctx.Fail(error);
  }
  static Json Dump(const Asset<T>& v) {
    if (!v) return nullptr;
    if constexpr (DescribableRecord<T>) {
      if (v.path().empty()) return detail::DumpRecord(RecordDescOf<T>(), v.get());
    }
    return Json(v.path());
  }
  static void Copy(const Asset<T>& s, Asset<T>& d, CloneContext&) { d = s; }
};

}  // namespace fw
