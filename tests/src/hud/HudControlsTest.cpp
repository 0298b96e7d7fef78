// The on-screen controls: buttons (click, hold, both; disabled look), input buttons following
// their activators into the virtual input, the joystick's deflection and axes, the area stick,
// the drag and rotate elements, the option containers and the HUD singleton. Pointer presses go
// through the real event system with a manual pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"
#include "engine/math/Vector.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/hud/ButtonAbility.h"
#include "src/hud/DragAbilities.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/JoystickAbility.h"
#include "src/hud/UICharacter.h"
#include "src/hud/UIOptions.h"
#include "src/hud/VirtualInput.h"
#include "support/EngineTest.h"

namespace HudTests {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Gameplay::UI::ActionType;
using Gameplay::UI::AreaJoysticAbility;
using Gameplay::UI::ButtonAbility;
using Gameplay::UI::FillAmountOption;
using Gameplay::UI::InputButtonAbility;
using Gameplay::UI::JoystickAbility;
using Gameplay::UI::TextOption;
using Gameplay::UI::UICharacter;

// Shared ground for the control tests: an empty HUD on a 1000 x 800 screen and a pointer moved by
// hand. A test builds its elements under `root`, calls Activate, then sets the pointer and calls
// Step, because a pointer change takes effect only when a frame runs.
class HudControlsTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    // With the canvas at its starting scale one canvas unit is one pixel, so element positions and
    // pointer positions can share the same numbers.
    Engine::Screen::Reset(1000, 800);
    Engine::GameObject* systemObject = Engine::GameObject::Create("EventSystem");
    auto* system = systemObject->AddComponent<Engine::EventSystem>();
    // The pointer is passed by address, so this fixture member has to outlive the event system's
    // use of it.
    system->set_pointerSource(&pointer);
    pointer.sample.present = true;
    // Inactive so that a test can add elements and set their fields before anything wakes up;
    // Activate then switches the whole tree on together.
    root = Engine::GameObject::CreateInactive("HUD");
    Engine::RectTransform::Of(root);
    canvas = root->AddComponent<Engine::Canvas>();
  }

  // A rectangle centred at `at` (canvas units from the canvas's lower-left), size `size`.
  Engine::GameObject* Rect(const std::string& name, Engine::Transform* parent, Vector2 at, Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent);
    auto* rect = Engine::RectTransform::Of(go);
    // Both anchors sit at the parent's lower-left corner and the pivot in the middle, so `at` is
    // the centre: (100, 100) with size (80, 80) spans 60 to 140 on both axes.
    rect->Set(Vector2(0.0f), Vector2(0.0f), Vector2(0.5f), at, size);
    go->AddComponent<Engine::Image>()->set_color(Engine::Color(0.8f, 0.6f, 0.4f, 1.0f));
    return go;
  }
  // A rectangle centred in its parent.
  Engine::GameObject* Centred(const std::string& name, Engine::Transform* parent, Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent);
    Engine::RectTransform::Of(go)->Set(Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f), size);
    // Takes no pointer hits, so a knob or label lying on top of a control does not swallow the
    // press meant for the control beneath it.
    go->AddComponent<Engine::Image>()->raycastTarget = false;
    return go;
  }

  // Call it once the elements are in place. The singleton flag is set while the root is still
  // inactive, so the unit already carries it when it wakes.
  UICharacter* Activate(bool singleton = true) {
    auto* unit = root->AddComponent<UICharacter>();
    unit->isSingleton = singleton;
    root->SetActive(true);
    return unit;
  }

  // Runs one frame with the pointer down and one with it up, so the event system sees both edges;
  // without the Step between them the press would be overwritten before a frame could read it.
  void Tap(Vector2 at) {
    pointer.MoveTo(at);
    pointer.Press(true);
    Step();
    pointer.Press(false);
    Step();
  }

  Engine::ManualPointer pointer;
  Engine::GameObject* root = nullptr;
  Engine::Canvas* canvas = nullptr;
  Engine::LogCapture log;
};

