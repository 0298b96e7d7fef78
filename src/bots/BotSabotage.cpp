/*
 * Carries out the bot commands that act on the ship, against the live objects that Lifetime lists.
 * Each call starts afresh from the local character or the current vent and keeps no state between
 * calls, so a command can be repeated each frame. The sabotage path checks the wording with
 * ValidSabotageTarget, splits it into kind and group, then matches it against the launchers
 * present. LaunchSabotage and VentTo leave their outcome in `line`.
 */
#include "src/bots/BotSabotage.h"

#include <algorithm>

#include <vector>
#include "engine/core/Transform.h"

#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/world/MapObjects.h"
#include "src/world/SabotageRepairs.h"
#include "src/world/SabotageStations.h"
#include "src/world/Vents.h"

namespace Gameplay::Bots {

using GameWorld::Characters::Character;
using GameWorld::Interactable::LaunchSabotageInteractableAbility;
using GameWorld::Interactable::PuzzlesSabotageInteractableAbility;
using GameWorld::Interactable::SabotageKind;
using GameWorld::Interactable::SabotageKindName;
using Vellumtide::LifetimeManagement::Lifetime;

namespace {

// Null while there is no Brain or it has no body yet. LaunchSabotage answers that with Wait rather
// than Failed, so an early command is not lost.
Character* LocalBody() {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  return brain != nullptr ? brain->Body() : nullptr;
}

struct Target {
  std::string_view kind;
  std::string_view group;
};

// Cuts at the first space only: "doors A B" gives kind "doors" and group "A B". Both views point
// into `what`, which must outlive the Target.
Target Split(std::string_view what) {
  const std::size_t space = what.find(' ');
  if (space == std::string_view::npos) return {what, {}};
  return {what.substr(0, space), what.substr(space + 1)};
}

// The group counts for doors alone, and a door launcher without data never matches.
bool Matches(const LaunchSabotageInteractableAbility& launch, const Target& target) {
  if (SabotageKindName(launch.Kind()) != target.kind) return false;
  return launch.Kind() != SabotageKind::Doors ||
         (launch.data != nullptr && launch.data->station.doorGroup == target.group);
}

}  // namespace

// Needs no running game, so a script can be refused while it is parsed. A group may hold no space,
// so "doors A B" fails here, and so does any extra word after "lights".
bool ValidSabotageTarget(std::string_view what) {
  const Target t = Split(what);
  if (t.kind == "doors") return !t.group.empty() && t.group.size() <= 64 && t.group.find(' ') == std::string_view::npos;
  return t.group.empty() && (t.kind == "lights" || t.kind == "communications" || t.kind == "critical");
}

BotStep LaunchSabotage(std::string_view what, std::string& line) {
  Character* body = LocalBody();
  if (body == nullptr) return BotStep::Wait;
  const bool impostor = body->GetAbility<GameWorld::Characters::ImposterAbility>() != nullptr;
  if (!impostor) {
    // The roles may not have arrived yet; a crewmate never sabotages.
    if (body->GetAbility<GameWorld::Characters::CrewmateAbility>() == nullptr) return BotStep::Wait;
    line = "Bot cannot sabotage " + std::string(what) + ": not an impostor";
    return BotStep::Failed;
  }
  const Target target = Split(what);
  // The first matching launcher decides. If its Launch refuses, the command fails without trying
  // another.
  for (LaunchSabotageInteractableAbility* launch : Lifetime::GetList<LaunchSabotageInteractableAbility>().ToList()) {
    if (launch == nullptr || !Matches(*launch, target)) continue;
    if (!launch->Launch()) {
      line = "Bot cannot sabotage " + std::string(what) + " now";
      return BotStep::Failed;
    }
    line = "Bot sabotaged " + std::string(what);
    return BotStep::Done;
  }
  line = "Bot cannot find sabotage " + std::string(what);
  return BotStep::Failed;
}

std::string PickRepairStation(bool& impostor) {
  impostor = false;
  Character* body = LocalBody();
  if (body == nullptr) return {};
  // An impostor gets the same empty id as a crewmate with nothing to repair; the flag is what
  // tells the two apart.
  if (body->GetAbility<GameWorld::Characters::ImposterAbility>() != nullptr) {
    impostor = true;
    return {};
  }
  std::vector<std::string> open;
  for (LaunchSabotageInteractableAbility* launch : Lifetime::GetList<LaunchSabotageInteractableAbility>().ToList()) {
    if (launch == nullptr || !launch->IsRunning()) continue;
    auto* repairs = launch->GetAbility<PuzzlesSabotageInteractableAbility>();
    if (repairs == nullptr) continue;
    for (const auto& tag : repairs->puzzles)
      if (tag && tag->IsLaunched() && tag->data != nullptr) open.push_back(tag->data->station.id);
  }
  if (open.empty()) return {};
  std::vector<int> crew;
  for (Character* c : Lifetime::GetList<Character>().ToList()) {
    if (c == nullptr || c->GetAbility<GameWorld::Characters::CrewmateAbility>() == nullptr) continue;
    const auto* death = c->GetAbility<GameWorld::Characters::DeathAbility>();
    // The dead take no share, so the ranks of the living close up. A crewmate without a
    // DeathAbility counts as living.
    if (death != nullptr && !death->IsAlive()) continue;
    crew.push_back(c->OwnerActorNumber());
  }
  // Sorting makes the rank independent of the list's own order, so bots that see the same crew
  // agree on it.
  std::sort(crew.begin(), crew.end());
  const auto at = std::find(crew.begin(), crew.end(), body->OwnerActorNumber());
  // A local character missing from the list, for instance a dead one, falls back to rank 0.
  const std::size_t rank = at != crew.end() ? static_cast<std::size_t>(at - crew.begin()) : 0;
  // With living actors 2, 5 and 7 and two open stations, the ranks 0, 1 and 2 take stations 0, 1
  // and 0. `open` is not empty here, so the remainder is defined.
  return open[rank % open.size()];
}

BotStep VentTo(std::string_view target, std::string& line) {
  using GameWorld::Interactable::VentAbility;
  using GameWorld::Interactable::VentSelectorAbility;
  VentSelectorAbility* selector = VentSelectorAbility::Instance();
  if (!VentAbility::Inside() || selector == nullptr || selector->CurrentVent() == nullptr) {
    line = "Bot is not in a vent";
    return BotStep::Failed;
  }
  const auto& vents = selector->Vents();
  for (std::size_t i = 0; i < vents.size(); ++i) {
    // Empty slots are skipped but still counted, because ChangeVent takes the index in this same
    // list.
    if (!vents[i] || vents[i]->data == nullptr || vents[i]->data->station.id != target) continue;
    selector->ChangeVent(i);
    line = "Bot vented to " + std::string(target);
    return BotStep::Done;
  }
  line = "Bot cannot vent to " + std::string(target);
  return BotStep::Failed;
}

int SomeoneNear(float x, float z, float radius) {
  Character* self = LocalBody();
  // Returns the first match in list order, not the nearest.
  for (Character* c : Lifetime::GetList<Character>().ToList()) {
    if (c == nullptr || c == self || c->View() == nullptr) continue;
    const Engine::Vector3 p = c->transform()->position();
    const float dx = p.x - x;
    const float dz = p.z - z;
    // Height is ignored and squares are compared, which spares a root. For radius 1.5 the limit is
    // 2.25: offsets 1 and 1 give 2 and count, 1.2 and 1 give 2.44 and do not.
    if (dx * dx + dz * dz <= radius * radius) return c->OwnerActorNumber();
  }
  return -1;
}

}  // namespace Gameplay::Bots
