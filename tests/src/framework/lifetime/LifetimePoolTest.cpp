// The object pool: copies made ahead and in the background, taken and put back without being
// rebuilt, and the lifetime moments of pooled components.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/lifetime/LifetimePool.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/support/EngineFixture.h"

namespace FrameworkTests {

// Counts its lifetime moments; one sits on the copy's root, one on an inactive child.
class PoolProbe : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~PoolProbe() override;
  // The counters add up over every take of the same copy, because a copy put back is not rebuilt.
  // A copy taken, put back and taken again shows initializes 2, disposes 1 and constructs 1.
  int constructs = 0;
  int initializes = 0;
  int disposes = 0;

 protected:
  void Construct() override {
    // The base method runs first in all three overrides, so a counter moves only after the base
    // call has returned without throwing.
    LifetimeBehaviour::Construct();
    ++constructs;
  }
  void Initialize() override {
    LifetimeBehaviour::Initialize();
    ++initializes;
  }
  void Dispose() override {
    LifetimeBehaviour::Dispose();
    ++disposes;
  }
};
PoolProbe::~PoolProbe() = default;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
// Describes the probe and its base to the lifetime registry. Asking for the list of a type the
// registry does not know throws, and the tests below ask for GetList<PoolProbe>().
VELLUMTIDE_LIFETIME_TYPE(PoolProbe, LifetimeBehaviour);

namespace {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimePool;

// Counts runs of a template's build function, not takes: handing out a parked copy leaves it
// unchanged. Both templates in the file add to it.
int g_builds = 0;

// Each call returns the same static object, so all pool calls in a test name one template and
// therefore one pool.
const Engine::Template<PoolProbe>& ProbeTemplate() {
  static const Engine::Template<PoolProbe> t("PoolTestProbe", [](Engine::GameObject& root) {
    ++g_builds;
    // A place other than the origin lets a test tell the template's own position from one passed
    // with the take.
    root.transform()->set_localPosition({1.0f, 2.0f, 3.0f});
    Engine::GameObject* child = Engine::GameObject::Create("Hidden part", root.transform());
    // The child is switched off before its probe is added, so that probe starts life on an
    // inactive object.
    child->SetActive(false);
    child->AddComponent<PoolProbe>();
    // The root's probe is the pointer that GetInstance hands out; the child's is reached through
    // ChildProbe.
    return root.AddComponent<PoolProbe>();
  });
  return t;
}

class LifetimePoolTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Reset for every test, since the exact build counts below start from zero.
    g_builds = 0;
  }
  static PoolProbe* ChildProbe(PoolProbe* root) {
    // Relies on the hidden part being the root's first child. Adding another child before it in
    // the template would make this read the wrong object.
    return root->transform()->GetChild(0)->gameObject()->GetComponent<PoolProbe>();
  }
};

TEST_F(LifetimePoolTest, FirstTakeMakesTargetPlusOneThenGrowsOnePerFrameToTheMargin) {
  PoolProbe* taken = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(g_builds, 11) << "target 10 plus one, made inside the call";
  // Of the 11 copies one is out, which leaves 10 parked.
  EXPECT_EQ(LifetimePool::InUseCount(ProbeTemplate()), 1);
  EXPECT_EQ(LifetimePool::ReadyCount(ProbeTemplate()), 10);
  // Frames 1 to 4 bring the count to 12, 13, 14 and 15.
  for (int frame = 1; frame <= 4; ++frame) {
    Frame();
    EXPECT_EQ(g_builds, 11 + frame) << "one copy per frame in the background";
  }
  Frames(20);
  EXPECT_EQ(g_builds, 15) << "growth stops at the target plus the margin of 5";
  // The limit of 15 covers copies in use as well as parked ones, here 1 + 14.
  EXPECT_EQ(LifetimePool::ReadyCount(ProbeTemplate()) + LifetimePool::InUseCount(ProbeTemplate()), 15);
}

TEST_F(LifetimePoolTest, BackgroundGrowthMakesOneCopyPerFrameAcrossAllPools) {
  static const Engine::Template<PoolProbe> other("PoolTestOther", [](Engine::GameObject& root) {
    ++g_builds;
    return root.AddComponent<PoolProbe>();
  });
  LifetimePool::AddPool(ProbeTemplate(), 2);
  LifetimePool::AddPool(other, 2);
  // Each AddPool call makes its target plus one at once: 3 + 3 = 6.
  EXPECT_EQ(g_builds, 6);
  Frame();
  // Both pools are short of copies, yet the frame adds one in total, not one for each pool.
  EXPECT_EQ(g_builds, 7);
  // Seven copies are still to come after the first frame, so 30 frames leave ample room to
  // overshoot if the limit failed.
  Frames(30);
  EXPECT_EQ(g_builds, 14) << "each pool up to 2 + 5";
}

