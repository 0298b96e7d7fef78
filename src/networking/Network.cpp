/*
 * Gives the game one static front to a single network session, created when first needed. Most
 * calls pass straight to the session's client, and their results are the client's own. State
 * queries such as InRoom check for a session first, while requests and room or player lookups
 * create one if there is none. Settings and nickname are kept outside the session, so they can be
 * set before connecting and outlast a shutdown.
 */
#include "src/networking/Network.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Types.h"
#include "src/networking/NetworkSession.h"

namespace Gameplay::Networking {

namespace {
struct FrontState {
  std::unique_ptr<NetworkSession> session;
  ServerSettings settings;
  std::string nickname;
  Engine::Runtime::HookId dispatchHook = 0;
};
// A function-local static exists from its first use, so load-time code can reach it whatever the
// initialisation order.
FrontState& S() {
  static FrontState state;
  return state;
}
}  // namespace

ENGINE_ON_LOAD(Network::OnLoad);

void Network::OnLoad() {
  // The hook is added before any session need exist, so it looks for one on each run and otherwise
  // does nothing.
  S().dispatchHook = Engine::Runtime::AddHook(Engine::FramePhase::ServiceDispatch, [] {
    if (S().session) S().session->Dispatch();
  });
  Engine::Runtime::AddShutdownHook(Shutdown);
}

void Network::Shutdown() {
  // The client says goodbye when destroyed; settings and nickname stay for the next load.
  S().session.reset();
  S().dispatchHook = 0;
}

// Creates the session on demand, also after a shutdown. Do not keep the reference across Shutdown,
// which destroys the object behind it.
NetworkSession& Network::Session() {
  if (!S().session) S().session = std::make_unique<NetworkSession>(true);
  return *S().session;
}
bool Network::HasSession() {
  return S().session != nullptr;
}
Service::Client& Network::ServiceClient() {
  return Session().client();
}

const ServerSettings& Network::Settings() {
  return S().settings;
}
// Only stores the values; they are read at the next connect, and a connection already open is not
// changed.
void Network::SetSettings(const ServerSettings& settings) {
  S().settings = settings;
}

// True can mean that an attempt is already under way or finished, not that the client is ready.
// Calling this while connecting with a new host set returns true and leaves the old attempt
// running.
bool Network::ConnectUsingSettings() {
  Service::Client& client = ServiceClient();
  if (client.State() != Service::ClientState::Disconnected) return true;
  Service::ConnectOptions options;
  options.host = S().settings.host;
  options.port = S().settings.port;
  options.appId = S().settings.appId;
  options.appVersion = S().settings.appVersion;
  options.nickname = S().nickname;
  // Hands the client's present user id back to it, so a reconnect within the same session asks for
  // the same identity.
  options.userId = client.UserId();
  return client.Connect(options);
}

void Network::Disconnect() {
  // Checked first so that disconnecting does not create a session merely to close it.
  if (HasSession()) ServiceClient().Disconnect();
}
bool Network::IsConnectedAndReady() {
  return HasSession() && ServiceClient().IsConnectedAndReady();
}
Service::ClientState Network::State() {
  // No session reads as Disconnected, the same state ConnectUsingSettings accepts for starting a
  // connection.
  return HasSession() ? ServiceClient().State() : Service::ClientState::Disconnected;
}

bool Network::JoinLobby(const std::string& lobbyName) {
  return ServiceClient().JoinLobby(lobbyName);
}
bool Network::InLobby() {
  return HasSession() && ServiceClient().InLobby();
}
bool Network::InRoom() {
  return HasSession() && ServiceClient().InRoom();
}
bool Network::CreateRoom(const std::string& name, const Service::RoomOptions& options) {
  return ServiceClient().CreateRoom(name, options);
}
bool Network::JoinRoom(const std::string& name) {
  return ServiceClient().JoinRoom(name);
}
bool Network::JoinRandomRoom(const Service::JoinRandomOptions& options) {
  return ServiceClient().JoinRandomRoom(options);
}
bool Network::LeaveRoom(bool becomeInactive) {
  return ServiceClient().LeaveRoom(becomeInactive);
}
// Unlike the queries that check HasSession, this creates a session when none exists. The reference
// belongs to the client side, so it must not outlive the session.
const std::string& Network::RoomName() {
  return ServiceClient().RoomName();
}
const Service::ValueMap& Network::RoomProperties() {
  return ServiceClient().RoomProperties();
}
bool Network::SetRoomProperties(const Service::ValueMap& properties) {
  return ServiceClient().SetRoomProperties(properties);
}
bool Network::SetRoomOpen(bool open) {
  return ServiceClient().SetRoomOpen(open);
}

bool Network::IsMasterClient() {
  return HasSession() && ServiceClient().IsMasterClient();
}
bool Network::SetMasterClient(int actor) {
  return ServiceClient().SetMasterClient(actor);
}
bool Network::CloseConnection(int actor) {
  return ServiceClient().CloseConnection(actor);
}
const std::vector<Service::PlayerInfo>& Network::Players() {
  return ServiceClient().Players();
}
const Service::PlayerInfo* Network::FindPlayer(int actor) {
  return ServiceClient().FindPlayer(actor);
}
const Service::PlayerInfo* Network::LocalPlayer() {
  return ServiceClient().LocalPlayer();
}
int Network::LocalActor() {
  return ServiceClient().LocalActor();
}

const std::string& Network::Nickname() {
  return S().nickname;
}
// The stored name serves the next connect; an existing client is told at once as well.
void Network::SetNickname(const std::string& nickname) {
  S().nickname = nickname;
  if (HasSession()) ServiceClient().SetNickname(nickname);
}

// Converts the engine's position and rotation to the service's own types, component by component
// with w last, before handing them to the client.
std::int64_t Network::Instantiate(const std::string& templateName, const Engine::Vector3& position,
                                  const Engine::Quaternion& rotation, const Service::Value& data) {
  return ServiceClient().Instantiate(templateName, Service::Vec3{position.x, position.y, position.z},
                                     Service::Quat{rotation.x, rotation.y, rotation.z, rotation.w}, 0, data);
}
bool Network::Destroy(int viewId) {
  return ServiceClient().Destroy(viewId);
}
bool Network::DestroyPlayerObjects(int actor) {
  return ServiceClient().DestroyPlayerObjects(actor);
}

// Goes directly to the scene manager without touching the session, so it also works offline.
void Network::LoadLevel(const std::string& sceneName) {
  Engine::SceneManager::LoadScene(sceneName);
}

}  // namespace Gameplay::Networking
