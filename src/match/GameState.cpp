/*
 * Gives the client's state as a word for log and error text, "Unknown" for other values.
 */
#include "src/match/GameState.h"

namespace Gameplay {

const char* ToString(GameState state) {
  switch (state) {
    case GameState::Menu:
      return "Menu";
    case GameState::Lobby:
      return "Lobby";
    case GameState::Game:
      return "Game";
  }
  return "Unknown";
}

}  // namespace Gameplay
