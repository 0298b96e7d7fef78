#pragma once
// The master's match flags, for tests and servers of bots:
//   --start-at N             start the match as soon as N players (with their characters) are in
//                            the lobby; again after every return to the lobby
//   --room-param NAME=VALUE  set the room parameter of that class name when this client has
//                            created the room (repeatable), e.g. ImpostersCountParameter=2
//   --impostors NICK[,NICK]  as master, make these players the impostors instead of drawing them
//                            (as many as the room's count allows; the rest are drawn)
// The flags are checked when they are read, so a bad name or value stops the program before it
// connects; the launcher component applies them while the game runs.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "src/match/GameState.h"

namespace Gameplay::Networking {
class RoomParameterBase;
}

namespace Gameplay {

struct RoomParameterSetting {
  std::string name;   // the parameter's class name
  std::string value;  // as written; checked against the parameter's kind and range
};

struct MatchLaunchOptions {
  int startAt = 0;  // 0: no automatic start
  std::vector<RoomParameterSetting> roomParameters;
  std::vector<std::string> impostors;  // nicknames
};

bool IsMatchValueFlag(const std::string& flag);
// One flag and its value; false with an error for a bad value. Returns false with an empty error
// for flags it does not own.
bool ApplyMatchFlag(const std::string& flag, const std::string& value, MatchLaunchOptions& options, std::string& error);

// Sets one parameter from text: true when `name` is the parameter's class name and the value is
// one the parameter can hold exactly (a whole number, a number on its step grid, or a boolean,
// within its range). False with an error otherwise; the parameter is then unchanged.
bool SetRoomParameterFromText(Networking::RoomParameterBase& parameter, const std::string& value, std::string& error);
// The same over a room's list: an unknown name is an error naming the known ones.
bool SetRoomParameterByName(const std::vector<Networking::RoomParameterBase*>& parameters,
                            const RoomParameterSetting& setting, std::string& error);

// Applies the options while the game runs; kept across scene loads.
class MatchLauncher final : public Engine::Behaviour {
 public:
  MatchLaunchOptions options;
  void Update() override;

 private:
  const void* configuredRoom = nullptr;  // the room model the parameters went to
  GameState lastState = GameState::Menu;
  bool startTried = false;
  int triedWithPlayers = 0;
};

}  // namespace Gameplay
