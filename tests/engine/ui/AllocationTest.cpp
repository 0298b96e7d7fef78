// Steady UI frames must not allocate: this executable counts every operator new while frames
// run (layout, hit tests, pointer routing, widget transitions, tweens and an animator), after
// warm-up frames have grown the kept buffers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UITestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "support/AllocationCounter.h"

using namespace Engine;

namespace {

class UIAllocation : public UITest::UIFixture {};

TEST_F(UIAllocation, SteadyFramesWithPointerTrafficDoNotAllocate) {
  // A menu: a column of buttons, a slider, a scroll list of text rows, and an animator.
  RectTransform* column = DefaultControls::CreateRect(root(), "Column", Vector2(500, 900));
  column->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 10;
  std::vector<Button*> buttons;
  int clicks = 0;
  for (int i = 0; i < 6; ++i) {
    Button* b = DefaultControls::CreateButton(column->transform(), "Button");
    b->onClick.Add([&clicks] { ++clicks; });
    buttons.push_back(b);
  }
  Slider* slider = DefaultControls::CreateSlider(root(), Vector2(400, 40));
  Place(slider, 100, 100, 400, 40);
  ScrollRect* list = DefaultControls::CreateScrollView(root(), Vector2(400, 300));
  Place(list, 600, 100, 400, 300);
  for (int i = 0; i < 20; ++i) DefaultControls::CreateText(list->content()->transform(), "Row", "Crewmate", 24);

  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Open", AnimatorControllerParameterType::Trigger);
  const int idle = controller->AddState("Idle");
  const int open = controller->AddState("Open");
  controller->AddTransition(idle, open)->OnTrigger("Open");
  controller->AddTransition(open, idle)->ExitTime(1.0f);
  auto* animator = column->gameObject()->AddComponent<Animator>();
  animator->set_runtimeAnimatorController(controller);

  const Rect first = RectTransform::Of(buttons[0]->gameObject())->worldRect();
  auto frame = [&](int i) {
    // Hover over and click the buttons, drag the slider, scroll the list, pulse a tween.
    const float x = first.center().x, y = first.center().y - static_cast<float>(i % 6) * (first.height + 10.0f);
    pointer.MoveTo(Vector2(x, y));
    pointer.Press(i % 3 == 1);
    if (i % 7 == 0) pointer.MoveTo(Vector2(300, 120));
    if (i % 11 == 0) pointer.sample.scroll = Vector2(0, -1);
    if (i % 13 == 0) animator->SetTrigger("Open");
    if (i % 17 == 0) UITweens::AnchorPos(RectTransform::Of(slider->gameObject()), Vector2(100, 100), 0.1f);
    Step();
  };
  for (int i = 0; i < 300; ++i) frame(i);  // warm-up: every buffer reaches its size
  ASSERT_GT(clicks, 0);
  const int clicksBefore = clicks;
  // UI_ALLOC_TRACE=1 prints where the first allocations come from.
  TestSupport::Allocations::Start(std::getenv("UI_ALLOC_TRACE") != nullptr);
  for (int i = 0; i < 300; ++i) frame(i);
  const long allocations = TestSupport::Allocations::Stop();
  EXPECT_GT(clicks, clicksBefore);
  EXPECT_EQ(allocations, 0) << "allocations in 300 steady frames";
}

TEST_F(UIAllocation, AFocusedInputFieldIdleOrMovingTheCaretDoesNotAllocate) {
  InputField* field = DefaultControls::CreateInputField(root(), "Name");
  Place(field, 100, 100, 400, 50);
  field->set_text("a nickname well past the small-string buffer");
  Click(300, 125);
  ASSERT_TRUE(field->isFocused());
  auto frame = [&](int i) {
    keyboard.next.left = i % 4 == 1;
    keyboard.next.right = i % 4 == 3;
    Step();
  };
  for (int i = 0; i < 30; ++i) frame(i);
  TestSupport::Allocations::Start(std::getenv("UI_ALLOC_TRACE") != nullptr);
  for (int i = 0; i < 60; ++i) frame(i);
  const long allocations = TestSupport::Allocations::Stop();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(allocations, 0) << "allocations in 60 frames of a focused field";
}

}  // namespace
