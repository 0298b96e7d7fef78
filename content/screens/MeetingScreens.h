#pragma once
// The meeting's screens built from code: the vote screen made on every client when a meeting
// opens, its player row and voter icon, and the card naming the ejected player afterwards.
#include "engine/core/Template.h"

namespace Engine {
class Image;
}
namespace Gameplay {
class GameCycle;
}
namespace UI::Game {
class EjectionPanel;
class VotePanel;
class VotePersonView;
}  // namespace UI::Game

namespace Content {

const Engine::Template<UI::Game::VotePanel>& VotePanelTemplate();
const Engine::Template<UI::Game::VotePersonView>& VotePersonTemplate();
const Engine::Template<Engine::Image>& VoterIconTemplate();
const Engine::Template<UI::Game::EjectionPanel>& EjectionTemplate();

// Gives the match object's voting ability the vote screen.
void ConfigureMeetingScreens(Gameplay::GameCycle& cycle);

}  // namespace Content
