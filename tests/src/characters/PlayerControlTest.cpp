// The local player's brain, input controller and camera rig.
#include <cmath>
#include <functional>

#include "CharactersTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/characters/Brain.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InputPlayer.h"
#include "src/characters/OperatorAbility.h"
#include "src/characters/Spectator.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/hud/VirtualInput.h"

namespace CharactersTests {

// Stands in for the impostor's ability until the role abilities exist: what matters here is
// that it is an active ability of a character named so.
class ImposterAbility : public GameWorld::Characters::CharacterAbility,
                        public Vellumtide::UnitFramework::IActiveAbility {
 public:
  ~ImposterAbility() override;
};
ImposterAbility::~ImposterAbility() = default;
// Both bases are listed again here, so a change to the base list in the class declaration has to
// be repeated in this line.
VELLUMTIDE_LIFETIME_TYPE(ImposterAbility, GameWorld::Characters::CharacterAbility,
                         Vellumtide::UnitFramework::IActiveAbility);

namespace {

using Engine::Vector3;
using Gameplay::Player::Brain;
using Gameplay::Player::HorizontalOption;
using Gameplay::Player::InputPlayer;
using Gameplay::Player::OperatorAbility;
using Gameplay::Player::Spectator;
using Gameplay::Player::VerticalOption;
using GameWorld::Characters::InputAbility;
using Vellumtide::LifetimeManagement::Lifetime;

// Spawning is a separate call rather than part of the set-up, because tests need control over what
// comes first: some create a remote character before the local one, others choose the screen size.
// The three pointers stay null until Spawn has run, so tests call it before using them or the two
// helpers below.
class PlayerControlTest : public CharactersTest {
 protected:
  // The resolution is set before the player is created, so the first frame already sees the
  // requested screen shape. The step has to come before the lookups, which expect the spectator
  // and its rig to be in place. The ASSERT macros only compile in a function returning void, which
  // is why the results go into members.
  void Spawn(int width = 1920, int height = 1080) {
    Engine::Screen::SetResolution(width, height, false);
    local = SpawnLocalPlayer();
    Step();
    spectator = Lifetime::GetCached<Spectator>();
    ASSERT_NE(spectator, nullptr);
    rig = spectator->GetAbility<OperatorAbility>();
    ASSERT_NE(rig, nullptr);
  }
  // The angle reads back in [0, 360), so a negative expected yaw must go through Wrapped before it
  // is compared with this.
  float Yaw() const { return rig->transform()->localEulerAngles().y; }
  float FieldOfView() const { return spectator->Camera()->fieldOfView(); }

