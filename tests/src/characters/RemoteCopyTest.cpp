// Other players' copies stay passive; the owner's copy streams its state.
#include "CharactersTest.h"
#include "engine/core/Transform.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/RemoteCharacterController.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkingRoom.h"

namespace CharactersTests {
namespace {

using GameWorld::Characters::CrewmateAbility;
using GameWorld::Characters::InputAbility;
using GameWorld::Characters::NicknameAbility;
using GameWorld::Characters::RemoteCharacterController;
using Vellumtide::UnitFramework::IAbility;

using RemoteCopyTest = CharactersTest;

// Spawns networked characters, steps frames, then inspects which abilities run and who holds them
// back. A RemoteCharacterController sitting among a remote character's children lists itself as a
// deactivator of the abilities it blocks, while the local player's character has no such
// controller. The checks on controllers and on the room's list come after a Step, because that
// state is settled while frames run. The last test follows the room's list as characters join and
// leave.
TEST_F(RemoteCopyTest, OnlyTheNicknameStaysUnblockedOnARemoteCopy) {
  Character* remote = SpawnRemote(2);
  Step();
  EXPECT_EQ(RemoteCharacterController::ConstructorCharacter, nullptr) << "the slot is cleared";
  auto* controller = remote->GetComponentInChildren<RemoteCharacterController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->body.get(), remote);
  // Guards the loop below against passing on a character with hardly any abilities.
  ASSERT_GT(remote->AbilitiesCount(), 4u);
  int blocked = 0;
  for (std::size_t i = 0; i < remote->AbilitiesCount(); ++i) {
    IAbility<Character>* ability = remote->AbilityAt(i);
    std::vector<Engine::Object*> deactivators;
    ability->GetDeactivators(deactivators);
    const bool byController = std::find(deactivators.begin(), deactivators.end(), controller) != deactivators.end();
    if (dynamic_cast<NicknameAbility*>(ability) != nullptr) {
      EXPECT_FALSE(byController);
    } else {
      EXPECT_TRUE(byController);
      // Being inactive alone would not show who caused it, so the deactivator list is checked as
      // well.
      EXPECT_FALSE(ability->IsActive());
      ++blocked;
    }
  }
  // Exactly one ability may be exempt: with 6 abilities, 5 must be blocked. A missing or a second
  // nickname ability fails here.
  EXPECT_EQ(blocked, static_cast<int>(remote->AbilitiesCount()) - 1);
}

TEST_F(RemoteCopyTest, ARemoteCopyIgnoresInputAndKeepsItsPose) {
  Character* remote = SpawnRemote(3, Engine::Vector3(2.0f, 0.0f, 0.0f));
  Step();
  const Engine::Vector3 before = remote->transform()->position();
  remote->GetAbility<InputAbility>()->SetMovetDirection(Engine::Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(remote->transform()->position(), before);
}

TEST_F(RemoteCopyTest, AbilitiesAddedLaterAreNotBlockedByTheController) {
  Character* remote = SpawnRemote(2);
  Step();
  // Added after the controller has taken its hold, so the block covers the abilities present at
  // that time and not later ones.
  auto* crewmate = remote->AddAbility<CrewmateAbility>();
  ASSERT_NE(crewmate, nullptr);
  EXPECT_TRUE(crewmate->IsActive());
}

TEST_F(RemoteCopyTest, TheLocalCopyIsActiveAndNotBlocked) {
  Character* local = SpawnNetworked(kLocalActor);
  Step();
  EXPECT_TRUE(local->IsMine());
  EXPECT_EQ(local->OwnerActorNumber(), kLocalActor);
  EXPECT_EQ(local->GetComponentInChildren<RemoteCharacterController>(), nullptr);
  EXPECT_TRUE(local->GetAbility<InputAbility>()->IsActive());
}

TEST_F(RemoteCopyTest, TheRoomModelListsLiveCharacters) {
  Character* first = SpawnRemote(2);
  // The room is created between the two spawns, so it must list a character that already existed
  // as well as one that comes later, in spawn order.
  auto* room = Gameplay::Networking::NetworkingRoom::DefaultTemplate().Instantiate();
  Character* second = SpawnNetworked(kLocalActor);
  Step();
  ASSERT_EQ(room->Characters().size(), 2u);
  EXPECT_EQ(room->Characters()[0], first);
  EXPECT_EQ(room->Characters()[1], second);
  Engine::Object::Destroy(first->gameObject());
  // The destroyed character is expected to be gone from the list only after this frame, and the
  // survivor moves from index 1 to 0.
  Step();
  ASSERT_EQ(room->Characters().size(), 1u);
  EXPECT_EQ(room->Characters()[0], second);
}

}  // namespace
}  // namespace CharactersTests
