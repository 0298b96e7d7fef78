#pragma once
// The math value types (engine/math, below core) and the names of the core's object kinds, for
// headers that only pass them around.
#include "engine/math/ValueTypes.h"

namespace Engine {

class Object;
class GameObject;
class Component;
class Behaviour;
class Transform;
struct Scene;

}  // namespace Engine
