/*
 * Checks Transform against hand-worked numbers: world pose from a parent chain, reparenting, the
 * world version, hierarchy edits, inherited activity and LookAt. Each test builds its own small
 * hierarchy through GameObject::Create and reads results back from the Transform. Vector results
 * go through one helper that compares within a tolerance, since rotations leave small float
 * errors.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;
using Engine::Quat::Euler;

namespace {

class TransformTest : public TestSupport::EngineTest {};

// Failures are reported at these lines, not at the caller's, so the label is what tells a reader
// which check failed.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(TransformTest, ChildWorldPoseComposesParentTranslationRotationAndScale) {
  Transform* parent = GameObject::Create("p")->transform();
  parent->set_position({10, 0, 0});
  parent->set_rotation(Euler(0, 90, 0));  // yaw right: local forward becomes world +X
  parent->set_localScale({2, 2, 2});
  Transform* child = GameObject::Create("c", parent)->transform();
  child->set_localPosition({0, 0, 1});
  // The offset is scaled, rotated, then translated: (0,0,1) doubles to (0,0,2), yaw 90 turns it to
  // (2,0,0), and adding the parent's (10,0,0) gives (12,0,0).
  ExpectNear(child->position(), {12, 0, 0}, "position");
  ExpectNear(child->forward(), {1, 0, 0}, "forward");
  ExpectNear(child->lossyScale(), {2, 2, 2}, "scale");
  ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0}, "TransformDirection ignores scale");
  ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0}, "TransformVector applies scale");
  // The inverse undoes those steps backwards: (12,0,0) less (10,0,0) is (2,0,0), unrotated
  // (0,0,2), halved (0,0,1).
  ExpectNear(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1}, "InverseTransformPoint");
  ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1}, "InverseTransformDirection");
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
  Transform* parent = GameObject::Create("p")->transform();
  parent->set_position({0, 5, 0});
  parent->set_rotation(Euler(0, 180, 0));
  // Each pass needs a fresh unparented object, so that local and world position both start at
  // (1,2,3).
  for (bool stays : {true, false}) {
    Transform* t = GameObject::Create("t")->transform();
    t->set_position({1, 2, 3});
    t->SetParent(parent, stays);
    if (stays) {
      ExpectNear(t->position(), {1, 2, 3}, "world kept");
      // (1,2,3) less the parent's (0,5,0) is (1,-3,3); undoing the 180 degree yaw negates x and z.
      ExpectNear(t->localPosition(), {-1, -3, -3}, "local recomputed");
    } else {
      ExpectNear(t->localPosition(), {1, 2, 3}, "local kept");
      // The yaw turns (1,2,3) into (-1,2,-3), and the parent's height then lifts y to 7.
      ExpectNear(t->position(), {-1, 7, -3}, "world follows the parent");
    }
  }
}

TEST_F(TransformTest, WorldVersionChangesWhenAnAncestorMoves) {
  Transform* parent = GameObject::Create("p")->transform();
  Transform* child = GameObject::Create("c", parent)->transform();
  const auto before = child->worldVersion();
  parent->set_localPosition({1, 0, 0});
  // Only inequality is checked, so the size of the version step is free to change.
  EXPECT_NE(child->worldVersion(), before);
  ExpectNear(child->position(), {1, 0, 0}, "child moved with parent");
}

TEST_F(TransformTest, HierarchyOperations) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* a = GameObject::Create("a", root)->transform();
  Transform* b = GameObject::Create("b", root)->transform();
  Transform* deep = GameObject::Create("deep", b)->transform();
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  b->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  EXPECT_EQ(root->Find("b/deep"), deep);
  EXPECT_EQ(root->Find("a/deep"), nullptr);
  EXPECT_TRUE(deep->IsChildOf(root));
  EXPECT_EQ(deep->root(), root);

  // Capture starts just before the refused call, so the count of one belongs to that call alone.
  Engine::LogCapture log;
  root->SetParent(deep);  // a cycle is refused
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDisablesTheObject) {
  GameObject* off = GameObject::CreateInactive("off");
  GameObject* go = GameObject::Create("go");
  EXPECT_TRUE(go->activeInHierarchy());
  go->transform()->SetParent(off->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  go->transform()->SetParent(nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(TransformTest, RotateAndLookAt) {
  Transform* t = GameObject::Create("t")->transform();
  t->Rotate({0, 90, 0});
  ExpectNear(t->forward(), {1, 0, 0}, "yaw 90");
  // Clears the yaw left by Rotate, so LookAt starts from a known pose at the origin.
  t->set_rotation(Engine::Quat::Identity());
  t->set_position({0, 0, 0});
  t->LookAt({0, 0, -5});
  ExpectNear(t->forward(), {0, 0, -1}, "look back");
  ExpectNear(t->up(), {0, 1, 0}, "up kept");
}

}  // namespace
