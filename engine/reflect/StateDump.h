// A readable JSON dump of objects and their components' described fields, for tests, the scenario
// runner and debugging. Floats are written as they are; references as {"ref": "<path>"}.
#pragma once

#include "engine/reflect/TypeInfo.h"

namespace fw {

class GameObject;
class Scene;

Json DumpObject(const GameObject& object);
Json DumpScene(const Scene& scene);
// The path of names from the root: "Canvas/WinPanel/Next".
std::string ObjectPath(const GameObject& object);

}  // namespace fw
