// The single-object rule shared by the lobby object, the connection controller, the callbacks
// hub, the settings and the screen manager.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/SingleObject.h"
#include "src/framework/support/EngineFixture.h"

namespace FrameworkTests {
namespace {

using Vellumtide::LifetimeManagement::SingleObject;

// Claims itself when it wakes and lets go when freed, as the real single objects do.
class Solo : public Engine::Behaviour {
 public:
  ~Solo() override { SingleObject<Solo>::Release(this); }
  void Awake() override { claimed = SingleObject<Solo>::Claim(this); }
  bool claimed = false;
};

using Single = SingleObject<Solo>;

Solo* MakeSolo(const char* name, bool active = true) {
  Engine::GameObject* go = Engine::GameObject::Create(name);
  go->SetActive(active);
  return go->AddComponent<Solo>();
}

std::size_t SoloCount() {
  return Engine::FindObjectsOfType<Solo>(true).size();
}

class SingleObjectTest : public EngineFixture {};

TEST_F(SingleObjectTest, ASecondCopyDestroysItsOwnObjectAndTheFirstStays) {
  Solo* first = MakeSolo("First");
  EXPECT_TRUE(first->claimed);
  EXPECT_EQ(Single::Current(), first);
  Solo* second = MakeSolo("Second");
  EXPECT_FALSE(second->claimed);
  EXPECT_EQ(Single::Current(), first);
  Frame();
  EXPECT_EQ(Engine::GameObject::Find("Second"), nullptr);
  EXPECT_EQ(SoloCount(), 1u);
  EXPECT_EQ(Single::Current(), first);
  EXPECT_TRUE(Single::IsInstance(first));
}

TEST_F(SingleObjectTest, TheInstanceSurvivesSceneLoads) {
  Solo* first = MakeSolo("First");
  Engine::SceneManager::Register("Empty", [](Engine::Scene) {});
  Engine::SceneManager::LoadScene("Empty");
  Frames(2);
  EXPECT_EQ(Single::Current(), first);
  EXPECT_NE(Engine::GameObject::Find("First"), nullptr);
}

TEST_F(SingleObjectTest, FindLooksInTheScenesUntilFoundAndNeverCreates) {
  EXPECT_EQ(Single::Find(), nullptr);
  EXPECT_EQ(SoloCount(), 0u);
  // One on an inactive object has not woken (nor claimed): it is still found, and adopted.
  Solo* sleeping = MakeSolo("Sleeping", false);
  EXPECT_FALSE(sleeping->claimed);
  EXPECT_EQ(Single::Find(), sleeping);
  EXPECT_EQ(Single::Current(), sleeping);
  // Waking later, it finds itself already the instance.
  sleeping->gameObject()->SetActive(true);
  EXPECT_TRUE(sleeping->claimed);
  EXPECT_EQ(SoloCount(), 1u);
}

TEST_F(SingleObjectTest, FindOrCreateCreatesOneObjectNamedAsAsked) {
  Solo* created = Single::FindOrCreate("Solo");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->gameObject()->name(), "Solo");
  EXPECT_TRUE(created->claimed);
  EXPECT_EQ(Single::FindOrCreate("Solo"), created);
  EXPECT_EQ(SoloCount(), 1u);
}

// Before, a destroyed single object left its class answering nothing (or a freed object) for
// the rest of the run.
TEST_F(SingleObjectTest, ADestroyedInstanceIsFoundOrCreatedAgain) {
  Solo* first = Single::FindOrCreate("Solo");
  const int firstId = first->GetInstanceID();
  Engine::Object::Destroy(first->gameObject());
  Frame();
  EXPECT_EQ(Single::Current(), nullptr);
  Solo* again = Single::FindOrCreate("Solo");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), firstId);
  EXPECT_EQ(Single::Current(), again);

  // One placed in a scene meanwhile is found rather than a second one created.
  Engine::Object::Destroy(again->gameObject());
  Frame();
  Solo* placed = MakeSolo("Placed");
  EXPECT_EQ(Single::Find(), placed);
  EXPECT_EQ(Single::FindOrCreate("Solo"), placed);
  EXPECT_EQ(SoloCount(), 1u);
}

TEST_F(SingleObjectTest, ReleaseByAnotherCopyKeepsTheInstance) {
  Solo* first = MakeSolo("First");
  Solo* second = MakeSolo("Second");
  Single::Release(second);
  Single::Release(nullptr);
  EXPECT_EQ(Single::Current(), first);
}

TEST_F(SingleObjectTest, NothingIsCreatedWhileQuitting) {
  Engine::Application::BeginQuitting();
  EXPECT_EQ(Single::FindOrCreate("Solo"), nullptr);
  EXPECT_EQ(SoloCount(), 0u);
}

}  // namespace
}  // namespace FrameworkTests
