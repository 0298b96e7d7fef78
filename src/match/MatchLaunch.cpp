/*
 * Turns command-line values into MatchLaunchOptions and acts on them while the game runs.
 * ApplyMatchFlag checks a value before storing it; a room parameter is tried out on throwaway
 * copies through SetRoomParameterByName. MatchLauncher::Update later passes the stored settings
 * through that same function to the real room, so both places obey the same range and step rules.
 * It then starts the match once enough players are present. The launcher remembers the room it
 * handled and its last start attempt, so neither step repeats on every update.
 */
#include "src/match/MatchLaunch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RoomParameter.h"
#include "src/networking/RoomParameters.h"

namespace Gameplay {

using Networking::BoolRoomParameter;
using Networking::FloatRoomParameter;
using Networking::IntRoomParameter;
using Networking::Network;
using Networking::RoomParameterBase;

namespace {

constexpr int kMaxStartAt = 64;
constexpr std::size_t kMaxRoomParameterFlags = 64;
constexpr std::size_t kMaxImpostorFlags = 16;

// Accepts a plain decimal number and nothing around it. from_chars stops at the first foreign
// character, so "12x" leaves ptr short of end and fails, as do a leading space, a plus sign and a
// number too large for int.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod also reads "inf" and "nan" and turns 1e999 into infinity, so the result must be finite
  // besides using up the whole text.
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

bool ParseBool(const std::string& text, bool& out) {
  if (text == "true" || text == "on" || text == "1") {
    out = true;
    return true;
  }
  if (text == "false" || text == "off" || text == "0") {
    out = false;
    return true;
  }
  return false;
}

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

}  // namespace

bool IsMatchValueFlag(const std::string& flag) {
  return flag == "--start-at" || flag == "--room-param" || flag == "--impostors";
}

bool ApplyMatchFlag(const std::string& flag, const std::string& value, MatchLaunchOptions& options,
                    std::string& error) {
  error.clear();
  if (flag == "--start-at") {
    int n = 0;
    if (!ParseInt(value, n) || n < 1 || n > kMaxStartAt) {
      error =
          "--start-at needs a number of players from 1 to " + std::to_string(kMaxStartAt) + ", got \"" + value + "\"";
      return false;
    }
    options.startAt = n;
    return true;
  }
  if (flag == "--impostors") {
    // A repeated flag replaces the earlier list instead of adding to it, and a bad entry leaves
    // the list empty.
    options.impostors.clear();
    std::size_t from = 0;
    // The bound is <= so that an empty last piece is still seen: "Ann," has size 4, and the second
    // round starts at 4, finds an empty nickname and fails. For "Ann,Bob" (size 7) the last comma
    // is taken as 7, from becomes 8 and the loop ends.
    while (from <= value.size()) {
      const std::size_t comma = std::min(value.find(',', from), value.size());
      const std::string nickname = value.substr(from, comma - from);
      if (nickname.empty() || nickname.size() > 64 || options.impostors.size() >= kMaxImpostorFlags) {
        error = "--impostors needs 1 to " + std::to_string(kMaxImpostorFlags) +
                " nicknames of 1 to 64 characters, comma-separated, got \"" + value + "\"";
        options.impostors.clear();
        return false;
      }
      options.impostors.push_back(nickname);
      from = comma + 1;
    }
    return true;
  }
  if (flag == "--room-param") {
    // The first '=' splits the text, so later ones belong to the value. "=3" is refused here for
    // its empty name, while "X=" goes on with an empty value, which the parsers refuse.
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
      error = "--room-param needs NAME=VALUE, got \"" + value + "\"";
      return false;
    }
    if (options.roomParameters.size() >= kMaxRoomParameterFlags) {
      error = "--room-param given more than " + std::to_string(kMaxRoomParameterFlags) + " times";
      return false;
    }
    RoomParameterSetting setting{value.substr(0, equals), value.substr(equals + 1)};
    // Checked on plain copies of the room's parameters, so a mistake stops the program now.
    const auto parameters = Networking::MakeRoomTemplateParameters();
    std::vector<RoomParameterBase*> list;
    for (const auto& p : parameters) list.push_back(p.get());
    if (!SetRoomParameterByName(list, setting, error)) {
      error = "--room-param: " + error;
      return false;
    }
    options.roomParameters.push_back(std::move(setting));
    return true;
  }
  return false;
}

