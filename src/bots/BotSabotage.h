#pragma once
// What the bot's impostor and crew commands ask of the ship: launching the local impostor's
// sabotage the way the map's button does, choosing the repair station a crewmate's bot takes,
// moving between vents, and finding another player at a place.
#include <string>
#include <string_view>

namespace Gameplay::Bots {

enum class BotStep { Wait, Done, Failed };

// "lights", "communications", "critical" or "doors GROUP" (a door group of the map).
bool ValidSabotageTarget(std::string_view what);
// Launches it with the local character; Wait until the roles are known. `line` says what happened.
BotStep LaunchSabotage(std::string_view what, std::string& line);
// The repair station (its id) this bot takes among the open repairs of the running sabotages:
// crewmates share them out by their place in actor order, so two bots take two stations. Empty
// while nothing needs repairing; `impostor` is set when the local player is an impostor.
std::string PickRepairStation(bool& impostor);
// Inside a vent: moves to the linked vent `target` (a station id) as its arrow's tap does.
BotStep VentTo(std::string_view target, std::string& line);
// Another player's character within `radius` of the deck point, or -1.
int SomeoneNear(float x, float z, float radius);

}  // namespace Gameplay::Bots