// One button is reused for the three action types. The pointer is down for 1 + 5 = 6 frames: Click
// acts once, Hold acts in each of the 6, and Both adds the press to those for 7. onClick fires
// once whatever the type.
TEST_F(HudControlsTest, ClickActsOncePerPressHoldEveryHeldFrameAndBothOnThePressAndEveryFrame) {
  struct Case {
    ActionType type;
    int held;  // frames held after the press frame
    int expected;
  };
  const Case cases[] = {{ActionType::Click, 5, 1}, {ActionType::Hold, 5, 6}, {ActionType::Both, 5, 7}};
  Engine::GameObject* go = Rect("Button", root->transform(), Vector2(100, 100), Vector2(80, 80));
  auto* button = go->AddComponent<ButtonAbility>();
  Activate();
  Step();
  for (const Case& c : cases) {
    button->actionType = c.type;
    int actions = 0, clicks = 0;
    float lastHold = 0.0f;
    const auto a = button->onAction.Add([&actions] { ++actions; });
    const auto k = button->onClick.Add([&clicks] { ++clicks; });
    const auto h = button->onHold.Add([&lastHold](float t) { lastHold = t; });
    pointer.MoveTo(Vector2(100, 100));
    pointer.Press(true);
    Step(1 + c.held);  // the press frame, then held frames
    EXPECT_TRUE(button->isHold);
    pointer.Press(false);
    Step();
    EXPECT_FALSE(button->isHold);
    EXPECT_EQ(actions, c.expected) << static_cast<int>(c.type);
    EXPECT_EQ(clicks, 1);
    // Six frames of 0.02 s make 0.12; the press frame counts towards the hold time, hence held +
    // 1.
    EXPECT_NEAR(lastHold, 0.02f * static_cast<float>(c.held + 1), 1e-4f) << "unscaled seconds of the hold";
    // The handlers capture this iteration's locals by reference, so they must be gone before the
    // next case presses the same button.
    button->onAction.Remove(a);
    button->onClick.Remove(k);
    button->onHold.Remove(h);
  }
}

TEST_F(HudControlsTest, ADisabledButtonShowsAtHalfBrightnessAndOpacityAndIgnoresPresses) {
  Engine::GameObject* go = Rect("Button", root->transform(), Vector2(100, 100), Vector2(80, 80));
  auto* button = go->AddComponent<ButtonAbility>();
  auto* image = go->GetComponent<Engine::Image>();
  Activate();
  Step();
  // The button takes its starting colour from its image, and the disabled and pressed looks are
  // worked out from that colour.
  EXPECT_EQ(button->startColor, Engine::Color(0.8f, 0.6f, 0.4f, 1.0f));
  EXPECT_EQ(image->color(), button->startColor);
  int clicks = 0;
  button->onClick.Add([&clicks] { ++clicks; });
  button->interactable = false;
  Tap(Vector2(100, 100));
  EXPECT_EQ(clicks, 0);
  // Disabled halves all four channels: 0.8, 0.6, 0.4, 1.0 become 0.4, 0.3, 0.2, 0.5. The pressed
  // look further down halves only the colour and leaves alpha at 1.
  EXPECT_EQ(image->color(), Engine::Color(0.4f, 0.3f, 0.2f, 0.5f));
  button->interactable = true;
  pointer.MoveTo(Vector2(100, 100));
  pointer.Press(true);
  Step(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->color(), Engine::Color(0.4f, 0.3f, 0.2f, 1.0f)) << "pressed: grey, full opacity";
  // Turned off while held (its owner lost the target): the finger lifting still ends the press.
  button->interactable = false;
  pointer.Press(false);
  Step();
  EXPECT_FALSE(button->isHold);
}

