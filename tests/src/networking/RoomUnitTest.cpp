// The room model as a unit: its parameters are abilities built by the room template in a fixed
// order, and room data travels between two rooms by that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/AbilityTypeKey.h"
#include "src/networking/NetworkingRoom.h"
#include "support/EngineTest.h"

namespace Gameplay::Networking {

// A room ability that is not a parameter (the room may come to hold others).
class RoomNoteAbility final : public Vellumtide::UnitFramework::Ability<NetworkingRoom> {
 public:
  ~RoomNoteAbility() override;
};
RoomNoteAbility::~RoomNoteAbility() = default;
VELLUMTIDE_LIFETIME_TYPE(RoomNoteAbility, Vellumtide::UnitFramework::Ability<NetworkingRoom>);

namespace {

using Vellumtide::LifetimeManagement::Lifetime;

// The wire order every client must build. Changing it breaks room data between versions.
using WireOrder =
    std::tuple<ImpostersCountParameter, KillCooldownParameter, KillDistanceParameter, ImposterVisionParameter,
               CrewmateVisionParameter, PlayerSpeedParameter, CommonTasksCountParameter, LongTasksCountParameter,
               ShortTasksCountParameter, VisualTaskParameter, EmergencyMeetingsPerPlayerParameter,
               EmergencyCooldownParameter, VoteDelayParameter, VotingTimeParameter, ConfirmEjectsParameter>;

template <std::size_t... I>
std::vector<std::type_index> WireTypes(std::index_sequence<I...>) {
  return {std::type_index(typeid(std::tuple_element_t<I, WireOrder>))...};
}
std::vector<std::type_index> WireTypes() {
  return WireTypes(std::make_index_sequence<std::tuple_size_v<WireOrder>>{});
}

template <class P>
void AddParameterChild(Engine::GameObject& root) {
  Engine::GameObject::Create(Vellumtide::UnitFramework::ShortTypeName(typeid(P)), root.transform())->AddComponent<P>();
}
// The wire order backwards, with a non-parameter ability in the middle.
template <std::size_t... I>
void AddReversedWithNote(Engine::GameObject& root, std::index_sequence<I...>) {
  constexpr std::size_t n = sizeof...(I);
  std::size_t added = 0;
  auto add = [&](auto addOne) {
    addOne(root);
    if (++added == n / 2) Engine::GameObject::Create("Note", root.transform())->AddComponent<RoomNoteAbility>();
  };
  (add(&AddParameterChild<std::tuple_element_t<n - 1 - I, WireOrder>>), ...);
}

std::vector<std::type_index> TypesOf(const std::vector<RoomParameterBase*>& parameters) {
  std::vector<std::type_index> types;
  for (const RoomParameterBase* p : parameters) types.emplace_back(typeid(*p));
  return types;
}

// Every ranged parameter moved off its start value onto another grid point, every bool flipped.
void MoveEveryValue(NetworkingRoom& room) {
  for (RoomParameterBase* p : room.RoomParameters()) {
    if (auto* i = dynamic_cast<IntRoomParameter*>(p)) {
      i->SetValue(i->Value() == i->MaxValue() ? i->MinValue() : i->MaxValue());
    } else if (auto* f = dynamic_cast<FloatRoomParameter*>(p)) {
      f->SetValue(f->Value() == f->MaxValue() - f->Step() ? f->MinValue() : f->MaxValue() - f->Step());
    } else if (auto* b = dynamic_cast<BoolRoomParameter*>(p)) {
      b->SetValue(!b->Value());
    }
  }
}

// The parameter's value as text, so parameters of different kinds compare in one table.
std::string ValueText(const RoomParameterBase& p) {
  if (auto* i = dynamic_cast<const IntRoomParameter*>(&p)) return std::to_string(i->Value());
  if (auto* f = dynamic_cast<const FloatRoomParameter*>(&p)) return std::to_string(f->Value());
  if (auto* b = dynamic_cast<const BoolRoomParameter*>(&p)) return b->Value() ? "true" : "false";
  return "?";
}

class RoomUnitTest : public TestSupport::EngineTest {
 protected:
  NetworkingRoom* MakeRoom(const Engine::Template<NetworkingRoom>& from = NetworkingRoom::DefaultTemplate()) {
    NetworkingRoom* room = from.Instantiate();
    Step();
    return room;
  }
};

TEST_F(RoomUnitTest, ParametersAreAbilitiesOfTheRoom) {
  NetworkingRoom* room = MakeRoom();
  KillCooldownParameter* cooldown = room->GetAbility<KillCooldownParameter>();
  ASSERT_NE(cooldown, nullptr);
  EXPECT_EQ(cooldown->Unit(), room);
  EXPECT_TRUE(cooldown->IsLifetimeInitialized());
  EXPECT_TRUE(cooldown->IsActive());
  // The older lookup, the registry and an ability asking through its unit agree.
  EXPECT_EQ(room->Get<KillCooldownParameter>(), cooldown);
  EXPECT_EQ(Lifetime::GetCached<KillCooldownParameter>(), cooldown);
  EXPECT_EQ(cooldown->GetAbility<ImpostersCountParameter>(), room->ImpostersCount());
  // By kind: the first ability of that kind in the unit's order.
  EXPECT_EQ(room->GetAbility<RoomParameterBase>(), room->ImpostersCount());
  EXPECT_EQ(room->GetAbility<FloatRoomParameter>(), cooldown);
  EXPECT_EQ(room->GetAbility<BoolRoomParameter>(), room->GetAbility<VisualTaskParameter>());
  EXPECT_EQ(room->GetAbility<RoomNoteAbility>(), nullptr);
  // Each on its own child object, named after its type.
  for (RoomParameterBase* p : room->RoomParameters()) {
    EXPECT_EQ(p->Unit(), room) << p->TypeName();
    EXPECT_EQ(p->transform()->parent(), room->transform()) << p->TypeName();
    EXPECT_EQ(p->gameObject()->name(), p->TypeName());
  }
}

TEST_F(RoomUnitTest, DestroyingTheRoomDisposesEveryParameterOnce) {
  struct Perceiver : Vellumtide::LifetimeManagement::ILifetimePerceiver<RoomParameterBase> {
    int initialized = 0, disposed = 0;
    void OnInitialized(RoomParameterBase*) override { ++initialized; }
    void OnDisposed(RoomParameterBase*) override { ++disposed; }
  } perceiver;
  Lifetime::AddPerceiver<RoomParameterBase>(&perceiver);
  NetworkingRoom* room = MakeRoom();
  EXPECT_EQ(perceiver.initialized, kRoomParameterCount);
  room->ImpostersCount()->SetValue(3);  // the room's own handler is subscribed
  Engine::Object::Destroy(room->gameObject());
  Step();
  EXPECT_EQ(perceiver.disposed, kRoomParameterCount);
  EXPECT_EQ(Lifetime::GetList<RoomParameterBase>().Count(), 0);
  Lifetime::RemovePerceiver<RoomParameterBase>(&perceiver);
}

TEST_F(RoomUnitTest, TheTemplateBuildsTheWireOrderOnEveryRoom) {
  NetworkingRoom* first = MakeRoom();
  // Another client builds its room from its own copy of the same template.
  const Engine::Template<NetworkingRoom> otherClient("NetworkingRoom (other client)", &NetworkingRoom::BuildDefault);
  NetworkingRoom* second = MakeRoom(otherClient);
  EXPECT_EQ(TypesOf(first->RoomParameters()), WireTypes());
  EXPECT_EQ(TypesOf(second->RoomParameters()), WireTypes());
  std::vector<std::type_index> detached;
  for (const auto& p : MakeRoomTemplateParameters()) detached.emplace_back(typeid(*p));
  EXPECT_EQ(detached, WireTypes());
  EXPECT_EQ(first->ImpostersCount(), first->RoomParameters()[0]);
}

TEST_F(RoomUnitTest, RoomParametersFollowTheUnitsAbilityOrder) {
  // On the standard template the unit's abilities are exactly the parameters.
  NetworkingRoom* standard = MakeRoom();
  ASSERT_EQ(standard->AbilitiesCount(), static_cast<std::size_t>(kRoomParameterCount));
  for (std::size_t i = 0; i < standard->AbilitiesCount(); ++i) {
    EXPECT_EQ(standard->AbilityAt(i), standard->RoomParameters()[i]) << i;
  }
  // A template of another layout: the list follows the unit, not a fixed table, and holds only
  // the parameter abilities.
  const Engine::Template<NetworkingRoom> reversed("NetworkingRoom (reversed)", [](Engine::GameObject& root) {
    NetworkingRoom* room = root.AddComponent<NetworkingRoom>();
    AddReversedWithNote(root, std::make_index_sequence<std::tuple_size_v<WireOrder>>{});
    return room;
  });
  NetworkingRoom* room = MakeRoom(reversed);
  ASSERT_EQ(room->AbilitiesCount(), static_cast<std::size_t>(kRoomParameterCount + 1));
  ASSERT_NE(room->GetAbility<RoomNoteAbility>(), nullptr);
  std::vector<RoomParameterBase*> expected;
  for (std::size_t i = 0; i < room->AbilitiesCount(); ++i) {
    if (auto* p = dynamic_cast<RoomParameterBase*>(room->AbilityAt(i))) expected.push_back(p);
  }
  EXPECT_EQ(room->RoomParameters(), expected);
  std::vector<std::type_index> backwards = WireTypes();
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(TypesOf(room->RoomParameters()), backwards);
  // The impostor count is found wherever it sits, and the bytes follow the same order.
  ASSERT_NE(room->ImpostersCount(), nullptr);
  EXPECT_EQ(room->ImpostersCount(), room->RoomParameters().back());
  room->GetAbility<ConfirmEjectsParameter>()->SetValue(false);
  room->ImpostersCount()->SetValue(3);
  const std::vector<std::uint8_t> bytes = room->GetDataBytes();
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kRoomParameterCount));
  EXPECT_EQ(bytes.front(), 0);  // ConfirmEjects off
  EXPECT_EQ(bytes.back(), 2);   // three impostors: grid index 2
}

