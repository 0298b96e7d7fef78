/*
 * Turns the end of a game into a visible result, at once or after a wait. The lifetime callbacks
 * attach the panel to a GameCycle, whose GameEnded event leads to OnGameEnded. With no live locker
 * the result goes straight to Show; otherwise it is queued until RemoveLocker takes out the last
 * one. Show rebuilds the picture, a separate object that the panel has to destroy itself.
 */
#include "src/screens/WinPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/screens/WinCrewRenderer.h"

namespace UI::Game {

using Gameplay::GameCycle;
using Gameplay::GameWinType;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(WinPanel, LifetimeBehaviour, ILifetimePerceiver<GameCycle>);

WinPanel::~WinPanel() = default;

WinPanel* WinPanel::Above(const Engine::Component* component) {
  return component != nullptr ? component->GetComponentInParent<WinPanel>(true) : nullptr;
}

void WinPanel::Initialize() {
  LifetimeBehaviour::Initialize();
  Engine::DontDestroyOnLoad(gameObject());
  if (canvas == nullptr) canvas = GetComponent<Engine::Canvas>();
  // A panel that already shows a result keeps its canvas on; otherwise it starts hidden.
  if (canvas != nullptr && !IsShown()) canvas->set_enabled(false);
}

bool WinPanel::IsShown() const {
  // An enabled canvas is not enough: once the picture is gone this is false.
  return canvas != nullptr && canvas->enabled() && winCrewRenderer_;
}

void WinPanel::OnInitialized(GameCycle* cycle) {
  cycle->GameEnded.Add(this, &WinPanel::OnGameEnded);
}

void WinPanel::OnDisposed(GameCycle* cycle) {
  cycle->GameEnded.Remove(this, &WinPanel::OnGameEnded);
}

void WinPanel::OnGameEnded(GameCycle* cycle, GameWinType type) {
  // Drop holders destroyed without letting go.
  std::erase_if(lockers, [](const Locker& l) { return !l.object; });
  if (!lockers.empty()) {
    // The cycle pointer serves only as an identity and is not followed. If one cycle reports a
    // crewmate win and then an impostor win while held, the first stays.
    for (const auto& [held, heldType] : requests) {
      if (held == cycle) {
        Engine::Debug::Log("Multiple wins per game, accepting first only", this);
        return;
      }
    }
    // Only the front entry is ever shown, so turning away a seventeenth does not change the
    // result.
    if (requests.size() >= kMaxRequests) {
      Engine::Debug::LogError("Too many held game ends; dropping one", this);
      return;
    }
    requests.emplace_back(cycle, type);
    return;
  }
  Show(type);
}

void WinPanel::Show(GameWinType type) {
  requests.clear();
  if (canvas != nullptr) canvas->set_enabled(true);
  // A repeated end replaces the picture instead of leaving the older copy behind.
  DestroyPicture();
  if (winCrewRendererTemplate != nullptr) {
    WinCrewRenderer* picture = winCrewRendererTemplate->Instantiate();
    if (picture != nullptr) {
      // It lives as long as the screen does, through the return to the lobby.
      Engine::DontDestroyOnLoad(picture->gameObject());
      winCrewRenderer_.reset(picture);
      picture->SetTargetRenderer(rendererTarget.get());
    }
  }
  if (winText != nullptr) {
    winText->set_text(Gameplay::ToString(type));
    winText->set_color(type == GameWinType::Impostors ? impostorsColor : crewmatesColor);
  }
  if (WinCrewRenderer* picture = winCrewRenderer_.get()) picture->Populate(type);
}

void WinPanel::AddLocker(Engine::Object* locker) {
  if (locker == nullptr) return;
  // Adding the same holder twice keeps one entry, so a single RemoveLocker releases it.
  const int id = locker->GetInstanceID();
  for (const Locker& l : lockers)
    if (l.id == id) return;
  if (lockers.size() >= kMaxLockers) {
    Engine::Debug::LogError("Too many win screen lockers; ignoring one", this);
    return;
  }
  lockers.push_back(Locker{id, Engine::Ref<Engine::Object>(locker)});
}

void WinPanel::RemoveLocker(Engine::Object* locker) {
  if (locker == nullptr) return;
  const int id = locker->GetInstanceID();
  const auto before = lockers.size();
  std::erase_if(lockers, [id](const Locker& l) { return l.id == id || !l.object; });
  // Stops if this call removed nothing, another holder remains or no result waits. With holders A
  // and B, removing A stops here and removing B goes on to Show.
  if (lockers.size() == before || !lockers.empty() || requests.empty()) return;
  // The type is passed by value, so Show can clear the queue it came from.
  Show(requests.front().second);
}

void WinPanel::DestroyPicture() {
  if (WinCrewRenderer* picture = winCrewRenderer_.get()) Engine::Object::Destroy(picture->gameObject());
  winCrewRenderer_.reset(nullptr);
}

void WinPanel::OnDisable() {
  LifetimeBehaviour::OnDisable();
  // The picture is its own object and survives scene loads, so it would not go away with the
  // panel.
  DestroyPicture();
}

}  // namespace UI::Game
