#pragma once
// The in-game HUD for the local player: the movement stick on the left, the action buttons on
// the right ("Use" and "Sabotage" share a place), the crew's task bar at the top. Anchored to
// the screen's corners, so one layout serves portrait and landscape (the canvas keeps the short
// side at 1080 units).
#include <memory>
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
struct Sprite;
}  // namespace Engine
namespace Gameplay::UI {
class UICharacter;
}

namespace Content {

struct GameHud {
  Engine::Ref<Engine::GameObject> root;
  Engine::Ref<Gameplay::UI::UICharacter> unit;
};

// Builds the HUD (and the event system, when there is none).
GameHud CreateGameHud();

// The event system the HUD and the win screen take their touches from: made once and kept across
// scene loads, since the win screen outlives the game scene and its buttons must still work.
void EnsureEventSystem();

// A white anti-aliased disc, and a ring, for round controls.
const std::shared_ptr<Engine::Sprite>& CircleSprite();
const std::shared_ptr<Engine::Sprite>& RingSprite();

}  // namespace Content
