/*
 * Tests scene loading and where objects live. The fixture registers two scenes by name, each with
 * a callback that builds its objects; a load only queues the work, and Step carries it out.
 * Lookups by name then show which objects were created, kept or destroyed. Loading with no mode
 * given replaces the present scenes, while an additive load puts the new one beside them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Recorder.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::LoadSceneMode;
using Engine::Ref;
using Engine::SceneManager;

namespace {

class SceneTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::Register("Menu", [](Engine::Scene) { GameObject::Create("menu-object"); });
    // Objects made in the callback belong to the scene being loaded, even when another scene stays
    // the active one.
    SceneManager::Register("Lobby", [](Engine::Scene) {
      GameObject::Create("lobby-object");
      GameObject::CreateInactive("lobby-hidden")->AddComponent<TestSupport::Recorder>("hidden");
    });
  }
};

TEST_F(SceneTest, SingleLoadHappensAtEndOfFrameAndKeepsOnlyKeptObjects) {
  SceneManager::LoadScene("Menu");
  EXPECT_EQ(GameObject::Find("menu-object"), nullptr) << "not before the frame ends";
  Step();
  ASSERT_NE(GameObject::Find("menu-object"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");

  GameObject* kept = GameObject::Create("kept");
  GameObject* keptChild = GameObject::Create("kept-child", kept->transform());
  Engine::DontDestroyOnLoad(keptChild);  // keeps its root, and so itself
  // The handle is taken while the object lives, so reading it as null later proves that the object
  // was destroyed and not just hidden from Find.
  Ref<GameObject> menuObject(GameObject::Find("menu-object"));
  SceneManager::LoadScene("Lobby");
  Step();
  EXPECT_FALSE(menuObject);
  EXPECT_NE(GameObject::Find("kept-child"), nullptr);
  // Only the child was passed in, yet its root has moved to the keep scene as well.
  EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
  EXPECT_EQ(SceneManager::sceneCount(), 1) << "the keep scene is not counted";
  EXPECT_EQ(SceneManager::GetSceneAt(0).name(), "Lobby");
}

TEST_F(SceneTest, AsyncLoadLandsOneFrameLaterAndEventsFire) {
  std::vector<std::string> loaded;
  const auto token = SceneManager::sceneLoaded.Add([&](Engine::Scene s, LoadSceneMode) { loaded.push_back(s.name()); });
  SceneManager::LoadSceneAsync("Menu");
  Step();
  // A plain LoadScene would be done after this one frame; the async load takes a second.
  EXPECT_TRUE(loaded.empty());
  Step();
  EXPECT_EQ(loaded, std::vector<std::string>{"Menu"});
  // The event is static and outlives the test, while the handler refers to a local vector. It must
  // go before the test returns.
  SceneManager::sceneLoaded.Remove(token);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveSceneAndUnknownNamesAreRefused) {
  SceneManager::LoadScene("Menu");
  Step();
  SceneManager::LoadScene("Lobby", LoadSceneMode::Additive);
  Step();
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_EQ(GameObject::Find("lobby-object")->scene().name(), "Lobby");

  Engine::LogCapture log;
  SceneManager::LoadScene("Nowhere");
  Step();
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Nowhere"), 1);
  // The refused load would have replaced both scenes, but it leaves them loaded.
  EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(SceneTest, CreateSceneMoveObjectsAndFindByType) {
  Engine::Scene pool = SceneManager::CreateScene("Pool");
  ASSERT_TRUE(pool.IsValid());
  EXPECT_FALSE(SceneManager::CreateScene("Pool").IsValid()) << "a loaded name is refused";
  GameObject* go = GameObject::Create("pooled");
  go->AddComponent<TestSupport::Recorder>("pooled");
  SceneManager::MoveGameObjectToScene(go, pool);
  EXPECT_EQ(go->scene(), pool);
  EXPECT_EQ(pool.rootCount(), 1);

  SceneManager::LoadScene("Lobby", LoadSceneMode::Additive);
  Step();
  // The recorder on "pooled" is active and the one on "lobby-hidden" is not, so the default search
  // finds 1 and the inclusive one finds 2.
  EXPECT_EQ(Engine::FindObjectsOfType<TestSupport::Recorder>().size(), 1u);
  EXPECT_EQ(Engine::FindObjectsOfType<TestSupport::Recorder>(true).size(), 2u) << "inactive included on request";
}

}  // namespace