TEST_F(LifetimePoolTest, ATakenCopyIsPickedAtTheNextLateFrameWithItsInactiveChild) {
  PoolProbe* taken = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->constructs, 1) << "constructed when the copy was made";
  EXPECT_EQ(taken->initializes, 0) << "never inside the taking call";
  EXPECT_TRUE(taken->gameObject()->activeSelf());
  // The copy is active already but stays out of the registry's lists until a frame has picked it.
  EXPECT_EQ(Lifetime::GetList<PoolProbe>().Count(), 0);
  Frame();
  EXPECT_EQ(taken->initializes, 1);
  EXPECT_EQ(ChildProbe(taken)->initializes, 1) << "inactive descendants are picked too";
  // The root's probe and the hidden child's probe; the parked copies are not listed.
  EXPECT_EQ(Lifetime::GetList<PoolProbe>().Count(), 2);
}

TEST_F(LifetimePoolTest, TakenAndPutBackInOneFrameIsNeverInitialized) {
  PoolProbe* taken = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  ASSERT_TRUE(LifetimePool::RestoreInstance(taken));
  // The frames give a late pick the chance to happen. Without an initialization there must be no
  // disposal either.
  Frames(3);
  EXPECT_EQ(taken->initializes, 0);
  EXPECT_EQ(taken->disposes, 0);
  EXPECT_FALSE(taken->gameObject()->activeSelf());
  EXPECT_EQ(taken->gameObject()->scene(), Engine::SceneManager::GetSceneByName("Pool"));
}

TEST_F(LifetimePoolTest, APutBackCopyIsReusedWithoutRebuildingAndInitializedAgain) {
  Engine::GameObject* parent = Engine::GameObject::Create("list");
  PoolProbe* first = LifetimePool::GetInstance(ProbeTemplate(), parent->transform());
  Frames(10);  // the background growth is done: nothing is parked behind the copy put back below
  EXPECT_EQ(first->transform()->parent(), parent->transform());
  EXPECT_EQ(first->transform()->localPosition(), Engine::Vector3(1.0f, 2.0f, 3.0f)) << "the template's own place";
  ASSERT_TRUE(LifetimePool::RestoreInstance(first));
  // Disposal happens inside the put-back call, with no frame in between.
  EXPECT_EQ(first->disposes, 1);
  EXPECT_EQ(first->transform()->parent(), nullptr);
  Frames(3);
  // Read after three more frames, so the comparison below covers the second take alone.
  const int builds = g_builds;
  // The last parked copy is taken first, so the put-back one comes out again.
  PoolProbe* again = LifetimePool::GetInstance(ProbeTemplate(), nullptr, {5.0f, 0.0f, 0.0f}, {1, 0, 0, 0});
  EXPECT_EQ(again, first);
  EXPECT_EQ(g_builds, builds);
  // The position passed with the take replaces the template's {1, 2, 3}.
  EXPECT_EQ(again->transform()->localPosition(), Engine::Vector3(5.0f, 0.0f, 0.0f));
  Frame();
  EXPECT_EQ(again->initializes, 2);
  EXPECT_EQ(again->constructs, 1);
}

TEST_F(LifetimePoolTest, TakingFromAPoolWithEveryCopyInUseRaisesTheTargetAndBuildsAtOnce) {
  LifetimePool::AddPool(ProbeTemplate(), 2);  // three copies
  std::set<PoolProbe*> distinct;
  // No frame runs in this test, so background growth cannot refill the pool and the three takes
  // empty it.
  for (int i = 0; i < 3; ++i) distinct.insert(LifetimePool::GetInstance(ProbeTemplate(), nullptr));
  EXPECT_EQ(g_builds, 3);
  EXPECT_EQ(LifetimePool::ReadyCount(ProbeTemplate()), 0);
  PoolProbe* fourth = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  distinct.insert(fourth);
  EXPECT_EQ(distinct.size(), 4u);
  // The target goes from 2 to 3. The build count below is only given a lower bound.
  EXPECT_EQ(LifetimePool::TargetCount(ProbeTemplate()), 3);
  EXPECT_GE(g_builds, 4) << "made inside the call";
}

TEST_F(LifetimePoolTest, AddPoolOnlyEverRaisesTheTarget) {
  LifetimePool::AddPool(ProbeTemplate(), 4);
  EXPECT_EQ(g_builds, 5);
  LifetimePool::AddPool(ProbeTemplate(), 2);
  // Asking for 2 while the target is 4 neither lowers it nor builds anything.
  EXPECT_EQ(g_builds, 5);
  EXPECT_EQ(LifetimePool::TargetCount(ProbeTemplate()), 4);
  LifetimePool::AddPool(ProbeTemplate(), 6);
  // A target of 6 calls for 7 copies; 5 exist, so two are added.
  EXPECT_EQ(g_builds, 7);
  LifetimePool::AddPool(ProbeTemplate(), 0);  // below 1: the initial count
  EXPECT_EQ(LifetimePool::TargetCount(ProbeTemplate()), 10);
}

