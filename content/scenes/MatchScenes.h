#pragma once
// The scenes the lobby moves between ("Menu", "Lobby", "Game") and the lobby object's template.
#include "engine/core/Template.h"

namespace Gameplay {
class GameCycle;
class GameLobby;
}  // namespace Gameplay

namespace Content {

inline constexpr const char* kMenuSceneName = "Menu";
inline constexpr const char* kLobbySceneName = "Lobby";
inline constexpr const char* kGameSceneName = "Game";

// Registers the three scene builders. Idempotent.
void RegisterMatchScenes();

// The lobby object: GameLobby with its players, room, characters and colour abilities, the
// palette and the character templates configured.
const Engine::Template<Gameplay::GameLobby>& GameLobbyTemplate();

// Scene pieces, exposed for tests.
void BuildMenuScene();
void BuildLobbyScene();
void BuildGameScene();
// What every game scene holds beside the ship: the match object, and what it shows the local
// player (the HUD with the task bar, the win screen, made once as it outlives the scene, and the
// sounds of using things).
void BuildMatchInterface();
// The match object of the game scene (roles, counts, victory).
Gameplay::GameCycle* BuildGameCycle();
// Sets the scene light (direction, colour, ambient) the lit shaders read.
void SetSceneLighting();

}  // namespace Content
