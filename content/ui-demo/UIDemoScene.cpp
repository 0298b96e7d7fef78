/*
 * Builds the demo's canvas in code and registers it as a scene. BuildUIDemo makes the canvas
 * inactive, hangs the panels under it, then adds a UIStateController that lists which panels each
 * state shows and an Animator whose machine decides which state is current. Buttons name a trigger
 * of that machine, so a press leads through a transition to a state whose UINode carries the same
 * name as a controller state. Those names are plain strings repeated in MakeMachine, the
 * TriggerButton calls and the AddState calls, and have to be changed together. The canvas is
 * activated last, once panels, states and machine are in place.
 */
#include "content/ui-demo/UIDemoScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/AutoCanvasScale.h"
#include "src/ui/UINode.h"
#include "src/ui/UIPanel.h"
#include "src/ui/UIPanelButton.h"
#include "src/ui/UIStateController.h"

namespace UIDemo {

using Engine::Vector2;
using Packages::UIController::AnimationType;
using Packages::UIController::ScreenOrientationMask;
using Packages::UIController::UINode;
using Packages::UIController::UIPanel;
using Packages::UIController::UIPanelButton;
using Packages::UIController::UIStateController;

namespace {

// With anchors (0,0) to (1,1) a size of zero fills the parent, because size is added to the
// anchored span; with both anchors on one point it is the full width and height. Pass active =
// false when more components have to be configured before the object goes live, and activate it
// afterwards.
Engine::GameObject* MakeRect(Engine::Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                             Vector2 pivot, Vector2 size, bool active = true) {
  Engine::GameObject* go = Engine::GameObject::CreateInactive(name, parent);
  Engine::RectTransform::Of(go)->Set(anchorMin, anchorMax, pivot, Vector2(0.0f), size);
  // Activation comes after the rect is set, so nothing on the object starts with a default layout.
  if (active) go->SetActive(true);
  return go;
}

// Returns the image so that a caller can wire it up further, as TriggerButton does for its target
// graphic.
Engine::Image* Fill(Engine::GameObject* go, const Engine::Color& color) {
  auto* image = go->AddComponent<Engine::Image>();
  image->set_color(color);
  return image;
}

void Label(Engine::Transform* parent, const std::string& text, int size, const Engine::Color& color) {
  Engine::GameObject* go = MakeRect(parent, "Label", Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f));
  auto* label = go->AddComponent<Engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(Engine::TextAnchor::MiddleCenter);
  label->set_color(color);
  // The label stretches over its whole parent, so as a raycast target it would lie in front of a
  // button's own image and could take the pointer instead.
  label->raycastTarget = false;
}

// A button firing `trigger` on the canvas's machine, `offset` canvas units from the parent's centre.
void TriggerButton(Engine::Transform* parent, const std::string& text, const std::string& trigger, Vector2 offset) {
  // Kept inactive until the graphic, the trigger name and the label are set. The object's name
  // comes from the caption, not from the trigger: "Back" gives "BackButton" although it fires
  // "Home".
  Engine::GameObject* go =
      MakeRect(parent, text + "Button", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(460, 120), false);
  Engine::RectTransform::Of(go)->set_anchoredPosition(offset);
  Engine::Image* image = Fill(go, Colors::button);
  auto* button = go->AddComponent<Engine::Button>();
  button->set_targetGraphic(image);
  // The field receives a trigger name, which must be one of the parameters added in MakeMachine.
  go->AddComponent<UIPanelButton>()->openPanelName = trigger;
  Label(go->transform(), text, 48, Engine::Color(0.1f, 0.1f, 0.1f, 1.0f));
  go->SetActive(true);
}

// Panels start inactive: the controller opens the ones its states show.
UIPanel* MakePanel(Engine::Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                   Vector2 pivot, Vector2 size, AnimationType open, AnimationType close,
                   ScreenOrientationMask mask = ScreenOrientationMask::Both) {
  // The panel object is left inactive on return; callers add its fill and children while it is
  // still hidden.
  Engine::GameObject* go = MakeRect(parent, name, anchorMin, anchorMax, pivot, size, false);
  auto* panel = go->AddComponent<UIPanel>();
  panel->onOpen = open;
  panel->onClose = close;
  panel->orientationMask = mask;
  return panel;
}

// Home is the hub: Settings and Dialog are each reached from it and lead back to it, with no
// direct edge between the two. Each call makes a new machine, so two demo canvases don't share
// one.
std::shared_ptr<Engine::AnimatorController> MakeMachine() {
  auto machine = std::make_shared<Engine::AnimatorController>("UIDemo");
  for (const char* trigger : {"Home", "Settings", "Dialog", "CloseDialog"})
    machine->AddParameter(trigger, Engine::AnimatorControllerParameterType::Trigger);
  // AddState returns the index that the transitions and behaviours below refer to.
  const int home = machine->AddState("Home");
  const int settings = machine->AddState("Settings");
  const int dialog = machine->AddState("Dialog");
  machine->AddTransition(home, settings)->OnTrigger("Settings");
  machine->AddTransition(settings, home)->OnTrigger("Home");
  machine->AddTransition(home, dialog)->OnTrigger("Dialog");
  // Closing has its own trigger, separate from the "Home" one that leaves Settings, so neither can
  // set off the other's way back.
  machine->AddTransition(dialog, home)->OnTrigger("CloseDialog");
  // The name given to each UINode has to match a state added to the UIStateController in
  // BuildUIDemo.
  machine->AddBehaviour<UINode>(home, std::string("Home"), std::vector<std::string>{});
  machine->AddBehaviour<UINode>(settings, std::string("Settings"), std::vector<std::string>{});
  machine->AddBehaviour<UINode>(dialog, std::string("Dialog"), std::vector<std::string>{});
  return machine;
}

}  // namespace

