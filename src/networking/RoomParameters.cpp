/*
 * Defines the starting values and limits of the match settings and the single table that fixes
 * their order. AddRoomTemplateParameters walks the table to build components under a room, while
 * MakeRoomTemplateParameters walks it to build standalone objects. Because room data carries no
 * names, only positions, reordering rows makes clients assign bytes to the wrong settings.
 * Changing a minimum or step likewise changes what an existing byte means.
 */
#include "src/networking/RoomParameters.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Networking {

// Each registration names the same direct base that the class has in its header declaration.
VELLUMTIDE_LIFETIME_TYPE(ImpostersCountParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(KillCooldownParameter, FloatRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(KillDistanceParameter, FloatRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(ImposterVisionParameter, FloatRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(CrewmateVisionParameter, FloatRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(PlayerSpeedParameter, FloatRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(CommonTasksCountParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(LongTasksCountParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(ShortTasksCountParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(VisualTaskParameter, BoolRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(EmergencyMeetingsPerPlayerParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(EmergencyCooldownParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(VoteDelayParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(VotingTimeParameter, IntRoomParameter);
VELLUMTIDE_LIFETIME_TYPE(ConfirmEjectsParameter, BoolRoomParameter);

// value, default, min, max, step. Keep docs/room-parameters.md in step with this table.
ImpostersCountParameter::ImpostersCountParameter() : IntRoomParameter({1, 1, 1, 3, 1}) {}
// The grid has (60 - 10) / 2.5 + 1 = 21 points, and the default of 25 travels as byte 6.
KillCooldownParameter::KillCooldownParameter() : FloatRoomParameter({25.0f, 25.0f, 10.0f, 60.0f, 2.5f}) {}
KillDistanceParameter::KillDistanceParameter() : FloatRoomParameter({1.5f, 1.5f, 1.0f, 2.5f, 0.5f}) {}
// Both vision ranges have 20 grid points; the default here is index 5, while the crewmates'
// default of 1.0 is index 3.
ImposterVisionParameter::ImposterVisionParameter() : FloatRoomParameter({1.5f, 1.5f, 0.25f, 5.0f, 0.25f}) {}
CrewmateVisionParameter::CrewmateVisionParameter() : FloatRoomParameter({1.0f, 1.0f, 0.25f, 5.0f, 0.25f}) {}
PlayerSpeedParameter::PlayerSpeedParameter() : FloatRoomParameter({1.0f, 1.0f, 0.5f, 3.0f, 0.25f}) {}
// With minimum 0 and step 1 the byte equals the count itself, unlike the imposter count, whose
// minimum of 1 travels as byte 0.
CommonTasksCountParameter::CommonTasksCountParameter() : IntRoomParameter({1, 1, 0, 2, 1}) {}
LongTasksCountParameter::LongTasksCountParameter() : IntRoomParameter({1, 1, 0, 3, 1}) {}
ShortTasksCountParameter::ShortTasksCountParameter() : IntRoomParameter({2, 2, 0, 5, 1}) {}
// Bool settings have no range, so true travels as 1 and false as 0.
VisualTaskParameter::VisualTaskParameter() : BoolRoomParameter({true, true}) {}
EmergencyMeetingsPerPlayerParameter::EmergencyMeetingsPerPlayerParameter() : IntRoomParameter({1, 1, 0, 9, 1}) {}
// Steps of 5 from 0 give 13 grid points; the default of 15 is index 3.
EmergencyCooldownParameter::EmergencyCooldownParameter() : IntRoomParameter({15, 15, 0, 60, 5}) {}
VoteDelayParameter::VoteDelayParameter() : IntRoomParameter({15, 15, 0, 120, 15}) {}
// Counting starts at the minimum of 15, so the default of 120 is index 7 and the maximum of 300 is
// index 19.
VotingTimeParameter::VotingTimeParameter() : IntRoomParameter({120, 120, 15, 300, 15}) {}
ConfirmEjectsParameter::ConfirmEjectsParameter() : BoolRoomParameter({true, true}) {}

namespace {

// One row holds both ways to create a parameter, as plain function pointers, so loops can handle
// different types alike.
struct TemplateEntry {
  const char* name;
  RoomParameterBase* (*addTo)(Engine::GameObject& object);
  std::unique_ptr<RoomParameterBase> (*make)();
};

// The component belongs to the engine object, so the returned pointer carries no ownership.
template <class P>
RoomParameterBase* AddTo(Engine::GameObject& object) {
  return object.AddComponent<P>();
}
// The caller owns the result; deleting it through the base pointer works because RoomParameterBase
// has a virtual destructor.
template <class P>
std::unique_ptr<RoomParameterBase> Make() {
  return std::make_unique<P>();
}

// Stringising the type keeps the row's name equal to TypeName(), which the header's macro builds
// from the same identifier.
#define GAMEPLAY_TEMPLATE_ENTRY(P) \
  TemplateEntry {                  \
#P, &AddTo < P>, &Make < P>    \
  }

// The wire order. Append only, and only together with every client.
const TemplateEntry kTemplateOrder[] = {
    GAMEPLAY_TEMPLATE_ENTRY(ImpostersCountParameter),
    GAMEPLAY_TEMPLATE_ENTRY(KillCooldownParameter),
    GAMEPLAY_TEMPLATE_ENTRY(KillDistanceParameter),
    GAMEPLAY_TEMPLATE_ENTRY(ImposterVisionParameter),
    GAMEPLAY_TEMPLATE_ENTRY(CrewmateVisionParameter),
    GAMEPLAY_TEMPLATE_ENTRY(PlayerSpeedParameter),
    GAMEPLAY_TEMPLATE_ENTRY(CommonTasksCountParameter),
    GAMEPLAY_TEMPLATE_ENTRY(LongTasksCountParameter),
    GAMEPLAY_TEMPLATE_ENTRY(ShortTasksCountParameter),
    GAMEPLAY_TEMPLATE_ENTRY(VisualTaskParameter),
    GAMEPLAY_TEMPLATE_ENTRY(EmergencyMeetingsPerPlayerParameter),
    GAMEPLAY_TEMPLATE_ENTRY(EmergencyCooldownParameter),
    GAMEPLAY_TEMPLATE_ENTRY(VoteDelayParameter),
    GAMEPLAY_TEMPLATE_ENTRY(VotingTimeParameter),
    GAMEPLAY_TEMPLATE_ENTRY(ConfirmEjectsParameter),
};

#undef GAMEPLAY_TEMPLATE_ENTRY

// Stops the build when a row is added or removed without updating the count. It checks the number
// of rows, not their order.
static_assert(sizeof(kTemplateOrder) / sizeof(kTemplateOrder[0]) == kRoomParameterCount);

}  // namespace

void AddRoomTemplateParameters(Engine::GameObject& root) {
  for (const TemplateEntry& entry : kTemplateOrder) {
    // A separate child per row, created in table order, is what lets the unit discover the
    // parameters in wire order.
    Engine::GameObject* child = Engine::GameObject::Create(entry.name, root.transform());
    entry.addTo(*child);
  }
}

std::vector<std::unique_ptr<RoomParameterBase>> MakeRoomTemplateParameters() {
  std::vector<std::unique_ptr<RoomParameterBase>> list;
  list.reserve(kRoomParameterCount);
  for (const TemplateEntry& entry : kTemplateOrder) list.push_back(entry.make());
  return list;
}

}  // namespace Gameplay::Networking
