/*
 * Fixes the rules of Ref, the handle type for engine objects: which conversions compile, how
 * handles compare, and what they report once their target is destroyed. The conversion rules are
 * static assertions, so breaking one stops the build instead of failing a test.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Recorder.h"
#include "engine/core/Ref.h"
#include "support/EngineTest.h"

using Engine::Behaviour;
using Engine::GameObject;
using Engine::Object;
using Engine::Ref;
using TestSupport::Recorder;

namespace {

// A handle is not a pointer: taking one out is always spelled `.get()`, and a test for it reads
// `if (ref)`. Raw pointers still make handles.
static_assert(!std::is_convertible_v<Ref<GameObject>, GameObject*>);
static_assert(!std::is_convertible_v<Ref<Recorder>, Behaviour*>);
// Together with the next line this asks for an explicit conversion to bool: `if (ref)` compiles,
// but a handle cannot slip into an int or bool parameter.
static_assert(!std::is_convertible_v<Ref<GameObject>, bool>);
static_assert(std::is_constructible_v<bool, Ref<GameObject>>);
static_assert(std::is_convertible_v<GameObject*, Ref<GameObject>>);
// Handles widen to a base class as pointers do, and the reverse is refused.
static_assert(std::is_convertible_v<Ref<Recorder>, Ref<Behaviour>>);
static_assert(!std::is_convertible_v<Ref<Behaviour>, Ref<Recorder>>);

class RefTest : public TestSupport::EngineTest {};

TEST_F(RefTest, ComparesWithNullAndOtherHandlesAndReadsNullOnceDestroyed) {
  GameObject* go = GameObject::Create("a");
  Recorder* r = go->AddComponent<Recorder>("a");
  const Ref<Recorder> recorder = r;
  const Ref<Behaviour> asBase = recorder;
  const Ref<GameObject> object = go;
  const Ref<GameObject> same = go;
  const Ref<GameObject> other = GameObject::Create("b");
  const Ref<GameObject> empty;

  EXPECT_TRUE(recorder != nullptr);
  EXPECT_TRUE(nullptr != recorder);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_FALSE(static_cast<bool>(empty));
  EXPECT_TRUE(object == same);
  EXPECT_TRUE(object != other);
  // The handle to the base class still leads to the same object.
  EXPECT_EQ(asBase.get(), r);
  EXPECT_EQ(object->name(), "a");
  EXPECT_EQ(&*object, go);

  Object::DestroyImmediate(go);
  EXPECT_TRUE(object == nullptr);
  EXPECT_TRUE(recorder == nullptr);
  EXPECT_TRUE(asBase == nullptr);
  EXPECT_FALSE(static_cast<bool>(object));
  // Both handles read as null by now, so get() can no longer tell them from an empty one;
  // SameTarget still can.
  EXPECT_TRUE(object.SameTarget(same)) << "identity outlives the object";
  EXPECT_FALSE(object.SameTarget(other));
  Object::DestroyImmediate(other.get());
}

}  // namespace
