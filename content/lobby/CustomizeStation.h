#pragma once
// The lobby's customisation station and the screen it opens (a minigame of its own).
#include "engine/core/Template.h"
#include "engine/core/Types.h"

namespace GameWorld::Puzzles {
class PuzzleCharacter;
}
namespace GameWorld::Interactable {
class InteractableObject;
}
namespace UI::Lobby {
class LobbyColorPicker;
}

namespace Content {

// The customisation screen: tabs (colour grid, player), the live picture, the exit button.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& CustomizeTemplate();
// One tile of the colour grid with its lock mark.
const Engine::Template<UI::Lobby::LobbyColorPicker>& ColorPickerTemplate();
// A console in the lobby that opens the customisation screen for whoever uses it.
GameWorld::Interactable::InteractableObject* BuildCustomizeStation(const Engine::Vector3& position);

}  // namespace Content
