/*
 * Runs an endless loop that connects and enters the lobby, and beside it at most one routine that
 * creates or joins a room. The public room calls go through PassesGuards and BeginRoomRoutine; the
 * routines then send a request and poll the service's state through WaitFor. roomConnectionRoutine
 * doubles as the busy flag: it is left set after a successful join, and cleared after a failure or
 * by DisconnectFromRoom. The room model is not built by the routines but in OnJoinedRoom, when the
 * service reports the join.
 */
#include "src/networking/NetworkingController.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/lifetime/SingleObject.h"
#include "src/networking/ConnectionNotice.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingRoom.h"

namespace Gameplay::Networking {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(NetworkingController, LifetimeBehaviour);

namespace {
using Single = Vellumtide::LifetimeManagement::SingleObject<NetworkingController>;

// Ties a joinRandomRoomFailed subscription to a scope. The owner is held as a Ref because a
// coroutine frame can be destroyed after the controller; the removal is then skipped.
struct ScopedSubscription {
  Engine::Ref<NetworkingController> owner;
  std::uint64_t token;
  ~ScopedSubscription() {
    if (NetworkingController* controller = owner.get()) controller->joinRandomRoomFailed.Remove(token);
  }
};
}  // namespace

NetworkingController::NetworkingController() : defaultWaitTime(10.0f), lobby_{"NC", true} {}

NetworkingController::~NetworkingController() {
  Single::Release(this);
}

NetworkingController* NetworkingController::Instance() {
  return Single::Find();
}

NetworkingRoom* NetworkingController::room() const {
  return room_.get();
}

void NetworkingController::Construct() {
  LifetimeBehaviour::Construct();
  // The result is kept because Initialize and Dispose depend on it: a controller that did not get
  // the claim neither subscribes nor unsubscribes, and starts no main loop.
  isInstance_ = Single::Claim(this);
}

void NetworkingController::Initialize() {
  LifetimeBehaviour::Initialize();
  if (!isInstance_) return;  // a second controller is on its way out
  // Subscribed before the main loop starts, so the callbacks of its first connection attempt are
  // heard.
  NetworkCallbacks::JoinedRoom.Add(this, &NetworkingController::OnJoinedRoom);
  NetworkCallbacks::JoinRoomFailed.Add(this, &NetworkingController::OnJoinRoomFailed);
  NetworkCallbacks::JoinRandomRoomFailed.Add(this, &NetworkingController::OnJoinRandomFailed);
  NetworkCallbacks::LeftRoom.Add(this, &NetworkingController::OnLeftRoom);
  NetworkCallbacks::Connected.Add(this, &NetworkingController::OnConnected);
  NetworkCallbacks::Disconnected.Add(this, &NetworkingController::OnDisconnected);
  // Drawn up front so that the first CreateRoom already has a code to try.
  randomRoomName_ = GenerateRoomName();
  mainLoopRoutine = StartCoroutine(MainLoopRoutine());
}

void NetworkingController::Dispose() {
  LifetimeBehaviour::Dispose();
  if (!isInstance_) return;
  // Mirrors the list in Initialize. A handler added there but not removed here would leave a
  // shared event subscribed to a disposed controller.
  NetworkCallbacks::JoinedRoom.Remove(this, &NetworkingController::OnJoinedRoom);
  NetworkCallbacks::JoinRoomFailed.Remove(this, &NetworkingController::OnJoinRoomFailed);
  NetworkCallbacks::JoinRandomRoomFailed.Remove(this, &NetworkingController::OnJoinRandomFailed);
  NetworkCallbacks::LeftRoom.Remove(this, &NetworkingController::OnLeftRoom);
  NetworkCallbacks::Connected.Remove(this, &NetworkingController::OnConnected);
  NetworkCallbacks::Disconnected.Remove(this, &NetworkingController::OnDisconnected);
}

std::string NetworkingController::GenerateRoomName() {
  std::string code;
  code.reserve(kRoomCodeLength);
  // Six symbols out of 31 give 31^6 = 887,503,681 codes. Nothing here checks whether a code is
  // taken; CreateAndJoinRoomRoutine finds out by trying. kRoomSymbolCount has to match the length
  // of roomSymbols.
  for (int i = 0; i < kRoomCodeLength; ++i) code += roomSymbols[Engine::Random::Range(0, kRoomSymbolCount)];
  return code;
}

// Parameters are taken by value because the coroutine keeps using them across frames, after the
// caller's own objects may be gone.
Engine::Routine NetworkingController::WaitFor(std::function<bool()> predicate,
                                              std::shared_ptr<InterruptionListener> interruption, float waitTime,
                                              std::string debug) {
  float remaining = waitTime <= 0.0f ? defaultWaitTime : waitTime;
  while (true) {
    // Tested before the first wait, so a condition that already holds ends the routine without a
    // frame passing. It is also tested once more after the time has run out.
    const bool holds = predicate();
    if (!(remaining > 0.0f) || holds) co_return;
    if (interruption && interruption->IsInterrupted) co_return;
    if (!debug.empty()) Engine::Debug::Log(debug + ": " + (holds ? "True" : "False"));
    // Counts real frame time, so a changed game time scale does not stretch the wait. At 0.02 s a
    // frame, the default 10 s allow about 500 checks.
    remaining -= Engine::Time::unscaledDeltaTime();
    co_await Engine::WaitForNextFrame{};
  }
}

Engine::Routine NetworkingController::MainLoopRoutine() {
  while (true) {
    Network::ConnectUsingSettings();
    // Also ends when the time runs out; the loop below is then skipped and the outer loop makes a
    // new connection attempt.
    co_await WaitFor([] { return Network::IsConnectedAndReady(); });
    // Outside the lobby, the request to join it is repeated for as long as the connection holds.
    // This is also how the client gets back into the lobby after a room.
    while (Network::IsConnectedAndReady()) {
      if (Network::JoinLobby(lobby_.name)) {
        co_await WaitFor([] { return Network::InLobby(); });
        while (Network::InLobby()) co_await Engine::WaitForNextFrame{};
      }
      // Without this yield, a JoinLobby that keeps returning false would spin here and freeze the
      // game.
      co_await Engine::WaitForNextFrame{};
    }
    co_await Engine::WaitForNextFrame{};
  }
}

// Common checks of the three ways into a room. A null name means that the caller has none to
// check, while an empty one is refused. Refusals are only logged, as the public calls return
// nothing.
bool NetworkingController::PassesGuards(const std::string* roomName) {
  if (!Network::InLobby()) {
    Engine::Debug::LogError("Client is not in the service's lobby, cannot connect to a room", this);
    return false;
  }
  if (roomConnectionRoutine) {
    Engine::Debug::LogError("Room connection is in progress", this);
    return false;
  }
  if (roomName != nullptr && roomName->empty()) {
    Engine::Debug::LogError("Cannot connect to a room with empty name", this);
    return false;
  }
  return true;
}

void NetworkingController::BeginRoomRoutine(Engine::Routine routine) {
  // Every routine waits at least one frame before it can end, so the handle is stored in time.
  roomConnectionRoutine = StartCoroutine(std::move(routine));
  // Calling an empty std::function throws, and the sound is optional.
  if (gameStartSound) gameStartSound();
}

void NetworkingController::EndRoomRoutineIfOutside() {
  // Inside a room the handle stays, so PassesGuards refuses a second room. Outside, clearing it
  // lets the player try again.
  if (!Network::InRoom()) roomConnectionRoutine = {};
}

void NetworkingController::CreateRoom(CreateRoomParameters parameters) {
  if (!PassesGuards(nullptr)) return;
  BeginRoomRoutine(CreateAndJoinRoomRoutine(parameters));
}

void NetworkingController::JoinRoom(const std::string& roomName) {
  if (!PassesGuards(&roomName)) return;
  BeginRoomRoutine(JoinRoomRoutine(roomName));
}

void NetworkingController::JoinOrCreateRoom(CreateRoomParameters parameters) {
  if (!PassesGuards(nullptr)) return;
  BeginRoomRoutine(JoinOrCreateRoomRoutine(parameters));
}

Engine::Routine NetworkingController::CreateAndJoinRoomRoutine(CreateRoomParameters parameters) {
  Service::RoomOptions options;
  options.maxPlayers = parameters.maxPlayers;
  // JoinOrCreateRoomRoutine searches by the same three keys with values of the same integer type.
  // Change both places together, or searches stop matching the rooms created here.
  options.props[kLanguageKey] = Service::Value(static_cast<int>(parameters.chatLanguageCode));
  options.props[kImpostorsCountKey] = Service::Value(static_cast<int>(parameters.impostorsCount));
  options.props[kMaxPlayersKey] = Service::Value(static_cast<int>(parameters.maxPlayers));
  options.lobbyProps = {kLanguageKey, kImpostorsCountKey, kMaxPlayersKey};
  options.cleanupCacheOnLeave = false;
  options.isOpen = true;
  options.isVisible = parameters.isVisible;
  options.publishUserId = true;
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    Engine::Debug::Log("Creating room " + randomRoomName_, this);
    Network::CreateRoom(randomRoomName_, options);
    // No listener is passed, so a refused creation also waits out the full time: three tries at
    // the default 10 s take about 30 s before the error below.
    co_await WaitFor([] { return Network::InRoom(); });
    // Returns with the handle still set and with randomRoomName_ still holding the code of this
    // room.
    if (Network::InRoom()) co_return;
    // Also after the last try, so the next creation starts from a code not yet tried.
    randomRoomName_ = GenerateRoomName();
  }
  Engine::Debug::LogError("Cannot create room", this);
  EndRoomRoutineIfOutside();
}

