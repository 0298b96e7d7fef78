/*
 * Drives the game client's lobby through the menu, lobby and game scenes, with raw service clients
 * standing in for the other members of the room. A test enters a room, calls the lobby or sends it
 * a call from another client, then steps frames until the messages have travelled and the scene
 * has changed. The checks compare the active scene, the lobby's state, the characters left alive
 * and what the other clients received. State changes on the calling client are checked at once,
 * while scene loads and remote effects are checked only after stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/scenes/MatchScenes.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Text.h"
#include "src/characters/Brain.h"
#include "src/characters/Spectator.h"
#include "src/match/LobbyLocation.h"
#include "src/match/PlayerAfterGameEndTag.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkView.h"
#include "src/networking/NetworkingPlayer.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::Network;

// The counter and the state list stay empty until Watch is called, so a test subscribes just
// before the action it wants to measure.
class SceneFlowTest : public MatchFixture {
 protected:
  static std::string ActiveScene() { return Engine::SceneManager::GetActiveScene().name(); }
  int started = 0;
  std::vector<GameState> states;
  // Counts the live characters whose network view belongs to this client. Null entries and
  // characters without a view are skipped, so copies owned by other members do not raise the
  // number.
  static int LocalCharacters() {
    int n = 0;
    for (GameWorld::Characters::Character* c :
         Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Characters::Character>().ToList())
      n += c != nullptr && c->View() != nullptr && c->View()->IsMine() ? 1 : 0;
    return n;
  }
  // Adds handlers that capture this fixture. A second call in one test would add them again and
  // count each event twice.
  void Watch() {
    lobby->GameStarted.Add([this](GameLobby*) { ++started; });
    lobby->StateChanged.Add([this](GameLobby* l) { states.push_back(l->State()); });
  }
};

TEST_F(SceneFlowTest, EnteringARoomLoadsTheLobbyAndPlacesTheLocalCharacter) {
  EXPECT_EQ(ActiveScene(), "Menu");
  EXPECT_EQ(lobby->State(), GameState::Menu);
  // The menu shows the title and where the connection is.
  Step(2);  // the connection line follows the state once a frame
  std::vector<std::string> texts;
  for (auto* text : Engine::FindObjectsOfType<Engine::Text>()) texts.push_back(text->text());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "STOWAWAY"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Online"), texts.end());
  Watch();
  CreateRoomAsGame();
  EXPECT_EQ(ActiveScene(), "Lobby");
  // The list must hold exactly one entry: a repeated or intermediate state during room entry would
  // fail here.
  EXPECT_EQ(states, std::vector<GameState>{GameState::Lobby});
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Loading scene Lobby"), 1);
  // Actor 1 stands 30 degrees round the table, facing it.
  auto* location = Engine::FindObjectOfType<LobbyLocation>();
  ASSERT_NE(location, nullptr);
  Engine::Transform* body = Characters()->PlayerCharacter()->transform();
  const Engine::Bounds table = location->table->bounds();
  // The expected place comes from the table's real centre and its half depth along z, so moving or
  // resizing the table does not break the test. Height is left out of the comparison below.
  const Engine::Vector3 expected = LobbySpawnPoint(Network::LocalActor(), table.center, table.extents.z);
  EXPECT_NEAR(body->position().x, expected.x, 0.05f);
  EXPECT_NEAR(body->position().z, expected.z, 0.05f);
  Engine::Vector3 toTable = table.center - body->position();
  // Flattening the direction keeps a height difference between table and body from tilting it. A
  // dot product above 0.99 then allows about 8 degrees of error.
  toTable.y = 0.0f;
  EXPECT_GT(glm::dot(glm::normalize(toTable), body->forward()), 0.99f);
  EXPECT_EQ(ColourOf(Network::LocalActor()), 0);
}

TEST_F(SceneFlowTest, ASecondLobbyRemovesItselfAndTheFirstKeepsTheView) {
  // The duplicate comes from the same template as the first lobby, and the two steps give it time
  // to remove itself.
  GameLobby* second = Content::GameLobbyTemplate().Instantiate();
  ASSERT_NE(second, nullptr);
  Step(2);
  EXPECT_EQ(GameLobby::Instance(), lobby);
  EXPECT_EQ(Engine::FindObjectsOfType<GameLobby>(true).size(), 1u);
  ASSERT_NE(lobby->View(), nullptr);
  // Looking up id 999 must still give the first lobby's view, so the duplicate may neither take
  // over that registration nor clear it when it goes.
  EXPECT_EQ(Network::Session().FindView(999), lobby->View());
  // The first one still works: it follows the room into the lobby scene.
  CreateRoomAsGame();
  EXPECT_EQ(ActiveScene(), "Lobby");
}

TEST_F(SceneFlowTest, TheMasterStartsAMatchEveryoneLoadsTheGameAndTheRoomCloses) {
  CreateRoomAsGame();
  Service::Client& friendly = Joiner("Friend");
  // Recording starts before the match does, otherwise the call could arrive unseen.
  auto starts = Record(friendly, "ReceiveStartGame");
  Watch();
  lobby->StartGame();
  EXPECT_EQ(lobby->State(), GameState::Game);  // the call to all runs on the sender at once
  ASSERT_TRUE(StepUntil([&] { return starts->size() == 1; }, 200));
  EXPECT_EQ(starts->at(0).sender, Network::LocalActor());
  Step(3);
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_EQ(started, 1);
  // The local character came along into the game scene.
  EXPECT_NE(Characters()->PlayerCharacter(), nullptr);
  // Closed to newcomers.
  Service::Client& late = AddClient("Late");
  late.JoinRoom(Network::RoomName());
  // A refused join is something that does not happen, so there is no condition to wait for; the
  // test gives the attempt 60 steps and then looks.
  Step(60);
  EXPECT_FALSE(late.InRoom());
  // A second start from the game state is refused.
  lobby->StartGame();
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Cannot start game from Game"), 1);
  EXPECT_EQ(started, 1);
}

TEST_F(SceneFlowTest, OnlyTheMasterMayStartAndOnlyItsStartCounts) {
  // A raw client creates the room, which makes it the master and leaves the game client an
  // ordinary member.
  Service::Client& host = Host("Host", "FLOW01");
  JoinAsGame("FLOW01");
  Watch();
  lobby->StartGame();
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Only master client is allowed to start game"), 1);
  Service::Client& other = Joiner("Other");
  Step(10);
  // A start from a member who is not the master is dropped.
  other.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  Step(30);
  EXPECT_EQ(lobby->State(), GameState::Lobby);
  EXPECT_EQ(started, 0);
  // This is the same call with the same target as the dropped one; only the sender differs, so the
  // sender must be what decides.
  host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([&] { return lobby->State() == GameState::Game; }, 200));
  Step(3);
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_EQ(started, 1);
}

TEST_F(SceneFlowTest, PlayingAgainReturnsToTheLobbyAndTellsEveryone) {
  CreateRoomAsGame();
  Service::Client& friendly = Joiner("Friend");
  auto again = Record(friendly, "ReceivePlayAgain");
  // Refused in the lobby. The single call recorded further down also shows that this refusal sent
  // nothing to the other members.
  lobby->PlayAgain();
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Cannot play again in Lobby state"), 1);
  lobby->StartGame();
  Step(3);
  ASSERT_EQ(ActiveScene(), "Game");
  lobby->PlayAgain();
  // No step comes between the call and this check: the sender changes state at once, and the scene
  // follows a few frames later.
  EXPECT_EQ(lobby->State(), GameState::Lobby);
  ASSERT_TRUE(StepUntil([&] { return again->size() == 1; }, 200));
  ASSERT_EQ(again->at(0).args.size(), 1u);
  int id = 0;
  ASSERT_TRUE(again->at(0).args[0].TryGetInt32(id));
  EXPECT_EQ(id, Network::LocalActor());
  Step(3);
  EXPECT_EQ(ActiveScene(), "Lobby");
}

TEST_F(SceneFlowTest, PlayingAgainEndsTheMatchSoOneLocalCharacterBrainAndSpectatorRemain) {
  CreateRoomAsGame();
  Service::Client& friendly = Joiner("Friend");
  lobby->StartGame();
  Step(3);
  ASSERT_EQ(ActiveScene(), "Game");
  lobby->PlayAgain();
  // The conditions are awaited together because they need not come true in the same frame. On a
  // timeout the four values are printed to show which one was missing.
  ASSERT_TRUE(StepUntil(
      [&] {
        return ActiveScene() == "Lobby" && Characters()->PlayerCharacter() != nullptr && LocalCharacters() == 1 &&
               ColourOf(Network::LocalActor()) == 0;
      },
      300))
      << ActiveScene() << " " << (Characters()->PlayerCharacter() != nullptr) << " " << LocalCharacters() << " "
      << ColourOf(Network::LocalActor());
  // The extra steps give a late second spawn time to appear before the counts are taken.
  Step(20);
  EXPECT_EQ(LocalCharacters(), 1);
  EXPECT_EQ(Engine::FindObjectsOfType<Gameplay::Player::Brain>().size(), 1u);
  EXPECT_EQ(Engine::FindObjectsOfType<Gameplay::Player::Spectator>().size(), 1u);
  // Elsewhere the old copy went too.
  int ownedByLocal = 0;
  // Reads the friend's own table of objects, so a character destroyed only on this client would
  // still be counted here.
  for (const auto& [viewId, object] : friendly.Objects()) ownedByLocal += object.owner == Network::LocalActor() ? 1 : 0;
  EXPECT_EQ(ownedByLocal, 1);
  // The member who did not play again is marked as not yet back; the one who did is not.
  EXPECT_NE(Players()->FindPlayer(friendly.LocalActor())->GetComponent<PlayerAfterGameEndTag>(), nullptr);
  EXPECT_EQ(Players()->CurrentPlayer()->GetComponent<PlayerAfterGameEndTag>(), nullptr);
  EXPECT_EQ(log->Count(Engine::LogType::Error), 0);
  // Ending the match again (the match object's end arriving as well) changes nothing.
  lobby->EndMatch();
  Step(20);
  EXPECT_EQ(LocalCharacters(), 1);
  EXPECT_EQ(Players()->CurrentPlayer()->GetComponent<PlayerAfterGameEndTag>(), nullptr);
}

TEST_F(SceneFlowTest, LeavingTheRoomFromTheGameDestroysCharactersAndReturnsToTheMenu) {
  CreateRoomAsGame();
  Service::Client& friendly = Joiner("Friend");
  // The friend's character gives this client a remote copy as well as its own, so the cleanup is
  // tested on both kinds.
  friendly.Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
  ASSERT_TRUE(StepUntil([] { return LiveCharacters() == 2; }, 200));
  lobby->StartGame();
  Step(3);
  ASSERT_EQ(ActiveScene(), "Game");
  controller->DisconnectFromRoom();
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Menu; }, 200));
  Step(3);
  // The friend never leaves the room here, yet its copy must go too, because this client is no
  // longer in that room.
  EXPECT_EQ(LiveCharacters(), 0);
  EXPECT_EQ(ActiveScene(), "Menu");
  EXPECT_TRUE(Players()->Players().empty());
  EXPECT_EQ(Players()->CurrentPlayer(), nullptr);
}

}  // namespace
}  // namespace Gameplay::Test
