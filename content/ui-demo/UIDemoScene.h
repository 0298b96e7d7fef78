#pragma once
// The UI framework's demo screen set, as a scene builder: two states (Home, Settings) sharing a
// status bar, an additive dialog on top of Home, and in Home a portrait-only hint strip and a
// landscape-only side bar. Buttons fire triggers of the canvas's UI state machine.
#include <string>
#include "engine/core/Ref.h"

#include "engine/math/Color.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace Packages::UIController {
class UIPanel;
class UIStateController;
}  // namespace Packages::UIController

namespace UIDemo {

inline constexpr const char* kSceneName = "UIDemo";

// Panel colours (the screenshot test looks for them).
namespace Colors {
inline constexpr Engine::Color background{0.08f, 0.09f, 0.12f, 1.0f};
inline constexpr Engine::Color statusBar{0.12f, 0.12f, 0.14f, 1.0f};
inline constexpr Engine::Color home{0.16f, 0.30f, 0.55f, 1.0f};
inline constexpr Engine::Color settings{0.45f, 0.22f, 0.50f, 1.0f};
inline constexpr Engine::Color portraitHint{0.20f, 0.65f, 0.35f, 1.0f};
inline constexpr Engine::Color landscapeSidebar{0.90f, 0.55f, 0.15f, 1.0f};
inline constexpr Engine::Color dialogShade{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr Engine::Color dialogBox{0.92f, 0.92f, 0.95f, 1.0f};
inline constexpr Engine::Color button{0.95f, 0.80f, 0.25f, 1.0f};
}  // namespace Colors

// What the builder made, for tests and tools that drive the demo.
struct UIDemoScreens {
  Engine::Ref<Engine::GameObject> canvas;
  Engine::Ref<Packages::UIController::UIStateController> controller;
  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<Packages::UIController::UIPanel> statusBar;
  Engine::Ref<Packages::UIController::UIPanel> home;
  Engine::Ref<Packages::UIController::UIPanel> settings;
  Engine::Ref<Packages::UIController::UIPanel> dialog;
  Engine::Ref<Packages::UIController::UIPanel> portraitHint;
  Engine::Ref<Packages::UIController::UIPanel> landscapeSidebar;
};

// Builds the screen set into the active scene (call inside a scene builder or a test).
UIDemoScreens BuildUIDemo();
// Registers the scene "UIDemo" with the scene manager (once per engine load).
void RegisterScene();

}  // namespace UIDemo