TEST_F(LifetimePoolTest, ADelayedRestoreIsDroppedWhenTheCopyWasPutBackOrTakenAgainMeanwhile) {
  PoolProbe* a = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  LifetimePool::RestoreInstance(a->gameObject(), 0.5f);
  Frames(10);  // 0.2 s
  EXPECT_TRUE(a->gameObject()->activeSelf());
  // Together with the 10 frames before, 30 frames make 0.6 s, past the 0.5 s delay.
  Frames(20);
  EXPECT_FALSE(a->gameObject()->activeSelf()) << "put back after 0.5 s of game time";
  EXPECT_EQ(a->disposes, 1);

  PoolProbe* b = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  LifetimePool::RestoreInstance(b->gameObject(), 0.5f);
  LifetimePool::RestoreInstance(b);
  PoolProbe* retaken = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  // The check on the old delay means something only if the very same copy is out again.
  ASSERT_EQ(retaken, b) << "the same copy is out again, for a new take";
  // 40 frames are 0.8 s, so the first delay has certainly run out.
  Frames(40);
  EXPECT_TRUE(b->gameObject()->activeSelf()) << "the old delay must not end the new take";
  EXPECT_EQ(LifetimePool::InUseCount(ProbeTemplate()), 1);
}

TEST_F(LifetimePoolTest, PuttingBackAStrangerIsReportedButStillReleasesIt) {
  Engine::GameObject* parent = Engine::GameObject::Create("parent");
  Engine::GameObject* stranger = Engine::GameObject::Create("stranger", parent->transform());
  PoolProbe* probe = stranger->AddComponent<PoolProbe>();
  Engine::LogCapture log;
  // The result tells only whether a pool knew the object; it is disposed, switched off and
  // detached all the same.
  EXPECT_FALSE(LifetimePool::RestoreInstance(stranger));
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Cannot find stranger in pool"), 1);
  EXPECT_EQ(probe->disposes, 1);
  EXPECT_FALSE(stranger->activeSelf());
  EXPECT_EQ(stranger->transform()->parent(), nullptr);
  // A number that matches no object has no name to report, hence the general wording of the
  // message.
  EXPECT_FALSE(LifetimePool::RestoreInstance(123456789));
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Cannot find object in pool"), 1);
}

TEST_F(LifetimePoolTest, ParkedCopiesOutliveSceneLoadsAndCopiesLostWithASceneAreReplaced) {
  Engine::SceneManager::Register("PoolTestScene", [](Engine::Scene) {});
  Engine::SceneManager::LoadScene("PoolTestScene");
  Frame();
  // Taken after the load, so the copy belongs to the loaded scene and goes with the next load.
  PoolProbe* out = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  Frames(10);
  ASSERT_EQ(g_builds, 15);
  // The reference reads as null once its object is destroyed, while the raw pointer would dangle.
  Engine::Ref<PoolProbe> outRef(out);
  Engine::SceneManager::LoadScene("PoolTestScene");
  Frame();
  EXPECT_EQ(outRef.get(), nullptr) << "the copy in use went with its scene";
  EXPECT_EQ(LifetimePool::ReadyCount(ProbeTemplate()), 14) << "parked copies stay";
  EXPECT_EQ(LifetimePool::InUseCount(ProbeTemplate()), 0);
  Frames(3);
  // 14 copies are left of 15, so growth adds one and then stops.
  EXPECT_EQ(g_builds, 16) << "the lost copy is made again in the background";
  EXPECT_NE(LifetimePool::GetInstance(ProbeTemplate(), nullptr), nullptr);
}

TEST_F(LifetimePoolTest, ACopyDestroyedWhileParkedIsSkipped) {
  LifetimePool::AddPool(ProbeTemplate(), 1);  // two copies
  PoolProbe* first = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  LifetimePool::RestoreInstance(first);
  // The copy put back last would be the next one taken, so the pool meets the destroyed one first
  // and has to pass over it to the other.
  Engine::Object::DestroyImmediate(first->gameObject());
  PoolProbe* next = LifetimePool::GetInstance(ProbeTemplate(), nullptr);
  ASSERT_NE(next, nullptr);
  Frame();
  EXPECT_EQ(next->initializes, 1);
}

}  // namespace
}  // namespace FrameworkTests
