#pragma once
// The minigames a station can offer, by the stable id the map names them with, and the option
// kind (the task's display name) each one opens through.
#include <span>
#include <string_view>

namespace GameWorld::Interactable {

struct MinigameEntry {
  std::string_view id;          // as written in the map file
  std::string_view optionKind;  // the station option's type name, shown in the task list
  bool regularTask;             // may be offered by task and repair stations (false: the meeting button)
};

// Every minigame of the game, in a fixed order.
std::span<const MinigameEntry> MinigameCatalogue();
// The entry of an id, or null for an unknown one.
const MinigameEntry* FindMinigame(std::string_view id);

}  // namespace GameWorld::Interactable
