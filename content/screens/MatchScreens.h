#pragma once
// The match's screens built from code: the win screen with its picture of the winners, and the
// crew's task bar on the HUD.
#include "engine/core/Template.h"

namespace Engine {
class Transform;
}
namespace UI::Game {
class TasksProgressBar;
class WinCrewRenderer;
class WinPanel;
}  // namespace UI::Game

namespace Content {

// The render layer of the posed winners; nothing else is on it.
inline constexpr int kWinPictureLayer = 13;
// Stands in the picture: a room holds at most this many winners of one side worth showing.
inline constexpr int kWinStands = 10;

const Engine::Template<UI::Game::WinCrewRenderer>& WinCrewRendererTemplate();
const Engine::Template<UI::Game::WinPanel>& WinPanelTemplate();

// The win screen of this run, made when there is none yet (it outlives the game scene).
UI::Game::WinPanel* EnsureWinPanel();
// The task bar along the top of the HUD.
UI::Game::TasksProgressBar* CreateTasksProgressBar(Engine::Transform* hudRoot);

}  // namespace Content
