// The minigame templates and station options by the map's minigame id.
#include "content/minigames/MinigameTemplates.h"

#include "engine/core/GameObject.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"

namespace Content {

const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>* MinigameTemplate(std::string_view id) {
  if (id == "wiring") return &WiringTemplate();
  if (id == "emergency") return &EmergencyTemplate();
  if (id == "code-lock") return &CodeLockTemplate();
  if (id == "three-in-a-row") return &MatchThreeTemplate();
  if (id == "colour-pairs") return &PexesoTemplate();
  return nullptr;
}

GameWorld::Puzzles::PuzzleOption* AddMinigameOption(std::string_view /*id*/, Engine::GameObject& holder) {
  return holder.AddComponent<GameWorld::Puzzles::PuzzleOption>();
}

}  // namespace Content
