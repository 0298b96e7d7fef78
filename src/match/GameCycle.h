#pragma once
// The match object of the game scene, one per match on every client: the master picks the
// impostors, every client gives every character its role, keeps the counts of the living and
// ends the match with a winner when a victory rule fires. Owns the match view (997).
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Unit.h"
#include "src/match/GameWin.h"
#include "src/match/ImpostorPick.h"

namespace GameWorld::Characters {
class Character;
class DeathAbility;
class ImposterAbility;
class ReportAbility;
}  // namespace GameWorld::Characters
namespace Gameplay::Networking {
class NetworkView;
struct MessageInfo;
}  // namespace Gameplay::Networking

namespace Gameplay {

class GameCycle final : public Vellumtide::UnitFramework::Unit<GameCycle>,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::DeathAbility>,
                        public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::Character> {
 public:
  using Character = GameWorld::Characters::Character;
  using DeathAbility = GameWorld::Characters::DeathAbility;
  // A room never holds more players; a longer impostor list is refused.
  static constexpr std::size_t kMaxImpostors = 64;

  GameCycle();
  ~GameCycle() override;

  // The match object among the loaded objects (looked up while none is stored), or null.
  static GameCycle* Instance();

  // Each write stores the value, then applies its victory rule.
  int CompliteTasks() const { return _compliteTasks; }
  void SetCompliteTasks(int value);
  int AliveCrewmate() const { return _aliveCrewmate; }
  void SetAliveCrewmate(int value);
  int AliveImposter() const { return _aliveImposter; }
  void SetAliveImposter(int value);

  // The room-wide task progress (every client's completed over every client's total). Whoever
  // keeps that figure calls this on every client whenever it changes, so the crewmates' task
  // victory is reached everywhere, not only where the last task was solved.
  void SetTasksProgress(float normalized);
  float TasksProgressNormalized() const { return tasksProgress; }

  // Master client only; runs when the match object is constructed there.
  void SelectImpostor();
  // Ends the match with a winner (the sabotage station's way). A match ends once: later calls
  // and later rules change nothing.
  void EndGame(GameWinType type, GameWinCause cause);

  // Mirrors a kill made elsewhere (or an ejection decided on every client): the character of
  // that player dies here without the kill being announced again.
  void OnCrewmateKilled(int actor);
  // The same for a player a meeting ejected (decided on every client): no body is left.
  void OnCrewmateEjected(int actor);

  bool RolesGiven() const { return rolesGiven; }
  bool Ended() const { return ended; }
  GameWinType Winner() const { return winner; }
  // The actor numbers of this match's impostors, as the master sent them.
  const std::vector<int>& Impostors() const { return impostors; }
  Networking::NetworkView* View() const { return view.get(); }

  // Raised once per match, with the winner.
  Engine::Event<GameCycle*, GameWinType> GameEnded;
  // Raised on every client once the roles have been given.
  Engine::Event<GameCycle*> RolesAssigned;

  void OnInitialized(DeathAbility* death) override;
  void OnDisposed(DeathAbility* death) override;
  void OnInitialized(Character* character) override;
  void OnDisposed(Character* character) override;

  // Configuration (set before the object wakes). Without a template the ability is a plain one.
  const Engine::Template<GameWorld::Characters::ImposterAbility>* impostorAbilityTemplate = nullptr;
  const Engine::Template<DeathAbility>* deathAbilityTemplate = nullptr;
  const Engine::Template<GameWorld::Characters::ReportAbility>* reportAbilityTemplate = nullptr;
  // The number of tasks given to the local player.
  int tasksCount = 0;

 protected:
  void Construct() override;
  void Initialize() override;
  void Dispose() override;
  void Destroy() override;

 private:
  void SetGameImpostors(const std::vector<int>& actors, const Networking::MessageInfo& info);
  void ReceiveCrewmateKilled(int actor, const Networking::MessageInfo& info);
  void GiveRole(Character& character, bool impostor);
  void CountKill(DeathAbility* death);
  void AnnounceKill(DeathAbility* death);
  void MirrorDeath(int actor, bool ejected);
  void Finish(GameWinType type);
  // Rules apply only between the roles and the end: the counts mean nothing before.
  bool RulesLive() const { return rolesGiven && !ended; }

  friend struct GameCycleStatics;
  static GameCycle* instance_;

  std::unique_ptr<Networking::NetworkView> view;
  int _compliteTasks = 0;
  int _aliveCrewmate = 0;
  int _aliveImposter = 0;
  float tasksProgress = 0.0f;
  bool rolesGiven = false;
  bool ended = false;
  GameWinType winner = GameWinType::Crewmates;
  std::vector<int> impostors;
};

// The minimum-players table in force: the settings controller's when one exists, else the
// table the game ships with.
std::vector<MinPlayersEntry> CurrentMinPlayersTable();

}  // namespace Gameplay
