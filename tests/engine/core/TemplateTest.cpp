/*
 * Tests templates, which pair a name with a factory function that fills in a new root object.
 * BuildBody is the factory for most tests: it adds a Body and a Visor child, and Body notes in
 * Awake whether it could already see that child. The tests cover the pose, the parent and the
 * active state of new instances, as well as the registry by name and factories that throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "support/EngineTest.h"

using Engine::GameObject;
using Engine::Template;

namespace {

class Part : public Engine::Behaviour {};

// Sees its child's component already in Awake: the hierarchy is complete before anything wakes.
class Body : public Engine::Behaviour {
 public:
  void Awake() override { partSeenInAwake = GetComponentInChildren<Part>() != nullptr; }
  bool partSeenInAwake = false;
};

Body* BuildBody(GameObject& root) {
  // The body is added before its child exists. If it woke at this moment, partSeenInAwake would
  // stay false, so a true value shows that waking waits for the factory to finish.
  auto* body = root.AddComponent<Body>();
  GameObject* visor = GameObject::Create("Visor", root.transform());
  visor->AddComponent<Part>();
  visor->transform()->set_localPosition({0, 1, 0.5f});
  return body;
}

class TemplateTest : public TestSupport::EngineTest {};

TEST_F(TemplateTest, InstantiateBuildsAFreshWakefulHierarchyAtThePose) {
  Template<Body> bean("Bean", BuildBody);
  Body* a = bean.Instantiate({3, 0, 0}, Engine::Quat::Euler(0, 90, 0));
  Body* b = bean.Instantiate();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->gameObject(), b->gameObject());
  EXPECT_TRUE(a->partSeenInAwake);
  EXPECT_EQ(a->gameObject()->name(), "Bean");
  Engine::Transform* visor = a->transform()->Find("Visor");
  ASSERT_NE(visor, nullptr);
  // The turn of 90 degrees about y carries the visor's local z offset of 0.5 onto x, giving 3 +
  // 0.5 = 3.5. The height of 1 lies on the axis and does not change.
  EXPECT_NEAR(visor->position().x, 3.5f, 1e-4f);
  EXPECT_NEAR(visor->position().y, 1.0f, 1e-4f);
}

TEST_F(TemplateTest, InstantiateUnderParentAndInactive) {
  Template<Body> bean("Bean", BuildBody);
  GameObject* holder = GameObject::Create("holder");
  Body* child = bean.Instantiate(holder->transform());
  EXPECT_EQ(child->transform()->parent(), holder->transform());
  Body* sleeping = bean.InstantiateInactiveT();
  EXPECT_FALSE(sleeping->gameObject()->activeSelf());
  EXPECT_FALSE(sleeping->partSeenInAwake) << "nothing wakes while inactive";
  sleeping->gameObject()->SetActive(true);
  // Activation runs Awake for the first time, and by then the hierarchy is complete.
  EXPECT_TRUE(sleeping->partSeenInAwake);
}

TEST_F(TemplateTest, RegistryByNameRefusesDuplicatesAndFailedFactoriesLeaveNothing) {
  Template<Body> bean("Bean", BuildBody);
  Template<Body> other("Bean", BuildBody);
  EXPECT_TRUE(bean.Register());
  Engine::LogCapture log;
  EXPECT_FALSE(other.Register());
  // The first template to register keeps the name; the refused one does not replace it.
  EXPECT_EQ(Engine::TemplateBase::Find("Bean"), &bean);
  bean.Unregister();
  EXPECT_EQ(Engine::TemplateBase::Find("Bean"), nullptr);

  Template<Body> broken("Broken", [](GameObject&) -> Body* { throw std::runtime_error("factory failed"); });
  const std::size_t before = Engine::Object::LiveCount();
  EXPECT_EQ(broken.Instantiate(), nullptr);
  // The root object existed before the factory threw, so an equal count shows that it was cleaned
  // up. The caller gets null and a log entry, not the exception.
  EXPECT_EQ(Engine::Object::LiveCount(), before);
  EXPECT_EQ(log.Count(Engine::LogType::Exception, "factory failed"), 1);
}

}  // namespace

namespace {
// Registered during static initialisation and destroyed at exit after everything else:
// the registry must still be there when its destructor unregisters it.
Template<Body> g_staticBean("StaticBean", BuildBody);
// Must stay below g_staticBean: variables of one source file are initialised in order of
// declaration, and Register needs the finished template.
const bool g_staticRegistered = g_staticBean.Register();

TEST_F(TemplateTest, StaticTemplatesStayRegisteredForTheWholeRun) {
  EXPECT_TRUE(g_staticRegistered);
  // The engine is started and shut down around other tests, and the entry has to survive that.
  EXPECT_EQ(Engine::TemplateBase::Find("StaticBean"), &g_staticBean);
}
}  // namespace
