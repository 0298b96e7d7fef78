/*
 * Turns a sabotage's launch and end events into repair work at its stations. A launch wakes the
 * tagged stations, a solved minigame reports back through its tag, and the last repair discards
 * the launch, whose end event puts the stations to sleep again. The lights and communications
 * kinds wrap the same two handlers with an effect of their own. All repairable kinds share one
 * file-wide flag telling whether a sabotage took the emergency button away. Bind subscribes to the
 * launch and tags it finds at that moment, so both must be set before it runs.
 */
#include "src/world/SabotageRepairs.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/hud/TodoListUIAbility.h"
#include "src/match/CrewmatesLightController.h"
#include "src/match/GameCycle.h"
#include "src/match/TasksListAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/world/MapObjects.h"
#include "src/world/SabotageStations.h"

namespace GameWorld::Interactable {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(SabotagePuzzleTag, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(PuzzlesSabotageInteractableAbility, InteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(ElectricitySabotageInteractableAbility, PuzzlesSabotageInteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(CommunicationPuzzlesSabotageAbility, PuzzlesSabotageInteractableAbility);

SabotagePuzzleTag::~SabotagePuzzleTag() = default;
PuzzlesSabotageInteractableAbility::~PuzzlesSabotageInteractableAbility() = default;
ElectricitySabotageInteractableAbility::~ElectricitySabotageInteractableAbility() = default;
CommunicationPuzzlesSabotageAbility::~CommunicationPuzzlesSabotageAbility() = default;

namespace {

// Null when there is no game cycle, so callers test the result before touching a line.
Gameplay::TasksListAbility* TasksList() {
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  return cycle != nullptr ? cycle->GetAbility<Gameplay::TasksListAbility>() : nullptr;
}

// Searches the station data afresh on every call and takes the first emergency station; null if
// the map has none.
InteractableObject* EmergencyButton() {
  for (StationMapData* data : Lifetime::GetList<StationMapData>().ToList())
    if (data != nullptr && data->station.kind == StationKind::Emergency)
      return data->gameObject()->GetComponent<InteractableObject>();
  return nullptr;
}

// Whether a sabotage switched the button off (it may be off for reasons of its own otherwise).
bool emergencyHeld = false;

// The flag lives outside any object, so without the shutdown hook it would carry over and a later
// release could enable a button nobody had held.
struct SabotageRepairStatics {
  static void Reset() { emergencyHeld = false; }
  static void OnLoad() { Engine::Runtime::AddShutdownHook(Reset); }
};
ENGINE_ON_LOAD(SabotageRepairStatics::OnLoad);

// Takes only a button that is usable now. One that is already off leaves the flag alone, so a
// second overlapping sabotage keeps the first one's hold, and a button off for other reasons is
// not switched on at the end.
void HoldEmergencyButton() {
  InteractableObject* button = EmergencyButton();
  if (button == nullptr || !button->canInteract) return;
  button->canInteract = false;
  emergencyHeld = true;
}

// The flag is cleared before the lookup, so the hold is dropped even if the button no longer
// exists.
void ReleaseEmergencyButton() {
  if (!emergencyHeld) return;
  emergencyHeld = false;
  if (InteractableObject* button = EmergencyButton()) button->canInteract = true;
}

}  // namespace

// Door stations are left out because their lock ends by time, not by a repair.
bool AnyRepairableSabotageRunning() {
  for (LaunchSabotageInteractableAbility* launch : Lifetime::GetList<LaunchSabotageInteractableAbility>().ToList())
    if (launch != nullptr && launch->Kind() != SabotageKind::Doors && launch->IsRunning()) return true;
  return false;
}

// ---- repair station ----

InteractableObject* SabotagePuzzleTag::Station() const {
  return GetComponent<InteractableObject>();
}

// The minigame ability is looked up once, here, so it must already be on the station; otherwise
// LaunchPuzzle finds nothing to wake. Ending in Sleep makes the station start dormant.
void SabotagePuzzleTag::Initialize() {
  LifetimeBehaviour::Initialize();
  InteractableObject* station = Station();
  if (station == nullptr) {
    Engine::Debug::LogError("Repair tag without a station", this);
    return;
  }
  puzzle.reset(station->GetAbility<Puzzles::PuzzleAbility>());
  Sleep();
}

void SabotagePuzzleTag::Dispose() {
  if (Puzzles::PuzzleOption* option = targetPuzzle.get())
    option->Complited.Remove(this, &SabotagePuzzleTag::OnCompleted);
  LifetimeBehaviour::Dispose();
}

// Two separate locks: canInteract stops the use of the station, and the deactivator holds back its
// minigame ability. LaunchPuzzle lifts both, passing this same tag as the key.
void SabotagePuzzleTag::Sleep() {
  if (InteractableObject* station = Station()) station->canInteract = false;
  if (Puzzles::PuzzleAbility* p = puzzle.get()) p->AddDeactivator(this);
}

// A tag that is already awake ignores a second launch; OnCompleted and DisablePuzzle clear the
// flag for the next run.
void SabotagePuzzleTag::LaunchPuzzle() {
  Puzzles::PuzzleAbility* p = puzzle.get();
  if (p == nullptr || launched) return;
  launched = true;
  // Waking the station ability draws a fresh minigame for this run.
  p->RemoveDeactivator(this);
  if (InteractableObject* station = Station()) station->canInteract = true;
  // Read only after the deactivator is gone, since an earlier read would miss the minigame drawn
  // by waking.
  Puzzles::PuzzleOption* option = p->TargetPuzzle();
  targetPuzzle.reset(option);
  if (option == nullptr) return;
  // The line first: the option's listeners run in order (station, line, tag), and the tag's
  // outcome may end the sabotage and remove the line, which must have heard the outcome by then.
  if (Gameplay::TasksListAbility* list = TasksList()) list->AddTask(option, option->TypeName(), true);
  option->Complited.Add(this, &SabotagePuzzleTag::OnCompleted);
}

// Also runs for tags already repaired in this run: OnCompleted keeps targetPuzzle, so the finished
// line can still be found and removed here. With no target it only repeats Sleep.
void SabotagePuzzleTag::DisablePuzzle() {
  if (Puzzles::PuzzleOption* option = targetPuzzle.get()) {
    // Unsubscribed first, so closing the minigame below does not come back to this tag.
    option->Complited.Remove(this, &SabotagePuzzleTag::OnCompleted);
    // Closes a repair minigame open at this moment and releases its player.
    if (option->Puzzle() != nullptr) option->Complete(false);
    if (Gameplay::TasksListAbility* list = TasksList()) list->RemoveTask(option);
    targetPuzzle.reset();
  }
  launched = false;
  Sleep();
}

// A failed or closed attempt changes nothing: the station stays awake and subscribed for another
// try. Completed is raised last because its listener may end the sabotage, which calls
// DisablePuzzle on this very tag; by then it is already at rest.
void SabotagePuzzleTag::OnCompleted(bool isDone) {
  if (!isDone) return;
  if (Puzzles::PuzzleOption* option = targetPuzzle.get())
    option->Complited.Remove(this, &SabotagePuzzleTag::OnCompleted);
  launched = false;
  Sleep();
  Completed.Invoke(this);
}

// ---- repairable sabotage ----

void PuzzlesSabotageInteractableAbility::Bind() {
  // Without a launch ability nothing is marked bound, so a later call can still succeed. A second
  // call after success would otherwise subscribe every handler twice.
  if (bound || !launchAbility) return;
  launchAbility->Launched.Add(this, &PuzzlesSabotageInteractableAbility::OnLaunched);
  launchAbility->Discarded.Add(this, &PuzzlesSabotageInteractableAbility::OnDiscarded);
  for (const auto& tag : puzzles)
    if (SabotagePuzzleTag* t = tag.get()) t->Completed.Add(this, &PuzzlesSabotageInteractableAbility::OnCompleted);
  bound = true;
}

void PuzzlesSabotageInteractableAbility::Dispose() {
  if (bound) {
    if (auto* l = launchAbility.get()) {
      l->Launched.Remove(this, &PuzzlesSabotageInteractableAbility::OnLaunched);
      l->Discarded.Remove(this, &PuzzlesSabotageInteractableAbility::OnDiscarded);
    }
    for (const auto& tag : puzzles)
      if (SabotagePuzzleTag* t = tag.get()) t->Completed.Remove(this, &PuzzlesSabotageInteractableAbility::OnCompleted);
    bound = false;
  }
  InteractableAbility::Dispose();
}

// The count is emptied before the tags wake, so repairs of an earlier run cannot help finish this
// one.
void PuzzlesSabotageInteractableAbility::OnLaunched(LaunchSabotageInteractableAbility*) {
  HoldEmergencyButton();
  completePuzzles.clear();
  for (const auto& tag : puzzles)
    if (SabotagePuzzleTag* t = tag.get()) t->LaunchPuzzle();
}

// Discard clears its running state before raising the event, so this sabotage does not count
// itself in the check below.
void PuzzlesSabotageInteractableAbility::OnDiscarded(LaunchSabotageInteractableAbility*) {
  // Another repairable sabotage may still run; the button waits for the last one.
  if (!AnyRepairableSabotageRunning()) ReleaseEmergencyButton();
  for (const auto& tag : puzzles)
    if (SabotagePuzzleTag* t = tag.get()) t->DisablePuzzle();
}

bool PuzzlesSabotageInteractableAbility::IsRepaired(const SabotagePuzzleTag* tag) const {
  return std::find(completePuzzles.begin(), completePuzzles.end(), tag) != completePuzzles.end();
}

// Bits follow the order of puzzles: with the first and third stations repaired the mask is 1 | 4 =
// 5. The limit of 32 keeps the shift within the width of the mask.
unsigned PuzzlesSabotageInteractableAbility::RepairedMask() const {
  unsigned mask = 0;
  for (std::size_t i = 0; i < puzzles.size() && i < 32; ++i)
    if (IsRepaired(puzzles[i].get())) mask |= 1u << i;
  return mask;
}

// True only for a repair that is new to this run; callers test for the end on that result, so a
// repeat cannot trigger it.
bool PuzzlesSabotageInteractableAbility::Count(const SabotagePuzzleTag* tag) {
  // A repair reported twice (here and by message) counts once.
  if (tag == nullptr || IsRepaired(tag) || completePuzzles.size() >= kMaxPuzzles) return false;
  completePuzzles.push_back(tag);
  return true;
}

// With two stations the first repair gives 1 >= 2, false, and the second 2 >= 2, which discards
// the launch. A repair arriving after the end is ignored.
void PuzzlesSabotageInteractableAbility::OnCompleted(SabotagePuzzleTag* tag) {
  if (!launchAbility || !launchAbility->IsRunning()) return;
  if (Count(tag) && completePuzzles.size() >= puzzles.size()) launchAbility->Discard();
}

// The station is closed even when no run is active here. DisablePuzzle does not raise Completed,
// so the repair has to be counted explicitly below.
void PuzzlesSabotageInteractableAbility::CountRemoteRepair(SabotagePuzzleTag* tag) {
  if (tag == nullptr) return;
  tag->DisablePuzzle();
  if (!launchAbility || !launchAbility->IsRunning()) return;
  if (Count(tag) && completePuzzles.size() >= puzzles.size()) launchAbility->Discard();
}

// ---- lights ----

void ElectricitySabotageInteractableAbility::OnLaunched(LaunchSabotageInteractableAbility* station) {
  Engine::Debug::Log("Electricity disabled");
  PuzzlesSabotageInteractableAbility::OnLaunched(station);
  dark = true;
  Gameplay::CrewmatesLightController::SetCrewmatesRadius(Gameplay::CrewmatesLightController::DarkRadius());
}

// No radius is saved at launch; the one to return to is asked for now.
void ElectricitySabotageInteractableAbility::OnDiscarded(LaunchSabotageInteractableAbility* station) {
  PuzzlesSabotageInteractableAbility::OnDiscarded(station);
  dark = false;
  Gameplay::CrewmatesLightController::SetCrewmatesRadius(Gameplay::CrewmatesLightController::CurrentRadius());
}

// ---- communications ----

void CommunicationPuzzlesSabotageAbility::OnLaunched(LaunchSabotageInteractableAbility* station) {
  // The base call comes first, so the repair lines are already added when the regular ones are
  // hidden. Only lists existing at this moment are told.
  PuzzlesSabotageInteractableAbility::OnLaunched(station);
  for (Gameplay::UI::TodoListUIAbility* list : Lifetime::GetList<Gameplay::UI::TodoListUIAbility>().ToList())
    if (list != nullptr) list->SetRegularLinesHidden(true);
  isLaunched = true;
}

void CommunicationPuzzlesSabotageAbility::OnDiscarded(LaunchSabotageInteractableAbility* station) {
  PuzzlesSabotageInteractableAbility::OnDiscarded(station);
  for (Gameplay::UI::TodoListUIAbility* list : Lifetime::GetList<Gameplay::UI::TodoListUIAbility>().ToList())
    if (list != nullptr) list->SetRegularLinesHidden(false);
  isLaunched = false;
}

}  // namespace GameWorld::Interactable
