// Destruction from inside a lifecycle callback: a behaviour destroys itself, its own object or its
// parent from Awake, OnEnable or Start, at once or at the end of the frame. Activation and
// AddComponent must neither touch what was freed nor skip the components after it, and what they
// hand back is either alive or null. The sanitizer build turns any stale read into a failure.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Recorder.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::Object;
using Engine::Ref;
using TestSupport::Journal;
using TestSupport::Recorder;

namespace {

enum class When { Awake, OnEnable, Start };
enum class Target { Self, OwnObject, Parent };
enum class Mode { Immediate, Deferred };

const char* Name(When w) {
  return w == When::Awake ? "Awake" : w == When::OnEnable ? "OnEnable" : "Start";
}
const char* Name(Target t) {
  return t == Target::Self ? "itself" : t == Target::OwnObject ? "its object" : "its parent";
}

struct Plan {
  When when;
  Target target;
  Mode mode;
};

class Destroyer : public Engine::Behaviour {
 public:
  explicit Destroyer(Plan plan) : plan_(plan) {}
  void Awake() override { Fire(When::Awake, "d.Awake"); }
  void OnEnable() override { Fire(When::OnEnable, "d.OnEnable"); }
  void Start() override { Fire(When::Start, "d.Start"); }
  void OnDisable() override { Journal().push_back("d.OnDisable"); }
  void OnDestroy() override { Journal().push_back("d.OnDestroy"); }

 private:
  // Nothing of this behaviour is touched after the destroy call: it may have freed it.
  void Fire(When now, const char* note) {
    Journal().push_back(note);
    if (now != plan_.when) return;
    Object* target = this;
    if (plan_.target == Target::OwnObject) target = gameObject();
    if (plan_.target == Target::Parent) target = transform()->parent()->gameObject();
    if (plan_.mode == Mode::Immediate) {
      Object::DestroyImmediate(target);
    } else {
      Object::Destroy(target);
    }
  }
  Plan plan_;
};

// parent "p" > object [destroyer "d", recorder "b"] > child "c".
struct World {
  Ref<GameObject> parent, object, child;
  Ref<Destroyer> destroyer;
  Ref<Recorder> sibling;
};

// Every label's calls read as a lifecycle: nothing after OnDestroy, OnDestroy at most once,
// enables and disables alternate starting with an enable.
void ExpectBalanced(const std::string& context) {
  std::map<std::string, std::vector<std::string>> byLabel;
  for (const std::string& entry : Journal()) {
    const auto dot = entry.find('.');
    byLabel[entry.substr(0, dot)].push_back(entry.substr(dot + 1));
  }
  for (const auto& [label, calls] : byLabel) {
    bool destroyed = false;
    int enabled = 0;
    for (const std::string& call : calls) {
      EXPECT_FALSE(destroyed) << context << ": " << label << "." << call << " after OnDestroy";
      if (call == "OnDestroy") destroyed = true;
      if (call == "OnEnable") {
        EXPECT_EQ(++enabled, 1) << context << ": " << label << " enabled twice";
      }
      if (call == "OnDisable") {
        EXPECT_EQ(--enabled, 0) << context << ": " << label << " disabled while off";
      }
    }
    if (destroyed) {
      EXPECT_EQ(enabled, 0) << context << ": " << label << " destroyed while enabled";
    }
  }
}

class DestroyInCallbackTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
    baseline_ = Object::LiveCount();
  }

  // Builds the world inactive; the destroyer is added before the sibling.
  static World BuildInactive(Plan plan) {
    World w;
    GameObject* p = GameObject::CreateInactive("p");
    p->AddComponent<Recorder>("p")->recordFrames = false;
    GameObject* o = GameObject::Create("o", p->transform());
    w.destroyer = o->AddComponent<Destroyer>(plan);
    w.sibling = o->AddComponent<Recorder>("b");
    w.sibling->recordFrames = false;
    GameObject* c = GameObject::Create("c", o->transform());
    c->AddComponent<Recorder>("c")->recordFrames = false;
    w.parent = p;
    w.object = o;
    w.child = c;
    return w;
  }

  // What is left once the destroy has happened.
  static void ExpectOutcome(const World& w, Target target, const std::string& context) {
    const bool objectGone = target != Target::Self;
    EXPECT_EQ(w.destroyer.get(), nullptr) << context;
    EXPECT_EQ(w.object.get() == nullptr, objectGone) << context;
    EXPECT_EQ(w.sibling.get() == nullptr, objectGone) << context;
    EXPECT_EQ(w.child.get() == nullptr, objectGone) << context;
    EXPECT_EQ(w.parent.get() == nullptr, target == Target::Parent) << context;
    if (target == Target::Self) {
      // The components after the destroyed one were not skipped.
      EXPECT_TRUE(w.sibling->isActiveAndEnabled()) << context;
      EXPECT_TRUE(w.sibling->hasStarted()) << context;
      EXPECT_TRUE(w.child->activeInHierarchy()) << context;
    }
  }

  void TearDown() override {
    EXPECT_EQ(Object::LiveCount(), baseline_) << "everything built by the test is gone again";
    EngineTest::TearDown();
  }

  std::size_t baseline_ = 0;
};