TEST_F(HudControlsTest, AnInputButtonIsShownOnlyWhileItHasAnActivatorAndWritesItsVirtualButton) {
  Engine::GameObject* go = Rect("Use", root->transform(), Vector2(100, 100), Vector2(80, 80));
  auto* button = go->AddComponent<InputButtonAbility>();
  button->inputName = "Use";
  Activate();
  Step();
  EXPECT_FALSE(button->IsShown());
  Tap(Vector2(100, 100));
  Step();
  EXPECT_FALSE(UniversalInputManager::GetButton("Use"));
  int clicks = 0;
  button->onClick.Add([&clicks] { ++clicks; });
  EXPECT_EQ(clicks, 0) << "hidden: no pointer reaches it";

  Engine::GameObject* owner = Engine::GameObject::Create("Owner");
  // The activator shows the button at once, with no frame in between. The owner is kept in a
  // variable because the same object has to be named again to remove it.
  Vellumtide::UnitFramework::AddActivator(button, owner);
  EXPECT_TRUE(button->IsShown());
  // Click: down and up read in the frame after the press, and only then.
  pointer.MoveTo(Vector2(100, 100));
  pointer.Press(true);
  Step();
  EXPECT_EQ(clicks, 1);
  // The click handler has already run in this frame, but the virtual button can be read only from
  // the next one. There down and up are both true, although the finger is still on the button, and
  // one frame later down is false again.
  EXPECT_FALSE(UniversalInputManager::GetButtonDown("Use"));
  Step();
  EXPECT_TRUE(UniversalInputManager::GetButtonDown("Use"));
  EXPECT_TRUE(UniversalInputManager::GetButtonUp("Use"));
  Step();
  EXPECT_FALSE(UniversalInputManager::GetButtonDown("Use"));
  pointer.Press(false);
  Step();

  // Hold: the virtual button stays down while the finger does.
  button->actionType = ActionType::Hold;
  pointer.Press(true);
  Step(3);
  EXPECT_TRUE(UniversalInputManager::GetButton("Use"));
  pointer.Press(false);
  // One frame for the event system to notice the release and one more for the virtual input to
  // show it.
  Step(2);
  EXPECT_FALSE(UniversalInputManager::GetButton("Use"));

  // Losing the last activator while held hides it and lets go of the virtual button.
  pointer.Press(true);
  Step(2);
  ASSERT_TRUE(UniversalInputManager::GetButton("Use"));
  // Hiding is immediate, while the virtual button needs one more frame to go up. The pointer is
  // still down here, so it is the loss of the activator that lets go, not a release.
  Vellumtide::UnitFramework::RemoveActivator(button, owner);
  EXPECT_FALSE(button->IsShown());
  Step();
  EXPECT_FALSE(UniversalInputManager::GetButton("Use"));
  pointer.Press(false);
  Step();
  // The lookup goes by inputName within the unit and also finds a button that is hidden at the
  // moment; a name no button carries gives null.
  EXPECT_EQ(InputButtonAbility::Find(button->Unit(), "Use"), button);
  EXPECT_EQ(InputButtonAbility::Find(button->Unit(), "Report"), nullptr);
}

