/*
 * Holds the player's settings, validates them on loading and saves them after each setter call.
 * Construct claims the single-instance slot and starts the load; Load then bounds the name, fills
 * in defaults or replaces invalid fields, passes the name to the network and raises Changed.
 * Setters store their value and end in Commit, which saves and then notifies. The codec at the end
 * turns the record into JSON and back, marking absent numbers so that Load can replace them.
 */
#include "src/settings/GameSettingsController.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/lifetime/SingleObject.h"
#include "src/networking/Network.h"
#include "src/settings/SaveManager.h"

namespace SaveManagement {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(GameSettingsController, LifetimeBehaviour);

namespace {

using Single = Vellumtide::LifetimeManagement::SingleObject<GameSettingsController>;

// Cuts a name to the byte limit without splitting a UTF-8 sequence.
std::string BoundNickname(std::string name) {
  if (name.size() <= GameSettingsController::kMaxNicknameBytes) return name;
  // end is the first byte to be cut. If it lies inside a character, the loop moves it back to that
  // character's first byte, so the result can be up to three bytes shorter than the limit.
  std::size_t end = GameSettingsController::kMaxNicknameBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  name.resize(end);
  return name;
}

}  // namespace

// This list also serves as the set of valid impostor counts, so a newly allowed count needs an
// entry here, and kDefaultImpostorsCount must be among them.
GameSettingsController::GameSettingsController()
    // Enough players for every impostor count the room parameter allows (1 to 3).
    : minPlayersList{{1, 4}, {2, 7}, {3, 9}} {}

GameSettingsController::~GameSettingsController() {
  // Destroy releases the slot too; doing it here covers an instance deleted without Destroy having
  // run.
  Single::Release(this);
}

GameSettingsController* GameSettingsController::Instance() {
  return Single::Find();
}

void GameSettingsController::Construct() {
  LifetimeBehaviour::Construct();
  // An instance that does not get the slot stops here, so it neither sets the frame rate nor loads
  // settings.
  if (!Single::Claim(this)) return;
  Engine::Application::set_targetFrameRate(kTargetFrameRate);
  SaveManager::Load<SaveData>(*this);
}

void GameSettingsController::Destroy() {
  LifetimeBehaviour::Destroy();
  Single::Release(this);
}

const std::string& GameSettingsController::Nickname() const {
  return saveData.nickname;
}
// The name is cut before it is stored, so the network, the save and Nickname() all see the same
// text.
void GameSettingsController::SetNickname(const std::string& value) {
  saveData.nickname = BoundNickname(value);
  Gameplay::Networking::Network::SetNickname(saveData.nickname);
  Commit();
}

Engine::SystemLanguage GameSettingsController::ChatLanguage() const {
  // The stored byte can lie outside the enum, so it is tested before the cast.
  if (saveData.languageCode >= Engine::kSystemLanguageCount) return Engine::SystemLanguage::Unknown;
  return static_cast<Engine::SystemLanguage>(saveData.languageCode);
}
void GameSettingsController::SetChatLanguage(Engine::SystemLanguage value) {
  saveData.languageCode = static_cast<std::uint8_t>(value);
  Commit();
}

std::uint8_t GameSettingsController::MaxPlayers() const {
  return saveData.maxPlayers;
}
// Callers keep to kMinMaxPlayers through kMaxMaxPlayers: the range is checked on loading, where a
// value outside it gives way to the default.
void GameSettingsController::SetMaxPlayers(std::uint8_t value) {
  saveData.maxPlayers = value;
  Commit();
}

std::uint8_t GameSettingsController::ImpostorsCount() const {
  return saveData.impostorsCount;
}
void GameSettingsController::SetImpostorsCount(std::uint8_t value) {
  saveData.impostorsCount = value;
  Commit();
}

float GameSettingsController::MusicVolume() const {
  return saveData.musicVolume;
}
// The codec leaves the volumes out, so the value lasts only until the next Load; Commit still
// matters here because it raises Changed.
void GameSettingsController::SetMusicVolume(float value) {
  saveData.musicVolume = value;
  Commit();
}

float GameSettingsController::SfxVolume() const {
  return saveData.sfxVolume;
}
void GameSettingsController::SetSfxVolume(float value) {
  saveData.sfxVolume = value;
  Commit();
}

int GameSettingsController::GetMinPlayersCount() const {
  return GetMinPlayersCount(saveData.impostorsCount);
}

// A count of 2 gives 7, while an unlisted count such as 4 throws. The overload without an argument
// can throw as well, if SetImpostorsCount was given an unlisted value.
int GameSettingsController::GetMinPlayersCount(int impostorsCount) const {
  for (const MinPlayersPerImpostorsCount& entry : minPlayersList) {
    if (entry.impostorsCount == impostorsCount) return entry.minPlayers;
  }
  throw std::invalid_argument("No minimum player count for " + std::to_string(impostorsCount) + " impostors");
}

GameSettingsController::SaveData GameSettingsController::Save() {
  return saveData;
}

// Corrections are made in memory and this method saves nothing itself; the next setter's Commit
// writes them out along with its own change.
void GameSettingsController::Load(SaveData data) {
  saveData = std::move(data);
  saveData.nickname = BoundNickname(saveData.nickname);
  saveData.musicVolume = 0.0f;
  saveData.sfxVolume = 0.0f;
  // An empty name stands for having no usable record: all four stored fields then take defaults,
  // even if the other three held valid values.
  if (saveData.nickname.empty()) {
    ApplyDefaults();
  } else {
    ReplaceInvalidFields();
  }
  // The connection uses the stored name, so the service learns it as soon as it is known.
  Gameplay::Networking::Network::SetNickname(saveData.nickname);
  Changed.Invoke(this);
}

void GameSettingsController::ApplyDefaults() {
  saveData.nickname = "Player" + std::to_string(Engine::Random::Range(100, 1000));
  saveData.languageCode = static_cast<std::uint8_t>(Engine::Platform::systemLanguage());
  saveData.maxPlayers = kDefaultMaxPlayers;
  saveData.impostorsCount = kDefaultImpostorsCount;
}

namespace {
void WarnDefault(const char* key, int value, int fallback, const GameSettingsController* context) {
  Engine::Debug::LogWarning(std::string("Settings: \"") + key + "\" is missing or invalid (" + std::to_string(value) +
                                "); the default " + std::to_string(fallback) + " is used",
                            context);
}
}  // namespace

void GameSettingsController::ReplaceInvalidFields() {
  if (saveData.languageCode >= Engine::kSystemLanguageCount) {
    const auto device = static_cast<std::uint8_t>(Engine::Platform::systemLanguage());
    // The warning comes before the assignment so that the log shows the rejected value.
    WarnDefault("languageCode", saveData.languageCode, device, this);
    saveData.languageCode = device;
  }
  // Valid means listed in minPlayersList, so after this step GetMinPlayersCount() finds an entry.
  // A stored count of 5 matches none and is replaced by the default.
  bool knownCount = false;
  for (const MinPlayersPerImpostorsCount& entry : minPlayersList) {
    knownCount = knownCount || entry.impostorsCount == saveData.impostorsCount;
  }
  if (!knownCount) {
    WarnDefault("impostorsCount", saveData.impostorsCount, kDefaultImpostorsCount, this);
    saveData.impostorsCount = kDefaultImpostorsCount;
  }
  if (saveData.maxPlayers < kMinMaxPlayers || saveData.maxPlayers > kMaxMaxPlayers) {
    WarnDefault("maxPlayers", saveData.maxPlayers, kDefaultMaxPlayers, this);
    saveData.maxPlayers = kDefaultMaxPlayers;
  }
}

// Saving comes first, so listeners to Changed run after the new values have been handed to
// SaveManager.
void GameSettingsController::Commit() {
  SaveManager::Save<SaveData>(*this);
  Changed.Invoke(this);
}

std::string SaveCodec<GameSettingsSaveData>::Encode(const GameSettingsSaveData& record) {
  // Ordered, so the keys appear in the record's field order; the volumes are not part of it.
  nlohmann::ordered_json json;
  json["nickname"] = record.nickname;
  json["languageCode"] = record.languageCode;
  json["maxPlayers"] = record.maxPlayers;
  json["impostorsCount"] = record.impostorsCount;
  // dump() throws on text that is not valid UTF-8, which is one reason BoundNickname never cuts
  // through a character.
  return json.dump();
}

namespace {
// A missing key reads as kMissingByte (the field then takes its default when the record is
// applied); a present one must be a whole number 0-255.
bool ReadByte(const nlohmann::json& json, const char* key, std::uint8_t& out, std::string& error) {
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) {
    out = GameSettingsController::kMissingByte;
    return true;
  }
  // The range is tested on the wide type before the narrowing cast, which would otherwise turn 256
  // into 0. A value written as 4.0 is refused too, since it parses as floating point.
  if (!found->is_number_integer() || found->get<long long>() < 0 || found->get<long long>() > 255) {
    error = std::string("\"") + key + "\" is not a number from 0 to 255";
    return false;
  }
  out = static_cast<std::uint8_t>(found->get<long long>());
  return true;
}
}  // namespace

bool SaveCodec<GameSettingsSaveData>::Decode(std::string_view text, GameSettingsSaveData& record, std::string& error) {
  // The last argument turns parser exceptions off, so broken text comes back as a discarded value
  // and becomes an ordinary error return.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!json.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // A missing or null name leaves record.nickname as the caller passed it; if that is empty, Load
  // applies the defaults.
  auto nickname = json.find("nickname");
  if (nickname != json.end() && !nickname->is_null()) {
    if (!nickname->is_string()) {
      error = "\"nickname\" is not a string";
      return false;
    }
    record.nickname = nickname->get<std::string>();
  }
  // The chain stops at the first bad field, so error describes that one and the later fields are
  // not read. The record may then be partly filled and is meant to be used only when this returns
  // true.
  return ReadByte(json, "languageCode", record.languageCode, error) &&
         ReadByte(json, "maxPlayers", record.maxPlayers, error) &&
         ReadByte(json, "impostorsCount", record.impostorsCount, error);
}

}  // namespace SaveManagement
