#pragma once
// Sabotage and door stations: the launch every kind shares (relaunch cooldown, stations it makes
// unusable, the Launched and Discarded events the synchroniser relays), the critical countdown
// that wins the match for the impostors, and the door lock with its own lock time.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/minigames/CooldownAbility.h"
#include "src/world/ShipMap.h"

namespace Engine {
class Transform;
}

namespace GameWorld::Interactable {

class StationMapData;
class DoorMapData;

// The cooldown of interactables: a station's relaunch time, a critical countdown, a lock time.
class CooldownInteractableAbility final
    : public Puzzles::CooldownAbility<CooldownInteractableAbility, InteractableObject> {
 public:
  ~CooldownInteractableAbility() override;
};

class LaunchSabotageInteractableAbility : public InteractableAbility {
 public:
  ~LaunchSabotageInteractableAbility() override;

  Engine::Event<LaunchSabotageInteractableAbility*> Launched;
  Engine::Event<LaunchSabotageInteractableAbility*> Discarded;

  // Configured when the station is built.
  Engine::Ref<const StationMapData> data;
  std::vector<Engine::Ref<InteractableObject>> interactablesToDisable;
  Engine::Ref<CooldownInteractableAbility> cooldown;
  bool isGlobal = false;

  SabotageKind Kind() const;
  const std::string& StationId() const;
  // Between Launched and Discarded (a door station: while its doors are held shut).
  bool IsRunning() const;
  // How many launches this device has seen; the synchroniser compares it across devices.
  unsigned Runs() const { return runs; }

  // The impostor's launch (map button, the station's own panel, a bot): refused while the
  // relaunch cooldown runs, while the station is unusable or while it already runs.
  bool Launch();
  // A launch another device made: its sender checked the cooldown, so only a running station
  // refuses it (the receiver's own cooldown may lag by a frame and must not drop it).
  bool LaunchRemote();
  // Ends a running sabotage here: the disabled stations come back and Discarded is raised.
  // Idle stations ignore it, so an end reported twice counts once.
  void Discard();
  // Runs already known elsewhere: adopted by the synchroniser (never lowered).
  void AdoptRuns(unsigned value) {
    if (value > runs) runs = value;
  }

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  bool LaunchChecked(bool remote);
  void OnUse(Characters::Character* user);
  void StartRelaunchCooldown();

  unsigned runs = 0;
  bool running = false;
  bool launching = false;
  bool subscribed = false;
};

// A critical sabotage: its countdown starts with the launch and halts with the repair; at zero the
// impostors win. The countdown is its own cooldown, not the relaunch one: a halted cooldown still
// counts as in progress, so sharing one would leave a repaired station unlaunchable for good.
class ImpostorSabotageWinInteractableAbility : public InteractableAbility,
                                               public Vellumtide::UnitFramework::IPassiveAbility {
 public:
  ~ImpostorSabotageWinInteractableAbility() override;

  Engine::Ref<CooldownInteractableAbility> cooldown;  // the countdown (configured)
  Engine::Ref<LaunchSabotageInteractableAbility> launch;

  // Seconds left while the countdown runs, else a negative number.
  float SecondsLeft() const;
  // Lifecycle of the bindings (the builder calls it once both parts exist).
  void Bind();
  // Shows the seconds left on the repair lines while the countdown runs.
  void PassiveAct() override;

 protected:
  void Dispose() override;

 private:
  void OnLaunched(LaunchSabotageInteractableAbility* station);
  void OnDiscarded(LaunchSabotageInteractableAbility* station);
  void OnCountdownEnded(CooldownInteractableAbility* countdown);
  bool bound = false;
  bool counting = false;
};

// A door of the ship: shut while any station holds it, open otherwise.
class Doors : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~Doors() override;
  static constexpr float kMoveSeconds = 0.3f;
  static constexpr std::size_t kMaxLockers = 64;

  Engine::Ref<Engine::Transform> doorTransform;
  Engine::Ref<Engine::Transform> openedPosition;
  Engine::Ref<Engine::Transform> closedPosition;
  std::string doorId;
  std::string group;

  void AddLocker(const Engine::Object* locker);
  void RemoveLocker(const Engine::Object* locker);
  bool IsClosed() const { return !lockers.empty(); }
  // Times the door started closing (a door already held shut does not close again).
  int Closings() const { return closings; }

 private:
  void MoveTo(Engine::Transform* marker);
  std::vector<int> lockers;  // instance ids
  int closings = 0;
};

// A door station: its launch holds every door of its group shut for the lock time, a cooldown of
// its own beside the relaunch one; a launch while the doors are held is ignored.
class LockDoorsOnInteract : public InteractableAbility {
 public:
  ~LockDoorsOnInteract() override;

  std::vector<Engine::Ref<Doors>> doors;              // configured
  Engine::Ref<CooldownInteractableAbility> cooldown;  // the lock time (configured)
  Engine::Ref<LaunchSabotageInteractableAbility> launch;

  bool IsLocking() const;
  float SecondsLeft() const;
  // Holds the doors shut for `seconds` (negative: the lock time); the synchroniser passes the
  // time another device still had left.
  void Lock(float seconds = -1.0f);
  void Bind();

 protected:
  void Dispose() override;

 private:
  void OnLaunched(LaunchSabotageInteractableAbility* station);
  void OnLockEnded(CooldownInteractableAbility* lock);
  bool bound = false;
};

}  // namespace GameWorld::Interactable
