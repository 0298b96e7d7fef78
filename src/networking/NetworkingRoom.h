#pragma once
// The model of the room the client is in: its match settings (the room parameters, in the
// template's fixed order) and their byte form. One exists while the client is in a room.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/lifetime/LifetimeCallback.h"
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

  // Raised when a character joins or leaves `characters`.
  Engine::Event<NetworkingRoom*> Changed;

  // Names the character type the rooms perceive; the characters module calls it once at load
  // (networking sits below characters, so it cannot name the type itself):
  //   NetworkingRoom::PerceiveCharacters<GameWorld::Characters::Character>();
  template <class C>
  static void PerceiveCharacters();
  // Every live character, in the order they initialised.
  const std::vector<Engine::Component*>& Characters() const { return characters; }
  void OnCharacterInitialized(Engine::Component* character);
  void OnCharacterDisposed(Engine::Component* character);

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

  struct CharacterPerception {
    std::function<void(NetworkingRoom*)> subscribe;
    std::function<void(NetworkingRoom*)> unsubscribe;
  };
  static CharacterPerception& Perception();

  std::vector<std::unique_ptr<RoomParameterBase>> owned_;
  std::vector<Engine::Component*> characters;
  std::uint64_t characterToken_ = 0;
  std::uint64_t characterGoneToken_ = 0;
  std::vector<RoomParameterBase*> roomParameters;
  ImpostersCountParameter* impostersCount = nullptr;
  std::uint64_t impostersToken_ = 0;
};

template <class C>
void NetworkingRoom::PerceiveCharacters() {
  using Vellumtide::LifetimeManagement::Lifetime;
  using Vellumtide::LifetimeManagement::LifetimeCallback;
  Perception().subscribe = [](NetworkingRoom* room) {
    room->characterToken_ = Engine::NextHandlerToken();
    room->characterGoneToken_ = Engine::NextHandlerToken();
    Lifetime::AddCallbacks<C>(
        LifetimeCallback<C>([room](C* c) { room->OnCharacterInitialized(c); }, room->characterToken_),
        LifetimeCallback<C>([room](C* c) { room->OnCharacterDisposed(c); }, room->characterGoneToken_), true);
  };
  Perception().unsubscribe = [](NetworkingRoom* room) {
    Lifetime::RemoveCallbacks<C>(LifetimeCallback<C>([](C*) {}, room->characterToken_),
                                 LifetimeCallback<C>([](C*) {}, room->characterGoneToken_), false);
  };
}

}  // namespace Gameplay::Networking
