#pragma once
// The fifteen match settings. Each type is its own identity (looked up by type); none adds
// fields or behaviour. Their values, limits and steps are in docs/room-parameters.md.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

#include "src/networking/RoomParameter.h"

namespace Gameplay::Networking {

#define GAMEPLAY_ROOM_PARAMETER(Name, Kind)                 \
  class Name final : public Kind {                          \
   public:                                                  \
    Name();                                                 \
    const char* TypeName() const override { return #Name; } \
  }

GAMEPLAY_ROOM_PARAMETER(ImpostersCountParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(KillCooldownParameter, FloatRoomParameter);
GAMEPLAY_ROOM_PARAMETER(KillDistanceParameter, FloatRoomParameter);
GAMEPLAY_ROOM_PARAMETER(ImposterVisionParameter, FloatRoomParameter);
GAMEPLAY_ROOM_PARAMETER(CrewmateVisionParameter, FloatRoomParameter);
GAMEPLAY_ROOM_PARAMETER(PlayerSpeedParameter, FloatRoomParameter);
GAMEPLAY_ROOM_PARAMETER(CommonTasksCountParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(LongTasksCountParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(ShortTasksCountParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(VisualTaskParameter, BoolRoomParameter);
GAMEPLAY_ROOM_PARAMETER(EmergencyMeetingsPerPlayerParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(EmergencyCooldownParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(VoteDelayParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(VotingTimeParameter, IntRoomParameter);
GAMEPLAY_ROOM_PARAMETER(ConfirmEjectsParameter, BoolRoomParameter);

#undef GAMEPLAY_ROOM_PARAMETER

inline constexpr int kRoomParameterCount = 15;

// The room template's parameters, always in the same order on every client: room data travels
// as bytes by position. Both functions follow one table, so they cannot disagree.
//
// Builds the fifteen parameters under `root`, each on its own child object named after its type,
// in template order (the unit finds them, and so lists them, in that order).
void AddRoomTemplateParameters(Engine::GameObject& root);
// The same parameters in the same order, outside any room: plain value holders for tables and
// tests (they never initialise, so the lifetime registry does not list them).
std::vector<std::unique_ptr<RoomParameterBase>> MakeRoomTemplateParameters();

}  // namespace Gameplay::Networking
