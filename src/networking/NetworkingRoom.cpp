/*
 * Gathers a room's settings and live characters, and turns the settings into one byte each and
 * back. Initialize collects the parameter abilities in unit order, and that order gives each byte
 * its position in GetDataBytes and SetDataBytes. The imposter count is also mirrored to the "ic"
 * room property, which is read once at initialisation and written by the master on later changes.
 * Characters arrive through the hooks that PerceiveCharacters installs, so those must be set
 * before a room initialises for it to track any.
 */
#include "src/networking/NetworkingRoom.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkSession.h"

namespace Gameplay::Networking {

using Vellumtide::UnitFramework::Unit;
VELLUMTIDE_LIFETIME_TYPE(NetworkingRoom, Unit<NetworkingRoom>);

NetworkingRoom::NetworkingRoom() = default;

NetworkingRoom::~NetworkingRoom() = default;

NetworkingRoom* NetworkingRoom::BuildDefault(Engine::GameObject& root) {
  NetworkingRoom* room = root.AddComponent<NetworkingRoom>();
  AddRoomTemplateParameters(root);
  return room;
}

const Engine::Template<NetworkingRoom>& NetworkingRoom::DefaultTemplate() {
  static const Engine::Template<NetworkingRoom> templ("NetworkingRoom", &NetworkingRoom::BuildDefault);
  return templ;
}

void NetworkingRoom::Initialize() {
  // The unit first: every parameter ability is initialised (and listed by the registry) before
  // the room's own steps.
  Unit::Initialize();
  impostersCount.reset(GetAbility<ImpostersCountParameter>());
  if (ImpostersCountParameter* ic = impostersCount.get()) {
    // Attached before the stored property is applied, so a differing count from the service passes
    // through the same handler as later changes.
    impostersToken_ = ic->Changed.Add([this](RoomParameterBase* p) { OnImpostersCountChanged(p); });
    if (serviceRoom != nullptr) {
      std::uint8_t value = 0;
      const Service::ValueMap& properties = serviceRoom->client().RoomProperties();
      auto found = properties.find(kImpostorsCountKey);
      // SetValue clamps to the parameter's limits, so a stored 7 becomes 3; a missing or
      // unreadable property leaves the current count.
      if (found != properties.end() && found->second.TryGetByte(value)) ic->SetValue(value);
    }
  } else {
    Engine::Debug::LogError("The room has no impostor count parameter", this);
  }
  roomParameters = GetAbilities<RoomParameterBase>();
  parameterHandles_.clear();
  // The raw pointers cannot reveal that their object was destroyed, so a handle is kept for each.
  for (RoomParameterBase* p : roomParameters) parameterHandles_.emplace_back(p);
  Engine::DontDestroyOnLoad(gameObject());
  // The hook is empty when no character type was named; the room then simply tracks no characters.
  if (Perception().subscribe) Perception().subscribe(this);
}

NetworkingRoom::CharacterPerception& NetworkingRoom::Perception() {
  static CharacterPerception perception;
  return perception;
}

void NetworkingRoom::OnCharacterInitialized(Engine::Component* character) {
  if (character == nullptr) return;
  characters.push_back(character);
  Changed.Invoke(this);
}

// Removes the first match and raises Changed once; an unlisted character changes nothing.
void NetworkingRoom::OnCharacterDisposed(Engine::Component* character) {
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] != character) continue;
    characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(i));  // keeps the order
    Changed.Invoke(this);
    return;
  }
}

void NetworkingRoom::Dispose() {
  Unit::Dispose();
  // The registered callbacks capture this room's raw pointer, so they must be removed before the
  // room is destroyed.
  if (Perception().unsubscribe) Perception().unsubscribe(this);
  characters.clear();
  if (ImpostersCountParameter* ic = impostersCount.get()) ic->Changed.Remove(impostersToken_);
  impostersCount.reset();
}

void NetworkingRoom::OnImpostersCountChanged(RoomParameterBase* parameter) {
  // The lobby's room list shows "ic"; only the master keeps it in step with the setting.
  if (serviceRoom == nullptr || !serviceRoom->client().IsMasterClient()) return;
  // Works on a copy of the whole table, so replacing "ic" keeps the other properties in what is
  // sent.
  Service::ValueMap table = serviceRoom->client().RoomProperties();
  table[kImpostorsCountKey] =
      Service::Value(static_cast<int>(static_cast<ImpostersCountParameter*>(parameter)->Value()));
  serviceRoom->client().SetRoomProperties(table);
}

// Both byte conversions call this first, because they dereference the raw pointers in
// roomParameters.
bool NetworkingRoom::ParametersIntact() const {
  for (const Engine::Ref<Engine::Component>& handle : parameterHandles_) {
    if (!handle) {
      Engine::Debug::LogError("A room parameter was destroyed while its room lives", this);
      return false;
    }
  }
  return true;
}

// Empty when a parameter is gone. With the standard template's starting values the result begins
// 0, 6, 1: one imposter, a cooldown of 25 and a distance of 1.5.
std::vector<std::uint8_t> NetworkingRoom::GetDataBytes() const {
  std::vector<std::uint8_t> bytes;
  if (!ParametersIntact()) return bytes;
  bytes.reserve(roomParameters.size());
  for (const RoomParameterBase* p : roomParameters) bytes.push_back(p->ToByte());
  return bytes;
}

void NetworkingRoom::SetDataBytes(const std::vector<std::uint8_t>& bytes) {
  if (!ParametersIntact()) return;
  if (bytes.size() != roomParameters.size()) {
    Engine::Debug::LogError("Room data has " + std::to_string(bytes.size()) + " bytes for " +
                            std::to_string(roomParameters.size()) + " parameters");
  }
  // A size mismatch is logged but still applied as far as both sides reach: 3 bytes for 15
  // parameters update the first three.
  const std::size_t n = std::min(bytes.size(), roomParameters.size());
  for (std::size_t i = 0; i < n; ++i) roomParameters[i]->FromByte(bytes[i]);
}

}  // namespace Gameplay::Networking
