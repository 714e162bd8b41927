// Component and record descriptions: each type names its fields and bindable methods once, and that
// description drives JSON loading, Instantiate's copying and reference remapping, button and
// animation-event bindings by name, and state dumps.
//
//   class Spinner : public fw::Component {
//    public:
//     FW_COMPONENT(Spinner)
//     float speed = 90;
//     fw::Ref<fw::GameObject> target;
//     void Flip();
//     static void Describe(fw::TypeBuilder<Spinner>& t) {
//       t.Field("speed", &Spinner::speed).Field("target", &Spinner::target).Method("Flip", &Spinner::Flip);
//     }
//   };
//   FW_REGISTER_COMPONENT(Spinner)   // in the .cpp, so data files can name it
//
// A derived component names its base with FW_COMPONENT_BASE(Derived, Base): it inherits the base's
// fields and methods.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

using Json = nlohmann::json;
class Component;
class LoadContext;
class CloneContext;

struct FieldDesc {
  std::string name;
  // owner points at the declaring type (see ComponentType::Upcast).
  std::function<void(void* owner, const Json& value, LoadContext& ctx)> load;
  std::function<Json(const void* owner)> dump;
  std::function<void(const void* src, void* dst, CloneContext& ctx)> copy;
  // Optional: checks a value loaded from data ("" when it is usable); a refusal is a content error
  // at the field's path. Values set in code are not checked.
  std::function<std::string(const void* owner)> check;
};

struct MethodDesc {
  enum class Arg { None, Int, Float, Bool, String, Vector2, Vector3 };
  std::string name;
  Arg arg = Arg::None;
  std::function<void(void* owner, const Json& argument)> call;
};

class ComponentType {
 public:
  std::string name;
  const ComponentType* base = nullptr;
  std::vector<FieldDesc> fields;
  std::vector<MethodDesc> methods;
  std::function<std::unique_ptr<Component>()> create;
  void* (*upcast)(Component*) = nullptr;  // Component* -> this type's pointer
  const void* (*upcastConst)(const Component*) = nullptr;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasFixedUpdate = false;
  bool hasAnimatorIK = false;

  // Searches this type, then its bases. Returns the declaring type through `owner`.
  const FieldDesc* FindField(std::string_view fieldName, const ComponentType** owner = nullptr) const;
  const MethodDesc* FindMethod(std::string_view methodName, const ComponentType** owner = nullptr) const;
  bool IsA(const ComponentType& other) const;

  // Calls a bindable method by name; false when the type has none of that name or the argument
  // does not fit.
  bool Call(Component& target, std::string_view method, const Json& argument = nullptr) const;

  template <class T>
  static const ComponentType& Of();
  static const ComponentType* Find(std::string_view typeName);
  static std::vector<const ComponentType*> All();

 private:
  static void Register(const ComponentType* type);
};

