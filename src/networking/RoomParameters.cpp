#include "src/networking/RoomParameters.h"

#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Networking {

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
KillCooldownParameter::KillCooldownParameter() : FloatRoomParameter({25.0f, 25.0f, 10.0f, 60.0f, 2.5f}) {}
KillDistanceParameter::KillDistanceParameter() : FloatRoomParameter({1.5f, 1.5f, 1.0f, 2.5f, 0.5f}) {}
ImposterVisionParameter::ImposterVisionParameter() : FloatRoomParameter({1.5f, 1.5f, 0.25f, 5.0f, 0.25f}) {}
CrewmateVisionParameter::CrewmateVisionParameter() : FloatRoomParameter({1.0f, 1.0f, 0.25f, 5.0f, 0.25f}) {}
PlayerSpeedParameter::PlayerSpeedParameter() : FloatRoomParameter({1.0f, 1.0f, 0.5f, 3.0f, 0.25f}) {}
CommonTasksCountParameter::CommonTasksCountParameter() : IntRoomParameter({1, 1, 0, 2, 1}) {}
LongTasksCountParameter::LongTasksCountParameter() : IntRoomParameter({1, 1, 0, 3, 1}) {}
ShortTasksCountParameter::ShortTasksCountParameter() : IntRoomParameter({2, 2, 0, 5, 1}) {}
VisualTaskParameter::VisualTaskParameter() : BoolRoomParameter({true, true}) {}
EmergencyMeetingsPerPlayerParameter::EmergencyMeetingsPerPlayerParameter() : IntRoomParameter({1, 1, 0, 9, 1}) {}
EmergencyCooldownParameter::EmergencyCooldownParameter() : IntRoomParameter({15, 15, 0, 60, 5}) {}
VoteDelayParameter::VoteDelayParameter() : IntRoomParameter({15, 15, 0, 120, 15}) {}
VotingTimeParameter::VotingTimeParameter() : IntRoomParameter({120, 120, 15, 300, 15}) {}
ConfirmEjectsParameter::ConfirmEjectsParameter() : BoolRoomParameter({true, true}) {}

std::vector<std::unique_ptr<RoomParameterBase>> MakeRoomTemplateParameters() {
  std::vector<std::unique_ptr<RoomParameterBase>> list;
  list.reserve(kRoomParameterCount);
  list.push_back(std::make_unique<ImpostersCountParameter>());
  list.push_back(std::make_unique<KillCooldownParameter>());
  list.push_back(std::make_unique<KillDistanceParameter>());
  list.push_back(std::make_unique<ImposterVisionParameter>());
  list.push_back(std::make_unique<CrewmateVisionParameter>());
  list.push_back(std::make_unique<PlayerSpeedParameter>());
  list.push_back(std::make_unique<CommonTasksCountParameter>());
  list.push_back(std::make_unique<LongTasksCountParameter>());
  list.push_back(std::make_unique<ShortTasksCountParameter>());
  list.push_back(std::make_unique<VisualTaskParameter>());
  list.push_back(std::make_unique<EmergencyMeetingsPerPlayerParameter>());
  list.push_back(std::make_unique<EmergencyCooldownParameter>());
  list.push_back(std::make_unique<VoteDelayParameter>());
  list.push_back(std::make_unique<VotingTimeParameter>());
  list.push_back(std::make_unique<ConfirmEjectsParameter>());
  return list;
}

}  // namespace Gameplay::Networking
