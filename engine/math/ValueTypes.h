#pragma once
// The value types every engine module computes with. GLM underneath, with the engine's
// conventions: Y up, X right, Z forward (left-handed); angles in degrees at the API.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;  // glm order: (w, x, y, z) in constructors
using Matrix4x4 = glm::mat4;

}  // namespace Engine
