// The customisation station and its screen against a real server: the colour grid's locks as
// players take and free colours, two players asking for one colour, the local player's taps, the
// remembered tab, the orientation rule and the picture camera.
#include <gtest/gtest.h>

#include "content/lobby/CustomizeStation.h"
#include "content/palette/LobbyPalette.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/screens/lobby/CustomizeCharacterRenderer.h"
#include "src/screens/lobby/CustomizePuzzlePanel.h"
#include "src/screens/lobby/LobbyColorsTab.h"
#include "src/ui/ScreenManager.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using namespace UI::Lobby;

// Other players are raw clients that send requests over the network, while the local player acts
// through the station and its panel. Answers take a varying number of frames, so the tests wait
// for a state where one is expected and step a fixed count where nothing should change.
class CustomizeTest : public MatchFixture {
 protected:
  // Picked by object name, since other interactable objects may be in the scene. Returns null when
  // there is none.
  GameWorld::Interactable::InteractableObject* Station() {
    for (auto* usable : Engine::FindObjectsOfType<GameWorld::Interactable::InteractableObject>())
      if (usable->gameObject()->name() == "Customize Station") return usable;
    return nullptr;
  }
  // Goes the way a player does, by using the station with the local character. The result is null
  // if the station is missing or no panel appeared, so callers assert on it before going on.
  CustomizePuzzlePanel* Open() {
    auto* station = Station();
    EXPECT_NE(station, nullptr);
    if (station == nullptr) return nullptr;
    station->Use(Characters()->PlayerCharacter());
    Step(3);
    return Engine::FindObjectOfType<CustomizePuzzlePanel>();
  }
  // The panel is gone after these frames, so the pointer passed in must not be used again.
  void Close(CustomizePuzzlePanel* panel) {
    panel->Exit();
    Step(3);
  }
  // Waits until the game itself knows the client's character, not just until the client is in the
  // room, so that later steps can rely on both.
  Service::Client& Player(const std::string& name) {
    Service::Client& c = Joiner(name);
    c.Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
    EXPECT_TRUE(StepUntil([&] { return Characters()->FindCharacter(c.LocalActor()) != nullptr; }, 300));
    return c;
  }
  static void Request(Service::Client& c, int colour) {
    c.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(c.LocalActor(), colour));
  }
  // Indices come out in ascending order, so the result can be compared directly with a sorted
  // list.
  static std::vector<int> Locked(const LobbyColorsTab* tab) {
    std::vector<int> out;
    for (std::size_t i = 0; i < tab->ColorPickers().size(); ++i)
      if (tab->ColorPickers()[i]->IsLocked()) out.push_back(static_cast<int>(i));
    return out;
  }
};

// The local player holds colour 0 throughout the first part, which is why 0 is in each expected
// list until tile 7 is taken.
TEST_F(CustomizeTest, TheGridLocksTakenColoursAndOneColourGoesToOnePlayer) {
  CreateRoomAsGame();
  Service::Client& a = Player("A");
  Service::Client& b = Player("B");
  Request(a, 9);
  ASSERT_TRUE(StepUntil([&] { return ColourOf(a.LocalActor()) == 1; }, 300));  // a first request gets the lowest free
  // Sent only after the first player has colour 1, so the lowest free colour is now 2 and the
  // outcome does not depend on arrival order.
  Request(b, 9);
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == 2; }, 300));
  CustomizePuzzlePanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  auto* tab = Engine::FindObjectOfType<LobbyColorsTab>();
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(tab->ColorPickers().size(), Content::LobbyPalette().size());
  // Tile order has to match palette order, because the rest of the test uses a tile's index as its
  // colour number.
  for (std::size_t i = 0; i < tab->ColorPickers().size(); ++i)
    EXPECT_EQ(tab->ColorPickers()[i]->Color(), Content::LobbyPalette()[i]) << "tile " << i;
  EXPECT_EQ(Locked(tab), (std::vector<int>{0, 1, 2}));

  // Both ask for colour 6 at once: one gets it, the other keeps their own.
  Request(a, 6);
  Request(b, 6);
  ASSERT_TRUE(StepUntil([&] { return ColourOf(a.LocalActor()) == 6 || ColourOf(b.LocalActor()) == 6; }, 300));
  // The wait above ends as soon as one player has colour 6. These frames let the other request be
  // handled too, so the loser's colour is checked after the refusal.
  Step(20);
  // Either client may be served first, so the expectations follow the winner. If A wins, B keeps 2
  // and colour 1 is freed, leaving 0, 2 and 6 locked; if B wins, A keeps 1 and 2 is freed.
  const bool aWon = ColourOf(a.LocalActor()) == 6;
  EXPECT_EQ(ColourOf(aWon ? b.LocalActor() : a.LocalActor()), aWon ? 2 : 1) << "the loser's colour changed";
  EXPECT_EQ(Locked(tab), aWon ? (std::vector<int>{0, 2, 6}) : (std::vector<int>{0, 1, 6}));

  // A tap on a locked tile asks anyway and the master refuses; a free one is taken.
  tab->ColorPickers()[6]->Request();
  // A refusal changes nothing that could be waited for, so a fixed number of frames passes before
  // checking that the colour is still 0.
  Step(30);
  EXPECT_EQ(ColourOf(Networking::Network::LocalActor()), 0);
  tab->ColorPickers()[7]->Request();
  ASSERT_TRUE(StepUntil([&] { return ColourOf(Networking::Network::LocalActor()) == 7; }, 300));
  EXPECT_TRUE(tab->ColorPickers()[7]->IsLocked());
  EXPECT_FALSE(tab->ColorPickers()[0]->IsLocked()) << "the old colour stayed locked";

  // A leaver's colour is free at once.
  Service::Client& leaver = aWon ? a : b;
  // Read before leaving, as the failure message still needs the number afterwards.
  const int leaverActor = leaver.LocalActor();
  leaver.LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return !tab->ColorPickers()[6]->IsLocked(); }, 300))
      << "colour " << ColourOf(leaverActor) << " character " << (Characters()->FindCharacter(leaverActor) != nullptr)
      << " locked " << ::testing::PrintToString(Locked(tab));
  Close(panel);
}

