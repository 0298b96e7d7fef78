// Colours, model views and the floating nickname.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CharactersTest.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextRenderer.h"
#include "src/characters/Brain.h"
#include "src/characters/InputPlayer.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/OperatorAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/networking/NetworkingPlayer.h"

namespace CharactersTests {
namespace {

using Engine::Color;
using GameWorld::Characters::NicknameAbility;
using GameWorld::Characters::RenderAbility;

using PresentationTest = CharactersTest;

// The remote flag picks both how the character is spawned and which set of shaders the test
// expects.
struct ColourCase {
  const char* name;
  bool remote;
};

class ColourTest : public CharactersTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, TheSecondColourWinsEverywhere) {
  const ColourCase& c = GetParam();
  Character* character = c.remote ? SpawnRemote(2) : SpawnNetworked(kLocalActor);
  // The neighbour is never coloured. It serves as the control that shows whether colouring one
  // character leaks into a material shared with others.
  Character* neighbour = SpawnNetworked(7);
  Step();
  RenderAbility* render = character->GetAbility<RenderAbility>();
  // Holding the shared pointer keeps this material alive until the end, so comparing addresses
  // later cannot be confused by freed and reused memory.
  const std::shared_ptr<Engine::Material> templateBody =
      neighbour->GetAbility<RenderAbility>()->body->sharedMaterialPtr();
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  render->SetupColor(red);
  const Engine::Material* firstBody = render->body->sharedMaterial();
  render->SetupColor(blue);

  EXPECT_EQ(render->currentColor, blue);
  EXPECT_EQ(render->body->sharedMaterial()->color(), blue);
  EXPECT_NE(render->body->sharedMaterial(), firstBody) << "a fresh copy each time";
  // The ghost body takes its colour through a named shader property, so it is read by that name
  // here and not through color().
  EXPECT_EQ(render->ghostBody->sharedMaterial()->GetColor("_Color1"), blue);
  // This compares addresses: BodyMaterial must hand out the very material the renderer is using,
  // not an equal copy.
  EXPECT_EQ(render->BodyMaterial().get(), render->body->sharedMaterial());
  EXPECT_EQ(render->BodyMaterial()->color(), blue);
  for (const Engine::Ref<Engine::MeshRenderer>& part : render->bodyParts)
    EXPECT_EQ(part->sharedMaterial()->color(), blue);
  // Nobody else's material changed.
  EXPECT_EQ(neighbour->GetAbility<RenderAbility>()->body->sharedMaterial(), templateBody.get());
  // The address check above would miss a tint applied in place, and this check alone would miss a
  // swapped material, so both are needed.
  EXPECT_EQ(templateBody->color(), Color::white);

