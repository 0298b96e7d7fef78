/*
 * Pins down the order and timing of behaviour callbacks as objects are created, activated,
 * disabled and destroyed, together with the clock, hierarchy lookups and shutdown. Recorder
 * components write their callbacks to the shared Journal, Step advances the engine by whole
 * frames, and the tests compare the journal with an exact list. The list is often cleared between
 * phases, so an expectation covers only what happened since the last clear. The last test uses no
 * engine fixture: it leaves an object in static storage to exercise destruction at exit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Recorder.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::Object;
using Engine::Ref;
using TestSupport::Journal;
using TestSupport::Recorder;
using Strings = std::vector<std::string>;

namespace {

class LifecycleTest : public TestSupport::EngineTest {
 protected:
  // The journal is one static vector for the whole process, so entries of an earlier test would
  // otherwise show up in this one's lists.
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
};

TEST_F(LifecycleTest, AddedToActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>("a");
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable"}));
  Journal().clear();
  // Start is held back until the first frame, where it comes before even the fixed update.
  Step();
  EXPECT_EQ(Journal(), (Strings{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  Journal().clear();
  Object::Destroy(go);
  EXPECT_TRUE(Journal().empty()) << "Destroy waits for the end of the frame";
  Step();
  // The frame in which the object dies still gives it all its updates; OnDisable and OnDestroy
  // follow at the end.
  EXPECT_EQ(Journal(), (Strings{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
  GameObject* go = GameObject::CreateInactive("a");
  auto* r = go->AddComponent<Recorder>("a");
  // This silences only the per-frame callbacks. A wrong Awake, OnEnable or Start would still be
  // written, so the empty journal below proves that none of them ran.
  r->recordFrames = false;
  Step();
  EXPECT_TRUE(Journal().empty());
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  // Awake appears once for two activations, while OnEnable appears for both. There is no Start
  // because no frame runs after the activation.
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButNeitherEnablesNorStarts) {
  GameObject* go = GameObject::CreateInactive("a");
  auto* r = go->AddComponent<Recorder>("a");
  r->set_enabled(false);
  go->SetActive(true);
  Step(2);
  EXPECT_EQ(Journal(), (Strings{"a.Awake"}));
  Journal().clear();
  r->recordFrames = false;
  // Awake already ran when the object was activated, so enabling brings only OnEnable, and then
  // Start in the next frame.
  r->set_enabled(true);
  Step();
  EXPECT_EQ(Journal(), (Strings{"a.OnEnable", "a.Start"}));
}

TEST_F(LifecycleTest, ParentsWakeBeforeChildrenAndDeactivationReachesChildren) {
  GameObject* parent = GameObject::CreateInactive("p");
  parent->AddComponent<Recorder>("p")->recordFrames = false;
  // The child is active itself but sits under an inactive parent, so adding its recorder does not
  // wake it. It wakes when the parent is activated.
  GameObject* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>("c")->recordFrames = false;
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy());
  parent->SetActive(false);
  EXPECT_EQ(Journal(), (Strings{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable"}));
}

// A behaviour that spawns another during Update.
class Spawner : public Engine::Behaviour {
 public:
  void Update() override {
    // Without this guard the second frame would spawn another child, and its Awake and OnEnable
    // would mix with the entries the test expects.
    if (spawned) return;
    spawned = true;
    GameObject::Create("child")->AddComponent<Recorder>("new");
  }
  bool spawned = false;
};

TEST_F(LifecycleTest, ObjectCreatedInUpdateStartsNextFrameBeforeItsFirstUpdate) {
  GameObject::Create("spawner")->AddComponent<Spawner>();
  Step();
  EXPECT_EQ(Journal(), (Strings{"new.Awake", "new.OnEnable"}));
  Journal().clear();
  Step();
  // The frame that created the object gave it neither Start nor any update; here it gets all of
  // them, Start first.
  EXPECT_EQ(Journal(), (Strings{"new.Start", "new.FixedUpdate", "new.Update", "new.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedObjectsReadAsNullOnlyAfterTheFrameEnds) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  auto* r = child->AddComponent<Recorder>("c");
  r->recordFrames = false;
  Ref<GameObject> parentRef(parent);
  Ref<GameObject> childRef(child);
  Ref<Recorder> recorderRef(r);
  Object::Destroy(parent);
  // Destroy only marks the object, so the handle stays valid and the request can be queried until
  // the frame ends.
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(parent->IsDestroyRequested());
  Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(recorderRef);
  // Start is in the list because the frame runs in full before the pending destroy is carried out.
  EXPECT_EQ(Journal(), (Strings{"c.Awake", "c.OnEnable", "c.Start", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy) {
  GameObject* go = GameObject::Create("a");
  auto* first = go->AddComponent<Recorder>("first");
  go->AddComponent<Recorder>("second");
  first->recordFrames = false;
  Ref<Recorder> firstRef(first);
  Object::DestroyImmediate(first);
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(go->componentCount(), 2u) << "transform and the second recorder remain";
  Engine::LogCapture log;
  // A transform cannot be removed from its object on its own: the request is logged as an error
  // and the object lives on, as the valid use of go below relies on.
  Object::DestroyImmediate(go->transform());
  EXPECT_EQ(log.Count(Engine::LogType::Error, "transform"), 1);
  Ref<GameObject> goRef(go);
  Object::DestroyImmediate(go);
  EXPECT_FALSE(goRef);
  // No frame runs in this test, so there is no Start. The entries for first come before those for
  // second because it was destroyed alone, ahead of the object.
  EXPECT_EQ(Journal(), (Strings{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable", "first.OnDisable",
                                "first.OnDestroy", "second.OnDisable", "second.OnDestroy"}));
}

class Thrower : public Engine::Behaviour {
 public:
  void Update() override { throw std::runtime_error("boom in update"); }
};

TEST_F(LifecycleTest, ExceptionInOneBehaviourIsLoggedAndOthersStillRun) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Thrower>();
  go->AddComponent<Recorder>("after");
  // Drops Awake and OnEnable, so that only entries from the frames are counted.
  Journal().clear();
  Engine::LogCapture log;
  Step(3);
  // Three log entries for three frames show that a throwing behaviour is neither disabled nor
  // removed. The recorder was added after it on the same object and still gets its three updates.
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "boom in update"), 3);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "after.Update"), 3);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
  struct Case {
    float timeScale;
    int frames;
    int expectedFixed;
  };
  // 0.02 s frames against the 0.02 s fixed step.
  const Case cases[] = {{1.0f, 10, 10}, {0.5f, 10, 5}, {0.0f, 10, 0}, {2.0f, 5, 10}};
  // At scale 0.5 a frame adds 0.01 s, so ten frames make 0.1 s and five fixed steps. At scale 2 a
  // frame adds 0.04 s, so five frames make 0.2 s and ten steps, two in each frame.
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("f");
    auto* r = go->AddComponent<Recorder>("f");
    r->recordFrames = false;
    Step();  // Start
    // The frame above runs at scale 1 and may do a fixed step of its own, so the count is taken as
    // a difference from here.
    const int before = r->fixedCount;
    Engine::Time::set_timeScale(c.timeScale);
    Step(c.frames);
    EXPECT_EQ(r->fixedCount - before, c.expectedFixed) << "time scale " << c.timeScale;
    // The scale is global to the engine. It goes back to 1 here because the next case begins with
    // a frame at normal speed.
    Engine::Time::set_timeScale(1.0f);
    Object::DestroyImmediate(go);
  }
}

TEST_F(LifecycleTest, TimeAdvancesByTheInjectedStep) {
  // Five frames of 0.02 s give 0.1 s. The sixth runs at half scale: it adds 0.01 s of game time
  // but 0.02 s of unscaled time, which brings the latter to 0.12 s.
  Step(5);
  EXPECT_EQ(Engine::Time::frameCount(), 5);
  EXPECT_NEAR(Engine::Time::time(), 0.1f, 1e-5f);
  EXPECT_NEAR(Engine::Time::deltaTime(), 0.02f, 1e-6f);
  Engine::Time::set_timeScale(0.5f);
  Step();
  EXPECT_NEAR(Engine::Time::deltaTime(), 0.01f, 1e-6f);
  EXPECT_NEAR(Engine::Time::unscaledDeltaTime(), 0.02f, 1e-6f);
  EXPECT_NEAR(Engine::Time::unscaledTime(), 0.12f, 1e-5f);
  EXPECT_NEAR(Engine::Time::realtimeSinceStartup(), 0.12, 1e-6);
}

TEST_F(LifecycleTest, LookupsInChildrenAndParentsHonourInactiveFlag) {
  GameObject* root = GameObject::Create("root");
  GameObject* hidden = GameObject::Create("hidden", root->transform());
  GameObject* leaf = GameObject::Create("leaf", hidden->transform());
  auto* r = leaf->AddComponent<Recorder>("leaf");
  r->recordFrames = false;
  // The leaf stays active itself but is now inactive in the hierarchy, which is what the lookups
  // go by.
  hidden->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  auto* top = root->AddComponent<Recorder>("root");
  // The search begins at the leaf itself. By default its own recorder is passed over as inactive
  // and the one on root is found; with the flag set, its own is the first match.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), top) << "inactive objects are skipped, active parents found";
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(true), r);
  std::vector<Recorder*> all;
  root->GetComponentsInChildren<Recorder>(all, true);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(GameObject::Find("leaf"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(GameObject::Find("root"), root);
}

TEST_F(LifecycleTest, ShutdownSendsQuitThenDestroysEverything) {
  GameObject::Create("a")->AddComponent<Recorder>("a")->recordFrames = false;
  // Other objects may be alive as well, so the count after shutdown is checked as a difference
  // from this one and not against zero.
  const std::size_t liveBefore = Object::LiveCount();
  EXPECT_GE(liveBefore, 2u);
  Engine::Runtime::Shutdown();
  EXPECT_EQ(Journal(), (Strings{"a.Awake", "a.OnEnable", "a.OnApplicationQuit", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(Object::LiveCount(), liveBefore - 3) << "object, transform and recorder";
  StartEngine(0.02);  // TearDown shuts down again
}

}  // namespace

namespace {
// Objects with static storage (an asset cache, say) are destroyed at exit after everything
// made during the run, the handle table included: a sanitizer build catches the table being
// used after it is gone.
std::vector<std::unique_ptr<Object>> g_keptUntilExit;

TEST(ObjectLifetime, ObjectsWithStaticStorageOutliveNothingTheyNeed) {
  g_keptUntilExit.push_back(std::make_unique<Object>());
  // The comparison below is the smaller part of this test. What matters more happens at exit, when
  // the vector destroys the object after the test has already reported.
  const Ref<Object> kept(g_keptUntilExit.back().get());
  EXPECT_EQ(kept.get(), g_keptUntilExit.back().get());
}
}  // namespace
