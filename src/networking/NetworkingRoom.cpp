#include "src/networking/NetworkingRoom.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/networking/NetworkSession.h"

namespace Gameplay::Networking {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(NetworkingRoom, LifetimeBehaviour);

NetworkingRoom::NetworkingRoom(std::vector<std::unique_ptr<RoomParameterBase>> parameters)
    : owned_(std::move(parameters)) {}

NetworkingRoom::~NetworkingRoom() = default;

const Engine::Template<NetworkingRoom>& NetworkingRoom::DefaultTemplate() {
  static const Engine::Template<NetworkingRoom> templ("NetworkingRoom", [](Engine::GameObject& root) {
    return root.AddComponent<NetworkingRoom>(MakeRoomTemplateParameters());
  });
  return templ;
}

void NetworkingRoom::Initialize() {
  LifetimeBehaviour::Initialize();
  // The parameters initialise with the room, before the room's own steps (like abilities).
  for (const auto& p : owned_) p->ReportInitialized();
  impostersCount = Get<ImpostersCountParameter>();
  if (impostersCount != nullptr) {
    impostersToken_ = impostersCount->Changed.Add([this](RoomParameterBase* p) { OnImpostersCountChanged(p); });
    if (serviceRoom != nullptr) {
      std::uint8_t ic = 0;
      const Service::Value& value = serviceRoom->client().RoomProperties().count(kImpostorsCountKey)
                                        ? serviceRoom->client().RoomProperties().at(kImpostorsCountKey)
                                        : Service::NilValue();
      if (value.TryGetByte(ic)) impostersCount->SetValue(ic);
    }
  }
  roomParameters.clear();
  for (const auto& p : owned_) roomParameters.push_back(p.get());
  Engine::DontDestroyOnLoad(gameObject());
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

void NetworkingRoom::OnCharacterDisposed(Engine::Component* character) {
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (characters[i] != character) continue;
    characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(i));  // keeps the order
    Changed.Invoke(this);
    return;
  }
}

void NetworkingRoom::Dispose() {
  LifetimeBehaviour::Dispose();
  for (const auto& p : owned_) p->ReportDisposed();
  if (Perception().unsubscribe) Perception().unsubscribe(this);
  characters.clear();
  if (impostersCount != nullptr) impostersCount->Changed.Remove(impostersToken_);
}

void NetworkingRoom::Destroy() {
  LifetimeBehaviour::Destroy();
  for (const auto& p : owned_) p->ReportDestroyed();
}

void NetworkingRoom::OnImpostersCountChanged(RoomParameterBase* parameter) {
  // The lobby's room list shows "ic"; only the master keeps it in step with the setting.
  if (serviceRoom == nullptr || !serviceRoom->client().IsMasterClient()) return;
  Service::ValueMap table = serviceRoom->client().RoomProperties();
  table[kImpostorsCountKey] =
      Service::Value(static_cast<int>(static_cast<ImpostersCountParameter*>(parameter)->Value()));
  serviceRoom->client().SetRoomProperties(table);
}

std::vector<std::uint8_t> NetworkingRoom::GetDataBytes() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(roomParameters.size());
  for (const RoomParameterBase* p : roomParameters) bytes.push_back(p->ToByte());
  return bytes;
}

void NetworkingRoom::SetDataBytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != roomParameters.size()) {
    Engine::Debug::LogError("Room data has " + std::to_string(bytes.size()) + " bytes for " +
                            std::to_string(roomParameters.size()) + " parameters");
  }
  const std::size_t n = std::min(bytes.size(), roomParameters.size());
  for (std::size_t i = 0; i < n; ++i) roomParameters[i]->FromByte(bytes[i]);
}

}  // namespace Gameplay::Networking
