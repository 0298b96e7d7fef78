#pragma once
// Keeps the sabotage stations of every device in step. Every device runs the station logic
// itself; the device where a launch, a repair or an end happened relays it to the others by the
// station's position in a registration-ordered list ("SetSabotageLaunched", "SetSabotageDiscarded",
// "SetSabotagePuzzleCompleted", one byte each). Beside those events it publishes the whole
// sabotage state ("SetSabotageState", kept in the room cache under one key), which a client that
// missed an event, or arrives after it, merges into its own.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"
#include "src/framework/units/AbilityInterfaces.h"

namespace GameWorld::Interactable {
class LaunchSabotageInteractableAbility;
class SabotagePuzzleTag;
}  // namespace GameWorld::Interactable
namespace Gameplay::Networking {
struct MessageInfo;
}

namespace Gameplay {

class GameCycle;

// One station's state as the state message carries it.
struct SabotageStationState {
  unsigned runs = 0;      // launches seen
  bool running = false;   // between launch and end (doors: while held shut)
  unsigned repaired = 0;  // bit i: the station's i-th repair done in this run
  int timerMs = 0;        // critical countdown or door lock left
  int cooldownMs = 0;     // relaunch cooldown left
  bool operator==(const SabotageStationState&) const = default;
};

// The state message's payload: a count, then five numbers per station.
std::vector<int> EncodeSabotageState(const std::vector<SabotageStationState>& states);
// False for a malformed payload (wrong length, negative or absurd values).
bool DecodeSabotageState(const std::vector<int>& payload, std::vector<SabotageStationState>& states);

class SabotageSynchronizer final
    : public Vellumtide::UnitFramework::Ability<GameCycle>,
      public Vellumtide::UnitFramework::IPassiveAbility,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<
          GameWorld::Interactable::LaunchSabotageInteractableAbility>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Interactable::SabotagePuzzleTag> {
 public:
  using Launch = GameWorld::Interactable::LaunchSabotageInteractableAbility;
  using Tag = GameWorld::Interactable::SabotagePuzzleTag;
  ~SabotageSynchronizer() override;
  // Indexes travel as one byte.
  static constexpr std::size_t kMaxStations = 256;
  // While anything runs, the master re-publishes the state this often (seconds of game time), so
  // a lost event heals and the cached times stay fresh for arrivals.
  static constexpr float kRefreshSeconds = 2.0f;

  const std::vector<Engine::Ref<Launch>>& Sabotages() const { return sabotages; }
  const std::vector<Engine::Ref<Tag>>& Puzzles() const { return puzzles; }

  // This device's view of every station, in list order.
  std::vector<SabotageStationState> CurrentState() const;
  // Merges another device's view: later runs are adopted (a missed launch or end), repairs of
  // the same run are united. Nothing is sent.
  void MergeState(const std::vector<SabotageStationState>& states);
  void PublishState();

  void OnInitialized(Launch* launch) override;
  void OnDisposed(Launch* launch) override;
  void OnInitialized(Tag* tag) override;
  void OnDisposed(Tag* tag) override;

  void PassiveAct() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnLaunched(Launch* launch);
  void OnDiscarded(Launch* launch);
  void OnCompleted(Tag* tag);
  void SetSabotageLaunched(std::uint8_t index);
  void SetSabotageDiscarded(std::uint8_t index);
  void SetSabotagePuzzleCompleted(std::uint8_t index);
  void ReceiveState(const std::vector<int>& payload, const Networking::MessageInfo& info);
  int IndexOf(const Launch* launch) const;
  int IndexOf(const Tag* tag) const;
  bool AnythingRunning() const;

  std::vector<Engine::Ref<Launch>> sabotages;
  std::vector<Engine::Ref<Tag>> puzzles;
  std::vector<int> payload;  // reused for every state message
  float refreshIn = kRefreshSeconds;
  bool registered = false;
};

}  // namespace Gameplay