bool SetRoomParameterFromText(RoomParameterBase& parameter, const std::string& value, std::string& error) {
  const std::string name = parameter.TypeName();
  if (auto* p = dynamic_cast<IntRoomParameter*>(&parameter)) {
    int v = 0;
    // The step grid starts at the minimum, not at zero. With a range of 10 to 60 in steps of 5, 25
    // gives 15 % 5 = 0 and passes, while 27 gives 2 and fails.
    if (!ParseInt(value, v) || v < p->MinValue() || v > p->MaxValue() || (v - p->MinValue()) % p->Step() != 0) {
      error = name + " takes a whole number from " + std::to_string(p->MinValue()) + " to " +
              std::to_string(p->MaxValue()) + " in steps of " + std::to_string(p->Step()) + ", got \"" + value + "\"";
      return false;
    }
    p->SetValue(v);
    return true;
  }
  if (auto* p = dynamic_cast<FloatRoomParameter*>(&parameter)) {
    double v = 0;
    // Unparsable text becomes -1 steps, which the next test rejects as below the minimum. The
    // small tolerances absorb floating-point rounding: with minimum 0.5 and step 0.25, 1.25 is 3
    // steps and passes, but 1.3 is 3.2 steps and fails.
    const double steps = ParseFloat(value, v) ? (v - p->MinValue()) / p->Step() : -1.0;
    if (steps < -1e-6 || v > p->MaxValue() + 1e-6 || std::fabs(steps - std::round(steps)) > 1e-4) {
      error = name + " takes a number from " + Number(p->MinValue()) + " to " + Number(p->MaxValue()) +
              " in steps of " + Number(p->Step()) + ", got \"" + value + "\"";
      return false;
    }
    p->SetValue(static_cast<float>(v));
    return true;
  }
  if (auto* p = dynamic_cast<BoolRoomParameter*>(&parameter)) {
    bool v = false;
    if (!ParseBool(value, v)) {
      error = name + " takes true or false, got \"" + value + "\"";
      return false;
    }
    p->SetValue(v);
    return true;
  }
  error = name + " cannot be set from the command line";
  return false;
}

bool SetRoomParameterByName(const std::vector<RoomParameterBase*>& parameters, const RoomParameterSetting& setting,
                            std::string& error) {
  std::string known;
  // Names are gathered during the search, so when it fails the error can list every non-null
  // parameter.
  for (RoomParameterBase* parameter : parameters) {
    if (parameter == nullptr) continue;
    if (setting.name == parameter->TypeName()) return SetRoomParameterFromText(*parameter, setting.value, error);
    known += known.empty() ? "" : ", ";
    known += parameter->TypeName();
  }
  error = "no room parameter named \"" + setting.name + "\" (known: " + known + ")";
  return false;
}

void MatchLauncher::Update() {
  GameLobby* lobby = GameLobby::Instance();
  if (lobby == nullptr) return;
  Networking::NetworkingRoom* room = lobby->Room();
  // Settings go to a room this client made: it is the master when its room model arrives.
  if (room != nullptr && room != configuredRoom) {
    // Noted before the master check, so a client that is not master when it first sees a room does
    // not apply its settings if it becomes master there later.
    configuredRoom = room;
    if (Network::IsMasterClient() && !options.roomParameters.empty()) {
      for (const RoomParameterSetting& setting : options.roomParameters) {
        std::string error;
        if (!SetRoomParameterByName(room->RoomParameters(), setting, error)) {
          Engine::Debug::LogError("Room parameter not set: " + error, this);
        } else {
          Engine::Debug::Log("Room parameter " + setting.name + " = " + setting.value, this);
        }
      }
    }
  }
  // A new lobby state forgets the last attempt, which lets the match start again after a return to
  // the lobby with the same number of players.
  if (lobby->State() != lastState) {
    lastState = lobby->State();
    startTried = false;
  }
  if (options.startAt <= 0 || lobby->State() != GameState::Lobby || !Network::IsMasterClient()) return;
  const auto* characters = lobby->GetAbility<LobbyCharactersAbility>();
  const int players = static_cast<int>(Network::Players().size());
  const int present = characters != nullptr ? static_cast<int>(characters->Characters().size()) : 0;
  // Everyone counted must stand in the lobby with a character, or they would miss their role.
  if (players < options.startAt || present < options.startAt) return;
  // A refused start (too few for an impostor) is tried again only when the room changes.
  if (startTried && triedWithPlayers == players) return;
  // Set before StartGame, so a refusal counts as an attempt. With startAt 4, a start refused at 4
  // players is not repeated until the count differs from 4 or the state changes.
  startTried = true;
  triedWithPlayers = players;
  Engine::Debug::Log("Starting the match: " + std::to_string(players) + " players in the lobby", this);
  lobby->StartGame();
}

}  // namespace Gameplay
