#pragma once
// What a test bot does, one command a line:
//   goto PLACE        walk to a station (its use point), a room (id or name) or a waypoint
//   use               press "Use" (what a player's use key does)
//   press BUTTON      press a virtual button: Use, Report, Attack, Sabotage or any other name
//   hold BUTTON S     hold a virtual button down for S seconds
//   wait S            stand still for S seconds of game time
//   solve             solve the open minigame with pointer events through its camera (wiring)
//   tasks             for each task of the local list not yet done: goto its station, use, solve
//   sabotage KIND     launch a sabotage as the impostor's map does: lights, communications,
//                     critical, or doors GROUP
//   repair            wait for a running sabotage, then goto one of its open repair stations,
//                     use it and solve it (crewmates share the stations out by actor order)
//   vent VENT         inside a vent: move to the linked vent VENT (a station id), as its arrow does
//   see PLACE         wait until another player stands within 1.5 m of a place
//   attack [NICK]     (impostor) walk up to the nearest living crewmate, or NICK, and kill it
//   report            walk to the nearest body (waiting for one) and report it
//   vote NICK|skip    wait for the voting time of a meeting and vote
//   emergency         walk to the emergency button, use it and press the button in its minigame
//   say TEXT          write "Bot says TEXT" to the log (a marker for scripts)
//   screenshot FILE   write the next rendered frame to a PNG file (nothing when headless)
//   quit [CODE]       end the client with the exit code (0 by default)
// Blank lines and lines starting with '#' are skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Gameplay::Bots {

enum class BotCommandKind {
  Goto,
  Press,
  Hold,
  Wait,
  Say,
  Screenshot,
  Quit,
  Solve,
  Tasks,
  Sabotage,
  Repair,
  Vent,
  See,
  Attack,
  Report,
  Vote,
  Emergency,
  // Planned by Emergency, not written in scripts: the press at the button once there.
  EmergencyButton,
};

struct BotCommand {
  BotCommandKind kind = BotCommandKind::Wait;
  std::string text;      // place, button name, nickname ("" for the nearest; "skip" for a vote) or words
  float seconds = 0.0f;  // hold and wait
  int code = 0;          // quit
};

struct BotScript {
  std::vector<BotCommand> commands;
};

inline constexpr std::size_t kMaxBotCommands = 4096;
inline constexpr std::size_t kMaxBotScriptBytes = 256 * 1024;

// Parses a script; false with a message naming the line ("line 3: unknown command \"jump\"").
bool ParseBotScript(std::string_view text, BotScript& out, std::string& error);
// "A,B,C" as goto A, goto B, goto C appended to `out`.
bool AppendGotos(std::string_view places, BotScript& out, std::string& error);

}  // namespace Gameplay::Bots
