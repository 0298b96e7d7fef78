/*
 * Keeps the minigames in a constant table and serves it whole or by id; both functions refer into
 * that table, so their results stay valid for the program's run and are never freed.
 */
#include "src/world/Minigames.h"

#include <array>

namespace GameWorld::Interactable {
namespace {

// The count must match the rows: one row too many does not compile, one too few leaves an empty
// entry at the end.
constexpr std::array<MinigameEntry, 15> kMinigames{{
    {"wiring", "RepairsPuzzle", true},
    {"route-setup", "RouteSetupPuzzle", true},
    {"engine-positioning", "EnginePositionsPuzzle", true},
    {"temperature-control", "TemperatureControlPuzzle", true},
    {"code-lock", "CodeLockPuzzle", true},
    {"reactor-cells", "HexSetupReactorPuzzle", true},
    {"network-restart", "RestartInternetPuzzle", true},
    {"three-in-a-row", "MatchThreePuzzle", true},
    {"colour-pairs", "PexesoPuzzle", true},
    {"plant-incubator", "PlantsIncubatorPuzzle", true},
    {"capsule-check", "CapsulesPuzzle", true},
    {"data-transfer", "DataTransferPuzzle", true},
    {"garbage-disposal", "GarbageDisposalPuzzle", true},
    {"asteroid-shooting", "ShootingAsteroidsPuzzle", true},
    {"emergency", "EmergencyPuzzle", false},
}};

}  // namespace

std::span<const MinigameEntry> MinigameCatalogue() {
  return kMinigames;
}

// The match is exact and case-sensitive: "wiring" finds the first row, "Wiring" gives null.
const MinigameEntry* FindMinigame(std::string_view id) {
  for (const MinigameEntry& entry : kMinigames)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace GameWorld::Interactable
