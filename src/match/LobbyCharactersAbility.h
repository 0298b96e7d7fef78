#pragma once
// The players' characters from the lobby scene to the end of a match: places the local one
// around the table as a networked object, indexes every character by its owner, links them to
// the player models, keeps other players' copies passive, and cleans up after those who leave.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "engine/core/Ref.h"

#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"

namespace Engine {
class TemplateBase;
}
namespace Service {
struct PlayerInfo;
}
namespace GameWorld::Characters {
class Character;
}

namespace Gameplay {

class GameCycle;
class GameLobby;
class LobbyLocation;
enum class GameWinType : int;

class LobbyCharactersAbility final
    : public Vellumtide::UnitFramework::Ability<GameLobby>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<LobbyLocation>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::Character>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameCycle> {
 public:
  using Character = GameWorld::Characters::Character;
  static constexpr std::size_t kMaxCharacters = 64;

  LobbyCharactersAbility();
  ~LobbyCharactersAbility() override;

  const std::map<int, Character*>& Characters() const { return characters; }
  Character* PlayerCharacter() const { return playerCharacter.get(); }
  Character* FindCharacter(int actor) const;

  void OnInitialized(LobbyLocation* location) override;
  void OnDisposed(LobbyLocation* location) override;
  void OnInitialized(Character* character) override;
  void OnDisposed(Character* character) override;
  void OnInitialized(GameCycle* cycle) override;
  void OnDisposed(GameCycle* cycle) override;

  // The match object's end (any winner): the local character goes on every client, and the
  // objects of players who left during the match (their bodies) go with the master's help. Once
  // per match: a second call must not take the next lobby's character.
  void OnGameEnded();

  // Configuration. The character template's name is the one it is created under on the network.
  const Engine::TemplateBase* characterTemplate = nullptr;
  const Engine::TemplateBase* brainTemplate = nullptr;
  const Engine::TemplateBase* spectatorTemplate = nullptr;
  const Engine::TemplateBase* remoteControllerTemplate = nullptr;
  // Vision and interaction are added to the local character by these, once they exist.
  std::function<void(Character&)> addLightAbility;
  std::function<void(Character&)> addInteractAbility;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnPlayerLeftRoom(const Service::PlayerInfo& player);
  void OnMasterClientSwitched(const Service::PlayerInfo& player);
  void OnLeftRoom();
  void OnGameStarted(GameLobby* lobby);
  void CompleteLocalCharacter(Character& character);
  void AttachRemoteController(Character& character);
  void FlushPendingCleanups();
  void OnMatchEnded(GameCycle* cycle, GameWinType winner);
  // A leaver during a match: its objects and its place in the living counts.
  void HandleMatchLeaver(Character& character, const std::string& line);

  std::map<int, Character*> characters;
  Engine::Ref<Character> playerCharacter;
  Engine::Ref<LobbyLocation> location;
  // The network request of the local character not yet reported back.
  std::int64_t pendingRequest = 0;
  // Players whose objects must go but could only be removed by the master client.
  std::vector<int> pendingCleanups;
  bool matchEnded = false;  // this match's end is handled; cleared when the next one starts
};

}  // namespace Gameplay
