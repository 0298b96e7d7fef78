/*
 * Keeps a table of record types with the receivers of each, and moves records between that table
 * and the service's raised events. The constructor fixes the type numbers from the catalogue, so a
 * type has to be added before a bus is built to be on it. Sending finds the number by C++ type and
 * raises it with the encoded bytes. The handler installed in OnEnable passes arriving messages to
 * Receive, which checks them step by step before decoding and delivering. Buses and receivers
 * refer to each other, and either side may be destroyed first.
 */
#include "src/networking/NetworkingBus.h"

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "service/client/Client.h"
#include "src/networking/BusSelfTest.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkingController.h"

namespace Gameplay::Networking {

namespace {
Engine::Ref<NetworkingBus> busInstance;

std::string Describe(const BusCatalogue::Entry& entry) {
  std::string fields;
  for (std::string_view field : entry.fields) {
    if (!fields.empty()) fields += ", ";
    fields += field;
  }
  return std::string(entry.name) + " (" + std::to_string(entry.size) + " bytes: " + fields + ")";
}
}  // namespace

bool BusCatalogue::Add(Entry entry) {
  // The cast is legal because the vector inside Entries() is itself not const; only the returned
  // reference is.
  auto& entries = const_cast<std::vector<Entry>&>(Entries());
  for (const Entry& known : entries) {
    // Adding a type twice keeps the first entry and still reports true.
    if (known.type == entry.type) return true;
  }
  entries.push_back(std::move(entry));
  return true;
}

const std::vector<BusCatalogue::Entry>& BusCatalogue::Entries() {
  // Built on the first call, so an Add that runs during static initialisation of another source
  // file finds it ready.
  static std::vector<Entry> entries;
  return entries;
}

INetworkingIOBase::~INetworkingIOBase() {
  for (const Engine::Ref<NetworkingBus>& bus : buses_) {
    // A bus destroyed earlier reads null and is skipped. The derived receiver is already gone at
    // this point, so the bus may compare this address but must not call Input.
    if (NetworkingBus* live = bus.get()) live->UnregisterAll(*this);
  }
}

NetworkingBus::NetworkingBus() {
  // Numbered by name, so every client agrees whatever order the program declared the types in.
  std::vector<const BusCatalogue::Entry*> sorted;
  for (const BusCatalogue::Entry& entry : BusCatalogue::Entries()) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
  for (const BusCatalogue::Entry* entry : sorted) {
    // Equal names are adjacent after the sort, so a look at the last kept entry finds a duplicate.
    // The type left off gets no index, and registering or sending it later fails with a log line.
    if (!inputCallbacks.empty() && inputCallbacks.back().name == entry->name) {
      Engine::Debug::LogError("Bus: two record types are named " + std::string(entry->name) +
                              "; the second is left off");
      continue;
    }
    // The size before the push is the index the new entry gets: 0 for the first, 1 for the next.
    dataTypesIndexes.emplace(entry->type, static_cast<int>(inputCallbacks.size()));
    inputCallbacks.push_back(NetworkingIOContainer{entry->type, entry->name, entry->size, entry->fields, {}});
  }
}

NetworkingBus::~NetworkingBus() {
  // Other buses may run beside the shared one; their end must not clear its slot.
  if (busInstance.get() == this) busInstance.reset();
  // Receivers that outlive the bus must not reach back into it; their handle reads null now.
}

NetworkingBus* NetworkingBus::Instance() {
  if (NetworkingBus* bus = busInstance.get()) return bus;
  // An existing bus is still returned while quitting, but no new object is made then, so callers
  // must handle null.
  if (Engine::Application::isQuitting()) return nullptr;
  Engine::GameObject* holder = Engine::GameObject::Create("NetworkingBus");
  NetworkingBus* bus = holder->AddComponent<NetworkingBus>();
  // Awake also fills an empty slot, so this must not overwrite what it stored.
  if (busInstance.get() == nullptr) busInstance.reset(bus);
  return busInstance.get();
}

void NetworkingBus::Awake() {
  if (busInstance.get() == nullptr) {
    busInstance.reset(this);
    Engine::DontDestroyOnLoad(gameObject());
  }
  for (std::size_t i = 0; i < inputCallbacks.size(); ++i) {
    const NetworkingIOContainer& c = inputCallbacks[i];
    BusCatalogue::Entry entry{c.name, c.dataType, c.size, c.dataFields};
    Engine::Debug::Log("Bus record " + std::to_string(i) + ": " + Describe(entry));
  }
}

NetworkSession& NetworkingBus::Session() const {
  return session_ != nullptr ? *session_ : Network::Session();
}

void NetworkingBus::OnEnable() {
  // With no bound session and none in the game, stop before Session() asks for one during
  // shutdown. listening_ stays false, so OnDisable has nothing to undo.
  if (session_ == nullptr && !Network::HasSession() && Engine::Application::isQuitting()) return;
  Session().SetEventHandler(
      kEventCode, [this](const Service::EventInfo& info, const Service::Value& data) { Receive(data, info.sender); });
  listening_ = true;
}

void NetworkingBus::OnDisable() {
  if (!listening_) return;
  listening_ = false;
  // The game's session may already be gone while the engine shuts down.
  if (session_ == nullptr && !Network::HasSession()) return;
  // Replaces the handler, whose lambda captured this bus, with an empty one.
  Session().SetEventHandler(kEventCode, {});
}

void NetworkingBus::Start() {
  if (selfTest) StartCoroutine(SelfTestRoutine());
}

std::string_view NetworkingBus::TypeName(int index) const {
  // IndexOf's -1 for an absent type also ends here and gives an empty view.
  if (index < 0 || static_cast<std::size_t>(index) >= inputCallbacks.size()) return {};
  return inputCallbacks[static_cast<std::size_t>(index)].name;
}

void NetworkingBus::RegisterIO(std::type_index type, INetworkingIOBase& io, void* typedIO, Deliverer deliver) {
  auto found = dataTypesIndexes.find(type);
  if (found == dataTypesIndexes.end()) {
    Engine::Debug::LogError("Bus: a receiver registered for a record type that is not on the bus");
    return;
  }
  NetworkingIOContainer& container = inputCallbacks[static_cast<std::size_t>(found->second)];
  // Two pointers are kept because the base is virtual: &io identifies the receiver for removal
  // whatever its record types, while typedIO is the exact pointer Deliver casts back to.
  // Registering the same receiver twice adds two entries, and one UnregisterIO removes both.
  container.ios.push_back(IOContainer{&io, typedIO, deliver});
  // A receiver of several types lists this bus once, since UnregisterAll sweeps all types in one
  // call.
  const bool known = std::any_of(io.buses_.begin(), io.buses_.end(),
                                 [this](const Engine::Ref<NetworkingBus>& bus) { return bus.get() == this; });
  if (!known) io.buses_.emplace_back(this);
  Engine::Debug::Log("Bus: receiver " + std::to_string(container.ios.size() - 1) + " of " +
                     std::string(container.name));
}

void NetworkingBus::UnregisterIO(std::type_index type, const INetworkingIOBase& io) {
  auto found = dataTypesIndexes.find(type);
  if (found == dataTypesIndexes.end()) return;
  auto& ios = inputCallbacks[static_cast<std::size_t>(found->second)].ios;
  // Erasing moves later receivers down: with A and B registered, removing A makes B receiver 0,
  // the one senders name.
  ios.erase(std::remove_if(ios.begin(), ios.end(), [&](const IOContainer& c) { return c.io == &io; }), ios.end());
}

void NetworkingBus::UnregisterAll(const INetworkingIOBase& io) {
  for (NetworkingIOContainer& container : inputCallbacks) {
    auto& ios = container.ios;
    ios.erase(std::remove_if(ios.begin(), ios.end(), [&](const IOContainer& c) { return c.io == &io; }), ios.end());
  }
}

bool NetworkingBus::SendBytes(std::type_index type, std::string_view name, std::vector<std::uint8_t> bytes) {
  auto found = dataTypesIndexes.find(type);
  if (found == dataTypesIndexes.end()) {
    Engine::Debug::LogError("Bus: " + std::string(name) + " is not a record type of the bus; nothing was sent");
    return false;
  }
  Service::ValueArray message{Service::Value(static_cast<std::int64_t>(found->second)), Service::Value(std::int64_t{0}),
                              Service::Value(std::move(bytes))};
  if (!Session().client().RaiseEvent(kEventCode, Service::Value(std::move(message)), Service::EventReceivers::All,
                                     Service::EventCaching::AddToRoomCache)) {
    Engine::Debug::LogError("Bus: " + std::string(name) + " could not be sent");
    return false;
  }
  return true;
}

bool NetworkingBus::Receive(const Service::Value& data, int sender) {
  const std::string from = " from player " + std::to_string(sender);
  const Service::ValueArray* parts = data.Type() == Service::ValueType::Array ? &data.AsArray() : nullptr;
  // The tests run left to right, so null and the count are settled before any element is read. Two
  // parts are accepted as well; the record then counts as empty and passes only for a type of size
  // 0.
  if (parts == nullptr || parts->size() < 2 || parts->size() > 3 || (*parts)[0].Type() != Service::ValueType::Int ||
      (*parts)[1].Type() != Service::ValueType::Int ||
      (parts->size() == 3 && (*parts)[2].Type() != Service::ValueType::Bytes)) {
    Engine::Debug::LogWarning("Bus: dropped a malformed message" + from);
    return false;
  }
  const std::int64_t typeIndex = (*parts)[0].AsInt();
  const std::int64_t ioIndex = (*parts)[1].AsInt();
  // Checked before the cast to an unsigned index, where a negative number would turn into a huge
  // one.
  if (typeIndex < 0 || typeIndex >= static_cast<std::int64_t>(inputCallbacks.size())) {
    Engine::Debug::LogWarning("Bus: dropped a record of unknown type " + std::to_string(typeIndex) + from);
    return false;
  }
  const NetworkingIOContainer& container = inputCallbacks[static_cast<std::size_t>(typeIndex)];
  static const Service::Bytes kNone;
  const Service::Bytes& bytes = parts->size() == 3 ? (*parts)[2].AsBytes() : kNone;
  if (bytes.size() != container.size) {
    Engine::Debug::LogWarning("Bus: dropped a " + std::string(container.name) + " of " + std::to_string(bytes.size()) +
                              " bytes" + from + " (" + std::to_string(container.size) + " expected)");
    return false;
  }
  if (ioIndex < 0 || ioIndex >= static_cast<std::int64_t>(container.ios.size())) {
    Engine::Debug::LogWarning("Bus: no receiver " + std::to_string(ioIndex) + " of " + std::string(container.name) +
                              "; dropped a record" + from);
    return false;
  }
  // Copied, because Input may register or unregister receivers of this type and so move or erase
  // the element.
  const IOContainer io = container.ios[static_cast<std::size_t>(ioIndex)];
  bool wellFormed = false;
  io.inputMethod(io.typedIO, bytes.data(), bytes.size(), wellFormed);
  if (!wellFormed) {
    Engine::Debug::LogWarning("Bus: dropped a " + std::string(container.name) + " with a field out of range" + from);
    return false;
  }
  return true;
}

Engine::Routine NetworkingBus::SelfTestRoutine() {
  // Held in a member, since registration stores only pointers and the records may arrive after
  // this routine has ended.
  selfTestReceiver_ = std::make_unique<BusSelfTestReceiver>();
  Register<BusByteTestRecord>(*selfTestReceiver_);
  Register<BusIntTestRecord>(*selfTestReceiver_);
  Engine::Debug::Log("ww");
  // Gives the controller time to reach the lobby; outside it, JoinOrCreateRoom is refused.
  co_await Engine::WaitForSecondsRealtime{5.0f};
  NetworkingController* controller = NetworkingController::Instance();
  if (controller == nullptr) {
    Engine::Debug::LogError("Bus self-test: no connection controller to join a room with");
    co_return;
  }
  controller->JoinOrCreateRoom(hostParameters);
  // JoinOrCreateRoom returns at once without a result, so this is time for the join, not proof of
  // it.
  co_await Engine::WaitForSecondsRealtime{5.0f};
  BusByteTestRecord byteRecord;
  byteRecord.value = 16;
  Send(byteRecord);
  co_await Engine::WaitForSecondsRealtime{1.0f};
  BusIntTestRecord intRecord;
  intRecord.value = -20;
  Send(intRecord);
}

}  // namespace Gameplay::Networking
