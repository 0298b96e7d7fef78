#pragma once
// The model of the room the client is in: its match settings (the room parameters, in the
// template's fixed order) and their byte form. One exists while the client is in a room.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/networking/RoomParameters.h"

namespace Engine {
template <class T>
class Template;
}

namespace Gameplay::Networking {

class NetworkSession;

class NetworkingRoom final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  static constexpr const char* kImpostorsCountKey = "ic";

  // Owns the parameters it is given (the room template passes MakeRoomTemplateParameters()).
  explicit NetworkingRoom(std::vector<std::unique_ptr<RoomParameterBase>> parameters);
  ~NetworkingRoom() override;

  // The standard room template: one object holding the fifteen parameters.
  static const Engine::Template<NetworkingRoom>& DefaultTemplate();

  Engine::Event<NetworkingRoom*> Changed;

  // Set by the connection controller before the room initialises.
  NetworkSession* serviceRoom = nullptr;

  std::vector<std::uint8_t> GetDataBytes() const;
  // Byte i goes to parameter i; a shorter array leaves the rest, a longer one's tail is ignored
  // (both logged, the game itself always sends one byte per parameter).
  void SetDataBytes(const std::vector<std::uint8_t>& bytes);

  const std::vector<RoomParameterBase*>& RoomParameters() const { return roomParameters; }
  ImpostersCountParameter* ImpostersCount() const { return impostersCount; }

  // The room's parameter of type T (also found with Lifetime::GetCached<T>() while initialised).
  template <class T>
  T* Get() const {
    for (const auto& p : owned_)
      if (auto* t = dynamic_cast<T*>(p.get())) return t;
    return nullptr;
  }

 protected:
  void Initialize() override;
  void Dispose() override;
  void Destroy() override;

 private:
  void OnImpostersCountChanged(RoomParameterBase* parameter);

  std::vector<std::unique_ptr<RoomParameterBase>> owned_;
  std::vector<RoomParameterBase*> roomParameters;
  ImpostersCountParameter* impostersCount = nullptr;
  std::uint64_t impostersToken_ = 0;
};

}  // namespace Gameplay::Networking
