/*
 * Tests the match options given as flags, from their text to their effect on a room.
 * ApplyMatchFlag checks each value as it is read and collects it in MatchLaunchOptions; a
 * MatchLauncher component holding such options then applies them once the game is in a room. A
 * creator gets its room parameters set and the match started when enough characters stand in the
 * lobby, while a joiner's options have no effect. The options are filled in before the room is
 * entered, and the launcher has to outlive the scene changes on the way.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "src/match/GameCycle.h"
#include "src/match/MatchLaunch.h"
#include "src/networking/NetworkingRoom.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::Network;

// One flag with its value and the expected verdict. Only a fragment of the message is compared, so
// the wording around it is free to change.
struct FlagCase {
  const char* flag;
  const char* value;
  bool ok;
  const char* errorHas;  // part of the message for a refusal
};

TEST(MatchFlagsTest, StartAtAndRoomParametersAreCheckedWhenRead) {
  // Limits belong to the range: PlayerSpeedParameter takes 3 but not 3.25. Steps are checked as
  // well, so 12.5 fits the 2.5 steps of KillCooldownParameter and 11 does not. The nan row matters
  // because comparisons with nan are false, which lets it slip past a simple test for too small or
  // too large. Names are case-sensitive.
  const FlagCase cases[] = {
      {"--start-at", "6", true, ""},
      {"--start-at", "1", true, ""},
      {"--start-at", "0", false, "from 1 to 64"},
      {"--start-at", "-3", false, "from 1 to 64"},
      {"--start-at", "65", false, "from 1 to 64"},
      {"--start-at", "six", false, "\"six\""},
      {"--start-at", "", false, "--start-at"},
      {"--room-param", "ImpostersCountParameter=2", true, ""},
      {"--room-param", "ImpostersCountParameter=4", false, "from 1 to 3"},
      {"--room-param", "ImpostersCountParameter=1.5", false, "whole number"},
      {"--room-param", "KillCooldownParameter=12.5", true, ""},
      {"--room-param", "KillCooldownParameter=11", false, "in steps of 2.5"},
      {"--room-param", "KillCooldownParameter=nan", false, "KillCooldownParameter"},
      {"--room-param", "KillCooldownParameter=inf", false, "KillCooldownParameter"},
      {"--room-param", "PlayerSpeedParameter=3", true, ""},
      {"--room-param", "PlayerSpeedParameter=3.25", false, "from 0.5 to 3"},
      {"--room-param", "EmergencyCooldownParameter=7", false, "in steps of 5"},
      {"--room-param", "VisualTaskParameter=off", true, ""},
      {"--room-param", "VisualTaskParameter=maybe", false, "true or false"},
      {"--room-param", "NoSuchParameter=1", false, "no room parameter named \"NoSuchParameter\""},
      {"--room-param", "impostersCountParameter=1", false, "known: ImpostersCountParameter"},
      {"--room-param", "=2", false, "NAME=VALUE"},
      {"--room-param", "ImpostersCountParameter", false, "NAME=VALUE"},
      {"--room-param", "ImpostersCountParameter=", false, "whole number"},
      {"--impostors", "P1", true, ""},
      {"--impostors", "P1,P3", true, ""},
      {"--impostors", "", false, "--impostors needs"},
      {"--impostors", "P1,,P3", false, "comma-separated"},
      {"--impostors", "P1,", false, "comma-separated"},
  };
  for (const FlagCase& c : cases) {
    // Fresh for every row, so nothing collected or reported by one row can affect the next.
    MatchLaunchOptions options;
    std::string error;
    EXPECT_EQ(ApplyMatchFlag(c.flag, c.value, options, error), c.ok) << c.flag << " " << c.value;
    if (c.ok) {
      EXPECT_TRUE(error.empty()) << error;
    } else {
      // Searching for an empty fragment would always succeed, so accepted rows are checked
      // separately for an empty error.
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.flag << " " << c.value << ": " << error;
    }
  }
  // Repeatable, in order; flags of others are left alone without an error.
  MatchLaunchOptions options;
  std::string error;
  ASSERT_TRUE(ApplyMatchFlag("--room-param", "ImpostersCountParameter=2", options, error));
  ASSERT_TRUE(ApplyMatchFlag("--room-param", "VotingTimeParameter=30", options, error));
  ASSERT_EQ(options.roomParameters.size(), 2u);
  EXPECT_EQ(options.roomParameters[1].name, "VotingTimeParameter");
  EXPECT_EQ(options.roomParameters[1].value, "30");
  // False has two meanings: with a message the value was refused, with an empty one the flag is
  // not a match flag. A caller has to look at the error to tell them apart.
  EXPECT_FALSE(ApplyMatchFlag("--server", "127.0.0.1:1", options, error));
  EXPECT_TRUE(error.empty());
  ASSERT_TRUE(ApplyMatchFlag("--impostors", "Ann,Bo", options, error));
  EXPECT_EQ(options.impostors, (std::vector<std::string>{"Ann", "Bo"}));
  EXPECT_TRUE(IsMatchValueFlag("--start-at"));
  EXPECT_TRUE(IsMatchValueFlag("--impostors"));
  EXPECT_FALSE(IsMatchValueFlag("--create"));
}

TEST(MatchFlagsTest, ARefusedValueLeavesTheParameterAsItWas) {
  auto parameters = Networking::MakeRoomTemplateParameters();
  std::vector<Networking::RoomParameterBase*> list;
  // These pointers are only borrowed; the parameters stay owned by the vector above, which must
  // outlive the list.
  for (auto& p : parameters) list.push_back(p.get());
  std::string error;
  // Relies on KillCooldownParameter being second in the template's order, since it is set by name
  // below but read by position.
  const std::uint8_t before = list[1]->ToByte();
  EXPECT_FALSE(SetRoomParameterByName(list, {"KillCooldownParameter", "100"}, error));
  EXPECT_EQ(list[1]->ToByte(), before);
  EXPECT_TRUE(SetRoomParameterByName(list, {"KillCooldownParameter", "60"}, error)) << error;
  // Shows that the byte does follow an accepted value, without which the unchanged byte after the
  // refusal would prove little.
  EXPECT_NE(list[1]->ToByte(), before);
}

// Adds nothing to the fixture, but its own suite name means a room server started for these tests
// alone.
class MatchLauncherTest : public MatchFixture {};

TEST_F(MatchLauncherTest, TheCreatorSetsItsRoomAndStartsOnceEnoughPlayersStandInTheLobby) {
  // Replaces the fixture's lenient table: one impostor needs 4 players, two need 7 and three need
  // 9.
  lobby->minPlayersTable = {{1, 4}, {2, 7}, {3, 9}};
  Engine::GameObject* holder = Engine::GameObject::Create("Match launcher");
  // Creating a room leads into the lobby scene, and the launcher must survive that change to do
  // its work there.
  Engine::DontDestroyOnLoad(holder);
  auto* launcher = holder->AddComponent<MatchLauncher>();
  std::string error;
  ASSERT_TRUE(ApplyMatchFlag("--start-at", "4", launcher->options, error));
  ASSERT_TRUE(ApplyMatchFlag("--room-param", "ImpostersCountParameter=2", launcher->options, error));
  ASSERT_TRUE(ApplyMatchFlag("--room-param", "VoteDelayParameter=30", launcher->options, error));
  CreateRoomAsGame();
  Step(3);
  Networking::NetworkingRoom* room = lobby->Room();
  ASSERT_NE(room, nullptr);
  // The parameter takes the 2 asked for even though the game is still alone; the player table
  // matters only when roles are given.
  EXPECT_EQ(room->ImpostersCount()->Value(), 2);
  // The room's listing follows the impostor count; newcomers get the settings from the master.
  ASSERT_TRUE(StepUntil([] { return Network::RoomProperties().count("ic") != 0; }, 100));
  int listed = 0;
  ASSERT_TRUE(Network::RoomProperties().at("ic").TryGetInt32(listed));
  EXPECT_EQ(listed, 2);
  Service::Client& a = Joiner("A");
  Service::Client& b = Joiner("B");
  Service::Client& c = Joiner("C");
  // Membership alone reaches the start number of 4 here, which sets up the check that it is not
  // enough.
  ASSERT_TRUE(StepUntil([] { return Network::Players().size() == 4; }, 200));
  // Four members, but not all in the lobby with a character yet: no start.
  a.Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
  b.Instantiate("Character", Service::Vec3{2, 0, 1}, Service::Quat{});
  // Three characters now stand in the lobby, the game's own, A's and B's, so the match must not
  // have started after these frames.
  Step(20);
  EXPECT_EQ(lobby->State(), GameState::Lobby);
  // The fourth character completes the number, and the start follows without any call from the
  // test.
  c.Instantiate("Character", Service::Vec3{3, 0, 1}, Service::Quat{});
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Game; }, 300)) << "no automatic start";
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Starting the match: 4 players in the lobby"), 1);
  // Two impostors asked for, but four players only meet the table for one.
  ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300));
  // Four players meet the 4 needed for one impostor but not the 7 for two, so the setting of 2 is
  // cut to 1.
  EXPECT_EQ(GameCycle::Instance()->Impostors().size(), 1u);
}

TEST_F(MatchLauncherTest, AJoinerLeavesTheMastersSettingsAloneAndNeverStarts) {
  Service::Client& host = Host("Host", "FLAG01");
  Engine::GameObject* holder = Engine::GameObject::Create("Match launcher");
  Engine::DontDestroyOnLoad(holder);
  auto* launcher = holder->AddComponent<MatchLauncher>();
  // The game alone would already satisfy a start number of 1, so if a joiner were allowed to
  // start, it would do so at once.
  launcher->options.startAt = 1;
  // Put in directly, without the checks of ApplyMatchFlag; 3 is within the accepted range of 1 to
  // 3, so it would not be refused for its value.
  launcher->options.roomParameters.push_back({"ImpostersCountParameter", "3"});
  JoinAsGame("FLAG01");
  Step(30);
  EXPECT_EQ(lobby->State(), GameState::Lobby);
  ASSERT_NE(lobby->Room(), nullptr);
  // Still 1 and not the 3 from the options, because the settings belong to the master.
  EXPECT_EQ(lobby->Room()->ImpostersCount()->Value(), 1);
  (void)host;
}

}  // namespace
}  // namespace Gameplay::Test
