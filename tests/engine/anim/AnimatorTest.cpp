/*
 * Drives an Animator through a small state machine and checks which state it is in and which
 * behaviour calls it made. Most tests set parameters and then call Step, during which the
 * transitions are taken, whereas Play jumps at once. The first Step enters the default state at
 * time 0, so the timing sums count one frame fewer than were stepped. Recorder behaviours append
 * to the list behind gTrace, which gives the order of enter, update and exit calls. Some tests put
 * their own controller in place of the fixture's.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using Engine::Animator;
using Engine::AnimatorConditionMode;
using Engine::AnimatorController;
using Engine::AnimatorStateInfo;
using Engine::GameObject;
using Type = Engine::AnimatorControllerParameterType;

namespace {

// Points at the running fixture's trace and is null outside a test. Recorders are made from the
// arguments given to AddBehaviour and write here without a null check, so it has to be set before
// an animator runs.
std::vector<std::string>* gTrace = nullptr;

// Records its calls with the state it belongs to.
class Recorder : public Engine::StateMachineBehaviour {
 public:
  explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { gTrace->push_back("enter " + tag_); }
  void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { gTrace->push_back("update " + tag_); }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { gTrace->push_back("exit " + tag_); }

 private:
  std::string tag_;
};

// Menu machine: Idle --Open--> Menu --Close--> Idle; Idle --(Speed > 0.5)--> Run; any --Die--> Dead.
class AnimatorTest : public TestSupport::EngineTest {
 protected:
  std::vector<std::string> trace;
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("test");
  Animator* animator = nullptr;
  // The numbers AddState returns; transitions and behaviours refer to their states by them.
  int idle = 0, menu = 0, run = 0, dead = 0;

  void SetUp() override {
    EngineTest::SetUp();
    gTrace = &trace;
    controller->AddParameter("Open", Type::Trigger);
    controller->AddParameter("Close", Type::Trigger);
    controller->AddParameter("Die", Type::Trigger);
    controller->AddParameter("Speed", Type::Float);
    controller->AddParameter("Lives", Type::Int, 3);
    controller->AddParameter("Ghost", Type::Bool);
    idle = controller->AddState("Idle");
    menu = controller->AddState("Menu");
    run = controller->AddState("Run");
    dead = controller->AddState("Dead");
    controller->AddTransition(idle, menu)->OnTrigger("Open");
    controller->AddTransition(menu, idle)->OnTrigger("Close");
    controller->AddTransition(idle, run)->When(AnimatorConditionMode::Greater, "Speed", 0.5f);
    controller->AddTransition(run, idle)->When(AnimatorConditionMode::Less, "Speed", 0.5f);
    controller->AddAnyStateTransition(dead)->OnTrigger("Die");
    // Run and Dead get no Recorder, so entering or leaving them adds nothing to the trace.
    controller->AddBehaviour<Recorder>(idle, std::string("idle"));
    controller->AddBehaviour<Recorder>(menu, std::string("menu"));
    animator = GameObject::Create("ui")->AddComponent<Animator>();
    animator->set_runtimeAnimatorController(controller);
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Cleared after the base teardown, so a Recorder called during it still has a list to write
    // to.
    gTrace = nullptr;
  }
  bool In(const char* name) const { return animator->GetCurrentAnimatorStateInfo().IsName(name); }
};

TEST_F(AnimatorTest, EntersTheDefaultStateOnItsFirstEvaluation) {
  EXPECT_FALSE(animator->hasEnteredState());
  Step();
  EXPECT_TRUE(In("Idle"));
  Step();
  // The frame that enters a state does not update it: the first Step gives the enter line, the
  // second the update line.
  EXPECT_EQ(trace, (std::vector<std::string>{"enter idle", "update idle"}));
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndBehavioursHearExitThenEnter) {
  Step();
  animator->SetTrigger("Open");
  Step();
  EXPECT_TRUE(In("Menu"));
  EXPECT_FALSE(animator->IsTriggerSet("Open")) << "consumed by the transition";
  Step();
  animator->SetTrigger("Close");
  Step();
  EXPECT_TRUE(In("Idle"));
  // A frame that takes a transition calls exit and enter but no update for either state. The
  // single update line comes from the plain Step spent in Menu.
  EXPECT_EQ(trace, (std::vector<std::string>{"enter idle", "exit idle", "enter menu", "update menu", "exit menu",
                                             "enter idle"}));
}

TEST_F(AnimatorTest, UnusedTriggerWaitsUntilAStateCanUseItOrItIsReset) {
  Step();
  animator->SetTrigger("Close");  // Idle has no Close transition
  Step(3);
  EXPECT_TRUE(In("Idle"));
  EXPECT_TRUE(animator->IsTriggerSet("Close"));
  // Open and Close are both set now, yet the next Step goes no further than Menu: one evaluation
  // takes one transition, and Close is left for the Step after.
  animator->SetTrigger("Open");
  Step();
  EXPECT_TRUE(In("Menu"));
  Step();
  EXPECT_TRUE(In("Idle")) << "the waiting Close fires once Menu can take it";

  animator->SetTrigger("Open");
  animator->ResetTrigger("Open");
  Step(2);
  EXPECT_TRUE(In("Idle"));
}

struct ConditionCase {
  const char* name;
  float speed;
  const char* expected;
};

class AnimatorConditions : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, FloatThresholdsPickTheState) {
  Step();
  animator->SetFloat("Speed", GetParam().speed);
  Step();
  EXPECT_TRUE(In(GetParam().expected)) << GetParam().name;
}

// Greater is strict: a speed of exactly 0.5 leaves the machine in Idle.
INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorConditions,
                         ::testing::Values(ConditionCase{"below", 0.2f, "Idle"}, ConditionCase{"at", 0.5f, "Idle"},
                                           ConditionCase{"above", 0.9f, "Run"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, AnyStateTransitionWinsFromEveryStateButNotIntoItself) {
  Step();
  // Moves to Run first, which has no Die transition of its own, so that only the any-state one can
  // lead to Dead.
  animator->SetFloat("Speed", 1.0f);
  Step();
  ASSERT_TRUE(In("Run"));
  animator->SetTrigger("Die");
  Step();
  EXPECT_TRUE(In("Dead"));
  animator->SetTrigger("Die");
  Step(2);
  EXPECT_TRUE(In("Dead"));
  EXPECT_TRUE(animator->IsTriggerSet("Die")) << "a transition into the current state does not take the trigger";
}

TEST_F(AnimatorTest, ParametersKeepTheirTypesAndDefaults) {
  Engine::LogCapture log;
  EXPECT_EQ(animator->GetInteger("Lives"), 3);
  animator->SetBool("Ghost", true);
  EXPECT_TRUE(animator->GetBool("Ghost"));
  EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Ghost")));
  // A write of the wrong type is dropped with a warning, not converted, so Lives keeps its default
  // of 3.
  animator->SetFloat("Lives", 2.0f);  // wrong type
  EXPECT_EQ(animator->GetInteger("Lives"), 3);
  animator->SetTrigger("Nope");
  EXPECT_EQ(log.Count(Engine::LogType::Warning, "'Lives' is a Int"), 1);
  EXPECT_EQ(log.Count(Engine::LogType::Warning, "Parameter 'Nope' does not exist."), 1);
  // GetNumber gives a true Bool as 1, and 0 for a name that does not exist.
  EXPECT_FLOAT_EQ(animator->GetNumber("Ghost"), 1.0f);
  EXPECT_FLOAT_EQ(animator->GetNumber("Nope"), 0.0f);
}

TEST_F(AnimatorTest, ParametersAndStatesAddedToTheSharedControllerLaterWork) {
  Step();
  controller->AddParameter("Wave", Type::Trigger);
  controller->AddParameter("Mood", Type::Int, 7);
  const int wave = controller->AddState("Wave");
  controller->AddBehaviour<Recorder>(wave, std::string("wave"));
  // The controller is not set on the animator again after these additions, so the animator has to
  // pick up the new parameters, the new state and its Recorder by itself.
  controller->AddTransition(idle, wave)->OnTrigger("Wave");
  EXPECT_EQ(animator->GetInteger("Mood"), 7) << "its default before any write";
  animator->SetInteger("Mood", 2);
  EXPECT_EQ(animator->GetInteger("Mood"), 2);
  animator->SetTrigger("Wave");
  Step();
  EXPECT_TRUE(In("Wave"));
  EXPECT_FALSE(animator->IsTriggerSet("Wave"));
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"enter idle", "exit idle", "enter wave", "update wave"}));
}

TEST_F(AnimatorTest, ExitTimeAndSpeedFollowTheMotionLength) {
  auto c = std::make_shared<AnimatorController>();
  auto clip = Engine::ProceduralClips::Lunge("attack", "", Engine::Vector3(0), 1.0f, 0.5f);
  const int attack = c->AddState("Attack", clip);
  const int rest = c->AddState("Rest");
  c->AddTransition(attack, rest)->ExitTime(1.0f);
  animator->set_runtimeAnimatorController(c);
  animator->set_speed(2.0f);
  Step();   // enters at time 0
  Step(6);  // 6 x 0.02 x 2 = 0.24 s of 0.5
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.48f, 1e-4f);
  EXPECT_TRUE(In("Attack"));
  // With the 6 before, 13 timed frames: 13 x 0.02 x 2 = 0.52 s, which is 1.04 of the 0.5 s clip
  // and past the exit time of 1.
  Step(7);
  EXPECT_TRUE(In("Rest"));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileGameTimeIsPaused) {
  Step();
  Engine::Time::set_timeScale(0.0f);
  Animator* paused = GameObject::Create("game")->AddComponent<Animator>();
  paused->set_runtimeAnimatorController(controller);
  animator->set_updateMode(Engine::AnimatorUpdateMode::UnscaledTime);
  Step(10);
  // 10 frames x 0.02 s = 0.2 s. Idle has no motion, and its normalized time advances as if it were
  // 1 s long.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(paused->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
  animator->SetTrigger("Open");
  Step();
  EXPECT_TRUE(In("Menu")) << "transitions still fire at time scale 0";
}

// A behaviour that fires a trigger from inside its own enter call (UI nodes switch state so).
class Chainer : public Engine::StateMachineBehaviour {
 public:
  void OnStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
    ++entered;
    a.SetTrigger("Close");
  }
  int entered = 0;
};

// Switches its animator to another controller, then goes on using its own members.
class Switcher : public Engine::StateMachineBehaviour {
 public:
  explicit Switcher(std::shared_ptr<AnimatorController> next) : next_(std::move(next)) {}
  void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
    // Setting the controller exits the current state at once and replaces the behaviours, this one
    // among them. Reading note_ afterwards needs the object to live until its own call returns.
    a.set_runtimeAnimatorController(next_);
    gTrace->push_back(note_);
  }

 private:
  std::shared_ptr<AnimatorController> next_;
  std::string note_ = "switched, and the behaviour is still there";
};

TEST_F(AnimatorTest, ABehaviourMaySwitchTheControllerFromInsideItsCall) {
  auto other = std::make_shared<AnimatorController>("other");
  other->AddState("Elsewhere");
  controller->AddBehaviour<Switcher>(idle, other);
  // Sets the same controller again so that the Switcher just added to Idle is made for this
  // animator.
  animator->set_runtimeAnimatorController(controller);
  // The second frame updates Idle. Its Recorder was added first and writes its update line, then
  // the switch brings the exit line, and the note comes last. The two frames after that enter
  // Elsewhere, which has no Recorder.
  Step(2);
  Step(2);
  EXPECT_TRUE(In("Elsewhere"));
  EXPECT_EQ(trace, (std::vector<std::string>{"enter idle", "update idle", "exit idle",
                                             "switched, and the behaviour is still there"}));
}

TEST_F(AnimatorTest, BehavioursAreMadePerAnimatorAndMayFireTriggers) {
  controller->AddBehaviour<Chainer>(menu);
  animator->set_runtimeAnimatorController(controller);  // behaviours are made when the controller is set
  ASSERT_NE(animator->GetBehaviour<Chainer>(), nullptr);
  Animator* second = GameObject::Create("second")->AddComponent<Animator>();
  second->set_runtimeAnimatorController(controller);
  Step();
  animator->SetTrigger("Open");
  Step();
  EXPECT_EQ(animator->GetBehaviour<Chainer>()->entered, 1);
  // Triggers are kept per animator, not in the shared controller: second never received Open, so
  // it did not enter Menu.
  EXPECT_EQ(second->GetBehaviour<Chainer>()->entered, 0);
  EXPECT_NE(animator->GetBehaviour<Chainer>(), second->GetBehaviour<Chainer>());
  // Takes the Close that Chainer set while Menu was being entered.
  Step();
  EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, PlayJumpsAndDisabledAnimatorsStand) {
  Step();
  animator->Play("Dead");
  // Checked without a Step in between, since Play changes the state immediately. Dead has no
  // Recorder, so the last trace line is the exit from Idle.
  EXPECT_TRUE(In("Dead"));
  EXPECT_EQ(trace.back(), "exit idle");
  animator->set_enabled(false);
  animator->Play("Idle");
  // Read after the Play call, so the comparison covers just the five frames in which the disabled
  // animator must not advance.
  const float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
  Step(5);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, before);
}

TEST_F(AnimatorTest, WalkBobFollowsTheMoveParameter) {
  auto c = std::make_shared<AnimatorController>();
  c->AddParameter("Move", Type::Float);
  c->AddState("Walk", Engine::ProceduralClips::Bob("walk", "Body", Engine::Vector3(0, 1, 0), 0.2f, 2.0f, "Move"));
  GameObject* body = GameObject::Create("Body", animator->transform());
  animator->set_runtimeAnimatorController(c);
  // The first frame enters Walk at time 0, which leaves 12 x 0.02 = 0.24 s. At 2 hops a second
  // each hop lasts 0.5 s.
  Step(13);  // 0.24 s of a 0.5 s hop
  EXPECT_FLOAT_EQ(body->transform()->localPosition().y, 1.0f) << "no lift while Move is 0";
  animator->SetFloat("Move", 1.0f);
  Step();  // 0.26 s: near the top of the hop
  // The sine is about 0.998 here, so the lift is nearly the full 0.2 and y comes to about 1.1996.
  EXPECT_NEAR(body->transform()->localPosition().y, 1.0f + 0.2f * std::sin(3.14159265f * 0.26f / 0.5f), 1e-4f);
}

}  // namespace