std::vector<Plan> AllPlans() {
  std::vector<Plan> plans;
  for (When when : {When::Awake, When::OnEnable, When::Start})
    for (Target target : {Target::Self, Target::OwnObject, Target::Parent})
      for (Mode mode : {Mode::Immediate, Mode::Deferred}) plans.push_back({when, target, mode});
  return plans;
}

std::string Describe(const Plan& plan, const char* path) {
  return std::string(path) + ": " + Name(plan.when) + " destroys " + Name(plan.target) +
         (plan.mode == Mode::Immediate ? " at once" : " at the end of the frame");
}

TEST_F(DestroyInCallbackTest, ActivationSurvivesEveryDestroyFromACallback) {
  for (const Plan& plan : AllPlans()) {
    const std::string context = Describe(plan, "SetActive");
    Journal().clear();
    World w = BuildInactive(plan);
    w.parent->SetActive(true);
    if (plan.when != When::Start) {
      // An immediate destroy is done when SetActive returns; a deferred one waits for the frame's end.
      EXPECT_EQ(w.destroyer.get() == nullptr, plan.mode == Mode::Immediate) << context;
    }
    Step(2);
    ExpectOutcome(w, plan.target, context);
    ExpectBalanced(context);
    if (GameObject* p = w.parent.get()) Object::DestroyImmediate(p);
    Step();
  }
}

TEST_F(DestroyInCallbackTest, AddComponentHandsBackTheComponentOrNullNeverAFreedOne) {
  for (const Plan& plan : AllPlans()) {
    const std::string context = Describe(plan, "AddComponent");
    Journal().clear();
    World w = BuildInactive(plan);
    Object::DestroyImmediate(w.destroyer.get());
    w.parent->SetActive(true);
    Destroyer* added = w.object->AddComponent<Destroyer>(plan);
    const bool goneAtOnce = plan.mode == Mode::Immediate && plan.when != When::Start;
    EXPECT_EQ(added == nullptr, goneAtOnce) << context;
    if (added != nullptr) {
      EXPECT_TRUE(added->isActiveAndEnabled()) << context;
      w.destroyer = added;
    }
    Step(2);
    EXPECT_EQ(w.destroyer.get(), nullptr) << context;
    EXPECT_EQ(w.object.get() == nullptr, plan.target != Target::Self) << context;
    EXPECT_EQ(w.parent.get() == nullptr, plan.target == Target::Parent) << context;
    ExpectBalanced(context);
    if (GameObject* p = w.parent.get()) Object::DestroyImmediate(p);
    Step();
  }
}

