#pragma once
// The local character's interaction reach and the sounds of using things.
#include "engine/core/Template.h"

namespace GameWorld::Characters {

class InteractAbility;
class InteractSoundsManager;

// Usable objects stand on this layer; walls and furniture on the default layer block the view.
inline constexpr int kInteractableLayer = 10;
inline constexpr const char* kInteractableLayerName = "Interactable";
// Radius of the reach around the character's feet-to-head centre, in metres.
inline constexpr float kInteractReach = 1.5f;
// What the line-of-sight ray of the reach sees.
inline constexpr int kInteractSightMask = (1 << 0) | (1 << kInteractableLayer);

// A sphere trigger of kInteractReach around the body carrying the InteractAbility.
const Engine::Template<InteractAbility>& InteractAbilityTemplate();

// Adds the reach to the local character (what the lobby does for its own player).
void AddInteractAbility(class Character& character);

// An object with the sounds manager, its clips made by the synthesiser.
InteractSoundsManager* CreateInteractSounds();

}  // namespace GameWorld::Characters
