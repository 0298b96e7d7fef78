/*
 * Turns the networking flags into LaunchOptions and applies them to the game. ApplyLaunchFlag
 * takes one flag at a time and fills the options; ClientLauncher::Start then settles which server
 * to use, stores its address in the network settings and arranges the room action. Create, join
 * and quick wait in a LaunchRoomActionRunner until the lobby is reached, while the self-test is
 * handed to the bus.
 */
#include "apps/stowaway/ClientLaunch.h"

#include "engine/core/SceneManager.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "service/server/EmbeddedServer.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkingBus.h"
#include "src/networking/NetworkingController.h"

namespace Gameplay::Networking {

// Host and port are written only when the whole text is valid, so a failed call leaves both as
// they were. The split is at the last colon.
bool ParseServerAddress(const std::string& text, std::string& host, std::uint16_t& port, std::string& error) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = "--server needs HOST:PORT, got \"" + text + "\"";
    return false;
  }
  unsigned value = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || value == 0 || value > 65535) {
    error = "--server: bad port in \"" + text + "\"";
    return false;
  }
  host = text.substr(0, colon);
  // The range check above makes this narrowing lossless.
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool IsLaunchValueFlag(const std::string& flag) {
  return flag == "--server" || flag == "--nickname" || flag == "--join";
}
bool IsLaunchSwitchFlag(const std::string& flag) {
  return flag == "--create" || flag == "--quick" || flag == "--bus-self-test";
}

namespace {
// Repeating the same action is accepted, so "--join A --join B" ends with code B, while "--create
// --quick" is refused.
bool SetAction(LaunchOptions& options, LaunchRoomAction action, std::string& error) {
  if (options.action != LaunchRoomAction::None && options.action != action) {
    error = "--create, --join, --quick and --bus-self-test exclude each other";
    return false;
  }
  options.action = action;
  return true;
}
}  // namespace

bool ApplyLaunchFlag(const std::string& flag, const std::string& value, LaunchOptions& options, std::string& error) {
  // The caller tells an unknown flag from a bad value by whether the error is empty, so an old
  // message must not remain.
  error.clear();
  if (flag == "--server") return ParseServerAddress(value, options.serverHost, options.serverPort, error);
  if (flag == "--nickname") {
    if (value.empty()) {
      error = "--nickname needs a name";
      return false;
    }
    options.nickname = value;
    return true;
  }
  if (flag == "--join") {
    if (value.empty()) {
      error = "--join needs a room code";
      return false;
    }
    // Checked before the code is stored, so a conflicting --join leaves the options unchanged.
    if (!SetAction(options, LaunchRoomAction::Join, error)) return false;
    options.joinCode = value;
    return true;
  }
  if (flag == "--create") return SetAction(options, LaunchRoomAction::Create, error);
  if (flag == "--quick") return SetAction(options, LaunchRoomAction::Quick, error);
  if (flag == "--bus-self-test") return SetAction(options, LaunchRoomAction::BusSelfTest, error);
  return false;
}

// Constructor and destructor are defined here because the header only declares EmbeddedServer, and
// unique_ptr needs the full type to delete it.
ClientLauncher::ClientLauncher() = default;
ClientLauncher::~ClientLauncher() {
  Stop();
}

bool ClientLauncher::Start(const LaunchOptions& options) {
  // Begins with the current settings, so everything except host and port is kept.
  ServerSettings settings = Network::Settings();
  if (options.serverHost.empty()) {
    server_ = std::make_unique<Service::EmbeddedServer>();
    Service::ServerSettings serverSettings;
    serverSettings.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, which is read back once the server has started.
    serverSettings.port = 0;
    // The embedded server gets the client's own app id and version, so the two match.
    serverSettings.appId = settings.appId;
    serverSettings.appVersion = settings.appVersion;
    if (!server_->Start(serverSettings)) {
      Engine::Debug::LogError("Cannot start the embedded server");
      server_.reset();
      return false;
    }
    settings.host = "127.0.0.1";
    settings.port = server_->Port();
    Engine::Debug::Log("Embedded server on 127.0.0.1:" + std::to_string(settings.port));
  } else {
    settings.host = options.serverHost;
    settings.port = options.serverPort;
  }
  // The embedded port is known only after its server has started, so the settings are stored here.
  // A failed start returns earlier and leaves them untouched.
  Network::SetSettings(settings);
  if (!options.nickname.empty()) Network::SetNickname(options.nickname);
  if (options.action == LaunchRoomAction::BusSelfTest) {
    // The bus starts on the next frame and then runs its self-test, which enters a room itself.
    if (NetworkingBus* bus = NetworkingBus::Instance()) {
      bus->hostParameters = options.createParameters;
      bus->selfTest = true;
    }
  } else if (options.action != LaunchRoomAction::None) {
    Engine::GameObject* holder = Engine::GameObject::Create("Launch room action");
    Engine::DontDestroyOnLoad(holder);  // the first scene load must not cancel the action
    auto* runner = holder->AddComponent<LaunchRoomActionRunner>();
    runner->action = options.action;
    runner->joinCode = options.joinCode;
    runner->createParameters = options.createParameters;
  }
  return true;
}

// May be called again, as the destructor does after an explicit Stop: the pointer is null by then
// and nothing happens.
void ClientLauncher::Stop() {
  if (server_) server_->Stop();
  server_.reset();
}

std::uint16_t ClientLauncher::EmbeddedPort() const {
  return server_ ? server_->Port() : 0;
}

// Tries again on each update until the controller exists, is in the lobby and has no connection
// attempt under way.
void LaunchRoomActionRunner::Update() {
  NetworkingController* controller = NetworkingController::Instance();
  if (controller == nullptr || !Network::InLobby() || controller->RoomConnectionInProgress()) return;
  switch (action) {
    case LaunchRoomAction::Create:
      controller->CreateRoom(createParameters);
      break;
    case LaunchRoomAction::Join:
      controller->JoinRoom(joinCode);
      break;
    case LaunchRoomAction::Quick:
      controller->JoinOrCreateRoom(createParameters);
      break;
    case LaunchRoomAction::None:
    case LaunchRoomAction::BusSelfTest:
      break;
  }
  // Removes the whole holder object once the request is made, whatever comes of it, so a failed
  // join is not repeated.
  Engine::Object::Destroy(gameObject());
}

}  // namespace Gameplay::Networking
