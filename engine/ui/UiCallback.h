// A method bound by name, as buttons, sliders and panels list them in the data:
//   "onClick": [{"target": {"ref": "gameController"}, "component": "GameController",
//                "method": "StartNewGame", "argument": 3}]
// The method must be one the component's type describes (TypeInfo's Method); `argument` is passed
// to a method that takes one (int, float, bool or string). Without `component` the first component
// of the target that has the method is called.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"

namespace fw {

// Any JSON value, kept as it is (the argument of a bound call).
struct UiArgument {
  Json value;
};

template <>
struct FieldCodec<UiArgument> {
  static void Load(UiArgument& v, const Json& j, LoadContext&) { v.value = j; }
  static Json Dump(const UiArgument& v) { return v.value; }
  static void Copy(const UiArgument& s, UiArgument& d, CloneContext&) { d = s; }
};

struct UiCallback {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  UiArgument argument;

  // Calls the method; false (with a warning naming what is missing) when the target is gone or has
  // no such method, or the argument does not fit.
  bool Execute() const;
  // Each in order, on a copy of the list so a callback may change it.
  static void ExecuteAll(const std::vector<UiCallback>& callbacks);

  static void DescribeRecord(TypeBuilder<UiCallback>& t);
};

}  // namespace fw