// A plain struct described like a component (wave records, reward infos...).
struct RecordDesc {
  std::vector<FieldDesc> fields;
  const FieldDesc* Find(std::string_view n) const {
    for (const auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

}  // namespace fw

#include "engine/reflect/FieldCodec.h"

namespace fw {

// Collects the fields and methods of Owner (a component or a record).
template <class Owner>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::vector<FieldDesc>& fields, std::vector<MethodDesc>* methods = nullptr)
      : fields_(fields), methods_(methods) {}

  template <class F>
  TypeBuilder& Field(std::string fieldName, F Owner::*member) {
    FieldDesc d;
    d.name = std::move(fieldName);
    d.load = [member](void* owner, const Json& value, LoadContext& ctx) {
      FieldCodec<F>::Load(static_cast<Owner*>(owner)->*member, value, ctx);
    };
    d.dump = [member](const void* owner) { return FieldCodec<F>::Dump(static_cast<const Owner*>(owner)->*member); };
    d.copy = [member](const void* src, void* dst, CloneContext& ctx) {
      FieldCodec<F>::Copy(static_cast<const Owner*>(src)->*member, static_cast<Owner*>(dst)->*member, ctx);
    };
    fields_.push_back(std::move(d));
    return *this;
  }

  // A field whose loaded value must pass `check` (returns "" for a usable value, else what was
  // expected): `t.Field("maxHP", &Tower::maxHP, [](int v) { return v >= 1 ? "" : "expected ..."; })`.
  template <class F, class Check>
  TypeBuilder& Field(std::string fieldName, F Owner::*member, Check check) {
    Field(std::move(fieldName), member);
    fields_.back().check = [member, check](const void* owner) -> std::string {
      return check(static_cast<const Owner*>(owner)->*member);
    };
    return *this;
  }

  TypeBuilder& Method(std::string methodName, void (Owner::*m)()) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::None,
                     [m](void* o, const Json&) { (static_cast<Owner*>(o)->*m)(); });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(int)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::Int,
                     [m](void* o, const Json& a) { (static_cast<Owner*>(o)->*m)(a.get<int>()); });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(float)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::Float,
                     [m](void* o, const Json& a) { (static_cast<Owner*>(o)->*m)(a.get<float>()); });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(bool)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::Bool,
                     [m](void* o, const Json& a) { (static_cast<Owner*>(o)->*m)(a.get<bool>()); });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(std::string)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::String,
                     [m](void* o, const Json& a) { (static_cast<Owner*>(o)->*m)(a.get<std::string>()); });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(const std::string&)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::String,
                     [m](void* o, const Json& a) { (static_cast<Owner*>(o)->*m)(a.get<std::string>()); });
  }
  // Vectors come as arrays of numbers: [x, y] and [x, y, z].
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(Vec2)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::Vector2, [m](void* o, const Json& a) {
      (static_cast<Owner*>(o)->*m)(Vec2(a[0].get<float>(), a[1].get<float>()));
    });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(Vec3)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::Vector3, [m](void* o, const Json& a) {
      (static_cast<Owner*>(o)->*m)(Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
    });
  }
  TypeBuilder& Method(std::string methodName, void (Owner::*m)(const Vec3&)) {
    return AddMethod(std::move(methodName), MethodDesc::Arg::Vector3, [m](void* o, const Json& a) {
      (static_cast<Owner*>(o)->*m)(Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
    });
  }

 private:
  TypeBuilder& AddMethod(std::string n, MethodDesc::Arg arg, std::function<void(void*, const Json&)> call) {
    if (methods_) methods_->push_back(MethodDesc{std::move(n), arg, std::move(call)});
    return *this;
  }
  std::vector<FieldDesc>& fields_;
  std::vector<MethodDesc>* methods_;
};

namespace detail {
template <class T>
concept HasOwnDescribe = requires(TypeBuilder<T>& b) {
  T::Describe(b);
};
template <class T>
concept HasBase = requires {
  typename T::FwBaseType;
};
}  // namespace detail

template <class T>
const ComponentType& ComponentType::Of() {
  static const ComponentType* type = [] {
    auto* t = new ComponentType();  // lives for the process, like the type itself
    t->name = std::string(T::kTypeName);
    if constexpr (detail::HasBase<T>) t->base = &ComponentType::Of<typename T::FwBaseType>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    t->upcast = [](Component* c) -> void* { return static_cast<T*>(c); };
    t->upcastConst = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
    // A type "has" a hook when it, or a base below Component, overrides it: the member pointer's
    // class then differs from Component.
    t->hasUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
    t->hasLateUpdate = !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
    t->hasFixedUpdate = !std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>;
    t->hasAnimatorIK = !std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>;
    if constexpr (detail::HasOwnDescribe<T>) {
      TypeBuilder<T> builder(t->fields, &t->methods);
      T::Describe(builder);
    }
    Register(t);
    return t;
  }();
  return *type;
}

}  // namespace fw

#define FW_COMPONENT(T) static constexpr std::string_view kTypeName = #T;
#define FW_COMPONENT_BASE(T, Base)                  \
  static constexpr std::string_view kTypeName = #T; \
  using FwBaseType = Base;

#define FW_CONCAT_INNER(a, b) a##b
#define FW_CONCAT(a, b) FW_CONCAT_INNER(a, b)
// Registers a component type by name at start-up so data files can name it.
#define FW_REGISTER_COMPONENT(T)                                                             \
  [[maybe_unused]] static const ::fw::ComponentType& FW_CONCAT(fwRegistered_, __COUNTER__) = \
      ::fw::ComponentType::Of<T>();