TEST_F(RoomUnitTest, DataBytesAppliedOnAnotherClientsRoomGiveIdenticalValues) {
  NetworkingRoom* sender = MakeRoom();
  const Engine::Template<NetworkingRoom> otherClient("NetworkingRoom (other client)", &NetworkingRoom::BuildDefault);
  NetworkingRoom* receiver = MakeRoom(otherClient);
  MoveEveryValue(*sender);
  ASSERT_EQ(sender->RoomParameters().size(), receiver->RoomParameters().size());
  for (std::size_t i = 0; i < sender->RoomParameters().size(); ++i) {
    // Every value differs before, so the comparison below cannot pass by accident.
    ASSERT_NE(ValueText(*sender->RoomParameters()[i]), ValueText(*receiver->RoomParameters()[i]))
        << sender->RoomParameters()[i]->TypeName();
  }
  receiver->SetDataBytes(sender->GetDataBytes());
  for (std::size_t i = 0; i < sender->RoomParameters().size(); ++i) {
    const RoomParameterBase& a = *sender->RoomParameters()[i];
    const RoomParameterBase& b = *receiver->RoomParameters()[i];
    EXPECT_EQ(typeid(a), typeid(b)) << i;
    EXPECT_EQ(ValueText(a), ValueText(b)) << a.TypeName();
  }
  // Looked up by type on the receiver, as gameplay does.
  EXPECT_EQ(receiver->GetAbility<PlayerSpeedParameter>()->Value(), sender->GetAbility<PlayerSpeedParameter>()->Value());
  EXPECT_EQ(receiver->GetDataBytes(), sender->GetDataBytes());
}

TEST_F(RoomUnitTest, AParameterDestroyedUnderALiveRoomStopsTheByteFormInsteadOfReadingFreedMemory) {
  Engine::LogCapture log;
  NetworkingRoom* room = MakeRoom();
  const std::vector<std::uint8_t> before = room->GetDataBytes();
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kRoomParameterCount));
  Engine::Object::Destroy(room->GetAbility<KillDistanceParameter>()->gameObject());
  Step();
  EXPECT_TRUE(room->GetDataBytes().empty());
  room->SetDataBytes(before);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "A room parameter was destroyed while its room lives"), 2);
  EXPECT_EQ(room->GetAbility<KillDistanceParameter>(), nullptr);
  EXPECT_NE(room->GetAbility<KillCooldownParameter>(), nullptr);
}

}  // namespace
}  // namespace Gameplay::Networking
