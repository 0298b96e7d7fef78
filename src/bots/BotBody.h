#pragma once
// What the bot's commands read of the match: the local character, flat positions on the deck,
// whether a meeting holds the players still.
#include <cmath>

#include "engine/core/Transform.h"
#include "src/characters/Brain.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameCycle.h"
#include "src/match/VotingAbility.h"

namespace Gameplay::Bots {

inline Engine::Vector2 Flat(const Engine::Vector3& p) {
  return {p.x, p.z};
}

inline float Length(const Engine::Vector2& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// The local character when the bot can play: a ship to walk on and a body to walk with.
inline GameWorld::Characters::Character* LocalBody() {
  auto* brain = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Player::Brain>();
  return brain != nullptr ? brain->Body() : nullptr;
}

inline Gameplay::VotingAbility* Voting() {
  Gameplay::GameCycle* cycle = Gameplay::GameCycle::Instance();
  return cycle != nullptr ? cycle->GetAbility<Gameplay::VotingAbility>() : nullptr;
}

inline bool MeetingHolds() {
  const Gameplay::VotingAbility* voting = Voting();
  return voting != nullptr && voting->MeetingOpen();
}

}  // namespace Gameplay::Bots
