// LifetimeBehaviour under the engine's lifecycle: the four moments and their reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/framework/support/EngineFixture.h"

namespace FrameworkTests {
namespace {

using ::testing::ElementsAre;

// Drives components through the engine's object lifecycle and compares the entries they leave in
// the shared Log() with an expected sequence. Queries to the Lifetime registry run alongside, to
// check that being listed agrees with the reported moments. SetUp empties the log after the base
// fixture has started, and tests empty it again once their objects are arranged, so that a
// sequence covers only the step under test. Frame() advances the engine where work is deferred.
class LifetimeBehaviourTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Log().clear();
  }
};

TEST_F(LifetimeBehaviourTest, ConstructsOnAwakeInitializesOnFirstEnableBeforeOnEnableAndStart) {
  Engine::GameObject* go = Engine::GameObject::Create("probe");
  // The watcher goes in before the probe so that it hears the arrival live. Its entry falls
  // between Initialize and OnEnable, and "listed=no" shows that Initialize runs before the probe
  // can be found in the registry.
  go->AddComponent<ProbeWatcher>();
  Probe* probe = go->AddComponent<Probe>();
  EXPECT_THAT(Log(), ElementsAre("Construct", "Initialize listed=no", "watcher +probe", "OnEnable"));
  EXPECT_TRUE(probe->IsLifetimeInitialized());
  EXPECT_EQ(Lifetime::GetCached<Probe>(), probe);
  Log().clear();
  // Adding the component to an active object runs everything up to OnEnable at once; Start waits
  // for the next frame.
  Frame();
  EXPECT_THAT(Log(), ElementsAre("Start"));
}

TEST_F(LifetimeBehaviourTest, EnablingAndDisablingDoNotChangeTheLifetimeState) {
  Engine::GameObject* go = Engine::GameObject::Create("probe");
  Probe* probe = go->AddComponent<Probe>();
  Log().clear();
  // Both switches are tried, the whole object and then the component alone, and each must yield
  // one OnDisable and one OnEnable.
  go->SetActive(false);
  go->SetActive(true);
  probe->set_enabled(false);
  probe->set_enabled(true);
  EXPECT_THAT(Log(), ElementsAre("OnDisable", "OnEnable", "OnDisable", "OnEnable"));
  EXPECT_TRUE(probe->IsLifetimeInitialized());
  EXPECT_EQ(Lifetime::GetList<Probe>().Count(), 1);
}

TEST_F(LifetimeBehaviourTest, DestroyDisposesWhileStillListedThenDestroys) {
  Engine::GameObject* watcherObject = Engine::GameObject::Create("watcher");
  watcherObject->AddComponent<ProbeWatcher>();
  Engine::GameObject* go = Engine::GameObject::Create("probe");
  go->AddComponent<Probe>();
  // Lets Start run now, so that it does not turn up in the sequence recorded for the destruction.
  Frame();
  Log().clear();
  Engine::Object::Destroy(go);
  EXPECT_TRUE(Log().empty()) << "destruction waits for the end of the frame";
  Frame();
  // Dispose can still find the probe through the registry, and the watcher is told before Destroy
  // ends the sequence.
  EXPECT_THAT(Log(), ElementsAre("OnDisable", "Dispose listed=yes", "watcher -probe", "Destroy"));
  EXPECT_EQ(Lifetime::GetCached<Probe>(), nullptr);
}

TEST_F(LifetimeBehaviourTest, DestroyingThePerceiverBalancesItsStream) {
  Engine::GameObject* a = Engine::GameObject::Create("a");
  a->AddComponent<Probe>();
  Engine::GameObject* b = Engine::GameObject::Create("b");
  b->AddComponent<Probe>();
  Engine::GameObject* w = Engine::GameObject::Create("watcher");
  w->AddComponent<ProbeWatcher>();
  Log().clear();
  // Both probes stay alive; the two entries come from the watcher's own departure, one for each
  // probe it knew.
  Engine::Object::DestroyImmediate(w);
  EXPECT_THAT(Log(), ElementsAre("watcher -probe", "watcher -probe"));
}

TEST_F(LifetimeBehaviourTest, PoolEntryPointsDriveAnInactiveObject) {
  // An inactive object does not wake, so adding the component logs nothing and the pool calls have
  // to do that work.
  Engine::GameObject* go = Engine::GameObject::CreateInactive("pooled");
  Probe* probe = go->AddComponent<Probe>();
  EXPECT_TRUE(Log().empty());
  probe->ForceConstruct();
  // Repeating ForceConstruct has no effect, and the same holds for the second Release further
  // down.
  probe->ForceConstruct();
  EXPECT_THAT(Log(), ElementsAre("Construct"));
  probe->Pick();
  EXPECT_EQ(Lifetime::GetCached<Probe>(), probe);
  probe->Release();
  probe->Release();
  EXPECT_EQ(Lifetime::GetCached<Probe>(), nullptr);
  EXPECT_THAT(Log(), ElementsAre("Construct", "Initialize listed=no", "Dispose listed=yes"));
  Log().clear();
  // A picked copy that is then activated is not initialized a second time.
  probe->Pick();
  // Activation adds only OnEnable. The earlier ForceConstruct still counts as well, so "Construct"
  // is not logged again.
  go->SetActive(true);
  EXPECT_THAT(Log(), ElementsAre("Initialize listed=no", "OnEnable"));
}

TEST_F(LifetimeBehaviourTest, APickedCopyDestroyedBeforeItEverWokeIsUnlistedAndReported) {
  Engine::GameObject* go = Engine::GameObject::CreateInactive("pooled");
  Probe* probe = go->AddComponent<Probe>();
  probe->Pick();
  // Without this check the null result after the destruction would prove nothing, as the probe
  // might never have been listed.
  ASSERT_EQ(Lifetime::GetCached<Probe>(), probe);
  Engine::LogCapture log;
  Engine::Object::DestroyImmediate(go);
  EXPECT_EQ(Lifetime::GetCached<Probe>(), nullptr);
  // The root list is checked too, since an entry left there would be a pointer to a destroyed
  // object.
  EXPECT_EQ(Lifetime::GetList<ILifetime>().Count(), 0);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "FrameworkTests::Probe was destroyed while initialized"), 1);
}

TEST_F(LifetimeBehaviourTest, UnregisteredComponentIsLoggedAsAnErrorNamingItsType) {
  Engine::LogCapture log;
  Engine::GameObject* go = Engine::GameObject::Create("stray");
  // The failure does not escape from AddComponent: it is logged as an exception, and the component
  // remains enabled.
  StrayProbe* stray = go->AddComponent<StrayProbe>();
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "FrameworkTests::StrayProbe"), 1);
  EXPECT_TRUE(stray->enabled());
}

TEST_F(LifetimeBehaviourTest, ShutdownDestroysEverythingWithoutRegistryWork) {
  Engine::GameObject* go = Engine::GameObject::Create("probe");
  go->AddComponent<Probe>();
  Engine::GameObject* w = Engine::GameObject::Create("watcher");
  w->AddComponent<ProbeWatcher>();
  Log().clear();
  Engine::LogCapture log;
  Engine::Runtime::Shutdown();
  // On shutdown the objects are still destroyed, but perceivers get no farewell for each listed
  // item.
  EXPECT_THAT(Log(), ::testing::Not(::testing::Contains("watcher -probe")));
  EXPECT_THAT(Log(), ::testing::Contains("Destroy"));
  EXPECT_EQ(log.Count(Engine::LogType::Error) + log.Count(Engine::LogType::Exception), 0);
  SetUp();  // TearDown shuts down again
}

}  // namespace
}  // namespace FrameworkTests