// Works in two units. The scale of 2 puts the stick's centre, (150, 150) on the canvas, at pixel
// (300, 300), and turns the radius of 110 canvas units into 220 pixels. Finger offsets are in
// pixels, the knob's local position in canvas units.
TEST_F(HudControlsTest, TheJoystickDeflectsUpToItsHiddenRadiusAndWritesBothAxes) {
  canvas->set_scaleFactor(2.0f);  // 500 x 400 canvas units on the 1000 x 800 screen
  Engine::GameObject* stick = Rect("Joystick", root->transform(), Vector2(150, 150), Vector2(200, 200));
  Engine::GameObject* knob = Centred("Knob", stick->transform(), Vector2(60, 60));
  auto* joystick = stick->AddComponent<JoystickAbility>();
  joystick->joy = Engine::RectTransform::Of(knob);
  Activate();
  Step();
  EXPECT_FLOAT_EQ(joystick->hiddenRadius, 110.0f);
  EXPECT_FLOAT_EQ(joystick->radius, 220.0f) << "screen pixels at scale 2";
  const Vector2 centre(300, 300);  // the stick's centre in screen pixels

  struct Case {
    Vector2 finger;
    Vector2 direction;
  };
  // Direction is the finger's offset divided by 220, cut to length 1: 110 / 220 gives 0.5 and 400
  // / 220 is clamped to 1. The diagonal (-300, 300) is about 424 long, so it keeps its angle and
  // becomes (-0.707, 0.707).
  const Case cases[] = {
      {centre + Vector2(110, 0), Vector2(0.5f, 0.0f)},
      {centre + Vector2(0, -220), Vector2(0.0f, -1.0f)},
      {centre + Vector2(400, 0), Vector2(1.0f, 0.0f)},  // clamped to the circle
      {centre + Vector2(-300, 300), Vector2(-std::sqrt(0.5f), std::sqrt(0.5f))},
  };
  for (const Case& c : cases) {
    // Each case presses on the centre first and moves afterwards, since some targets, such as 400
    // pixels to the right, lie outside the stick's 400 pixel wide rectangle. The drag has to carry
    // on there.
    pointer.MoveTo(centre);
    pointer.Press(true);
    Step();
    pointer.MoveTo(c.finger);
    // The second frame lets the axes written by the joystick reach the virtual input before they
    // are read.
    Step(2);
    EXPECT_NEAR(joystick->direction.x, c.direction.x, 1e-3f);
    EXPECT_NEAR(joystick->direction.y, c.direction.y, 1e-3f);
    EXPECT_NEAR(UniversalInputManager::GetAxis("Horizontal"), c.direction.x, 1e-3f);
    EXPECT_NEAR(UniversalInputManager::GetAxis("Vertical"), c.direction.y, 1e-3f);
    EXPECT_LE(Engine::Vec::Magnitude(knob->transform()->localPosition()), 110.0f + 1e-3f);
    pointer.Press(false);
    Step();
    EXPECT_EQ(joystick->direction, Vector2(0.0f));
    EXPECT_EQ(UniversalInputManager::GetAxis("Horizontal"), 0.0f) << "released: both axes back to 0";
    EXPECT_EQ(UniversalInputManager::GetAxis("Vertical"), 0.0f);
  }
}

TEST_F(HudControlsTest, TouchingTheAreaFarFromTheStickMovesItUnderTheFingerWithZeroDeflection) {
  // Covers the left half of the screen, x 0 to 500 and y 0 to 800. Its lower-left corner is the
  // screen's, so the stick inside it starts at pixel (150, 150).
  Engine::GameObject* area = Rect("Area", root->transform(), Vector2(250, 400), Vector2(500, 800));
  // Fully transparent, yet it must still take the press; the stick's own image is taken out of hit
  // testing so that the area is what the pointer finds.
  area->GetComponent<Engine::Image>()->set_color(Engine::Color(1, 1, 1, 0));
  Engine::GameObject* stick = Rect("Joystick", area->transform(), Vector2(150, 150), Vector2(200, 200));
  stick->GetComponent<Engine::Image>()->raycastTarget = false;
  Engine::GameObject* knob = Centred("Knob", stick->transform(), Vector2(60, 60));
  auto* joystick = stick->AddComponent<JoystickAbility>();
  joystick->joy = Engine::RectTransform::Of(knob);
  auto* areaStick = area->AddComponent<AreaJoysticAbility>();
  Activate();
  Step();
  // Nothing assigned the target: the area finds the joystick among its children by itself.
  ASSERT_EQ(areaStick->target.get(), joystick);
  pointer.MoveTo(Vector2(400, 600));
  pointer.Press(true);
  Step();
  EXPECT_NEAR(stick->transform()->position().x, 400.0f, 1e-3f);
  EXPECT_NEAR(stick->transform()->position().y, 600.0f, 1e-3f);
  EXPECT_NEAR(Engine::Vec::Magnitude(joystick->direction), 0.0f, 1e-4f);
  // The stick's centre is now (400, 600) and the scale is 1, so the radius is 110 pixels and a
  // finger 55 pixels higher gives 55 / 110 = 0.5.
  pointer.MoveTo(Vector2(400, 655));
  Step(2);
  EXPECT_NEAR(joystick->direction.y, 0.5f, 1e-3f);
  EXPECT_NEAR(UniversalInputManager::GetAxis("Vertical"), 0.5f, 1e-3f);
  pointer.Press(false);
  Step();
  EXPECT_EQ(UniversalInputManager::GetAxis("Vertical"), 0.0f);
}

