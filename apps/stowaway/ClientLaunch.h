#pragma once
// The client's networking flags, for people and for tests:
//   --server HOST:PORT   connect there (without it an embedded server starts on 127.0.0.1)
//   --nickname NAME      the local player's name for this run
//   --create             create a room once the lobby is reached
//   --join CODE          join the room with that code once the lobby is reached
//   --quick              join any standard room or create one once the lobby is reached
//   --bus-self-test      run the networking bus's start-up self-test (it joins or creates a room
//                        by itself, then sends two test records)
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "src/networking/RoomTypes.h"

namespace Service {
class EmbeddedServer;
}

namespace Gameplay::Networking {

enum class LaunchRoomAction : std::uint8_t { None, Create, Join, Quick, BusSelfTest };

struct LaunchOptions {
  std::string serverHost;  // empty: start an embedded server
  std::uint16_t serverPort = 0;
  std::string nickname;
  LaunchRoomAction action = LaunchRoomAction::None;
  std::string joinCode;
  CreateRoomParameters createParameters;  // used by --create, --quick and --bus-self-test
};

// "HOST:PORT" with a port from 1 to 65535.
[[nodiscard]] bool ParseServerAddress(const std::string& text, std::string& host, std::uint16_t& port,
                                      std::string& error);
// One flag ("--join") and its value ("" for switches); false with an error for a bad value or a
// second room action. Returns false with an empty error for flags it does not own.
bool ApplyLaunchFlag(const std::string& flag, const std::string& value, LaunchOptions& options, std::string& error);
bool IsLaunchValueFlag(const std::string& flag);
bool IsLaunchSwitchFlag(const std::string& flag);

// Applies the options to the game's network front (starting the embedded server when needed)
// and, when a room action was asked for, adds a component that performs it once the
// connection controller is in the lobby. Keep the launcher alive for the whole run: it owns
// the embedded server.
class ClientLauncher {
 public:
  ClientLauncher();
  ~ClientLauncher();
  ClientLauncher(const ClientLauncher&) = delete;
  ClientLauncher& operator=(const ClientLauncher&) = delete;

  // Call after the engine was initialised; false (logged) when the embedded server cannot start.
  [[nodiscard]] bool Start(const LaunchOptions& options);
  void Stop();
  std::uint16_t EmbeddedPort() const;

 private:
  std::unique_ptr<Service::EmbeddedServer> server_;
};

// Performs one room action as soon as the controller is in the lobby and idle, then removes itself.
class LaunchRoomActionRunner final : public Engine::Behaviour {
 public:
  LaunchRoomAction action = LaunchRoomAction::None;
  std::string joinCode;
  CreateRoomParameters createParameters;
  void Update() override;
};

}  // namespace Gameplay::Networking
