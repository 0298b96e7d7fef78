// A headless game client for end-to-end runs: the game's own client entry, plus a report of
// what this client sees, one line per frame, for the test to compare across clients:
//   room CODE
//   frame <wall seconds> <local actor> <n> { <owner> <colour index> <x> <y> <z> <nickname> } x n
// Flags: --server HOST:PORT --nickname NAME (--create | --join CODE) [--input-script FILE]
//        --report FILE --seconds S [--window --size WxH --screenshot FILE --screenshot-frame N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "apps/stowaway/GameClient.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/TextRenderer.h"
#include "src/characters/Character.h"
#include "src/characters/NicknameAbility.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/match/LobbyCustomizeAbility.h"
#include "src/networking/Network.h"

namespace {

// Counts from the system clock's epoch, because frame lines from several processes are compared:
// time counted from each client's own start would not line up.
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Reporter {
  std::ofstream out;
  bool roomReported = false;
  double seconds = 10.0;

  // Runs after each frame through the afterFrame hook set in main. Until the lobby and both of its
  // abilities exist it writes nothing but the room line, so the first frame line can come later
  // than the first frame.
  void AfterFrame() {
    using Gameplay::Networking::Network;
    // Quit is requested but the method goes on, so a frame past the limit can still get its line.
    if (Engine::Time::realtimeSinceStartup() > seconds) Engine::Application::Quit(0);
    if (!roomReported && Network::InRoom()) {
      // std::endl flushes, so a test waiting for the code to pass to the joining clients can read
      // it at once.
      out << "room " << Network::RoomName() << std::endl;
      roomReported = true;
    }
    Gameplay::GameLobby* lobby = Gameplay::GameLobby::Instance();
    if (lobby == nullptr) return;
    auto* characters = lobby->GetAbility<Gameplay::LobbyCharactersAbility>();
    auto* customize = lobby->GetAbility<Gameplay::LobbyCustomizeAbility>();
    if (characters == nullptr || customize == nullptr) return;
    char head[96];
    std::snprintf(head, sizeof head, "frame %.4f %d %zu", WallSeconds(), Network::LocalActor(),
                  characters->Characters().size());
    out << head;
    for (const auto& [owner, character] : characters->Characters()) {
      // Stays -1 when the owner has no colour pair, so the field is there either way.
      int colour = -1;
      for (const Gameplay::ColorPair& pair : customize->ColorPairs())
        if (pair.ownerID == owner) colour = pair.colorIndex;
      const Engine::Vector3 p = character->transform()->position();
      // A dash stands in for a missing or empty nickname, which keeps six fields per character.
      std::string nickname = "-";
      if (auto* nick = character->GetAbility<GameWorld::Characters::NicknameAbility>();
          nick != nullptr && nick->text != nullptr && !nick->text->text().empty())
        nickname = nick->text->text();
      char entry[160];
      std::snprintf(entry, sizeof entry, " %d %d %.4f %.4f %.4f ", owner, colour, p.x, p.y, p.z);
      // The nickname goes straight to the stream, so the size of the entry buffer does not limit
      // it.
      out << entry << nickname;
    }
    out << '\n';
    out.flush();
  }
};

}  // namespace

int main(int argc, char** argv) {
  Gameplay::ClientGameOptions options;
  options.runtime.headless = true;
  options.platform.headless = true;
  Reporter reporter;
  std::string reportPath;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // A value flag given last, without its value, skips its own branch; if no other branch takes
    // it, it ends as an unknown flag with exit code 2.
    const bool hasValue = i + 1 < argc;
    std::string error;
    if (flag == "--report" && hasValue) {
      reportPath = argv[++i];
    } else if (flag == "--seconds" && hasValue) {
      reporter.seconds = std::atof(argv[++i]);
    } else if (flag == "--window") {
      options.platform.headless = false;
      options.runtime.headless = false;
    } else if (int used = Engine::Platform::ParseFlag(options.platform, argc, argv, i); used != 0) {
      if (used < 0) return 2;
      // ParseFlag returns how many arguments it used, 0 when the flag is not its own and a
      // negative number on error. The loop's ++i covers the flag itself, so with 2 used, i moves
      // one further here.
      i += used - 1;
    } else if (Gameplay::Networking::IsLaunchSwitchFlag(flag)) {
      if (!Gameplay::Networking::ApplyLaunchFlag(flag, "", options.launch, error)) {
        std::fprintf(stderr, "lobby_client: %s\n", error.c_str());
        return 2;
      }
    } else if (Gameplay::Networking::IsLaunchValueFlag(flag) && hasValue) {
      if (!Gameplay::Networking::ApplyLaunchFlag(flag, argv[++i], options.launch, error)) {
        std::fprintf(stderr, "lobby_client: %s\n", error.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "lobby_client: unknown flag %s\n", flag.c_str());
      return 2;
    }
  }
  if (reportPath.empty()) {
    std::fprintf(stderr, "lobby_client: --report FILE is required\n");
    return 2;
  }
  reporter.out.open(reportPath);
  // Held by reference: reporter lives in main and outlasts the RunClient call below.
  options.afterFrame = [&reporter] { reporter.AfterFrame(); };
  return Gameplay::RunClient(options);
}
