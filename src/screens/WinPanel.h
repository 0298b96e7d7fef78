#pragma once
// The end-of-game screen: the winning side's name over a live picture of the winners. It waits
// while anything holds it back (an open vote screen) and then shows the first result. It stays
// across the return to the lobby until the player plays again or leaves.
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/match/GameWin.h"

namespace Engine {
class Canvas;
class RawImage;
class Text;
}  // namespace Engine
namespace Gameplay {
class GameCycle;
}

namespace UI::Game {

class WinCrewRenderer;

class WinPanel : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                 public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::GameCycle> {
 public:
  // Bounds on what outside code can make it hold.
  static constexpr std::size_t kMaxLockers = 16;
  static constexpr std::size_t kMaxRequests = 16;

  ~WinPanel() override;

  const Engine::Template<WinCrewRenderer>* winCrewRendererTemplate = nullptr;  // configured
  Engine::Ref<Engine::Text> winText;                                           // configured
  Engine::Ref<Engine::RawImage> rendererTarget;                                // configured
  Engine::Ref<Engine::Canvas> canvas;  // its own canvas, off until a result shows
  // The colour of the win text for each side (configured).
  Engine::Color crewmatesColor = Engine::Color(0.55f, 0.8f, 1.0f, 1.0f);
  Engine::Color impostorsColor = Engine::Color(1.0f, 0.3f, 0.3f, 1.0f);

  WinCrewRenderer* winCrewRenderer() const { return winCrewRenderer_.get(); }
  bool IsShown() const;
  std::size_t LockersCount() const { return lockers.size(); }
  std::size_t RequestsCount() const { return requests.size(); }

  void AddLocker(Engine::Object* locker);
  void RemoveLocker(Engine::Object* locker);

  void OnInitialized(Gameplay::GameCycle* cycle) override;
  void OnDisposed(Gameplay::GameCycle* cycle) override;
  void OnGameEnded(Gameplay::GameCycle* cycle, Gameplay::GameWinType type);

  // The panel above a button, or null.
  static WinPanel* Above(const Engine::Component* component);

 protected:
  void Initialize() override;
  void OnDisable() override;

 private:
  void Show(Gameplay::GameWinType type);
  void DestroyPicture();

  struct Locker {
    int id;
    Engine::Ref<Engine::Object> object;
  };
  Engine::Ref<WinCrewRenderer> winCrewRenderer_;
  std::vector<Locker> lockers;
  // The first result of each game cycle, in arrival order, while held back.
  std::vector<std::pair<const Gameplay::GameCycle*, Gameplay::GameWinType>> requests;
};

}  // namespace UI::Game
