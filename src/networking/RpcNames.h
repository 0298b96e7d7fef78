#pragma once
// The wire names of every game call, the view each travels on, and the sender check its handler
// registers with. Handlers and senders use these constants so a name is spelled once.
#include <array>
#include <string_view>

#include "src/networking/MessageInfo.h"

namespace Gameplay::Networking {

namespace RpcNames {
// On the lobby view (999).
inline constexpr const char* ReceiveStartGame = "ReceiveStartGame";
inline constexpr const char* ReceivePlayAgain = "ReceivePlayAgain";
inline constexpr const char* OnRoomDataRequested = "OnRoomDataRequested";
inline constexpr const char* OnRoomDataReceived = "OnRoomDataReceived";
inline constexpr const char* RequestGameLobbyColor = "RequestGameLobbyColor";
inline constexpr const char* SetGameLobbyColor = "SetGameLobbyColor";
inline constexpr const char* ReceiveChatMessage = "ReceiveChatMessage";
// On the match view (997).
inline constexpr const char* SetGameImpostors = "SetGameImpostors";
inline constexpr const char* OnCrewmateKilled = "OnCrewmateKilled";
inline constexpr const char* OnRequestTasksProgress = "OnRequestTasksProgress";
inline constexpr const char* SetTasksProgress = "SetTasksProgress";
inline constexpr const char* OnStartVoting = "OnStartVoting";
inline constexpr const char* OnVotedFor = "OnVotedFor";
inline constexpr const char* OnEndVoting = "OnEndVoting";
inline constexpr const char* OnVotingConfirmed = "OnVotingConfirmed";
inline constexpr const char* SetSabotageLaunched = "SetSabotageLaunched";
inline constexpr const char* SetSabotageDiscarded = "SetSabotageDiscarded";
inline constexpr const char* SetSabotagePuzzleCompleted = "SetSabotagePuzzleCompleted";
// The whole sabotage state, cached under one key: heals a missed station event and reaches arrivals.
inline constexpr const char* SetSabotageState = "SetSabotageState";
}  // namespace RpcNames

struct RpcDescription {
  std::string_view name;
  NetworkViewIDs view;
  SenderRule rule;
};

// Who may send each call, checked before any handler runs (NetworkView::Register takes the rule
// from here). Calls naming their acting player must come from that player. Calls whose outcome
// only the master decides (the start, room data, colours, impostors, a vote's end and its
// confirmation) are accepted only from the current master, also when replayed from the room
// cache: state a former master cached must be sent again by the new one. A call added later that
// only the master decides is marked MasterClient here and nowhere else.
inline constexpr std::array<RpcDescription, 19> kRpcIndex{{
    {RpcNames::ReceiveStartGame, NetworkViewIDs::GameLobby, SenderRule::MasterClient},
    {RpcNames::ReceivePlayAgain, NetworkViewIDs::GameLobby, SenderRule::NamedPlayer},
    {RpcNames::OnRoomDataRequested, NetworkViewIDs::GameLobby, SenderRule::Anyone},
    {RpcNames::OnRoomDataReceived, NetworkViewIDs::GameLobby, SenderRule::MasterClient},
    {RpcNames::RequestGameLobbyColor, NetworkViewIDs::GameLobby, SenderRule::NamedPlayer},
    {RpcNames::SetGameLobbyColor, NetworkViewIDs::GameLobby, SenderRule::MasterClient},
    {RpcNames::ReceiveChatMessage, NetworkViewIDs::GameLobby, SenderRule::NamedPlayer},
    {RpcNames::SetGameImpostors, NetworkViewIDs::Game, SenderRule::MasterClient},
    {RpcNames::OnCrewmateKilled, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::OnRequestTasksProgress, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::SetTasksProgress, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::OnStartVoting, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::OnVotedFor, NetworkViewIDs::Game, SenderRule::NamedPlayer},
    {RpcNames::OnEndVoting, NetworkViewIDs::Game, SenderRule::MasterClient},
    {RpcNames::OnVotingConfirmed, NetworkViewIDs::Game, SenderRule::MasterClient},
    {RpcNames::SetSabotageLaunched, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::SetSabotageDiscarded, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::SetSabotagePuzzleCompleted, NetworkViewIDs::Game, SenderRule::Anyone},
    {RpcNames::SetSabotageState, NetworkViewIDs::Game, SenderRule::Anyone},
}};

// The sender rule of a call name (Anyone for names not in the index).
constexpr SenderRule SenderRuleOf(std::string_view name) {
  for (const RpcDescription& d : kRpcIndex)
    if (d.name == name) return d.rule;
  return SenderRule::Anyone;
}

}  // namespace Gameplay::Networking
