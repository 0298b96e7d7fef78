// The minigame templates and station options by the map's minigame id.
#include "content/minigames/MinigameTemplates.h"

#include "engine/core/GameObject.h"
#include "src/minigames/EnginePositioning.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleOption.h"
#include "src/minigames/TemperatureControl.h"

namespace Content {

// Matching is exact and case-sensitive, and a template is constructed the first time its id is
// asked for, since the functions behind it keep function-local statics. Null is a normal answer:
// BuildStationAbility replaces it with the wiring template.
const Engine::Template<GameWorld::Puzzles::PuzzleCharacter>* MinigameTemplate(std::string_view id) {
  if (id == "wiring") return &WiringTemplate();
  if (id == "emergency") return &EmergencyTemplate();
  if (id == "code-lock") return &CodeLockTemplate();
  if (id == "three-in-a-row") return &MatchThreeTemplate();
  if (id == "colour-pairs") return &PexesoTemplate();
  if (id == "temperature-control") return &TemperatureTemplate();
  if (id == "engine-positioning") return &EngineTemplate();
  if (id == "network-restart") return &NetworkRestartTemplate();
  return nullptr;
}

// Unlike the lookup above, an unmatched id is not reported; it gets the plain option. Pass the id
// of the minigame that will really open, or the option type and the template won't belong
// together.
GameWorld::Puzzles::PuzzleOption* AddMinigameOption(std::string_view id, Engine::GameObject& holder) {
  using namespace GameWorld::Puzzles;
  if (id == "temperature-control") return holder.AddComponent<TemperatureControlPuzzle>();
  if (id == "engine-positioning") return holder.AddComponent<EnginePositionsPuzzle>();
  return holder.AddComponent<PuzzleOption>();
}

}  // namespace Content