TEST_F(DestroyInCallbackTest, TemplateWhoseProductDestroysItselfWhileWakingReturnsNull) {
  for (Target target : {Target::Self, Target::OwnObject}) {
    Engine::Template<Destroyer> fragile("Fragile", [target](GameObject& root) {
      return root.AddComponent<Destroyer>(Plan{When::Awake, target, Mode::Immediate});
    });
    Journal().clear();
    EXPECT_EQ(fragile.Instantiate(), nullptr) << Name(target);
    GameObject* left = GameObject::Find("Fragile");
    EXPECT_EQ(left == nullptr, target == Target::OwnObject) << Name(target);
    if (left != nullptr) Object::DestroyImmediate(left);
    ExpectBalanced(Name(target));
    Journal().clear();
    GameObject* root = fragile.InstantiateObject();
    EXPECT_EQ(root == nullptr, target == Target::OwnObject) << Name(target);
    if (root != nullptr) Object::DestroyImmediate(root);
    ExpectBalanced(Name(target));
  }
}

// A behaviour that destroys itself from OnDisable and a sibling from OnDestroy, reached by switching it
// off, by destroying it and by destroying its object: teardown finishes and each of the three hears
// OnDestroy once.
class DestroyOnTeardown : public Engine::Behaviour {
 public:
  void OnEnable() override { Journal().push_back("t.OnEnable"); }
  void OnDisable() override {
    Journal().push_back("t.OnDisable");
    Object::DestroyImmediate(this);
  }
  void OnDestroy() override {
    Journal().push_back("t.OnDestroy");
    if (Recorder* r = GetComponent<Recorder>()) Object::DestroyImmediate(r);
  }
};

TEST_F(DestroyInCallbackTest, DestroyingFromOnDisableOrOnDestroyDuringTeardownIsSafe) {
  enum class Trigger { SwitchOff, DestroyComponent, DestroyObject };
  for (Trigger trigger : {Trigger::SwitchOff, Trigger::DestroyComponent, Trigger::DestroyObject}) {
    const std::string context = trigger == Trigger::SwitchOff          ? "switched off"
                                : trigger == Trigger::DestroyComponent ? "component destroyed"
                                                                       : "object destroyed";
    Journal().clear();
    GameObject* go = GameObject::Create("o");
    go->AddComponent<Recorder>("a")->recordFrames = false;
    Ref<DestroyOnTeardown> t = go->AddComponent<DestroyOnTeardown>();
    go->AddComponent<Recorder>("b")->recordFrames = false;
    Ref<GameObject> ref = go;
    if (trigger == Trigger::SwitchOff) t->set_enabled(false);
    if (trigger == Trigger::DestroyComponent) Object::DestroyImmediate(t.get());
    EXPECT_EQ(t.get() == nullptr, trigger != Trigger::DestroyObject) << context;
    Object::DestroyImmediate(ref.get());
    EXPECT_EQ(t.get(), nullptr) << context;
    EXPECT_EQ(ref.get(), nullptr) << context;
    int destroys = 0;
    for (const std::string& e : Journal()) destroys += e.ends_with(".OnDestroy") ? 1 : 0;
    EXPECT_EQ(destroys, 3) << context;
    ExpectBalanced(context);
  }
}

// An Awake that destroys its object and then throws: the exception is logged without a context,
// since the behaviour it came from is gone.
class DestroyThenThrow : public Engine::Behaviour {
 public:
  void Awake() override {
    Object::DestroyImmediate(gameObject());
    throw std::runtime_error("woke into nothing");
  }
};

TEST_F(DestroyInCallbackTest, AnExceptionAfterDestroyingItselfIsLoggedWithoutContext) {
  Engine::LogCapture log;
  GameObject* go = GameObject::Create("o");
  EXPECT_EQ(go->AddComponent<DestroyThenThrow>(), nullptr);
  ASSERT_EQ(log.Count(Engine::LogType::Exception, "woke into nothing"), 1);
  EXPECT_EQ(log.entries().back().contextId, 0);
}

}  // namespace
