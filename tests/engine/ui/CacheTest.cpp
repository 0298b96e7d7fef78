// The per-object component cache and the rect cache must never serve what is gone or stale.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UINodeCache.h"

using namespace Engine;

namespace {

class CacheTest : public UITest::UIFixture {};

TEST_F(CacheTest, ComponentSwappedAtTheSameCountIsSeenAfresh) {
  RectTransform* r = DefaultControls::CreateRect(root(), "r");
  Image* image = r->gameObject()->AddComponent<Image>();
  // This first lookup fills the cache while the image still exists. Without it the later lookup
  // would have no old entry to serve and the test would prove nothing.
  ASSERT_EQ(UINodeCache::Get(r->gameObject()).graphicCount, 1);
  Object::DestroyImmediate(image);
  auto* group = r->gameObject()->AddComponent<CanvasGroup>();  // same component count as before
  const UINode& node = UINodeCache::Get(r->gameObject());
  EXPECT_EQ(node.graphicCount, 0);
  EXPECT_EQ(node.group, group);
  Step();  // and the frame pass does not touch the destroyed image
}

// Destroying each object before the next is created lets the allocator hand out the same address
// again. Alternating objects with and without an image makes a leftover entry visible: pass 1
// would report the 1 graphic of pass 0 instead of 0.
TEST_F(CacheTest, AnObjectReusingAnAddressIsNotMistakenForTheOldOne) {
  for (int i = 0; i < 50; ++i) {
    GameObject* go = GameObject::Create("temp", root());
    if (i % 2 == 0) go->AddComponent<Image>();
    const UINode& node = UINodeCache::Get(go);
    EXPECT_EQ(node.graphicCount, i % 2 == 0 ? 1 : 0) << i;
    Object::DestroyImmediate(go);
  }
}

TEST_F(CacheTest, RectFollowsReparentingAndParentResizes) {
  RectTransform* a = DefaultControls::CreateRect(root(), "a", Vector2(400, 400));
  RectTransform* b = DefaultControls::CreateRect(root(), "b", Vector2(200, 100));
  RectTransform* child = DefaultControls::CreateRect(a->transform(), "child");
  child->Stretch();
  // The sizes here are read with no frame in between, so each change has to show at the very next
  // read.
  EXPECT_FLOAT_EQ(child->rect().width, 400.0f);
  child->transform()->SetParent(b->transform(), false);
  EXPECT_FLOAT_EQ(child->rect().width, 200.0f) << "the new parent's size at once";
  b->set_sizeDelta(Vector2(300, 100));
  EXPECT_FLOAT_EQ(child->rect().width, 300.0f);
  // The old parent must have no hold on the child any more, so shrinking it to 10 leaves the width
  // at 300.
  a->set_sizeDelta(Vector2(10, 10));
  EXPECT_FLOAT_EQ(child->rect().width, 300.0f);
  Object::DestroyImmediate(b);  // the child goes with it; a fresh one under the canvas
  RectTransform* lone = DefaultControls::CreateRect(root(), "lone");
  lone->Stretch();
  EXPECT_FLOAT_EQ(lone->rect().height, 1920.0f);
}

}  // namespace

namespace {

class NoEventSystem : public TestSupport::EngineTest {};

TEST_F(NoEventSystem, HeadlessFramesStillLayOut) {
  // Screen and reference size are equal, so the scale is 1 and the stretched panel comes out 1080
  // wide.
  UISystem::SetScreenSizeOverride(1080, 1920);
  Canvas* canvas = DefaultControls::CreateCanvas("c", Vector2(1080, 1920), 0.0f);
  RectTransform* panel = DefaultControls::CreateRect(canvas->transform(), "p");
  panel->Stretch();
  Step();
  EXPECT_FLOAT_EQ(panel->rect().width, 1080.0f) << "sized by the frame pass";
}

}  // namespace
