// Walking, turning and the input relay on a local character.
#include <cmath>

#include "CharactersTest.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "src/characters/InputAbility.h"
#include "src/characters/MoveAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/characters/RotateAbility.h"
#include "src/networking/NetworkingRoom.h"
#include "src/networking/RoomParameters.h"

namespace CharactersTests {
namespace {

using Engine::Vector3;
using GameWorld::Characters::InputAbility;
using GameWorld::Characters::MoveAbility;
using GameWorld::Characters::RenderAbility;
using GameWorld::Characters::RotateAbility;

// Movement happens inside SetMovetDirection and not in Step, so the tests compare the state before
// and after a call, with no frame between. Each call counts as one frame of 0.02 seconds.
class MovementTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    character = SpawnPlain();
    // Gives the character one frame before its abilities are read.
    Step();
    input = character->GetAbility<InputAbility>();
    move = character->GetAbility<MoveAbility>();
    rotate = character->GetAbility<RotateAbility>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(rotate, nullptr);
  }
  Vector3 Position() const { return character->transform()->position(); }
  // Reads the value back from the animator, so it shows what the animation really receives.
  float MoveParameter() const { return character->GetAbility<RenderAbility>()->animator->GetFloat("Move"); }

  Character* character = nullptr;
  InputAbility* input = nullptr;
  MoveAbility* move = nullptr;
  RotateAbility* rotate = nullptr;
};

// A zero direction is still handled: it drives the body down by walkSpeed * 0.02, while the
// footstep interval, the facing target and the horizontal position stay as they were.
TEST_F(MovementTest, ZeroInputStillPushesDownButNeitherStepsNorTurns) {
  const Vector3 before = Position();
  const float cooldown = move->stepCooldown;
  const Engine::Quaternion target = rotate->targetRotation;
  input->SetMovetDirection(Vector3(0.0f));
  const Vector3 after = Position();
  EXPECT_NEAR(after.y - before.y, -move->walkSpeed * kFrame, 1e-4f);
  EXPECT_NEAR(after.x, before.x, 1e-6f);
  EXPECT_NEAR(after.z, before.z, 1e-6f);
  EXPECT_FLOAT_EQ(move->stepCooldown, cooldown);
  EXPECT_TRUE(Engine::Quat::SameRotation(rotate->targetRotation, target));
  EXPECT_FLOAT_EQ(MoveParameter(), 0.0f);
}

// The expected results are factors and not distances, so the rows hold for whatever walk speed the
// character has.
struct WalkCase {
  const char* name;
  Vector3 direction;
  float horizontalSpeedFactor;  // of walkSpeed
  float stepRate;               // footstep progress per second of input
  float moveParameter;
};

// MovementTest is already a gtest fixture, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class WalkTest : public MovementTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, SpeedIsCappedWhileTheAnimatorSeesTheRawLength) {
  const WalkCase& c = GetParam();
  const Vector3 before = Position();
  const float cooldown = move->stepCooldown;
  // A length above 1 is cut to 1 for the speed and the footsteps but not for the animator: the
  // "double" row walks at a factor of 1 while Move reads 2.
  input->SetMovetDirection(c.direction);
  const Vector3 delta = Position() - before;
  const float horizontal = std::sqrt(delta.x * delta.x + delta.z * delta.z);
  EXPECT_NEAR(horizontal, c.horizontalSpeedFactor * move->walkSpeed * kFrame, 1e-4f) << c.name;
  EXPECT_NEAR(delta.y, -move->walkSpeed * kFrame, 1e-4f) << c.name;
  // The interval shrinks by the capped length times the frame: 0.01 for "half" and 0.02 for both
  // "full" and "double".
  EXPECT_NEAR(cooldown - move->stepCooldown, c.stepRate * kFrame, 1e-6f) << c.name;
  EXPECT_FLOAT_EQ(MoveParameter(), c.moveParameter) << c.name;
}