TEST_F(HudControlsTest, DragFollowsThePointerAndRotateAroundCirclesItsPivotFacingOutward) {
  Engine::GameObject* piece = Rect("Piece", root->transform(), Vector2(100, 100), Vector2(40, 40));
  auto* drag = piece->AddComponent<Gameplay::UI::DragAbility>();
  Engine::GameObject* pivot = Rect("Pivot", root->transform(), Vector2(600, 400), Vector2(10, 10));
  pivot->GetComponent<Engine::Image>()->raycastTarget = false;
  Engine::GameObject* handle = Engine::GameObject::Create("Handle", pivot->transform());
  // Anchored to the middle of the pivot and 100 units above it, so the handle starts at pixel
  // (600, 500) and its local position is its offset from the pivot.
  Engine::RectTransform::Of(handle)->Set(Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, 100.0f),
                                         Vector2(40, 40));
  handle->AddComponent<Engine::Image>();
  auto* rotate = handle->AddComponent<Gameplay::UI::RotateAroundAbility>();
  rotate->pivot = pivot->transform();
  Activate();
  Step();
  int dragEnded = 0, rotateEnded = 0;
  drag->DragEnded.Add([&dragEnded] { ++dragEnded; });
  rotate->DragEnded.Add([&rotateEnded] { ++rotateEnded; });

  pointer.MoveTo(Vector2(100, 100));
  pointer.Press(true);
  Step();
  pointer.MoveTo(Vector2(250, 180));
  Step(2);
  EXPECT_NEAR(piece->transform()->position().x, 250.0f, 1e-3f);
  EXPECT_NEAR(piece->transform()->position().y, 180.0f, 1e-3f);
  pointer.Press(false);
  Step();
  EXPECT_EQ(dragEnded, 1);

  // Already recorded before the handle is touched; its length, 100, is the distance the handle
  // keeps while it circles.
  EXPECT_EQ(rotate->originPos, Vector3(0.0f, 100.0f, 0.0f));
  pointer.MoveTo(Vector2(600, 500));
  pointer.Press(true);
  Step();
  // From the pivot at (600, 400) the finger is (200, 0) away, which normalises to (1, 0). The
  // handle lands at that direction times 100, not under the finger, and its up axis turns to point
  // the same way.
  pointer.MoveTo(Vector2(800, 400));  // to the right of the pivot
  Step(2);
  EXPECT_NEAR(rotate->delta.x, 1.0f, 1e-4f);
  EXPECT_NEAR(handle->transform()->localPosition().x, 100.0f, 1e-3f);
  EXPECT_NEAR(handle->transform()->localPosition().y, 0.0f, 1e-3f);
  const Vector3 up = Engine::Quat::Rotate(handle->transform()->rotation(), Engine::kVectorUp);
  EXPECT_NEAR(up.x, 1.0f, 1e-4f) << "facing outward, away from the pivot";
  pointer.Press(false);
  Step();
  EXPECT_EQ(rotateEnded, 1);
  drag->set_interactable(false);
  EXPECT_FALSE(drag->interactable());
}

