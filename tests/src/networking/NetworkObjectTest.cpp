/*
 * Runs the game's networking against a bare service client acting as host, and checks how
 * networked objects come and go. The host sends a template name and a position, the game's session
 * builds a local copy from the registered template, and calls then reach that copy through its
 * view id. Templates must be registered before anything is instantiated, and each effect is
 * awaited by stepping frames because it travels through the server. The scene's components and the
 * session's own object count are both checked, so neither may keep an entry the other has dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "tests/src/networking/NetworkFixture.h"

namespace Gameplay::Networking::Test {
namespace {

// A component of a networked template: registers its calls on the object's view when it wakes.
class Bean final : public Engine::Behaviour {
 public:
  // Relies on the NetworkObject being on the same game object before this component wakes. If it
  // is missing, ASSERT_NE records the failure and returns before the null pointer is used.
  void Awake() override {
    NetworkObject* object = GetComponent<NetworkObject>();
    ASSERT_NE(object, nullptr);
    object->View().Register<int>("Poke", [this](int n, const MessageInfo& info) {
      pokes.push_back(n);
      pokers.push_back(info.sender);
    });
  }
  std::vector<int> pokes;
  std::vector<int> pokers;
};

class NetworkObjectTest : public NetworkFixture {
 protected:
  // The base class initializes the engine first, and the template is registered afterwards under
  // the name "Bean", which the Instantiate calls below use.
  void SetUp() override {
    NetworkFixture::SetUp();
    beanTemplate = std::make_unique<Engine::Template<Bean>>(
        "Bean", [](Engine::GameObject& root) { return root.AddComponent<Bean>(); });
    ASSERT_TRUE(beanTemplate->Register());
  }
  // The template is released only after the base class has shut the engine down, so it still
  // exists while that happens.
  void TearDown() override {
    NetworkFixture::TearDown();
    beanTemplate.reset();
  }
  // The host creates the room and is inside it before the game connects and joins through Network.
  // The host has no engine objects of its own, so every Bean found in the scene was built by the
  // game's session. The reference lasts until the base TearDown clears its clients.
  Service::Client& EnterRoomWithHost(const std::string& room) {
    Service::Client& host = AddClient("Host");
    EXPECT_TRUE(host.CreateRoom(room, Service::RoomOptions{}));
    EXPECT_TRUE(StepUntil([&] { return host.InRoom(); }, 300));
    Network::ConnectUsingSettings();
    EXPECT_TRUE(StepUntil([] { return Network::IsConnectedAndReady(); }, 300));
    EXPECT_TRUE(Network::JoinRoom(room));
    EXPECT_TRUE(StepUntil([] { return Network::InRoom(); }, 300));
    return host;
  }
  static std::vector<Bean*> Beans() { return Engine::FindObjectsOfType<Bean>(true); }

  std::unique_ptr<Engine::Template<Bean>> beanTemplate;
};

TEST_F(NetworkObjectTest, ObjectsAppearFromTheirTemplateAndTakeCallsOnTheirView) {
  Service::Client& host = EnterRoomWithHost("BEANS1");
  ASSERT_GT(host.Instantiate("Bean", Service::Vec3{1, 2, 3}, Service::Quat{}), 0);
  ASSERT_TRUE(StepUntil([] { return Beans().size() == 1; }, 200));
  Bean* bean = Beans()[0];
  NetworkObject* object = bean->GetComponent<NetworkObject>();
  EXPECT_EQ(object->Owner(), host.LocalActor());
  EXPECT_FALSE(object->IsMine());
  EXPECT_FLOAT_EQ(bean->transform()->position().y, 2.0f);
  EXPECT_EQ(Network::Session().FindObject(object->ViewId()), object);

  // The view id read from the game's copy is valid for the host too, so both sides address the
  // same object. The handler registered in Awake records the host as sender.
  ASSERT_TRUE(host.Rpc(object->ViewId(), "Poke", Service::RpcTarget::Others, {Service::Value(5)}));
  ASSERT_TRUE(StepUntil([&] { return bean->pokes.size() == 1; }, 200));
  EXPECT_EQ(bean->pokers, std::vector<int>{host.LocalActor()});

  // The game's own object: the owner's copy is built too, and marked as its own.
  ASSERT_GT(Network::Instantiate("Bean", Engine::Vector3(0, 0, 0), Engine::Quaternion(1, 0, 0, 0)), 0);
  ASSERT_TRUE(StepUntil([] { return Beans().size() == 2; }, 200));
  int mine = 0;
  // Of the two copies now in the scene only the game's own counts, so the sum is 1.
  for (Bean* b : Beans()) mine += b->GetComponent<NetworkObject>()->IsMine() ? 1 : 0;
  EXPECT_EQ(mine, 1);

  // Once the wait below succeeds, bean and object point to a removed object and must not be used.
  // The one left is the game's own.
  ASSERT_TRUE(host.Destroy(object->ViewId()));
  ASSERT_TRUE(StepUntil([] { return Beans().size() == 1; }, 200));
  EXPECT_EQ(Network::Session().objectCount(), 1u);
}

TEST_F(NetworkObjectTest, LeavingTheRoomRemovesEveryCopy) {
  Service::Client& host = EnterRoomWithHost("BEANS2");
  host.Instantiate("Bean", Service::Vec3{}, Service::Quat{});
  host.Instantiate("Bean", Service::Vec3{}, Service::Quat{});
  ASSERT_TRUE(StepUntil([] { return Beans().size() == 2; }, 200));
  Network::LeaveRoom(false);
  ASSERT_TRUE(StepUntil([] { return Beans().empty(); }, 200));
  EXPECT_EQ(Network::Session().objectCount(), 0u);
}

TEST_F(NetworkObjectTest, AnUnknownTemplateIsLoggedAndSkipped) {
  Engine::LogCapture log;
  Service::Client& host = EnterRoomWithHost("BEANS3");
  // The unknown name is sent first on purpose: when the Bean sent after it appears, the bad
  // request has already been handled and has not stopped the next one. It leaves one log line and
  // no entry in the session.
  host.Instantiate("NoSuchTemplate", Service::Vec3{}, Service::Quat{});
  host.Instantiate("Bean", Service::Vec3{}, Service::Quat{});
  ASSERT_TRUE(StepUntil([] { return Beans().size() == 1; }, 200));
  EXPECT_EQ(log.Count(Engine::LogType::Error, "No template named \"NoSuchTemplate\""), 1);
  EXPECT_EQ(Network::Session().objectCount(), 1u);
}

}  // namespace
}  // namespace Gameplay::Networking::Test
