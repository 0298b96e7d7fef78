/*
 * Builds the startup screen in code: a camera, a canvas with the title, the loading line and a
 * turning mark, and a consent window hidden at first. RegisterStartupScene ties a scene name to
 * BuildStartupScene, which creates the objects, fills in the loader and the consent component, and
 * activates the canvas and the consent object last. The consent component holds the links between
 * the parts: the window, the loader and the inactive analytics starters. The accept button leads
 * back to it.
 */
#include <string>

#include "content/hud/HudTemplate.h"
#include "content/menu/FrontDoor.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/menu/GDPRWindow.h"
#include "src/menu/LoadingScene.h"
#include "src/settings/Analytics.h"

namespace Content {
namespace {

using Engine::Vector2;
namespace W = MenuWidgets;

// Turns the loading mark in real time, so it moves whatever holds the game.
class LoadingSpinner final : public Engine::Behaviour {
 public:
  void Update() override {
    // The angle comes from the clock, not from a sum of frame steps, so uneven frames cause no
    // drift: 0.5 s gives -90 degrees, 2 s a full turn.
    transform()->set_localEulerAngles({0.0f, 0.0f, -180.0f * static_cast<float>(Engine::Time::realtimeSinceStartup())});
  }
};

void Camera() {
  Engine::GameObject* cameraObject = Engine::GameObject::Create("Main Camera");
  cameraObject->set_tag("MainCamera");
  auto* camera = cameraObject->AddComponent<Engine::Camera>();
  camera->set_clearFlags(Engine::CameraClearFlags::SolidColor);
  // Same colour as the canvas background, so a strip the canvas leaves uncovered does not stand
  // out.
  camera->set_backgroundColor(W::Colors::background);
}

// Hands back just the two objects that BuildStartupScene has to wire up; the card and its texts
// stay reachable through the hierarchy.
struct Consent {
  Engine::GameObject* window = nullptr;
  Engine::Button* accept = nullptr;
};

Consent ConsentWindow(Engine::Transform* root) {
  Consent consent;
  consent.window = W::Stretched(root, "Consent window");
  W::Fill(consent.window, Engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
  Engine::GameObject* card =
      W::Box(consent.window->transform(), "Card", Vector2(0.5f), Vector2(0.0f), Vector2(960.0f, 760.0f));
  W::Fill(card, W::Colors::cardSolid);
  W::LabelAt(card->transform(), "Before you play", 64, W::Colors::text, Vector2(0.5f, 1.0f), Vector2(0.0f, -70.0f),
             Vector2(880.0f, 90.0f));
  Engine::Text* body =
      W::LabelAt(card->transform(),
                 "Stowaway keeps a small log of game events (starts, rooms created and joined) on this device "
                 "to help improve the game. Nothing is sent anywhere.\n\nAccept to continue.",
                 38, W::Colors::dimText, Vector2(0.5f), Vector2(0.0f, 40.0f), Vector2(860.0f, 380.0f),
                 Engine::TextAnchor::UpperCenter);
  // The string's only hard break is the blank line before the last sentence, so the rest has to
  // wrap at the 860-unit box.
  body->set_wrap(true);
  consent.accept = W::MakeButton(card->transform(), "Accept", "Accept", Vector2(0.5f, 0.0f), Vector2(0.0f, 70.0f),
                                 Vector2(520.0f, 130.0f), W::Colors::accent, 52);
  return consent;
}

}  // namespace

void BuildStartupScene() {
  EnsureEventSystem();
  Camera();
  Engine::GameObject* canvas = W::MakeCanvas("Startup canvas", 0);
  Engine::Transform* root = canvas->transform();
  W::Fill(W::Stretched(root, "Background"), W::Colors::background);
  W::LabelAt(root, "STOWAWAY", 120, W::Colors::text, Vector2(0.5f), Vector2(0.0f, 160.0f), Vector2(1000.0f, 160.0f));
  W::LabelAt(root, "Loading...", 44, W::Colors::dimText, Vector2(0.5f), Vector2(0.0f, -120.0f), Vector2(600.0f, 70.0f));
  Engine::GameObject* spinner = W::Box(root, "Spinner", Vector2(0.5f), Vector2(0.0f, -20.0f), Vector2(60.0f, 60.0f));
  W::Fill(spinner, W::Colors::accent);
  spinner->AddComponent<LoadingSpinner>();

  auto* loading = canvas->AddComponent<UI::Menu::LoadingScene>();
  loading->sceneToLoad = "Menu";

  const Consent window = ConsentWindow(root);
  window.window->SetActive(false);  // the consent component shows it on a first launch

  // The three analytics starters stay inactive until consent.
  Engine::GameObject* starters = W::Stretched(root, "Analytics");
  // Stays inactive until its starters, window and loader are set below, so it does not start half
  // wired.
  Engine::GameObject* consentObject = Engine::GameObject::CreateInactive("Consent", root);
  auto* consent = consentObject->AddComponent<UI::Menu::GDPRWindow>();
  for (const char* stream : {"session", "rooms", "errors"}) {
    Engine::GameObject* starter =
        Engine::GameObject::CreateInactive(std::string("Analytics ") + stream, starters->transform());
    starter->AddComponent<Analytics::AnalyticsStarter>()->stream = stream;
    consent->analyticsStarters.emplace_back(starter);
  }
  consent->window = window.window;
  consent->loading = loading;
  Engine::Ref<UI::Menu::GDPRWindow> consentRef(consent);
  // The handler keeps a Ref and looks it up on each click; if that yields null, the click does
  // nothing.
  window.accept->onClick.Add([consentRef] {
    if (UI::Menu::GDPRWindow* target = consentRef.get()) target->Accept();
  });
  canvas->SetActive(true);
  // This object is a child of the canvas, so the canvas is activated first and consent comes last.
  consentObject->SetActive(true);
}

void RegisterStartupScene() {
  // A repeated call returns here and leaves the first registration in place.
  if (Engine::SceneManager::IsRegistered(kStartupSceneName)) return;
  Engine::SceneManager::Register(kStartupSceneName, [](Engine::Scene) { BuildStartupScene(); });
}

}  // namespace Content