// The drag's camera and the rotation's pivot are other objects: once they are destroyed the drag
// follows the pointer on the screen plane and the rotation stays put, instead of reaching freed
// objects.
TEST_F(HudControlsTest, DragAndRotateOutliveTheirCameraAndPivot) {
  Engine::GameObject* piece = Rect("Piece", root->transform(), Vector2(100, 100), Vector2(40, 40));
  auto* drag = piece->AddComponent<Gameplay::UI::DragAbility>();
  Engine::GameObject* cameraObject = Engine::GameObject::Create("DragCamera");
  drag->camera = cameraObject->AddComponent<Engine::Camera>();
  Engine::GameObject* pivot = Rect("Pivot", root->transform(), Vector2(600, 400), Vector2(10, 10));
  pivot->GetComponent<Engine::Image>()->raycastTarget = false;
  // A child of the root rather than of the pivot, unlike in the test above, so that destroying the
  // pivot leaves the handle alive.
  Engine::GameObject* handle = Rect("Handle", root->transform(), Vector2(600, 500), Vector2(40, 40));
  auto* rotate = handle->AddComponent<Gameplay::UI::RotateAroundAbility>();
  rotate->pivot = pivot->transform();
  Activate();
  Step();
  // Destroyed only after a frame has run, so both components have started with live references.
  // Those references then read as null, which is what the two checks confirm.
  Engine::Object::DestroyImmediate(cameraObject);
  Engine::Object::DestroyImmediate(pivot);
  EXPECT_EQ(drag->camera.get(), nullptr);
  EXPECT_EQ(rotate->pivot.get(), nullptr);

  pointer.MoveTo(Vector2(100, 100));
  pointer.Press(true);
  Step();
  pointer.MoveTo(Vector2(250, 180));
  Step(2);
  EXPECT_NEAR(piece->transform()->position().x, 250.0f, 1e-3f);
  EXPECT_NEAR(piece->transform()->position().y, 180.0f, 1e-3f);
  pointer.Press(false);
  Step();

  const Vector3 before = handle->transform()->position();
  pointer.MoveTo(Vector2(600, 500));
  pointer.Press(true);
  Step();
  pointer.MoveTo(Vector2(800, 400));
  Step(2);
  pointer.Press(false);
  Step();
  // Compared exactly, because without a pivot the drag must not write to the position at all.
  EXPECT_EQ(handle->transform()->position(), before);
}

TEST_F(HudControlsTest, FillAndTextOptionsAreContainersFoundFromTheirButton) {
  Engine::GameObject* go = Rect("Attack", root->transform(), Vector2(100, 100), Vector2(80, 80));
  auto* button = go->AddComponent<InputButtonAbility>();
  button->inputName = "Attack";
  Engine::GameObject* fill = Centred("Cooldown", go->transform(), Vector2(80, 80));
  auto* fillImage = fill->GetComponent<Engine::Image>();
  fillImage->type = Engine::ImageType::Filled;
  auto* fillOption = fill->AddComponent<FillAmountOption>();
  Engine::GameObject* label = Centred("Seconds", go->transform(), Vector2(80, 80));
  // Centred always adds an image; it is removed first so that the text is the label's only
  // graphic.
  Engine::Object::DestroyImmediate(label->GetComponent<Engine::Image>());
  label->AddComponent<Engine::Text>();
  auto* textOption = label->AddComponent<TextOption>();
  Activate();
  Step();
  ASSERT_EQ(button->GetOption<FillAmountOption>(), fillOption);
  ASSERT_EQ(button->GetOption<TextOption>(), textOption);
  EXPECT_EQ(textOption->text.get(), label->GetComponent<Engine::Text>());
  fillOption->set_fillAmount(0.25f);
  EXPECT_FLOAT_EQ(fillImage->fillAmount(), 0.25f);
  // The option passes the value on unchecked and reads it back from the image, so 3.0 comes back
  // as 1.0.
  fillOption->set_fillAmount(3.0f);
  EXPECT_FLOAT_EQ(fillOption->fillAmount(), 1.0f) << "the image clamps";
  // Emptied so that the count below takes in only what the next two calls log.
  log.Clear();
  fillOption->OnActivate();
  textOption->OnDeactivate();
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "not implemented"), 2);
}

