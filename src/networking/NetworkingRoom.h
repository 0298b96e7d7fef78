#pragma once
// The model of the room the client is in: a unit whose abilities are its match settings (the
// room parameters, in the template's fixed order), with their byte form and the live characters.
// One exists while the client is in a room.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeCallback.h"
#include "src/framework/units/Unit.h"
#include "src/networking/RoomParameters.h"

namespace Gameplay::Networking {

class NetworkSession;

class NetworkingRoom final : public Vellumtide::UnitFramework::Unit<NetworkingRoom> {
 public:
  static constexpr const char* kImpostorsCountKey = "ic";

  NetworkingRoom();
  ~NetworkingRoom() override;

  // The standard room template: the room on the root, the fifteen parameters on child objects in
  // the fixed order (AddRoomTemplateParameters).
  static const Engine::Template<NetworkingRoom>& DefaultTemplate();
  // The template's factory, for templates of the same layout under another name.
  static NetworkingRoom* BuildDefault(Engine::GameObject& root);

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

  // The parameter abilities in the unit's ability order; filled at initialisation.
  const std::vector<RoomParameterBase*>& RoomParameters() const { return roomParameters; }
  ImpostersCountParameter* ImpostersCount() const { return impostersCount.get(); }

  // Kept for callers written before the room was a unit: GetAbility<T>() (also found with
  // Lifetime::GetCached<T>() while initialised). Null before the room has constructed.
  template <class T>
  T* Get() const {
    return const_cast<NetworkingRoom*>(this)->GetAbility<T>();
  }

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnImpostersCountChanged(RoomParameterBase* parameter);
  // False (logged) when a listed parameter's object is gone.
  bool ParametersIntact() const;

  struct CharacterPerception {
    std::function<void(NetworkingRoom*)> subscribe;
    std::function<void(NetworkingRoom*)> unsubscribe;
  };
  static CharacterPerception& Perception();

  std::vector<Engine::Component*> characters;
  std::uint64_t characterToken_ = 0;
  std::uint64_t characterGoneToken_ = 0;
  std::vector<RoomParameterBase*> roomParameters;
  std::vector<Engine::Ref<Engine::Component>> parameterHandles_;  // beside roomParameters
  // A handle: on destruction the parameters' objects may go before the room's Dispose runs.
  Engine::Ref<ImpostersCountParameter> impostersCount;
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
