#pragma once
// Builds small UI hierarchies for the framework's tests: a canvas (with scaler) carrying a
// controller and an animator slot, panels below it, and counters of the panels' events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/ScreenManager.h"
#include "src/ui/UIPanel.h"
#include "src/ui/UIStateController.h"
#include "support/EngineTest.h"

namespace UIFrameworkTests {

using Packages::UIController::AnimationType;
using Packages::UIController::ScreenManager;
using Packages::UIController::ScreenOrientationMask;
using Packages::UIController::UIPanel;
using Packages::UIController::UIStateController;
using State = UIStateController::State;

class UITest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    Engine::Screen::Reset(1080, 1920);
  }

  // An inactive canvas root with a scaler; nothing wakes until Activate().
  Engine::GameObject* MakeCanvas(float scale = 1.0f, const char* name = "Canvas") {
    Engine::GameObject* go = Engine::GameObject::CreateInactive(name);
    Engine::RectTransform::Of(go);
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->set_scaleFactor(scale);
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    scaler->scaleFactor = scale;
    return go;
  }
  UIStateController* AddController(Engine::GameObject* canvas) { return canvas->AddComponent<UIStateController>(); }
  // A panel under `parent`, its object inactive (panels start hidden until opened).
  UIPanel* MakePanel(Engine::GameObject* parent, const std::string& name, bool active = false) {
    Engine::GameObject* go = Engine::GameObject::CreateInactive(name, parent->transform());
    Engine::RectTransform::Of(go)->Stretch();
    UIPanel* panel = go->AddComponent<UIPanel>();
    panel->animationTime = 0.25f;
    Watch(panel);
    if (active) go->SetActive(true);
    return panel;
  }
  void Watch(UIPanel* panel) {
    const std::string name = panel->gameObject()->name();
    panel->Revealed.Add([this, name](UIPanel*) { ++revealed[name]; });
    panel->Closed.Add([this, name](UIPanel*) { ++closed[name]; });
    panel->OrientationChanged.Add([this, name](UIPanel*) { ++orientationChanged[name]; });
  }
  static State* AddState(UIStateController* c, const std::string& name, std::vector<UIPanel*> panels,
                         bool additive = false, bool hidePrevious = false) {
    return c->AddState(
        std::make_unique<State>(name, std::vector<std::string>{}, std::move(panels), additive, hidePrevious));
  }
  static std::vector<std::string> StackNames(const UIStateController* c) {
    std::vector<std::string> out;
    for (const State* s : c->statesStack) out.push_back(s->name);
    return out;
  }
  static bool IsShown(const UIPanel* p) {
    return p->state == UIPanel::PanelState::IsOpen && p->gameObject()->activeSelf();
  }
  // Frames of the main loop that last `seconds` of real time in total (0.02 s each).
  static void Seconds(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

  std::map<std::string, int> revealed;
  std::map<std::string, int> closed;
  std::map<std::string, int> orientationChanged;
};

}  // namespace UIFrameworkTests