TEST_F(HudControlsTest, TheSingletonIsTheUnitMarkedAsOneAndIsForgottenWhenItGoes) {
  Engine::GameObject* minigame = Engine::GameObject::CreateInactive("Minigame UI");
  // Leaves isSingleton at its default, so this unit is active but is not reported as the instance.
  minigame->AddComponent<UICharacter>();
  minigame->SetActive(true);
  EXPECT_EQ(UICharacter::Instance(), nullptr);
  UICharacter* hud = Activate(true);
  EXPECT_EQ(UICharacter::Instance(), hud);
  EXPECT_EQ(hud->Canvas(), canvas);
  // Destroying the root takes the unit with it, and Instance must then return null rather than a
  // stale pointer.
  Engine::Object::DestroyImmediate(root);
  EXPECT_EQ(UICharacter::Instance(), nullptr);
}

// Keys beside the on-screen controls: a key presses only while its button would.
class KeyboardBesideHudTest : public HudControlsTest {
 protected:
  void SetUp() override {
    HudControlsTest::SetUp();
    ASSERT_TRUE(Engine::InputSystem::Initialize(Engine::PlatformOptions{}));
    // Feeds key changes from inside the frame, in the phase where events are polled, instead of
    // between two Steps. The action is cleared after it runs, so each one is fed once, and a frame
    // with nothing pending skips the call.
    Engine::Runtime::AddHook(Engine::FramePhase::PollEvents, [this] {
      if (pending) pending();
      pending = nullptr;
    });
  }
  void TearDown() override {
    // The input system started last, so it stops first, before the base fixture takes the engine
    // down.
    Engine::InputSystem::Shutdown();
    HudControlsTest::TearDown();
  }
  // Presses and releases E (the "Use" key); true when the press reached the virtual button.
  bool KeyPressReachesUse() {
    pending = [] { Engine::Input::FeedKey(Engine::KeyCode::E, true); };
    Step(2);
    const bool down = UniversalInputManager::GetButton("Use");
    pending = [] { Engine::Input::FeedKey(Engine::KeyCode::E, false); };
    Step(2);
    EXPECT_FALSE(UniversalInputManager::GetButton("Use")) << "a release always passes";
    return down;
  }
  std::function<void()> pending;
};

TEST_F(KeyboardBesideHudTest, AKeyPressesOnlyWhileItsButtonTakesPressesAndFreelyWithoutAHud) {
  UniversalInputManager::GetButton("Use");
  Step();
  EXPECT_TRUE(KeyPressReachesUse()) << "no HUD: the key works on its own";
  Engine::GameObject* go = Rect("Use", root->transform(), Vector2(100, 100), Vector2(80, 80));
  auto* button = go->AddComponent<InputButtonAbility>();
  button->inputName = "Use";
  Activate();
  Step();
  EXPECT_FALSE(KeyPressReachesUse()) << "hidden button";
  Engine::GameObject* owner = Engine::GameObject::Create("Owner");
  Vellumtide::UnitFramework::AddActivator(button, owner);
  button->interactable = false;
  EXPECT_FALSE(KeyPressReachesUse()) << "shown but refusing presses";
  button->interactable = true;
  EXPECT_TRUE(KeyPressReachesUse());
  // Left refusing presses on purpose: if the destroyed button still counted, the key would stay
  // blocked and the last check would fail.
  button->interactable = false;
  Engine::Object::DestroyImmediate(root);
  Step();
  EXPECT_TRUE(KeyPressReachesUse()) << "the HUD gone: the key works on its own again";
}

}  // namespace
}  // namespace HudTests
