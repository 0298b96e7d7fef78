// The bot's match commands: the impostor's attack, reporting a body, voting in a meeting and
// calling an emergency meeting. Each waits for its moment (a target out of cooldown, a body, the
// voting time) for at most kActSeconds, walks where it must, and presses what a player presses.
#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Vector.h"
#include "src/bots/BotBody.h"
#include "src/bots/BotDriver.h"
#include "src/characters/Character.h"
#include "src/characters/DeadBody.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/ReportAbility.h"
#include "src/hud/VirtualInput.h"
#include "src/match/EmergencyMeetingAbility.h"
#include "src/networking/Network.h"
#include "src/world/ShipLocation.h"

namespace Gameplay::Bots {

using GameWorld::Characters::Character;
using GameWorld::Characters::DeadBody;
using GameWorld::Characters::DeathAbility;
using GameWorld::Characters::ImposterAbility;
using GameWorld::Characters::NicknameAbility;
using GameWorld::Characters::ReportAbility;
using GameWorld::Interactable::ShipLocation;
using Vellumtide::LifetimeManagement::Lifetime;

namespace {

// Uses of the emergency station tried before the command gives up, and how long the bot steps
// toward the button for it to come into reach.
constexpr int kEmergencyUses = 3;
constexpr float kReachSeconds = 3.0f;

bool Alive(const Character* c) {
  const DeathAbility* death = c != nullptr ? const_cast<Character*>(c)->GetAbility<DeathAbility>() : nullptr;
  return death != nullptr && death->IsAlive();
}

// The living crewmate the impostor goes for: the one named, or the nearest.
Character* Quarry(Character& self, const std::string& nickname) {
  Character* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Character* c : Lifetime::GetList<Character>()) {
    if (!ImposterAbility::IsVictim(&self, c) || c->View() == nullptr) continue;
    if (!nickname.empty()) {
      if (NicknameAbility::OwnerNickname(*c) == nickname) return c;
      continue;
    }
    const float d = Length(Flat(c->transform()->position()) - Flat(self.transform()->position()));
    if (d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

DeadBody* NearestBody(Character& self) {
  DeadBody* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (DeadBody* body : Lifetime::GetList<DeadBody>()) {
    if (body == nullptr || body->IsDestroyRequested()) continue;
    const float d = Length(Flat(body->transform()->position()) - Flat(self.transform()->position()));
    if (d < bestDistance) {
      best = body;
      bestDistance = d;
    }
  }
  return best;
}

// Roles arrive a little after the ship: until then there is nothing to attack, report or call.
bool RolesGiven() {
  const Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  return cycle != nullptr && cycle->RolesGiven();
}

GameWorld::Interactable::InteractableObject* EmergencyStation() {
  for (auto* station : Lifetime::GetList<GameWorld::Interactable::InteractableObject>())
    if (station != nullptr && station->GetAbility<GameWorld::Interactable::EmergencyInteractAbility>() != nullptr)
      return station;
  return nullptr;
}

// The emergency button's station (its object carries the station's id), "emergency" without one.
std::string EmergencyStationName() {
  GameWorld::Interactable::InteractableObject* station = EmergencyStation();
  return station != nullptr ? station->gameObject()->name() : std::string("emergency");
}

std::string NicknameOf(int actor) {
  const Service::PlayerInfo* player = Networking::Network::FindPlayer(actor);
  return player != nullptr ? player->nickname : std::to_string(actor);
}

}  // namespace

void BotDriver::StartMatchCommand() {
  remaining_ = kActSeconds;
  replanIn_ = 0.0f;
  pressed_ = false;
  pressedFrames_ = 0;
  reachFor_ = 0.0f;
  quarry_.reset(nullptr);
  path_.clear();
  pathIndex_ = 0;
  if (current_.kind == BotCommandKind::Emergency) {
    // A player walks to the button, then presses it.
    const std::vector<BotCommand> steps{{BotCommandKind::Goto, EmergencyStationName()},
                                        {BotCommandKind::EmergencyButton}};
    script_.commands.insert(script_.commands.begin() + static_cast<std::ptrdiff_t>(next_), steps.begin(), steps.end());
    busy_ = false;
  }
}

void BotDriver::StopWalking() {
  Steer(Engine::Vector3(0.0f));
  HoldSticks(false);
}

bool BotDriver::Chase(const Engine::Vector2& goal, float near, float dt) {
  Character* body = LocalBody();
  const ShipLocation* ship = Lifetime::GetCached<ShipLocation>();
  if (body == nullptr || ship == nullptr) return false;
  const Engine::Vector2 at = Flat(body->transform()->position());
  if (Length(goal - at) <= near) {
    StopWalking();
    return true;
  }
  // The goal moves (a walking crewmate): the route is planned again twice a second.
  if ((replanIn_ -= dt) <= 0.0f || pathIndex_ >= path_.size()) {
    replanIn_ = 0.5f;
    pathIndex_ = 0;
    if (!ship->Graph().PathBetween(at, goal, path_, clear_, true) || path_.empty()) path_.assign(1, goal);
  }
  while (pathIndex_ + 1 < path_.size() && Length(path_[pathIndex_] - at) <= passRadius) ++pathIndex_;
  const Engine::Vector2 toward = path_[pathIndex_] - at;
  const float distance = Length(toward);
  if (distance < 1e-3f) {
    StopWalking();
    return false;
  }
  HoldSticks(true);
  Steer(Engine::Vector3(toward.x / distance, 0.0f, toward.y / distance));
  return false;
}

void BotDriver::StepAttack(float dt) {
  if (!RolesGiven()) {
    if ((remaining_ -= dt) <= 0.0f) Finish("Bot cannot attack: no roles", true);
    return;
  }
  Character* self = LocalBody();
  ImposterAbility* impostor = self != nullptr ? self->GetAbility<ImposterAbility>() : nullptr;
  if (impostor == nullptr) {
    Finish("Bot cannot attack: not an impostor", true);
    return;
  }
  if (!Alive(self)) {
    Finish("Bot cannot attack: dead", true);
    return;
  }
  if (pressed_) {
    // The press reaches the character in the next frame; the victim then dies on this client.
    Character* victim = quarry_.get();
    if (victim != nullptr && !Alive(victim)) {
      Finish("Bot killed " + NicknameAbility::OwnerNickname(*victim));
      return;
    }
    if (++pressedFrames_ > 30) pressed_ = false;  // the target slipped away: go on
    return;
  }
  if ((remaining_ -= dt) <= 0.0f) {
    StopWalking();
    Finish("Bot cannot attack: no victim in reach in time", true);
    return;
  }
  GameCycle* cycle = GameCycle::Instance();
  if (MeetingHolds() || cycle == nullptr || cycle->Ended()) {
    StopWalking();
    return;
  }
  Character* target = impostor->targetCharacter();
  if (target != nullptr && impostor->haveTarget &&
      (current_.text.empty() || NicknameAbility::OwnerNickname(*target) == current_.text)) {
    StopWalking();
    quarry_.reset(target);
    UniversalInputManager::SetButtonClick("Attack");
    Engine::Debug::Log("Bot pressed Attack", this);
    pressed_ = true;
    pressedFrames_ = 0;
    return;
  }
  Character* quarry = Quarry(*self, current_.text);
  if (quarry == nullptr) {
    StopWalking();  // nobody to go for yet (the named player may not be here)
    return;
  }
  // Close enough that the reach (measured to the capsule's side) holds; then wait out the cooldown.
  const float near = std::max(0.6f, impostor->KillDistance() * 0.7f);
  Chase(Flat(quarry->transform()->position()), near, dt);
}

void BotDriver::StepReport(float dt) {
  if (!RolesGiven()) {
    if ((remaining_ -= dt) <= 0.0f) Finish("Bot cannot report: no roles", true);
    return;
  }
  Character* self = LocalBody();
  VotingAbility* voting = Voting();
  if (self == nullptr || !Alive(self)) {
    Finish("Bot cannot report: dead", true);
    return;
  }
  if (pressed_) {
    if (voting != nullptr && voting->MeetingOpen()) {
      Finish("Bot reported the body of " + NicknameOf(quarryActor_));
      return;
    }
    if (++pressedFrames_ > 60) pressed_ = false;
    return;
  }
  if (voting != nullptr && voting->MeetingOpen()) {
    StopWalking();
    Finish("Bot cannot report: a meeting is open", true);
    return;
  }
  if ((remaining_ -= dt) <= 0.0f) {
    StopWalking();
    Finish("Bot cannot report: no body in view in time", true);
    return;
  }
  auto* report = self->GetAbility<ReportAbility>();
  DeadBody* body = NearestBody(*self);
  if (report != nullptr && report->HaveReportable() && body != nullptr) {
    StopWalking();
    quarryActor_ = body->victimActor;
    UniversalInputManager::SetButtonClick("Report");
    Engine::Debug::Log("Bot pressed Report", this);
    pressed_ = true;
    pressedFrames_ = 0;
    return;
  }
  if (body == nullptr) {
    StopWalking();  // waits for a body
    return;
  }
  Chase(Flat(body->transform()->position()), 1.0f, dt);
}

void BotDriver::StepVote(float dt) {
  VotingAbility* voting = Voting();
  if (voting == nullptr || voting->Phase() != MeetingPhase::Voting) {
    if ((remaining_ -= dt) <= 0.0f) Finish("Bot cannot vote: no voting in time", true);
    return;
  }
  const int local = Networking::Network::LocalActor();
  if (!VotingAbility::IsLiving(local)) {
    Finish("Bot cannot vote: dead", true);
    return;
  }
  if (voting->State() != VoteState::NotVoted) {
    Finish("Bot cannot vote: voted already", true);
    return;
  }
  int choice = -1;
  if (current_.text != "skip") {
    choice = 0;
    for (const Service::PlayerInfo& player : Networking::Network::Players())
      if (player.nickname == current_.text) choice = player.actor;
    if (choice == 0) {
      Finish("Bot cannot vote: no player " + current_.text, true);
      return;
    }
  }
  // What the vote screen's rows call.
  voting->VoteFor(choice);
  if (voting->State() == VoteState::NotVoted) {
    Finish("Bot cannot vote: refused", true);
    return;
  }
  Finish(choice == -1 ? std::string("Bot voted to skip") : "Bot voted for " + current_.text);
}

void BotDriver::StepEmergency(float dt) {
  VotingAbility* voting = Voting();
  GameCycle* cycle = GameCycle::Instance();
  auto* emergency = cycle != nullptr ? cycle->GetAbility<EmergencyMeetingAbility>() : nullptr;
  if (emergency == nullptr || voting == nullptr) {
    Finish("Bot cannot call a meeting: no match", true);
    return;
  }
  if (pressed_) {
    // The station is in use: the presser waits for the cap and taps the button.
    switch (presser_.Step(dt)) {
      case EmergencyPresser::State::Pressed:
        // The call goes round the server before the meeting opens here too.
        if (voting->MeetingOpen()) {
          Finish("Bot called a meeting");
        } else if ((remaining_ -= dt) <= 0.0f) {
          Finish("Bot cannot call a meeting: none opened", true);
        }
        return;
      case EmergencyPresser::State::Failed:
        // The use may have missed the station (it was not the target yet): once more.
        if (++pressedFrames_ < kEmergencyUses) {
          pressed_ = false;
          reachFor_ = 0.0f;
          return;
        }
        Finish("Bot cannot call a meeting: the button could not be pressed", true);
        return;
      default:
        return;
    }
  }
  if (!RolesGiven() || voting->MeetingOpen()) {
    if ((remaining_ -= dt) <= 0.0f) Finish("Bot cannot call a meeting: no roles or a meeting is open", true);
    return;
  }
  if (emergency->LeftMeetings() <= 0) {
    Finish("Bot cannot call a meeting: none left", true);
    return;
  }
  // Use the station as a player does, once it is the one in reach (a frame or two after the
  // walk); its minigame holds the button (under a cap during the room's cooldown).
  Character* self = LocalBody();
  auto* interact = self != nullptr ? self->GetAbility<GameWorld::Characters::InteractAbility>() : nullptr;
  auto* target = interact != nullptr && interact->haveTarget ? interact->targetObject() : nullptr;
  const bool inReach =
      target != nullptr && target->GetAbility<GameWorld::Interactable::EmergencyInteractAbility>() != nullptr;
  // The walk ends near the station's use point, which may be a hand short of the button on the
  // table: step up to the table until the button is in reach, as a player would.
  GameWorld::Interactable::InteractableObject* station = EmergencyStation();
  if (!inReach && station != nullptr && (reachFor_ += dt) < kReachSeconds) {
    Chase(Flat(station->transform()->position()), 0.5f, dt);
    return;
  }
  StopWalking();
  if (!inReach) Engine::Debug::LogWarning("Bot sees no emergency button in reach", this);
  UniversalInputManager::SetButtonClick("Use");
  Engine::Debug::Log("Bot pressed Use", this);
  presser_.Start();
  pressed_ = true;
  remaining_ = 5.0f;  // for the meeting to open once the button is pressed
}

}  // namespace Gameplay::Bots