  // Shaders are compared by pointer below, which relies on Find returning the same object each
  // time for the same name.
  Engine::Shader* stencilBody = Engine::Shader::Find("Vision/StencilLit");
  Engine::Shader* stencilGlass = Engine::Shader::Find("Vision/StencilGlass");
  // A remote body and glass move to the stencil shaders, while the extra body keeps the ordinary
  // lit shader and takes the colour as well. The local character stays on the ordinary shaders and
  // its extra body is left uncoloured.
  if (c.remote) {
    EXPECT_EQ(render->body->sharedMaterial()->shader(), stencilBody);
    EXPECT_EQ(render->body->sharedMaterial()->renderQueue(), 3000);
    EXPECT_EQ(render->glass->sharedMaterial()->shader(), stencilGlass);
    EXPECT_EQ(render->glass->sharedMaterial()->renderQueue(), 3000);
    EXPECT_EQ(render->noStensilBody->sharedMaterial()->shader(), Engine::Shader::Find("Lit/Flat"));
    EXPECT_EQ(render->noStensilBody->sharedMaterial()->color(), blue);
  } else {
    EXPECT_EQ(render->body->sharedMaterial()->shader(), Engine::Shader::Find("Lit/Flat"));
    EXPECT_EQ(render->glass->sharedMaterial()->shader(), Engine::Shader::Find("Lit/Glass"));
    EXPECT_NE(render->noStensilBody->sharedMaterial()->color(), blue) << "only remote copies use the second body";
  }
}

INSTANTIATE_TEST_SUITE_P(Owners, ColourTest, ::testing::Values(ColourCase{"local", false}, ColourCase{"remote", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at each object's own switch, not at its parents, so a view counts as shown even under a
// hidden parent. A view without objects also counts as shown.
bool Shown(const RenderAbility::View& view) {
  for (const Engine::Ref<Engine::GameObject>& o : view.objects)
    if (!o->activeSelf()) return false;
  return true;
}

TEST_F(PresentationTest, ViewsSwitchAndTheCurrentOneTogglesNothing) {
  Character* character = SpawnPlain();
  Step();
  RenderAbility* render = character->GetAbility<RenderAbility>();
  // Views are identified by address: the current view is a pointer to one of the ability's own
  // view members, and the simple one is current after the first step.
  EXPECT_EQ(render->CurrentView(), &render->simple);
  EXPECT_TRUE(Shown(render->simple));
  EXPECT_FALSE(render->ghost.objects.front()->activeSelf());

  // Hidden by hand: selecting the current view again must not show it.
  Engine::GameObject* bean = render->simple.objects.front().get();
  bean->SetActive(false);
  render->SelectView(&render->simple);
  EXPECT_FALSE(bean->activeSelf());
  // Switched back on so that the next selection has something to hide. Left off, the check after
  // selecting the ghost would pass without proving anything.
  bean->SetActive(true);

  render->SelectView(&render->ghost);
  EXPECT_EQ(render->CurrentView(), &render->ghost);
  EXPECT_FALSE(bean->activeSelf());
  EXPECT_TRUE(Shown(render->ghost));

  // Switching from ghost to imposter shows that the view being left is the one hidden, not merely
  // the simple one that was current at the start.
  render->SelectView(&render->imposter);
  EXPECT_FALSE(render->ghost.objects.front()->activeSelf());
  EXPECT_TRUE(Shown(render->imposter));
}

TEST_F(PresentationTest, HideAndShowSwitchTheModel) {
  Character* character = SpawnPlain();
  Step();
  RenderAbility* render = character->GetAbility<RenderAbility>();
  render->Hide();
  // Hiding acts on the animator's object, so that is where the result is read.
  EXPECT_FALSE(render->animator->gameObject()->activeSelf());
  render->Show();
  EXPECT_TRUE(render->animator->gameObject()->activeSelf());
}

TEST_F(PresentationTest, EveryCharacterLearnsTheGhostCamera) {
  // The remote character is spawned before the local player and therefore before the camera it has
  // to learn about, so both orders of arrival are covered in one test.
  Character* remote = SpawnRemote(2);
  Character* local = SpawnLocalPlayer();
  Step();
  auto* spectator = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Player::Spectator>();
  ASSERT_NE(spectator, nullptr);
  Engine::Camera* second = spectator->GetAbility<Gameplay::Player::OperatorAbility>()->secondCamera.get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(remote->GetAbility<RenderAbility>()->ghostCamera.get(), second);
  EXPECT_EQ(local->GetAbility<RenderAbility>()->ghostCamera.get(), second);
  // The ghost camera must be the rig's second camera. If both were the same object, the two checks
  // above would also hold for the main camera.
  EXPECT_NE(second, spectator->Camera());
}

// Adds a network player before any test spawns a character, so that a nickname is there to be
// looked up when the remote character appears.
class NicknameTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    auto* playerObject = Engine::GameObject::Create("Player 2");
    player = playerObject->AddComponent<Gameplay::Networking::NetworkingPlayer>();
    // This must equal the number the tests pass to SpawnRemote, as it ties the name to the
    // character.
    player->id = 2;
    player->nickname = "Moss";
  }
  Gameplay::Networking::NetworkingPlayer* player = nullptr;
};

// The remote character is given a frame alone first, to show that its nickname waits. Spawning the
// local player brings the spectator, and the next step must activate the label, fill in the text,
// detach it and hand it the camera.
TEST_F(NicknameTest, ARemoteNicknameWaitsForTheSpectatorThenFollowsAndFacesTheCamera) {
  Character* remote = SpawnRemote(2, Engine::Vector3(3.0f, 0.0f, 1.0f));
  Step();
  NicknameAbility* nickname = remote->GetAbility<NicknameAbility>();
  ASSERT_NE(nickname, nullptr);
  EXPECT_FALSE(nickname->IsActive()) << "no spectator yet";
  EXPECT_TRUE(nickname->transform()->IsChildOf(remote->transform()));

  SpawnLocalPlayer();
  Step();
  EXPECT_TRUE(nickname->IsActive());
  EXPECT_EQ(nickname->text->text(), "Moss");
  EXPECT_EQ(nickname->transform()->parent(), nullptr) << "detached from the character";
  auto* spectator = Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::Player::Spectator>();
  EXPECT_EQ(nickname->camera.get(), spectator->Camera());

  // One step is enough for the label to arrive, within 1e-5: unlike the camera rig, it does not
  // ease after its target. Height is not compared, only x and z.
  remote->transform()->set_position(Engine::Vector3(-2.0f, 0.0f, 5.0f));
  Step();
  const Engine::Vector3 at = nickname->transform()->position();
  EXPECT_NEAR(at.x, -2.0f, 1e-5f);
  EXPECT_NEAR(at.z, 5.0f, 1e-5f);
  // The text shares the camera's forward direction instead of pointing at the camera's position,
  // so it stays parallel to the view wherever the character stands.
  const Engine::Vector3 facing = nickname->text->transform()->forward();
  const Engine::Vector3 cameraForward = spectator->Camera()->transform()->forward();
  EXPECT_NEAR(facing.x, cameraForward.x, 1e-4f);
  EXPECT_NEAR(facing.y, cameraForward.y, 1e-4f);
  EXPECT_NEAR(facing.z, cameraForward.z, 1e-4f);
}

TEST_F(NicknameTest, TheNicknameGoesWithItsCharacter) {
  Character* remote = SpawnRemote(2);
  SpawnLocalPlayer();
  Step();
  Engine::Ref<Engine::GameObject> nicknameObject(remote->GetAbility<NicknameAbility>()->gameObject());
  // With no parent left, the label cannot disappear simply as a child of the character, so the
  // final check proves that it is cleaned up on purpose.
  ASSERT_EQ(nicknameObject->transform()->parent(), nullptr);
  Engine::Object::Destroy(remote->gameObject());
  Step(2);
  EXPECT_FALSE(nicknameObject);
}

// Holders keep the objects they do not own by handle: once such an object is destroyed, every
// holder reads an empty handle and its per-frame work carries on (a raw pointer would dangle and
// the sanitizer build would stop on the next frame).
enum class Destroyed { MainCamera, SecondCamera, FollowTarget };
struct DestroyedTargetCase {
  const char* name;
  Destroyed what;
};

class DestroyedTargetTest : public CharactersTest, public ::testing::WithParamInterface<DestroyedTargetCase> {};

// Each case picks an object to destroy and lists the holders that refer to it. The handles are
// read three times: before the destruction, right after it, and again after some frames have run.
TEST_P(DestroyedTargetTest, HoldersSeeAnEmptyHandleAndKeepRunning) {
  Character* remote = SpawnRemote(2, Engine::Vector3(2.0f, 0.0f, 0.0f));
  Character* local = SpawnLocalPlayer();
  Step();
  using Vellumtide::LifetimeManagement::Lifetime;
  auto* spectator = Lifetime::GetCached<Gameplay::Player::Spectator>();
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  ASSERT_NE(spectator, nullptr);
  ASSERT_NE(brain, nullptr);
  auto* rig = spectator->GetAbility<Gameplay::Player::OperatorAbility>();
  auto* input = brain->GetAbility<Gameplay::Player::InputPlayer>();
  auto* nickname = remote->GetAbility<NicknameAbility>();
  auto* remoteRender = remote->GetAbility<RenderAbility>();
  auto* localRender = local->GetAbility<RenderAbility>();
  ASSERT_TRUE(rig && input && nickname && remoteRender && localRender);

  Engine::GameObject* victim = nullptr;
  // The lambdas capture the pointers above by reference and read the handle anew on each call, so
  // the same list serves all three rounds. The captured variables must therefore outlive the list.
  std::vector<std::pair<const char*, std::function<bool()>>> held;  // holder, "its handle is empty"
  switch (GetParam().what) {
    case Destroyed::MainCamera:
      ASSERT_NE(spectator->Camera(), nullptr);
      victim = spectator->Camera()->gameObject();
      held = {{"Spectator camera", [&] { return spectator->Camera() == nullptr; }},
              {"NicknameAbility::camera", [&] { return nickname->camera.get() == nullptr; }},
              {"InputPlayer::camera", [&] { return input->camera.get() == nullptr; }}};
      break;
    case Destroyed::SecondCamera:
      ASSERT_NE(rig->secondCamera.get(), nullptr);
      victim = rig->secondCamera->gameObject();
      held = {{"OperatorAbility::secondCamera", [&] { return rig->secondCamera.get() == nullptr; }},
              {"remote RenderAbility::ghostCamera", [&] { return remoteRender->ghostCamera.get() == nullptr; }},
              {"local RenderAbility::ghostCamera", [&] { return localRender->ghostCamera.get() == nullptr; }}};
      break;
    case Destroyed::FollowTarget:
      // The rig is pointed at a throwaway object because destroying the character it normally
      // follows would take the spectator and the rig with it, leaving no holder to examine.
      victim = Engine::GameObject::Create("Elsewhere");
      rig->target = victim->transform();
      held = {{"OperatorAbility::target", [&] { return rig->target.get() == nullptr; }}};
      break;
  }
  // Without this, a handle that had been empty from the start would pass the later checks.
  for (const auto& [holder, empty] : held) ASSERT_FALSE(empty()) << holder << " holds nothing before";
  // Destroyed immediately, so the handles can be checked before a frame has had the chance to
  // clear them.
  Engine::Object::DestroyImmediate(victim);
  for (const auto& [holder, empty] : held) EXPECT_TRUE(empty()) << holder;
  // The character is moved from x = 2 to x = -1 after the destruction, so the last check passes
  // only if the label's per-frame work is still running, even with the main camera gone.
  remote->transform()->set_position(Engine::Vector3(-1.0f, 0.0f, 3.0f));
  Step(3);
  // Checked again because a holder could have picked up a replacement while the frames ran.
  for (const auto& [holder, empty] : held) EXPECT_TRUE(empty()) << holder << " after frames ran";
  EXPECT_NEAR(nickname->transform()->position().x, -1.0f, 1e-5f) << "the nickname still follows its character";
}

INSTANTIATE_TEST_SUITE_P(Holders, DestroyedTargetTest,
                         ::testing::Values(DestroyedTargetCase{"MainCamera", Destroyed::MainCamera},
                                           DestroyedTargetCase{"SecondCamera", Destroyed::SecondCamera},
                                           DestroyedTargetCase{"FollowTarget", Destroyed::FollowTarget}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace CharactersTests
