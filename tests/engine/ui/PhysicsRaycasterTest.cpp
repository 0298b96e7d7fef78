// The event system reaching a real collider through a camera, and a panel in front stopping it.
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/PhysicsRaycaster.h"

using namespace Engine;

namespace {

class PhysicsRaycasterTest : public UITest::UIFixture {
 protected:
  UITest::Recorder* crate = nullptr;
  void SetUp() override {
    UIFixture::SetUp();
    Screen::Reset(1080, 1920);
    // A camera at the origin looking along +Z; a box 10 m ahead, straight through the screen centre.
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    cam->AddComponent<PhysicsRaycaster>();
    GameObject* box = GameObject::Create("Crate");
    box->transform()->set_position(Vector3(0, 0, 10));
    box->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 2));
    crate = box->AddComponent<UITest::Recorder>();
    Physics::SyncTransforms();
  }
};

TEST_F(PhysicsRaycasterTest, ColliderUnderThePointerGetsTheClickUnlessAPanelCoversIt) {
  MoveTo(540, 960);
  Click(540, 960);
  EXPECT_EQ(crate->calls, (std::vector<std::string>{"enter", "down", "up", "click"}));
  // The ray starts on the near plane (0.3 m): the box's near face at 9 m is 8.7 m along it.
  EXPECT_NEAR(events->pointerEventData().pointerCurrentRaycast.distance, 8.7f, 1e-3f);

  crate->calls.clear();
  Click(100, 100);  // beside the box: nothing there
  EXPECT_EQ(crate->calls, (std::vector<std::string>{"exit"}));

  crate->calls.clear();
  Image* panel = DefaultControls::CreateImage(root(), "Panel", Color::white);
  Place(panel, 0, 0, 1080, 1920);
  MoveTo(540, 960);
  Click(540, 960);
  EXPECT_TRUE(crate->calls.empty()) << "the UI in front blocks the world behind it";
}

}  // namespace
