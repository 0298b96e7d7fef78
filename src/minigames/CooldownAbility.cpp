/*
 * Registers the minigames' countdown with the lifetime system and defines its destructor; the
 * counting itself is inherited from the CooldownAbility template.
 */
#include "src/minigames/CooldownAbility.h"

#include "src/framework/lifetime/LifetimeType.h"
#include "src/minigames/PuzzleCharacter.h"

namespace GameWorld::Puzzles {

using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(CooldownPuzzleCharacterAbility, PuzzleCharacterAbility, IPassiveAbility);

CooldownPuzzleCharacterAbility::~CooldownPuzzleCharacterAbility() = default;

}  // namespace GameWorld::Puzzles
