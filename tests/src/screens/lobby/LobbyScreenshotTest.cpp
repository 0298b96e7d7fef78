// Real GL frames of the lobby, landscape and portrait, against a real server with two more
// players: the room settings, the chat with lines from three writers, and the customisation
// screen with its colour grid (two colours locked) and the live picture. Skips when no window or
// GL context can be made; the PNGs go to $LOBBY_SCREENSHOT_DIR (or the working directory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/lobby/CustomizeStation.h"
#include "content/palette/LobbyPalette.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Overlay.h"
#include "src/characters/InteractableObject.h"
#include "src/match/ChatLobbyAbility.h"
#include "src/screens/lobby/ChatPanel.h"
#include "src/screens/lobby/CustomizeCharacterRenderer.h"
#include "src/screens/lobby/CustomizePuzzlePanel.h"
#include "src/screens/lobby/LobbyColorsTab.h"
#include "src/screens/lobby/PreferenceViews.h"
#include "support/TestWindow.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Engine::Color32;

// An unset or empty variable gives a bare file name, so the PNG lands in the working directory.
// With the variable at "/tmp/shots", the name "lobby-chat-portrait" becomes
// "/tmp/shots/lobby-chat-portrait.png".
std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("LOBBY_SCREENSHOT_DIR");
  return (dir != nullptr && *dir != 0 ? std::string(dir) + "/" : std::string()) + name + ".png";
}

// Keeps one captured frame: Frames() fills pixels, w and h, and Save() and Count() work on that
// copy. A change to the scene shows up in them only after another Frames() call.
class LobbyScreenshot : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // A fatal failure inside the base SetUp returns from that function only, so it has to be
    // checked here before a window is opened.
    if (HasFatalFailure()) return;
    // OpenTestGL hands back a reason on failure and null on success. The skip leaves SetUp at
    // once, so gl stays false. The square size holds both shapes used below, 1280x720 and
    // 720x1280.
    if (const char* why = TestSupport::OpenTestGL(1280, 1280)) GTEST_SKIP() << why;
    gl = true;
  }
  void TearDown() override {
    // TearDown also runs after a skip, when there is no window or context to shut down.
    if (gl) {
      Engine::Graphics::Shutdown();
      Engine::Platform::Shutdown();
    }
    MatchFixture::TearDown();
  }
  // Steps the game and draws it count times, but reads back only the last frame. A failed read
  // ends this helper, not the calling test.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Engine::Overlay::Clear();
      Step(1);
      Engine::Graphics::RenderFrame(false);
    }
    ASSERT_TRUE(Engine::Graphics::ReadScreenPixels(pixels, w, h));
  }
  void Save(const std::string& name) const {
    const std::string path = ShotPath(name);
    EXPECT_TRUE(Engine::WritePng(path, pixels, w, h)) << path;
  }
  // Pixels within `tolerance` of a colour, over the whole frame.
  int Count(const Engine::Color& c, int tolerance = 6) const {
    // The float channel is rounded to a byte before comparing: 0.16 gives 41, so a tolerance of 8
    // accepts 33 to 49. Alpha is not compared.
    const auto near = [tolerance](std::uint8_t a, float b) {
      return std::abs(static_cast<int>(a) - static_cast<int>(b * 255.0f + 0.5f)) <= tolerance;
    };
    int n = 0;
    for (const Color32& p : pixels) n += near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b) ? 1 : 0;
    return n;
  }
  // Joins a further player and spawns its character at the given place, then waits until the game
  // itself knows that character, since the avatar and colour checks depend on it.
  Service::Client& Player(const std::string& name, const Engine::Vector3& at) {
    Service::Client& c = Joiner(name);
    c.Instantiate("Character", Service::Vec3{at.x, at.y, at.z}, Service::Quat{});
    EXPECT_TRUE(StepUntil([&] { return Characters()->FindCharacter(c.LocalActor()) != nullptr; }, 300));
    return c;
  }
  void Say(Service::Client& c, const std::string& text) {
    c.Rpc(kLobbyView, "ReceiveChatMessage", Service::RpcTarget::AllBufferedViaServer,
          {Service::Value(c.LocalActor()), Service::Value(text), Service::Value(false)});
  }
  bool gl = false;
  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