TEST_F(CustomizeTest, TheScreenRemembersItsTabHoldsThePlayerAndExitsUnsolved) {
  CreateRoomAsGame();
  CustomizePuzzlePanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  auto* input = Characters()->PlayerCharacter()->GetAbility<GameWorld::Characters::InputAbility>();
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(input->IsActive()) << "the player walks while customising";
  ASSERT_EQ(panel->tabs.size(), 2u);
  panel->tabsButtons[1]->button->Press();
  EXPECT_EQ(panel->CurrentTab(), 1);
  // The index is static and so outlives the panel, which is how a newly opened one knows the tab
  // to show.
  EXPECT_EQ(CustomizePuzzlePanel::CurrentTabIndex, 1);
  EXPECT_TRUE(panel->tabs[1]->activeSelf());
  EXPECT_FALSE(panel->tabs[0]->activeSelf());
  EXPECT_TRUE(panel->tabsButtons[1]->IsShownActive());
  EXPECT_FALSE(panel->tabsButtons[0]->IsShownActive());
  Close(panel);
  EXPECT_EQ(Engine::FindObjectOfType<CustomizePuzzlePanel>(), nullptr);
  EXPECT_TRUE(input->IsActive()) << "the player was not released";
  EXPECT_TRUE(log->Contains("Cancel")) << "closed as solved";
  // Reopened: the remembered tab.
  panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->CurrentTab(), 1);
  EXPECT_TRUE(panel->tabs[1]->activeSelf());
  // Puts the static index back to the first tab, so the choice made here does not carry over into
  // later tests.
  panel->tabsButtons[0]->button->Press();
  Close(panel);
}

TEST_F(CustomizeTest, AnOrientationThePanelDoesNotAllowClosesTheTabsAndRemovesThePicture) {
  CreateRoomAsGame();
  Engine::Screen::SetSizeFromPlatform(1280, 720);
  Step(2);
  CustomizePuzzlePanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  auto* renderer = Engine::FindObjectOfType<CustomizeCharacterRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The picture may be rebuilt while the layout settles its size; after these frames it must have
  // stopped.
  Step(5);
  ASSERT_NE(renderer->RenderCamera(), nullptr) << "no picture";
  EXPECT_FALSE(renderer->Updating()) << "the picture is rebuilt every frame after its size settled";
  auto* spectator = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Player::Spectator>();
  ASSERT_NE(spectator, nullptr);
  EXPECT_EQ(spectator->DeactivatorsCount(), 1u) << "the spectator runs beside the picture";
  // Without a special tag, a search for a camera by tag cannot pick up the picture's camera by
  // mistake.
  EXPECT_EQ(renderer->RenderCamera()->gameObject()->tag(), "Untagged");
  // Saved, not assumed to be 0, because the remembered index is shared by all panels.
  const int tab = panel->CurrentTab();
  // Landscape only: a portrait screen closes the tabs and the picture.
  panel->orientationMask = Packages::UIController::ScreenOrientationMask::Horizontal;
  Engine::Screen::SetSizeFromPlatform(720, 1280);
  Step(3);
  // -1 means that no tab is open. The remembered tab is kept separately, or it could not come back
  // after the screen turns again.
  EXPECT_EQ(panel->CurrentTab(), -1);
  for (const auto& t : panel->tabs) EXPECT_FALSE(t->activeSelf());
  EXPECT_EQ(renderer->RenderCamera(), nullptr);
  EXPECT_EQ(spectator->DeactivatorsCount(), 0u);
  // Back: the remembered tab and a new picture.
  Engine::Screen::SetSizeFromPlatform(1280, 720);
  Step(5);
  EXPECT_EQ(panel->CurrentTab(), tab);
  EXPECT_NE(renderer->RenderCamera(), nullptr);
  Close(panel);
  // The new picture paused the spectator again, so closing the screen must release it just as
  // turning to portrait did.
  EXPECT_EQ(spectator->DeactivatorsCount(), 0u) << "the spectator stays paused after the screen went";
}

TEST(CustomizeTextureTest, ThePictureTextureTakesTheImageSizeInWholePixels) {
  struct Case {
    Engine::Vector2 image;
    Engine::Vector2Int texture;
  };
  for (const Case& k :
       {Case{{301.7f, 200.2f}, {301, 200}}, Case{{440.0f, 330.0f}, {440, 330}}, Case{{0.4f, 0.0f}, {1, 1}}}) {
    EXPECT_EQ(CustomizeCharacterRenderer::TextureSize(k.image), k.texture);
  }
}

}  // namespace
}  // namespace Gameplay::Test
