#pragma once
// What the meeting screens read about players: their lobby colours, nicknames and the master.
#include <string>

#include "engine/math/Color.h"

namespace GameWorld::Characters {
class Character;
}

namespace UI::Game {

// The lobby colour of a character (by its view owner) or of a player; false without one.
bool LobbyColorOf(const GameWorld::Characters::Character* character, Engine::Color& colour);
bool LobbyColorOf(int actor, Engine::Color& colour);
// The player's nickname in the room, or the actor number when the player is gone.
std::string NicknameOf(int actor);
// The current master client's actor number, or -1 outside a room.
int MasterActor();

}  // namespace UI::Game
