#pragma once
// The in-game HUD for the local player: the movement stick on the left, the action buttons on
// the right ("Use" and "Sabotage" share a place), the crew's task bar at the top. Anchored to
// the screen's corners, so one layout serves portrait and landscape (the canvas keeps the short
// side at 1080 units).
#include <memory>

namespace Engine {
class GameObject;
struct Sprite;
}  // namespace Engine
namespace Gameplay::UI {
class UICharacter;
}

namespace Content {

struct GameHud {
  Engine::GameObject* root = nullptr;
  Gameplay::UI::UICharacter* unit = nullptr;
};

// Builds the HUD (and an event system when the scene has none).
GameHud CreateGameHud();

// A white anti-aliased disc, and a ring, for round controls.
const std::shared_ptr<Engine::Sprite>& CircleSprite();
const std::shared_ptr<Engine::Sprite>& RingSprite();

}  // namespace Content