// The last argument turns each row's name into the suffix of its test name, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, WalkTest,
                         ::testing::Values(WalkCase{"half", Vector3(0.5f, 0.0f, 0.0f), 0.5f, 0.5f, 0.5f},
                                           WalkCase{"full", Vector3(0.0f, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f},
                                           WalkCase{"double", Vector3(0.0f, 0.0f, -2.0f), 1.0f, 1.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, FootstepFiresAfterOneIntervalOfFullInputAndRestarts) {
  Engine::AudioSource* source = move->audioSource.get();
  ASSERT_NE(source, nullptr);
  ASSERT_FALSE(move->audioClips.empty());
  // Starts at 1.0, outside the 0.2 to 0.6 checked at the end, so the volume itself shows whether a
  // footstep has played.
  source->set_volume(1.0f);
  source->set_pitch(1.0f);
  // The first call that goes past the interval. With a delay of 0.45, for example, 0.45 / 0.02 is
  // 22.5, so 23 calls: the first 22 use up 0.44 and leave 0.01, and the 23rd fires.
  const int framesToStep = static_cast<int>(std::floor(move->stepDelay / kFrame)) + 1;
  for (int i = 0; i < framesToStep - 1; ++i) input->SetMovetDirection(Vector3(2.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(source->volume(), 1.0f) << "no footstep before the interval ran out";
  input->SetMovetDirection(Vector3(2.0f, 0.0f, 0.0f));
  // The interval starts again from the full delay; the part by which the last call overshot is not
  // carried over.
  EXPECT_FLOAT_EQ(move->stepCooldown, move->stepDelay);
  // The clamped length (1) scales the volume, not the raw 2.
  EXPECT_GE(source->volume(), 0.2f);
  EXPECT_LE(source->volume(), 0.6f);
  EXPECT_GE(source->pitch(), 0.8f);
  EXPECT_LE(source->pitch(), 1.2f);
}

// Any object can serve as the deactivator; the vent here is an empty one used only as the key for
// switching off and on.
TEST_F(MovementTest, ReactivationRestartsTheFootstepInterval) {
  input->SetMovetDirection(Vector3(1.0f, 0.0f, 0.0f));
  // Makes sure some of the interval is used up first, since otherwise the final check would hold
  // without any restart.
  ASSERT_LT(move->stepCooldown, move->stepDelay);
  Engine::GameObject* vent = Engine::GameObject::Create("Vent");
  move->AddDeactivator(vent);
  move->RemoveDeactivator(vent);
  EXPECT_FLOAT_EQ(move->stepCooldown, move->stepDelay);
}

TEST_F(MovementTest, TurningEasesTowardTheLastNonZeroDirection) {
  const Vector3 right(1.0f, 0.0f, 0.0f);
  // Three times the unit length, yet the target is the same as for the plain direction: only the
  // heading matters for turning.
  input->SetMovetDirection(right * 3.0f);
  const Engine::Quaternion target = Engine::Quat::LookRotation(right);
  EXPECT_TRUE(Engine::Quat::SameRotation(rotate->targetRotation, target));
  // The character starts out facing along z and is asked to face along x, a quarter turn. One call
  // must cover part of those 90 degrees but not all of them.
  const float firstAngle = Engine::Quat::Angle(character->transform()->rotation(), target);
  EXPECT_GT(firstAngle, 0.0f) << "a slerp step, not a snap";
  EXPECT_LT(firstAngle, 90.0f);
  // Zero input does not replace the target, but each call still turns a little further toward it.
  // Sixty calls make 1.2 seconds, enough to come within one degree.
  for (int i = 0; i < 60; ++i) input->SetMovetDirection(Vector3(0.0f));
  EXPECT_TRUE(Engine::Quat::SameRotation(rotate->targetRotation, target));
  EXPECT_LT(Engine::Quat::Angle(character->transform()->rotation(), target), 1.0f);
}

TEST_F(MovementTest, ANewCharacterKeepsTheFacingItWasGivenUntilItFirstMoves) {
  const Engine::Quaternion towardTable = Engine::Quat::Euler(0.0f, 135.0f, 0.0f);
  // Turned after the character was spawned and stepped, so the facing comes from outside the
  // turning ability. Easing toward a target that no input had set would show as a drift over the
  // ten calls below.
  character->transform()->set_rotation(towardTable);
  for (int i = 0; i < 10; ++i) input->SetMovetDirection(Vector3(0.0f));
  EXPECT_TRUE(Engine::Quat::SameRotation(character->transform()->rotation(), towardTable, 1e-2f));
}

// Records the buttons in the order they arrive.
struct ButtonRecorder {
  // One letter for each press, so a single comparison checks the order and shows missing or
  // doubled presses.
  std::string presses;
  void Use() { presses += "U"; }
  void Report() { presses += "R"; }
  void Attack() { presses += "A"; }
  void Sabotage() { presses += "S"; }
  void Subscribe(InputAbility& input) {
    input.OnUsed.Add(this, &ButtonRecorder::Use);
    input.OnReport.Add(this, &ButtonRecorder::Report);
    input.OnAttack.Add(this, &ButtonRecorder::Attack);
    input.OnSabotage.Add(this, &ButtonRecorder::Sabotage);
  }
};

// The order is what makes the expected string "URAS" in the tests below.
void PressAll(InputAbility& input) {
  input.Use();
  input.Report();
  input.Attack();
  input.Sabotage();
}

TEST_F(MovementTest, InactiveInputIgnoresMovesAndButtons) {
  ButtonRecorder recorder;
  recorder.Subscribe(*input);
  Engine::GameObject* minigame = Engine::GameObject::Create("Minigame");
  // Switching off the input stops everything behind it at once: walking, turning and the four
  // buttons.
  input->AddDeactivator(minigame);
  const Vector3 before = Position();
  const Engine::Quaternion facing = character->transform()->rotation();
  input->SetMovetDirection(Vector3(1.0f, 0.0f, 0.0f));
  PressAll(*input);
  EXPECT_EQ(Position(), before) << "not even the downward push";
  EXPECT_TRUE(Engine::Quat::SameRotation(character->transform()->rotation(), facing));
  EXPECT_EQ(recorder.presses, "");

  input->RemoveDeactivator(minigame);
  // The recorder was not subscribed again, so being switched off only holds the events back and
  // keeps the subscribers.
  PressAll(*input);
  EXPECT_EQ(recorder.presses, "URAS");
}

TEST_F(MovementTest, InactiveMoveStillTurnsAndButtonsStillWork) {
  ButtonRecorder recorder;
  recorder.Subscribe(*input);
  Engine::GameObject* vent = Engine::GameObject::Create("Vent");
  // Only walking is switched off this time. Turning and the buttons hang on the input and not on
  // walking, so they go on.
  move->AddDeactivator(vent);
  const Vector3 before = Position();
  input->SetMovetDirection(Vector3(-1.0f, 0.0f, 0.0f));
  PressAll(*input);
  // Exact equality is intended: an inactive walk also leaves out the downward push, so nothing has
  // touched the position.
  EXPECT_EQ(Position(), before);
  EXPECT_TRUE(Engine::Quat::SameRotation(rotate->targetRotation, Engine::Quat::LookRotation(Vector3(-1, 0, 0))));
  EXPECT_EQ(recorder.presses, "URAS");
}

TEST_F(MovementTest, WalkSpeedFollowsTheRoomParameter) {
  // The room appears after the character, so this covers a walk ability that is already running
  // when its parameter turns up.
  auto* room = Gameplay::Networking::NetworkingRoom::DefaultTemplate().Instantiate();
  ASSERT_NE(room, nullptr);
  Step();
  auto* speed = room->GetAbility<Gameplay::Networking::PlayerSpeedParameter>();
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(move->speedParameter.get(), speed);
  EXPECT_FLOAT_EQ(move->walkSpeed, speed->Value());
  // No frame is stepped between setting the value and reading the speed, so the change has to
  // arrive through the setter itself.
  speed->SetValue(speed->MaxValue());
  EXPECT_FLOAT_EQ(move->walkSpeed, speed->MaxValue()) << "changes apply at once";
  speed->SetValue(speed->MinValue());
  EXPECT_FLOAT_EQ(move->walkSpeed, speed->MinValue());
  // A character created after the room learns the value too.
  Character* late = SpawnPlain(Vector3(4.0f, 0.0f, 0.0f));
  Step();
  EXPECT_FLOAT_EQ(late->GetAbility<MoveAbility>()->walkSpeed, speed->MinValue());

  // Destroy takes effect later, so a frame has to pass before the reference to the parameter can
  // be seen to be null.
  Engine::Object::Destroy(room->gameObject());
  Step();
  EXPECT_EQ(move->speedParameter, nullptr);
}

TEST_F(MovementTest, DisposingTheInputClearsEverySubscriber) {
  ButtonRecorder recorder;
  recorder.Subscribe(*input);
  // Makes sure the look event has a subscriber too, since an event that was empty from the start
  // would prove nothing.
  input->OnLookDirection.Add([](Vector3) {});
  ASSERT_GT(input->OnMoveDirection.count(), 0u);  // walking and turning listen
  character->RemoveAbility(input);                // disposes it; the object stays
  // Two loops because a braced list needs elements of one type, and the direction events carry a
  // vector while the button events carry nothing.
  for (const auto* event : {&input->OnMoveDirection, &input->OnLookDirection}) EXPECT_TRUE(event->empty());
  for (const auto* event : {&input->OnUsed, &input->OnReport, &input->OnAttack, &input->OnSabotage}) {
    EXPECT_TRUE(event->empty());
  }
}

}  // namespace
}  // namespace CharactersTests
