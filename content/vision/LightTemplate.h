#pragma once
// The local character's light, built from code: the ability on the root, the field of view with
// its view mesh on one child and the darkness around it on another. Added to the local character
// with character.AddAbility(LightAbilityTemplate()).
#include "engine/core/Template.h"

namespace GameWorld::Vision {

class LightAbility;

// Rays run at this height above the character's feet: over the lobby table, under the walls' tops.
inline constexpr float kViewHeight = 1.0f;
inline constexpr float kInitialRadius = 6.0f;

const Engine::Template<LightAbility>& LightAbilityTemplate();

}  // namespace GameWorld::Vision