Engine::Routine NetworkingController::JoinRoomRoutine(std::string roomName) {
  Engine::Debug::Log("Joining room " + roomName, this);
  Network::JoinRoom(roomName);
  // OnJoinRoomFailed only logs and does not cut this wait short, so after a refusal the controller
  // stays busy until the time runs out.
  co_await WaitFor([] { return Network::InRoom(); });
  if (!Network::InRoom()) Engine::Debug::LogError("Cannot join room", this);
  EndRoomRoutineIfOutside();
}

Engine::Routine NetworkingController::JoinOrCreateRoomRoutine(CreateRoomParameters parameters) {
  Service::JoinRandomOptions options;
  options.expectedProps[kLanguageKey] = Service::Value(static_cast<int>(parameters.chatLanguageCode));
  options.expectedProps[kImpostorsCountKey] = Service::Value(static_cast<std::int32_t>(kStandardImpostors));
  options.expectedProps[kMaxPlayersKey] = Service::Value(static_cast<std::int32_t>(kStandardMaxPlayers));
  options.expectedMaxPlayers = 0;
  options.mode = Service::MatchmakingMode::FillRoom;
  Network::JoinRandomRoom(options);
  // Shared by the subscription's lambda and WaitFor, so it lives until the last of them lets go.
  auto listener = std::make_shared<InterruptionListener>();
  {
    // Also removed when the routine is stopped during the wait (DisconnectFromRoom, the
    // controller's destruction), so stopped attempts leave no subscriptions behind.
    const ScopedSubscription subscription{
        Engine::Ref<NetworkingController>(this),
        joinRandomRoomFailed.Add([listener] { listener->OnInterrupted(); }),
    };
    // When no room matches, OnJoinRandomFailed raises the event, the listener is marked
    // interrupted, and the wait ends at its next check instead of after the full time.
    co_await WaitFor([] { return Network::InRoom(); }, listener);
  }
  if (!Network::InRoom()) {
    Engine::Debug::Log("Cannot join room, creating new", this);
    // Of the request, only the chat language is carried over. The new room gets the standard
    // counts, 1 and 10, that the search above asked for, so that other players' searches can find
    // it.
    co_await CreateAndJoinRoomRoutine(
        CreateRoomParameters{kStandardImpostors, parameters.chatLanguageCode, kStandardMaxPlayers});
  }
  EndRoomRoutineIfOutside();
}