TEST_F(LobbyScreenshot, SettingsChatAndCustomisationInBothOrientations) {
  CreateRoomAsGame();
  Service::Client& ann = Player("Ann", Engine::Vector3(1.5f, 0.0f, 1.5f));
  Service::Client& bo = Player("Bo", Engine::Vector3(-1.5f, 0.0f, 1.5f));
  // A first request is answered with the lowest free colour; the second one switches.
  for (Service::Client* c : {&ann, &bo})
    c->Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(c->LocalActor(), 0));
  // The colour stays negative until the master has answered. Both first answers must be in before
  // the next requests, or those would be taken as first requests and get the lowest free colour.
  ASSERT_TRUE(StepUntil([&] { return ColourOf(ann.LocalActor()) >= 0 && ColourOf(bo.LocalActor()) >= 0; }, 300));
  ann.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(ann.LocalActor(), 3));
  bo.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(bo.LocalActor(), 5));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(ann.LocalActor()) == 3 && ColourOf(bo.LocalActor()) == 5; }, 300));
  Say(ann, "hi all, who hosts next?");
  Say(bo, "me! long line to show the wrapping of a message in its bubble across the chat window");
  // The third line is written by the game itself, so the chat shows its own messages beside those
  // of the two remote writers.
  auto* chat = lobby->GetAbility<Networking::ChatLobbyAbility>();
  ASSERT_TRUE(chat->SendChatMessage("starting when we are five"));
  ASSERT_TRUE(StepUntil([&] { return chat->ChatMessages().size() == 3; }, 300));

  // The panel is reached as the parent of one of its views. The search includes inactive objects
  // because the panel is closed at this point.
  Engine::GameObject* settings = nullptr;
  for (auto* view : Engine::FindObjectsOfType<UI::Lobby::RecommendedSettingsPreferenceView>(true))
    settings = view->transform()->parent()->gameObject();
  auto* chatPanel = Engine::FindObjectOfType<UI::Lobby::ChatPanel>(true);
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(chatPanel, nullptr);
  GameWorld::Interactable::InteractableObject* station = nullptr;
  for (auto* usable : Engine::FindObjectsOfType<GameWorld::Interactable::InteractableObject>())
    if (usable->gameObject()->name() == "Customize Station") station = usable;
  ASSERT_NE(station, nullptr) << "the lobby has no customisation station";

  struct Shape {
    const char* name;
    int width, height;
  };
  // Both passes share one room and one scene, so each screen is closed again before the next is
  // opened and no picture shows two of them.
  for (const Shape& shape : {Shape{"landscape", 1280, 720}, Shape{"portrait", 720, 1280}}) {
    SCOPED_TRACE(shape.name);
    Engine::Screen::SetResolution(shape.width, shape.height, false);
    settings->SetActive(true);
    Frames(20);
    // The width comes from the captured frame, so this proves that the new resolution reached the
    // picture before it is saved.
    ASSERT_EQ(w, shape.width);
    Save(std::string("lobby-settings-") + shape.name);
    // The bound is two percent of the frame: 1280 * 720 / 50 = 18432 pixels, the same in both
    // orientations.
    EXPECT_GT(Count(Engine::Color(0.16f, 0.18f, 0.23f, 1.0f), 8), w * h / 50) << "no setting rows";
    settings->SetActive(false);

    chatPanel->gameObject()->SetActive(true);
    Frames(20);
    Save(std::string("lobby-chat-") + shape.name);
    EXPECT_EQ(chatPanel->MessageViews().size(), 3u);
    // The writers' avatars in their colours.
    EXPECT_GT(Count(Content::LobbyPalette()[3], 10), 200) << "Ann's avatar";
    EXPECT_GT(Count(Content::LobbyPalette()[5], 10), 200) << "Bo's avatar";
    chatPanel->gameObject()->SetActive(false);

    station->Use(Characters()->PlayerCharacter());
    Frames(30);
    // This search skips inactive objects, so a result means the screen is really open.
    auto* panel = Engine::FindObjectOfType<UI::Lobby::CustomizePuzzlePanel>();
    ASSERT_NE(panel, nullptr) << "the station opened no customisation screen";
    auto* renderer = Engine::FindObjectOfType<UI::Lobby::CustomizeCharacterRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->RenderCamera(), nullptr) << "no picture camera";
    auto* tab = Engine::FindObjectOfType<UI::Lobby::LobbyColorsTab>();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->ColorPickers().size(), Content::LobbyPalette().size());
    // A colour in use by a player is locked, the game's own included: the game, Ann and Bo make
    // three.
    int locked = 0;
    for (const auto& tile : tab->ColorPickers()) locked += tile->IsLocked() ? 1 : 0;
    EXPECT_EQ(locked, 3) << "three players, three locks";
    Save(std::string("lobby-customize-") + shape.name);
    // The extra frames let the screen go away before the next pass opens a new one; the check
    // after the loop covers the last pass.
    panel->Exit();
    Frames(3);
  }
  EXPECT_EQ(Engine::FindObjectOfType<UI::Lobby::CustomizePuzzlePanel>(), nullptr) << "the screen stayed after exit";
}

}  // namespace
}  // namespace Gameplay::Test
