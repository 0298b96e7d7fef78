#pragma once
// The minigame templates, by the map's minigame id. Each is a small 3D scene far below the deck
// with its own camera drawn over the game.
#include <string_view>

#include "engine/core/Template.h"

namespace Engine {
class GameObject;
}
namespace GameWorld::Puzzles {
class PuzzleCharacter;
class PuzzleOption;
}  // namespace GameWorld::Puzzles

namespace Content {

// The template of a minigame id, or null when that minigame has no template yet.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>* MinigameTemplate(std::string_view id);
// The wiring minigame: four coloured wires, shuffled sockets, lamps, a close button.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& WiringTemplate();
// The emergency button: the big button under its cap, the meetings line, a close button.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& EmergencyTemplate();
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& CodeLockTemplate();
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& MatchThreeTemplate();
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& PexesoTemplate();
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& TemperatureTemplate();
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& EngineTemplate();
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>& NetworkRestartTemplate();

// Adds the station option that opens a minigame id to `holder`: the minigame's own kind where it
// sets its copy up (engine positioning, temperature control, reactor cells), a plain one
// otherwise. The template and kind name are left to the caller.
GameWorld::Puzzles::PuzzleOption* AddMinigameOption(std::string_view id, Engine::GameObject& holder);

}  // namespace Content

namespace GameWorld::Interactable {
class StationMapData;
}

namespace Content {

// Gives one task or repair station of the built ship its minigame options (one per minigame id
// the map lists; an id without a template yet opens wiring, with one log line) and its station
// ability; the emergency button gets its own option, used again and again. Returns false for
// other kinds.
bool AttachTaskStation(GameWorld::Interactable::StationMapData& data);
// Every task, repair and emergency station in the loaded scenes; returns how many were given
// options.
int AttachTaskStations();

}  // namespace Content
