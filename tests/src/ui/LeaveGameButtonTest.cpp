// LeaveGameButton without a connection controller: logged, nothing else happens.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/ui/LeaveGameButton.h"
#include "support/EngineTest.h"

namespace UIFrameworkTests {
namespace {

// Clicks a leave button in a scene that has no connection controller and expects exactly one
// logged error, with the component still initialized afterwards.
class LeaveGameButtonTest : public TestSupport::EngineTest {};

TEST_F(LeaveGameButtonTest, WithoutAConnectionControllerItLogsOnly) {
  Engine::GameObject* go = Engine::GameObject::Create("Leave");
  auto* button = go->AddComponent<UI::LeaveGameButton>();
  // Capturing starts after creation, so only messages from the click are counted.
  Engine::LogCapture log;
  button->OnClick();
  EXPECT_EQ(log.Count(Engine::LogType::Error, "no NetworkingController"), 1);
  EXPECT_TRUE(button->IsLifetimeInitialized());
}

}  // namespace
}  // namespace UIFrameworkTests
