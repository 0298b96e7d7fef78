/*
 * Gives math tests readable failure text and componentwise near checks. When a check fails, gtest
 * looks up PrintTo for the value, and the vector overloads in glm pass it on to the ones in
 * Engine. The macros copy both vectors into locals and then compare one component at a time, so a
 * single failure can name several axes.
 */
#pragma once
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/Types.h"

namespace Engine {
// Readable failure output for GLM types.
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace Engine

namespace glm {
// Argument-dependent lookup searches the namespace that defines a type, not the one that holds an
// alias for it, so glm values need overloads here.
inline void PrintTo(const vec3& v, std::ostream* os) {
  Engine::PrintTo(v, os);
}
inline void PrintTo(const vec2& v, std::ostream* os) {
  Engine::PrintTo(v, os);
}
inline void PrintTo(const quat& q, std::ostream* os) {
  *os << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
}  // namespace glm

// The vectors are evaluated once, but tol is expanded three times, so keep it free of side
// effects. Arguments must not use the names a_ or e_, which the locals would hide. A tol of 0
// demands equal components.
#define EXPECT_VEC3_NEAR(actual, expected, tol)                                                \
  do {                                                                                         \
    const ::Engine::Vector3 a_ = (actual), e_ = (expected);                                    \
    EXPECT_NEAR(a_.x, e_.x, tol) << "x of " << #actual << " = " << testing::PrintToString(a_); \
    EXPECT_NEAR(a_.y, e_.y, tol) << "y of " << #actual << " = " << testing::PrintToString(a_); \
    EXPECT_NEAR(a_.z, e_.z, tol) << "z of " << #actual << " = " << testing::PrintToString(a_); \
  } while (0)

#define EXPECT_VEC2_NEAR(actual, expected, tol)             \
  do {                                                      \
    const ::Engine::Vector2 a_ = (actual), e_ = (expected); \
    EXPECT_NEAR(a_.x, e_.x, tol) << #actual;                \
    EXPECT_NEAR(a_.y, e_.y, tol) << #actual;                \
  } while (0)