void NetworkingController::OnJoinedRoom() {
  const std::string& name = Network::RoomName();
  Engine::Debug::Log("Joined room " + name, this);
  // A model still present means that the previous room was not torn down. It is kept and no second
  // one is built.
  if (room_) {
    Engine::Debug::LogException(std::runtime_error("Cannot join few rooms"), this);
    return;
  }
  const Engine::Template<NetworkingRoom>& templ =
      roomTemplate != nullptr ? *roomTemplate : NetworkingRoom::DefaultTemplate();
  // Built inactive so the room has its service room before it initialises.
  NetworkingRoom* created = templ.InstantiateInactiveT();
  if (created == nullptr) {
    Engine::Debug::LogError("Cannot build the room model", this);
    return;
  }
  created->gameObject()->set_name("Room " + name);
  created->serviceRoom = &Network::Session();
  // Stored before activation, so code that runs as the room wakes already finds it through room().
  room_.reset(created);
  created->gameObject()->SetActive(true);
}

void NetworkingController::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
  Engine::Debug::Log("Join room failed: " + std::to_string(code) + " (" + message + ")", this);
}

void NetworkingController::OnJoinRandomFailed(std::int16_t code, const std::string& message) {
  Engine::Debug::Log("Join random room failed: " + std::to_string(code) + " (" + message + ")", this);
  joinRandomRoomFailed.Invoke();
}