// Objects are created in sibling order: background, screens, hints, status bar, dialog. Keep the
// background first and the dialog last, since the dialog's shade has to cover the others.
UIDemoScreens BuildUIDemo() {
  UIDemoScreens s;
  s.canvas = Engine::GameObject::CreateInactive("UIDemoCanvas");
  // Called for its effect, as the result is dropped: it gives the canvas object a RectTransform
  // before the UI components are added.
  Engine::RectTransform::Of(s.canvas.get());
  s.canvas->AddComponent<Engine::Canvas>();
  auto* scaler = s.canvas->AddComponent<Engine::CanvasScaler>();
  scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
  s.canvas->AddComponent<UI::AutoCanvasScale>();
  Engine::Transform* root = s.canvas->transform();

  Fill(MakeRect(root, "Background", Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f)), Colors::background);

  s.home = MakePanel(root, "Home", Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), AnimationType::Left,
                     AnimationType::Left);
  Fill(s.home->gameObject(), Colors::home);
  Label(s.home->transform(), "Home", 96, Engine::Color::white);
  TriggerButton(s.home->transform(), "Settings", "Settings", Vector2(0.0f, -170.0f));
  // Buttons are 120 high and centred on their offset, so this one spans -390 to -270 and the one
  // above -230 to -110, a gap of 40 units.
  TriggerButton(s.home->transform(), "Dialog", "Dialog", Vector2(0.0f, -330.0f));

  s.settings = MakePanel(root, "Settings", Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f),
                         AnimationType::Right, AnimationType::Right);
  Fill(s.settings->gameObject(), Colors::settings);
  Label(s.settings->transform(), "Settings", 96, Engine::Color::white);
  TriggerButton(s.settings->transform(), "Back", "Home", Vector2(0.0f, -200.0f));

  // Portrait keeps a strip along the bottom; landscape a bar down the left side instead.
  s.portraitHint =
      MakePanel(root, "PortraitHint", Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.5f, 0.0f),
                Vector2(0.0f, 220.0f), AnimationType::Down, AnimationType::Down, ScreenOrientationMask::Vertical);
  Fill(s.portraitHint->gameObject(), Colors::portraitHint);
  Label(s.portraitHint->transform(), "Portrait layout", 56, Engine::Color::white);

  // Both x anchors and the pivot's x are 0, so the 420 units grow rightwards from the left edge,
  // while y stretches over the full height.
  s.landscapeSidebar =
      MakePanel(root, "LandscapeSidebar", Vector2(0.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 0.5f),
                Vector2(420.0f, 0.0f), AnimationType::Left, AnimationType::Left, ScreenOrientationMask::Horizontal);
  Fill(s.landscapeSidebar->gameObject(), Colors::landscapeSidebar);
  Label(s.landscapeSidebar->transform(), "Landscape layout", 48, Engine::Color::white);

  // Both y anchors and the pivot's y are 1, so the bar hangs 140 units down from the top edge.
  s.statusBar = MakePanel(root, "StatusBar", Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.5f, 1.0f),
                          Vector2(0.0f, 140.0f), AnimationType::Top, AnimationType::Top);
  Fill(s.statusBar->gameObject(), Colors::statusBar);
  Label(s.statusBar->transform(), "Stowaway UI demo", 56, Engine::Color::white);

  s.dialog = MakePanel(root, "Dialog", Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f),
                       AnimationType::Middle, AnimationType::None);
  s.dialog->useAlpha = true;
  // With an alpha of 0.55 the full-screen shade lets 45% of the screen behind it through.
  Fill(s.dialog->gameObject(), Colors::dialogShade);
  Engine::GameObject* box =
      MakeRect(s.dialog->transform(), "Box", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), Vector2(860, 560));
  Fill(box, Colors::dialogBox);
  Label(box->transform(), "Leave the room?", 56, Engine::Color(0.1f, 0.1f, 0.1f, 1.0f));
  // The box reaches 280 units below its centre and the button 230, which leaves a margin of 50.
  TriggerButton(box->transform(), "OK", "CloseDialog", Vector2(0.0f, -170.0f));

  s.controller = s.canvas->AddComponent<UIStateController>();
  s.controller->isGlobal = true;
  s.controller->autoLaunchFirstState = true;
  // Both orientation panels are listed; their masks decide which one shows. The status bar is in
  // this list and in that of Settings, so the two states share it.
  s.controller->AddState(std::make_unique<UIStateController::State>(
      "Home", std::vector<std::string>{"menu"},
      std::vector<UIPanel*>{s.statusBar.get(), s.home.get(), s.portraitHint.get(), s.landscapeSidebar.get()}, false,
      false));
  s.controller->AddState(std::make_unique<UIStateController::State>(
      "Settings", std::vector<std::string>{"menu"}, std::vector<UIPanel*>{s.statusBar.get(), s.settings.get()}, false,
      false));
  // The flag that is true here and false for the other two states makes the dialog additive:
  // Home's panels stay open beneath it.
  s.controller->AddState(std::make_unique<UIStateController::State>(
      "Dialog", std::vector<std::string>{"dialog"}, std::vector<UIPanel*>{s.dialog.get()}, true, false));

  s.animator = s.canvas->AddComponent<Engine::Animator>();
  s.animator->set_updateMode(Engine::AnimatorUpdateMode::UnscaledTime);  // menus work while paused
  // Assigning the machine creates its UINode instances at once, but no state is entered until the
  // animator's first update, which needs the canvas active.
  s.animator->set_runtimeAnimatorController(MakeMachine());

  s.canvas->SetActive(true);
  return s;
}

void RegisterScene() {
  // A repeated call does nothing, so callers needn't track whether the scene is already
  // registered.
  if (Engine::SceneManager::IsRegistered(kSceneName)) return;
  Engine::SceneManager::Register(kSceneName, [](Engine::Scene) { BuildUIDemo(); });
}

}  // namespace UIDemo
