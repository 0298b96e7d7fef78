#pragma once
// A match with roles against a real room server: this process's game client joins a room that a
// raw service client hosts, beside more raw players who each create a character; the host starts
// the match and names the impostors, as a master does. Ends of the match are recorded in `ends`.
#include <string>
#include <vector>

#include "src/characters/Character.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameCycle.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {

class RolesFixture : public MatchFixture {
 protected:
  static constexpr int kMatchView = 997;

  void SetUp() override {
    MatchFixture::SetUp();
    lobby->minPlayersTable = {{1, 4}, {2, 6}, {3, 9}};
  }

  // The raw players are in actor order: host first.
  void HostedRoom(const std::string& room, int others) {
    raw.push_back(&Host("Host", room));
    JoinAsGame(room);
    for (int i = 0; i < others; ++i) raw.push_back(&Joiner("P" + std::to_string(i)));
    for (Service::Client* c : raw) c->Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
    const int expected = static_cast<int>(raw.size()) + 1;
    ASSERT_TRUE(StepUntil([&] { return LiveCharacters() == expected; }, 300)) << "characters did not arrive";
  }
  void StartWithImpostors(const std::vector<int>& impostors) {
    Service::Client& host = *raw.front();
    host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
    host.Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
             {Service::Value::IntArray(impostors)});
    ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300))
        << "no roles";
    GameCycle::Instance()->GameEnded.Add([this](GameCycle*, GameWinType type) { ends.push_back(type); });
  }
  static GameWorld::Characters::Character* CharacterOf(int actor) {
    for (GameWorld::Characters::Character* c :
         Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Characters::Character>().ToList())
      if (c != nullptr && c->OwnerActorNumber() == actor) return c;
    return nullptr;
  }

  std::vector<Service::Client*> raw;
  std::vector<GameWinType> ends;
};

}  // namespace Gameplay::Test