void NetworkingController::OnLeftRoom() {
  // Covers a room left by another route than DisconnectFromRoom, which resets room_ itself.
  // Without a model there is nothing to tear down.
  if (room_) DisconnectFromRoom();
}

void NetworkingController::DisconnectFromRoom() {
  // A join answered after its routine gave up leaves the client in a room with no routine: the
  // room itself (or its model) is reason enough to leave, so nobody is ever stuck in one.
  if (!roomConnectionRoutine && !Network::InRoom() && !room_) {
    Engine::Debug::LogError("Not in room, cannot disconnect", this);
    return;
  }
  // Stopped before leaving: a join-or-create routine still waiting would otherwise go on to create
  // a new room afterwards.
  if (roomConnectionRoutine) StopCoroutine(roomConnectionRoutine);
  roomConnectionRoutine = {};
  if (Network::InRoom()) Network::LeaveRoom(true);
  if (NetworkingRoom* r = room_.get()) {
    Engine::Object::Destroy(r->gameObject());
    // Reset at once, so room() reads null from here on, whenever the engine removes the object.
    room_.reset();
  }
}

void NetworkingController::OnConnected() {
  ConnectionNotices::Clear();
}

void NetworkingController::OnDisconnected(Service::DisconnectCause cause) {
  const std::string text = DescribeDisconnect(cause);
  if (text.empty()) return;  // the player asked for it
  const double now = Engine::Time::unscaledTimeAsDouble();
  // Posted before the repeat check, so the notice is renewed even when the log line is held back.
  ConnectionNotices::Post(cause, now);
  // An unreachable server fails every few seconds: say so once, then count.
  if (cause == loggedCause_ && now - loggedAt_ < kRepeatLogSeconds) {
    // loggedAt_ is not moved, so the 30 s run from the last written line. With one failure logged
    // at 100 s and repeats every 5 s, those from 105 to 125 are counted, and the one at 130 is
    // logged with "5 more times".
    ++unloggedRepeats_;
    return;
  }
  // Affects the wording only: these causes mean that the attempt itself failed, not that a working
  // connection was lost.
  const bool neverConnected =
      cause == Service::DisconnectCause::ConnectFailed || cause == Service::DisconnectCause::ServerFull ||
      cause == Service::DisconnectCause::TooManyConnections || cause == Service::DisconnectCause::VersionMismatch ||
      cause == Service::DisconnectCause::AppIdMismatch;
  std::string line = std::string(neverConnected ? "Cannot connect to the server: " : "Disconnected from the server: ") +
                     text + " (" + std::string(Service::ToString(cause)) + ")";
  // A different cause is logged without waiting for the 30 s, and its line then carries the count
  // of the earlier one.
  if (unloggedRepeats_ > 0)
    line += "; the previous problem happened " + std::to_string(unloggedRepeats_) + " more times";
  Engine::Debug::LogWarning(line, this);
  loggedCause_ = cause;
  loggedAt_ = now;
  unloggedRepeats_ = 0;
}

}  // namespace Gameplay::Networking
