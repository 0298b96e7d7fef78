#pragma once
// The user-settings record: nickname, chat language, hosting room size and impostor count, and
// the volumes (kept in memory only). Loads itself when created, saves on every change and
// raises Changed. One instance, kept across scene loads.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/SystemLanguage.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/settings/ISavable.h"

namespace SaveManagement {

struct GameSettingsSaveData {
  std::string nickname;
  std::uint8_t languageCode = 0;
  std::uint8_t maxPlayers = 0;
  std::uint8_t impostorsCount = 0;
  // Never written to or read from the file.
  float musicVolume = 0.0f;
  float sfxVolume = 0.0f;
};

class GameSettingsController final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                                     public ISavable<GameSettingsSaveData> {
 public:
  using SaveData = GameSettingsSaveData;

  struct MinPlayersPerImpostorsCount {
    int impostorsCount;
    int minPlayers;
  };

  static constexpr const char* kSaveName = "gameSettings";
  static constexpr int kTargetFrameRate = 60;
  static constexpr std::uint8_t kDefaultMaxPlayers = 10;
  static constexpr std::uint8_t kDefaultImpostorsCount = 1;
  // The room sizes a host may pick (the menu's counter offers these).
  static constexpr std::uint8_t kMinMaxPlayers = 4;
  static constexpr std::uint8_t kMaxMaxPlayers = 10;
  // What a key missing from the file reads as: outside every field's range, so it takes its default.
  static constexpr std::uint8_t kMissingByte = 255;
  // The service refuses longer names; longer ones are cut at a character boundary.
  static constexpr std::size_t kMaxNicknameBytes = 32;

  GameSettingsController();
  ~GameSettingsController() override;

  // The controller in the loaded scenes, looked up until found; never created.
  static GameSettingsController* Instance();

  Engine::Event<GameSettingsController*> Changed;

  const std::string& Nickname() const;
  void SetNickname(const std::string& value);
  Engine::SystemLanguage ChatLanguage() const;
  void SetChatLanguage(Engine::SystemLanguage value);
  std::uint8_t MaxPlayers() const;
  void SetMaxPlayers(std::uint8_t value);
  std::uint8_t ImpostorsCount() const;
  void SetImpostorsCount(std::uint8_t value);
  float MusicVolume() const;
  void SetMusicVolume(float value);
  float SfxVolume() const;
  void SetSfxVolume(float value);

  int GetMinPlayersCount() const;
  // Throws std::invalid_argument when the table has no entry for the count.
  int GetMinPlayersCount(int impostorsCount) const;

  // Configuration of the controller object; set before it wakes.
  std::vector<MinPlayersPerImpostorsCount> minPlayersList;

  // ISavable
  std::string GetSaveName() const override { return kSaveName; }
  SaveData Save() override;
  void Load(SaveData data) override;

 protected:
  void Construct() override;
  void Destroy() override;

 private:
  void ApplyDefaults();
  // A file written by hand or by an older version may hold values the game cannot use; each
  // such field takes its default (logged). The file is left as it is until the next save.
  void ReplaceInvalidFields();
  void Commit();

  SaveData saveData;
};

template <>
struct SaveCodec<GameSettingsSaveData> {
  static std::string Encode(const GameSettingsSaveData& record);
  [[nodiscard]] static bool Decode(std::string_view text, GameSettingsSaveData& record, std::string& error);
};

}  // namespace SaveManagement
