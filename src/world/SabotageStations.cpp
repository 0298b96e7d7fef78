/*
 * Runs sabotage stations from the launch to the end. Local and remote launches meet in
 * LaunchChecked, which uses the station to start the relaunch cooldown, switches off the listed
 * stations and raises Launched; the critical countdown and the door lock start from that event.
 * Other kinds run until Discard, while a door station runs exactly as long as its lock cooldown. A
 * countdown that runs out ends the match, and a lock that runs out lets go of its doors. The Bind
 * methods do nothing until their launch and cooldown are set.
 */
#include "src/world/SabotageStations.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/world/MapObjects.h"
#include "src/world/SabotageRepairs.h"

namespace GameWorld::Interactable {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(CooldownInteractableAbility, InteractableAbility, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(LaunchSabotageInteractableAbility, InteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(ImpostorSabotageWinInteractableAbility, InteractableAbility, IPassiveAbility);
VELLUMTIDE_LIFETIME_TYPE(LockDoorsOnInteract, InteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(Doors, LifetimeBehaviour);

CooldownInteractableAbility::~CooldownInteractableAbility() = default;
LaunchSabotageInteractableAbility::~LaunchSabotageInteractableAbility() = default;
ImpostorSabotageWinInteractableAbility::~ImpostorSabotageWinInteractableAbility() = default;
LockDoorsOnInteract::~LockDoorsOnInteract() = default;
Doors::~Doors() = default;

namespace {

// Null when there is no brain, which OnUse has to rule out before comparing users.
Characters::Character* LocalCharacter() {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  return brain != nullptr ? brain->Body() : nullptr;
}

// StationId returns a reference, so its fallback must outlive the call; a temporary string would
// leave the caller with a dangling one.
const std::string kNoId;

}  // namespace

// ---- launch ----

SabotageKind LaunchSabotageInteractableAbility::Kind() const {
  return data != nullptr ? data->station.sabotage : SabotageKind::None;
}

const std::string& LaunchSabotageInteractableAbility::StationId() const {
  return data != nullptr ? data->station.id : kNoId;
}

// A door station never sets the running flag. Its lock cooldown is the only truth, so it stops
// running by itself, without Discard and without a Discarded event.
bool LaunchSabotageInteractableAbility::IsRunning() const {
  if (Kind() == SabotageKind::Doors) {
    const auto* lock = GetAbility<LockDoorsOnInteract>();
    return lock != nullptr && lock->IsLocking();
  }
  return running;
}

// The subscribed flag keeps a repeated Initialize from adding the handler twice; Dispose clears it
// so the station can subscribe again.
void LaunchSabotageInteractableAbility::Initialize() {
  InteractableAbility::Initialize();
  if (Unit() != nullptr && !subscribed) {
    Unit()->OnUsed.Add(this, &LaunchSabotageInteractableAbility::OnUse);
    subscribed = true;
  }
}

void LaunchSabotageInteractableAbility::Dispose() {
  if (subscribed && Unit() != nullptr) Unit()->OnUsed.Remove(this, &LaunchSabotageInteractableAbility::OnUse);
  subscribed = false;
  InteractableAbility::Dispose();
}

bool LaunchSabotageInteractableAbility::Launch() {
  return LaunchChecked(false);
}

bool LaunchSabotageInteractableAbility::LaunchRemote() {
  return LaunchChecked(true);
}

// The one path for both kinds of launch; remote skips only the cooldown and canInteract checks.
// False means nothing was changed.
bool LaunchSabotageInteractableAbility::LaunchChecked(bool remote) {
  InteractableObject* station = Unit();
  if (station == nullptr || launching) return false;
  // A second launch of a running sabotage (two impostors at once, a state merge) changes nothing.
  if (IsRunning()) return false;
  if (!remote) {
    if (cooldown && cooldown->IsInProgress()) return false;
    if (!station->canInteract) return false;
  }
  // Use comes back into OnUse. The flag makes that call start the cooldown instead of launching
  // again, and also refuses any other launch attempted by a listener meanwhile.
  launching = true;
  // The use runs the relaunch cooldown and whatever else listens to the station's use.
  station->Use(LocalCharacter());
  launching = false;
  // All state is settled before Launched is raised, so listeners already see the new run count
  // and, except for doors, a running station. A door station becomes running only when its lock
  // handles the event.
  ++runs;
  if (Kind() != SabotageKind::Doors) running = true;
  for (const auto& other : interactablesToDisable)
    if (InteractableObject* o = other.get()) o->canInteract = false;
  Engine::Debug::Log("Sabotage " + StationId() + " launched");
  Launched.Invoke(this);
  return true;
}

// Door stations leave at the first line, as running is never set for them. The flag falls before
// the event, so a listener asking whether a sabotage still runs does not count this one. The
// relaunch cooldown is left as it is.
void LaunchSabotageInteractableAbility::Discard() {
  if (!running) return;
  running = false;
  for (const auto& other : interactablesToDisable)
    if (InteractableObject* o = other.get()) o->canInteract = true;
  Engine::Debug::Log("Sabotage " + StationId() + " ended");
  Discarded.Invoke(this);
}

// A press by hand passes here twice: first with launching false, which calls Launch, then from the
// Use inside it, which only starts the cooldown. Uses by other characters outside a launch do
// nothing here.
void LaunchSabotageInteractableAbility::OnUse(Characters::Character* user) {
  if (launching) {
    StartRelaunchCooldown();
    return;
  }
  // The panel pressed by hand (only impostors may use it) launches like the map's button, so the
  // launch is relayed; a bare use would start the effect on this screen alone.
  if (user != nullptr && user == LocalCharacter()) Launch();
}

// One global launch puts every global station on cooldown, so another cannot follow at once;
// stations that are not global delay only themselves.
void LaunchSabotageInteractableAbility::StartRelaunchCooldown() {
  if (!isGlobal) {
    if (cooldown) cooldown->StartCooldown(-1.0f);
    return;
  }
  for (LaunchSabotageInteractableAbility* other : Lifetime::GetList<LaunchSabotageInteractableAbility>().ToList())
    if (other != nullptr && other->isGlobal && other->cooldown) other->cooldown->StartCooldown(-1.0f);
}

// ---- critical countdown ----

void ImpostorSabotageWinInteractableAbility::Bind() {
  // OnLaunched and OnDiscarded use cooldown without a test of their own and rely on this check.
  if (bound || !launch || !cooldown) return;
  launch->Launched.Add(this, &ImpostorSabotageWinInteractableAbility::OnLaunched);
  launch->Discarded.Add(this, &ImpostorSabotageWinInteractableAbility::OnDiscarded);
  cooldown->CooldownEnded.Add(this, &ImpostorSabotageWinInteractableAbility::OnCountdownEnded);
  bound = true;
}

void ImpostorSabotageWinInteractableAbility::Dispose() {
  if (bound) {
    if (auto* l = launch.get()) {
      l->Launched.Remove(this, &ImpostorSabotageWinInteractableAbility::OnLaunched);
      l->Discarded.Remove(this, &ImpostorSabotageWinInteractableAbility::OnDiscarded);
    }
    if (auto* c = cooldown.get())
      c->CooldownEnded.Remove(this, &ImpostorSabotageWinInteractableAbility::OnCountdownEnded);
    bound = false;
  }
  InteractableAbility::Dispose();
}

// Decided by counting, not by the cooldown's progress: a countdown halted by repair at 12 seconds
// gives -1 here, not 12.
float ImpostorSabotageWinInteractableAbility::SecondsLeft() const {
  return counting && cooldown ? cooldown->Cooldown() : -1.0f;
}

// Copies the remaining time into each repair line, found through the tag's current minigame. A tag
// whose line is not in the list is skipped.
void ImpostorSabotageWinInteractableAbility::PassiveAct() {
  if (!counting || !cooldown) return;
  auto* repairs = GetAbility<PuzzlesSabotageInteractableAbility>();
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  auto* list = cycle != nullptr ? cycle->GetAbility<Gameplay::TasksListAbility>() : nullptr;
  if (repairs == nullptr || list == nullptr) return;
  for (const auto& tag : repairs->puzzles)
    if (SabotagePuzzleTag* t = tag.get())
      if (Gameplay::Task* task = list->FindTask(t->TargetPuzzle())) task->countdown = cooldown->Cooldown();
}

void ImpostorSabotageWinInteractableAbility::OnLaunched(LaunchSabotageInteractableAbility*) {
  counting = true;
  cooldown->StartCooldown(-1.0f);
}

// Counting is cleared first, so an end event raised while stopping could not finish the match.
void ImpostorSabotageWinInteractableAbility::OnDiscarded(LaunchSabotageInteractableAbility*) {
  counting = false;
  cooldown->StopCooldown();
}

// Clearing counting lets one launch end the match at most once. The launch is not discarded, so
// the station still counts as running when EndGame is called.
void ImpostorSabotageWinInteractableAbility::OnCountdownEnded(CooldownInteractableAbility*) {
  if (!counting) return;
  counting = false;
  Engine::Debug::Log("Sabotage " + (launch ? launch->StationId() : kNoId) + " ran out");
  // Every device ends the match by its own countdown.
  if (Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance())
    cycle->EndGame(Gameplay::GameWinType::Impostors, Gameplay::GameWinCause::Sabotage);
}

// ---- doors ----

void Doors::AddLocker(const Engine::Object* locker) {
  if (locker == nullptr) return;
  // Holders are kept as ids, not pointers, so comparing them never touches an object that may be
  // gone.
  const int id = locker->GetInstanceID();
  // A station counts once however often it locks, so a single RemoveLocker releases it.
  if (std::find(lockers.begin(), lockers.end(), id) != lockers.end()) return;
  if (lockers.size() >= kMaxLockers) return;
  lockers.push_back(id);
  // With two stations holding one door, the first makes the size 1 and shuts it; the second makes
  // it 2 and moves nothing. Releasing one leaves the door shut, and releasing the other opens it.
  if (lockers.size() != 1) return;  // already shut: no second closing
  ++closings;
  MoveTo(closedPosition.get());
}

void Doors::RemoveLocker(const Engine::Object* locker) {
  if (locker == nullptr) return;
  auto found = std::find(lockers.begin(), lockers.end(), locker->GetInstanceID());
  // An unknown holder changes nothing. Otherwise the last id fills the freed place, which is fine
  // because only membership and size matter, not order.
  if (found == lockers.end()) return;
  *found = lockers.back();
  lockers.pop_back();
  if (lockers.empty()) MoveTo(openedPosition.get());
}

// The old tween is killed first, or a door reversed halfway would be pulled towards both markers.
// Without a door or marker nothing moves, yet IsClosed still follows the holders.
void Doors::MoveTo(Engine::Transform* marker) {
  Engine::Transform* door = doorTransform.get();
  if (door == nullptr || marker == nullptr) return;
  Engine::Tweens::Kill(door);
  Engine::Tweens::Move(door, marker->position(), kMoveSeconds);
}

// There is no Discarded handler, because door stations do not raise that event; the end of the
// cooldown opens the doors.
void LockDoorsOnInteract::Bind() {
  if (bound || !launch || !cooldown) return;
  // The lock follows the launch, not any use of the panel: a launch is what every device hears.
  launch->Launched.Add(this, &LockDoorsOnInteract::OnLaunched);
  cooldown->CooldownEnded.Add(this, &LockDoorsOnInteract::OnLockEnded);
  bound = true;
}

void LockDoorsOnInteract::Dispose() {
  if (bound) {
    if (auto* l = launch.get()) l->Launched.Remove(this, &LockDoorsOnInteract::OnLaunched);
    if (auto* c = cooldown.get()) c->CooldownEnded.Remove(this, &LockDoorsOnInteract::OnLockEnded);
    bound = false;
  }
  InteractableAbility::Dispose();
}

bool LockDoorsOnInteract::IsLocking() const {
  return cooldown && cooldown->IsInProgress();
}

// Idle gives 0 here, unlike the critical countdown's -1.
float LockDoorsOnInteract::SecondsLeft() const {
  return IsLocking() ? cooldown->Cooldown() : 0.0f;
}

void LockDoorsOnInteract::OnLaunched(LaunchSabotageInteractableAbility*) {
  Lock(-1.0f);
}

// Refused while already locking, so a repeat neither extends nor shortens the lock. The station
// itself is the holder's key, and OnLockEnded must pass the same one.
void LockDoorsOnInteract::Lock(float seconds) {
  if (!cooldown || IsLocking()) return;
  for (const auto& door : doors)
    if (Doors* d = door.get()) d->AddLocker(this);
  if (seconds < 0.0f) {
    cooldown->StartCooldown(-1.0f);
  } else {
    // Takes the time left and the full length: with a lock time of 10 and 4 seconds left
    // elsewhere, it gets 4 and 10.
    cooldown->ContinueCooldown(seconds, cooldown->defaultCooldown);
  }
  Engine::Debug::Log("Doors " + (launch ? launch->StationId() : kNoId) + " locked");
}

// Lifts only this station's hold; a door that another station also holds stays shut.
void LockDoorsOnInteract::OnLockEnded(CooldownInteractableAbility*) {
  for (const auto& door : doors)
    if (Doors* d = door.get()) d->RemoveLocker(this);
  Engine::Debug::Log("Doors " + (launch ? launch->StationId() : kNoId) + " opened");
}

}  // namespace GameWorld::Interactable
