// The game's call dispatch: the input names a game call (or none the game knows), a sender and a
// view, then holds the call's arguments as MessagePack. Views carry handlers with the argument
// types the game's own handlers take, so every call's argument reading is exercised: a wrong
// count, type or range must be dropped with a log line, never crash or reach a handler, and a
// call that gets through reaches it with exactly those types.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "service/protocol/Codec.h"
#include "service/protocol/Limits.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RpcNames.h"

namespace {

using namespace Gameplay::Networking;

// Calls only the master may send are taken from anyone here: no room has a master, and it is
// their arguments that are under test. The other rules (a call naming its sender) stay.
SenderRule RuleFor(const char* name) {
  const SenderRule rule = SenderRuleOf(name);
  return rule == SenderRule::MasterClient ? SenderRule::Anyone : rule;
}

struct World {
  World() {
    Engine::Debug::SetStderr(false);
    Engine::RuntimeOptions options;
    options.fast = true;
    options.fixedDt = 0.02;
    Engine::Runtime::Initialize(options);
    session = std::make_unique<NetworkSession>(false);
    lobby = std::make_unique<NetworkView>(static_cast<int>(NetworkViewIDs::GameLobby), session.get());
    match = std::make_unique<NetworkView>(static_cast<int>(NetworkViewIDs::Game), session.get());
    using namespace RpcNames;
    auto none = [] {};
    auto one = [](int) {};
    auto byte = [](std::uint8_t) {};
    auto intByte = [](int, std::uint8_t) {};
    // The lobby view.
    lobby->Register<>(ReceiveStartGame, none, RuleFor(ReceiveStartGame));
    lobby->Register<int>(ReceivePlayAgain, one, RuleFor(ReceivePlayAgain));
    lobby->Register<>(
        OnRoomDataRequested, [](const MessageInfo&) {}, RuleFor(OnRoomDataRequested));
    lobby->Register<Service::Bytes>(
        OnRoomDataReceived, [](const Service::Bytes& b) { (void)b.size(); }, RuleFor(OnRoomDataReceived));
    lobby->Register<int, std::uint8_t>(RequestGameLobbyColor, intByte, RuleFor(RequestGameLobbyColor));
    lobby->Register<int, std::uint8_t>(SetGameLobbyColor, intByte, RuleFor(SetGameLobbyColor));
    // The match view.
    match->Register<std::vector<int>>(
        SetGameImpostors, [](const std::vector<int>& ids) { (void)ids.size(); }, RuleFor(SetGameImpostors));
    match->Register<int>(OnCrewmateKilled, one, RuleFor(OnCrewmateKilled));
    match->Register<>(OnRequestTasksProgress, none, RuleFor(OnRequestTasksProgress));
    match->Register<std::uint8_t, std::uint8_t>(
        SetTasksProgress, [](std::uint8_t, std::uint8_t) {}, RuleFor(SetTasksProgress));
    match->Register<std::uint8_t>(OnStartVoting, byte, RuleFor(OnStartVoting));
    match->Register<int, int>(
        OnVotedFor, [](int, int, const MessageInfo&) {}, RuleFor(OnVotedFor));
    match->Register<int>(OnEndVoting, one, RuleFor(OnEndVoting));
    match->Register<>(OnVotingConfirmed, none, RuleFor(OnVotingConfirmed));
  }
  std::unique_ptr<NetworkSession> session;
  std::unique_ptr<NetworkView> lobby, match;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World;
  if (size < 3) return 0;
  // Byte 0: the call (one past the index: a name the game does not know). Byte 1: the sender.
  // Byte 2: the view (the call's own, the other game view, or an unknown one).
  const std::size_t pick = data[0] % (kRpcIndex.size() + 1);
  Service::CallInfo info;
  info.method = pick < kRpcIndex.size() ? kRpcIndex[pick].name : std::string_view("NoSuchCall");
  info.sender = data[1] % 4;
  const int own = pick < kRpcIndex.size() ? static_cast<int>(kRpcIndex[pick].view) : 999;
  info.viewId = data[2] % 3 == 0 ? own : (data[2] % 3 == 1 ? (own == 999 ? 997 : 999) : 1001);
  Service::Value args;
  if (!Service::DecodeValue(data + 3, size - 3, args, Service::Wire::MessageDecodeLimits(4096, 16384))) return 0;
  if (args.Type() != Service::ValueType::Array) {
    Service::ValueArray single;
    single.push_back(std::move(args));
    world->session->DeliverCall(info, single);
    return 0;
  }
  world->session->DeliverCall(info, args.AsArray());
  return 0;
}