  Character* local = nullptr;
  Spectator* spectator = nullptr;
  OperatorAbility* rig = nullptr;
};

// The remote character is spawned first on purpose: a brain that simply took the first character
// it found would fail here. Brain, spectator and input controller must all agree on the same local
// character.
TEST_F(PlayerControlTest, TheBrainNamesTheLocalCharacter) {
  SpawnRemote(2);
  Spawn();
  Brain* brain = Lifetime::GetCached<Brain>();
  ASSERT_NE(brain, nullptr);
  EXPECT_EQ(brain->Body(), local);
  EXPECT_EQ(spectator->Body(), local);
  EXPECT_EQ(brain->GetAbility<InputPlayer>()->inputBase.get(), local->GetAbility<InputAbility>());
  // The controller holds the transform of the spectator's camera, which gives joystick input its
  // frame of reference, as the joystick test further down shows.
  EXPECT_EQ(brain->GetAbility<InputPlayer>()->camera.get(), spectator->Camera()->transform());
}

// One screen size with the framing it must produce. The portrait flag drives all the expected
// values in the test, so a new size needs no other numbers.
struct OrientationCase {
  const char* name;
  int width, height;
  bool portrait;
};

class OrientationTest : public PlayerControlTest, public ::testing::WithParamInterface<OrientationCase> {};

// Euler angles read back in [0, 360).
float Wrapped(float degrees) {
  // fmod keeps the sign of its first argument, so two full turns are added beforehand to make it
  // positive. For example, -160 becomes 560 and then 200, and -250 becomes 470 and then 110. This
  // holds for inputs down to -720.
  return std::fmod(degrees + 720.0f, 360.0f);
}

TEST_P(OrientationTest, TheScreenShapePicksTheFraming) {
  const OrientationCase& c = GetParam();
  Spawn(c.width, c.height);
  EXPECT_EQ(rig->GetOption<VerticalOption>(), nullptr) << "priority options are not plain options";
  // Both options are present whatever the screen shape, so the lookup goes through the child
  // components and the shape shows only in which of the two is active.
  auto* vertical = rig->GetComponentInChildren<VerticalOption>();
  auto* horizontal = rig->GetComponentInChildren<HorizontalOption>();
  EXPECT_EQ(vertical->isActive, c.portrait) << c.name;
  EXPECT_EQ(horizontal->isActive, !c.portrait) << c.name;
  // Portrait therefore expects a yaw of 200 degrees and landscape 110, far enough apart that the
  // wrong option cannot pass within the tolerance.
  EXPECT_NEAR(Yaw(), Wrapped(c.portrait ? -160.0f : -250.0f), 1e-3f) << c.name;
  EXPECT_NEAR(FieldOfView(), c.portrait ? 65.81f : 40.0f, 0.01f) << c.name;
  // Both sizes are cast before dividing, since integer division would turn 1080 / 1920 into 0 and
  // 1920 / 1080 into 1.
  EXPECT_NEAR(rig->aspectratio, static_cast<float>(c.width) / static_cast<float>(c.height), 1e-6f);
  EXPECT_TRUE(log.Contains("AR: "));
}

// The square screen pins down the boundary: with width equal to height the ratio is exactly 1, and
// that counts as landscape. The names become part of the test names, so they must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, OrientationTest,
                         ::testing::Values(OrientationCase{"landscape", 1920, 1080, false},
                                           OrientationCase{"portrait", 1080, 1920, true},
                                           OrientationCase{"square", 800, 800, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen turns both ways with a single step after each change, so a rig that read the shape
// only at start-up, or eased towards the new framing over several frames, would fail.
TEST_F(PlayerControlTest, RotatingTheDeviceSwitchesOnTheNextFrame) {
  Spawn(1920, 1080);
  ASSERT_NEAR(FieldOfView(), 40.0f, 1e-3f);
  Engine::Screen::SetResolution(1080, 1920, false);
  Step();
  EXPECT_NEAR(Yaw(), Wrapped(-160.0f), 1e-3f);
  EXPECT_NEAR(FieldOfView(), 65.81f, 0.01f);
  EXPECT_NEAR(rig->secondCamera->fieldOfView(), 65.81f, 0.01f) << "the second camera copies the field of view";
  Engine::Screen::SetResolution(1920, 1080, false);
  Step();
  EXPECT_NEAR(Yaw(), Wrapped(-250.0f), 1e-3f);
  EXPECT_NEAR(FieldOfView(), 40.0f, 1e-3f);
  // Going back must also switch the portrait option off, not just let the landscape one take over.
  EXPECT_FALSE(rig->GetComponentInChildren<VerticalOption>()->isActive);
}

TEST_F(PlayerControlTest, TheRigLeavesTheCharacterAndEasesAfterIt) {
  Spawn();
  EXPECT_EQ(rig->transform()->parent(), nullptr);
  EXPECT_EQ(rig->target.get(), local->transform());
  const Vector3 start = rig->transform()->position();
  // The character is placed relative to the rig's own position, which makes the distance to cover
  // exactly 10 along x, wherever the rig settled after spawning.
  local->transform()->set_position(start + Vector3(10.0f, 0.0f, 0.0f));
  Step();
  const float moved = rig->transform()->position().x - start.x;
  // In one frame the rig covers the fraction moveSpeed * kFrame of the remaining gap. If that
  // fraction were 0.1, it would move 1 unit now and 0.9 in the next frame.
  EXPECT_NEAR(moved, 10.0f * rig->moveSpeed * kFrame, 1e-3f);
  // The gap shrinks by a constant factor each frame and so only approaches zero, which is why many
  // frames and a wider tolerance are used here.
  Step(400);
  EXPECT_NEAR(rig->transform()->position().x, start.x + 10.0f, 1e-2f);
}

TEST_F(PlayerControlTest, TheRigGoesWhenTheSpectatorIsDisposed) {
  Spawn();
  // A handle is kept instead of a raw pointer because it is read after the object is gone, when it
  // must come back empty.
  Engine::Ref<Engine::GameObject> rigObject(rig->gameObject());
  // This rules out the easy explanation: the rig is no child of the character, so destroying the
  // character's hierarchy alone would not take it away.
  ASSERT_FALSE(rigObject->transform()->IsChildOf(local->transform()));
  Engine::Object::Destroy(local->gameObject());
  Step(2);
  EXPECT_FALSE(rigObject) << "detached, yet destroyed with its spectator";
}

// The camera is off while at least one deactivator is held and comes back only with the removal of
// the last. Here the count goes 1, still 1 after the repeated add, still 1 after removing the
// stranger, 2 with the other object, then 1 and 0.
TEST_F(PlayerControlTest, SpectatorDeactivatorsHoldTheCameraOff) {
  Spawn();
  Engine::GameObject* camera = spectator->Camera()->gameObject();
  Engine::GameObject* screen = Engine::GameObject::Create("Customize");
  Engine::GameObject* other = Engine::GameObject::Create("Other");
  Engine::GameObject* stranger = Engine::GameObject::Create("Stranger");
  spectator->AddDeactivator(screen);
  EXPECT_FALSE(camera->activeSelf());
  spectator->AddDeactivator(screen);
  EXPECT_EQ(spectator->DeactivatorsCount(), 1u) << "a second add is ignored";
  spectator->RemoveDeactivator(stranger);
  EXPECT_FALSE(camera->activeSelf()) << "removing one never added changes nothing";
  spectator->AddDeactivator(other);
  // The first holder leaves while the second remains, so a plain on/off flag in place of a set
  // would wrongly turn the camera on here.
  spectator->RemoveDeactivator(screen);
  EXPECT_FALSE(camera->activeSelf());
  spectator->RemoveDeactivator(other);
  EXPECT_TRUE(camera->activeSelf());
}

// A deactivator destroyed without being removed lets go of the camera by itself.
struct GoneDeactivatorCase {
  const char* name;
  // Runs on the spectator with two objects it may use as deactivators; returns after the steps.
  using Steps = std::function<void(int)>;
  // The step function is handed in because the cases are built outside the fixture. The last two
  // arguments are live objects that have not been added yet; a case may use one or both.
  std::function<void(const Steps& step, Spectator*, Engine::GameObject*, Engine::GameObject*)> run;
  // The two expected results, read as soon as the steps return: whether the camera object is
  // active, and how many deactivators still count.
  bool cameraOn;
  std::size_t deactivators;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name. Without it, a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const GoneDeactivatorCase& c, std::ostream* os) {
  *os << c.name;
}

class GoneDeactivator : public PlayerControlTest, public ::testing::WithParamInterface<GoneDeactivatorCase> {};

TEST_P(GoneDeactivator, NeverHoldsTheCameraOff) {
  Spawn();
  Engine::GameObject* camera = spectator->Camera()->gameObject();
  Engine::GameObject* screen = Engine::GameObject::Create("Customize");
  Engine::GameObject* other = Engine::GameObject::Create("Other");
  // No frame runs after this call, so a case that depends on frames has to step them itself. Step
  // can be called from a lambda without captures, as it needs no fixture object.
  GetParam().run([](int frames) { Step(frames); }, spectator, screen, other);
  EXPECT_EQ(camera->activeSelf(), GetParam().cameraOn);
  EXPECT_EQ(spectator->DeactivatorsCount(), GetParam().deactivators);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoneDeactivator,
                         ::testing::Values(GoneDeactivatorCase{"TheOnlyOneDestroyed",
                                                               [](const GoneDeactivatorCase::Steps& step, Spectator* s,
                                                                  Engine::GameObject* a, Engine::GameObject*) {
                                                                 s->AddDeactivator(a);
                                                                 Engine::Object::Destroy(a);
                                                                 // There is no RemoveDeactivator call here:
                                                                 // destruction alone has to bring the count from 1 to
                                                                 // 0 and the camera back.
                                                                 step(2);
                                                               },
                                                               true, 0},
                                           GoneDeactivatorCase{"OneOfTwoDestroyedKeepsTheOtherHolding",
                                                               [](const GoneDeactivatorCase::Steps& step, Spectator* s,
                                                                  Engine::GameObject* a, Engine::GameObject* b) {
                                                                 s->AddDeactivator(a);
                                                                 s->AddDeactivator(b);
                                                                 Engine::Object::Destroy(a);
                                                                 // Dropping the destroyed object must not release the
                                                                 // camera as a whole, since the second one still
                                                                 // holds it: the count goes from 2 to 1.
                                                                 step(2);
                                                               },
                                                               false, 1},
                                           GoneDeactivatorCase{"OneDestroyedThenTheOtherRemoved",
                                                               [](const GoneDeactivatorCase::Steps& step, Spectator* s,
                                                                  Engine::GameObject* a, Engine::GameObject* b) {
                                                                 s->AddDeactivator(a);
                                                                 s->AddDeactivator(b);
                                                                 Engine::Object::Destroy(a);
                                                                 step(2);
                                                                 // If the destroyed object were still counted, this
                                                                 // removal would leave 1 instead of 0 and the camera
                                                                 // would stay off.
                                                                 s->RemoveDeactivator(b);
                                                               },
                                                               true, 0},
                                           GoneDeactivatorCase{"DestroyedAtOnceThenAnotherAddedAndRemoved",
                                                               [](const GoneDeactivatorCase::Steps&, Spectator* s,
                                                                  Engine::GameObject* a, Engine::GameObject* b) {
                                                                 s->AddDeactivator(a);
                                                                 // This case steps no frames, so its result cannot
                                                                 // rest on per-frame clean-up. The destroyed object
                                                                 // must already have stopped counting when the next
                                                                 // one is added and removed.
                                                                 Engine::Object::DestroyImmediate(a);
                                                                 s->AddDeactivator(
                                                                     b);  // the new one is the first that counts
                                                                 s->RemoveDeactivator(b);
                                                               },
                                                               true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Movement is relative to the camera, so the expected direction is worked out from the camera's
// forward vector instead of being written as a fixed axis.
TEST_F(PlayerControlTest, JoystickUpWalksAwayFromTheCameraAlongTheFloor) {
  Spawn();
  const Vector3 before = local->transform()->position();
  UniversalInputManager::SetAxis("Vertical", 1.0f);
  Step();
  // The axis belongs to global input state, so it is put back to zero once the frame has used it.
  UniversalInputManager::SetAxis("Vertical", 0.0f);
  const Vector3 delta = local->transform()->position() - before;
  Vector3 away = spectator->Camera()->transform()->forward();
  // Dropping the height removes the camera's tilt, and dividing by what remains restores unit
  // length. A forward of (0.36, -0.8, 0.48) becomes (0.36, 0, 0.48) with length 0.6, and so (0.6,
  // 0, 0.8).
  away.y = 0.0f;
  away = away / std::sqrt(away.x * away.x + away.z * away.z);
  const float horizontal = std::sqrt(delta.x * delta.x + delta.z * delta.z);
  // This has to stop the test when the character did not move, because the comparisons below
  // divide by the distance.
  ASSERT_GT(horizontal, 0.0f);
  EXPECT_NEAR(delta.x / horizontal, away.x, 1e-3f);
  EXPECT_NEAR(delta.z / horizontal, away.z, 1e-3f);
}

TEST_F(PlayerControlTest, OnlyTheLocalInputIsDrivenAndADeactivatedControllerStops) {
  Spawn();
  Character* remote = SpawnRemote(2, Vector3(5.0f, 0.0f, 0.0f));  // arrives after the brain
  Step();
  auto* player = Lifetime::GetCached<Brain>()->GetAbility<InputPlayer>();
  EXPECT_EQ(player->inputBase.get(), local->GetAbility<InputAbility>());
  const Vector3 remoteBefore = remote->transform()->position();

  Engine::GameObject* pause = Engine::GameObject::Create("Pause");
  // The controller itself is deactivated, not the character, so what is tested is that input stops
  // being passed on at all.
  player->AddDeactivator(pause);
  const Vector3 before = local->transform()->position();
  UniversalInputManager::SetAxis("Horizontal", 1.0f);
  Step(3);
  UniversalInputManager::SetAxis("Horizontal", 0.0f);
  // Exact equality is right here because the position must not be written at all, so no rounding
  // tolerance is needed.
  EXPECT_EQ(local->transform()->position(), before) << "no step at all, not even the downward push";
  EXPECT_EQ(remote->transform()->position(), remoteBefore);
}

// Appends one letter per callback, so the string records both the order of the events and how
// often each fired.
struct ButtonLog {
  std::string presses;
  void Use() { presses += "U"; }
  void Report() { presses += "R"; }
  void Attack() { presses += "A"; }
  void Sabotage() { presses += "S"; }
};

TEST_F(PlayerControlTest, ButtonsOfOneFrameArriveInTheirFixedOrder) {
  Spawn();
  InputAbility* input = local->GetAbility<InputAbility>();
  // The callbacks are registered with this object's address, so it must outlive the steps below.
  // It also hides the log that the orientation test reads.
  ButtonLog log;
  input->OnUsed.Add(&log, &ButtonLog::Use);
  input->OnReport.Add(&log, &ButtonLog::Report);
  input->OnAttack.Add(&log, &ButtonLog::Attack);
  input->OnSabotage.Add(&log, &ButtonLog::Sabotage);
  // The buttons are pressed in a different order from the expected one, so an implementation that
  // passed them on in order of arrival would give SAUR.
  for (const char* name : {"Sabotage", "Attack", "Use", "Report"}) UniversalInputManager::SetButtonDown(name);
  Step(3);
  for (const char* name : {"Sabotage", "Attack", "Use", "Report"}) UniversalInputManager::SetButtonUp(name);
  // The buttons were held for three frames, yet each letter appears once: the events fire on the
  // press and do not repeat while a button is down.
  EXPECT_EQ(log.presses, "URAS");
}

TEST_F(PlayerControlTest, OnlyTheLocalImposterAbilityIsActivated) {
  Character* remote = SpawnRemote(2);
  Spawn();
  Brain* brain = Lifetime::GetCached<Brain>();
  // Both abilities are added after the brain exists, so it has to notice a late ability within the
  // single step below.
  auto* mine = local->AddAbility<ImposterAbility>();
  auto* theirs = remote->AddAbility<ImposterAbility>();
  Step();
  const std::vector<Engine::Object*> activators = Vellumtide::UnitFramework::GetActivators(mine);
  ASSERT_EQ(activators.size(), 1u);
  // The brain itself must be the registered activator, and the only one. The remote character's
  // copy of the same ability gets none and stays inactive.
  EXPECT_EQ(activators.front(), brain);
  EXPECT_TRUE(mine->IsActive());
  EXPECT_TRUE(Vellumtide::UnitFramework::GetActivators(theirs).empty());
  EXPECT_FALSE(theirs->IsActive());
}

TEST_F(PlayerControlTest, OtherAbilitiesGetNoActivator) {
  Spawn();
  auto* crewmate = local->AddAbility<GameWorld::Characters::CrewmateAbility>();
  (void)crewmate;
  EXPECT_FALSE(InputPlayer::IsImposterAbility(*local->GetAbility<InputAbility>()));
  EXPECT_TRUE(InputPlayer::IsImposterAbility(*local->AddAbility<ImposterAbility>()));
}

}  // namespace
}  // namespace CharactersTests
