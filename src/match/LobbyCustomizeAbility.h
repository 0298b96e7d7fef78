#pragma once
// Gives every player a distinct palette colour: the master client assigns and broadcasts
// (buffered under a key per player, so later arrivals learn every current assignment and the
// cache keeps one entry per player), every client paints the characters.
#include <cstdint>
#include <vector>
#include "engine/core/Ref.h"

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/Ability.h"

namespace GameWorld::Characters {
class Character;
}
namespace Gameplay::Networking {
struct MessageInfo;
}
namespace Service {
struct PlayerInfo;
}

namespace Gameplay {

class GameLobby;
class LobbyCharactersAbility;

struct ColorPair {
  int ownerID = 0;
  int colorIndex = 0;
  Engine::Ref<GameWorld::Characters::Character> character;
};

class LobbyCustomizeAbility final
    : public Vellumtide::UnitFramework::Ability<GameLobby>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<GameWorld::Characters::Character> {
 public:
  using Character = GameWorld::Characters::Character;
  // Assignments arrive from the network; more than a room's members are never kept.
  static constexpr std::size_t kMaxPairs = 64;

  LobbyCustomizeAbility();
  ~LobbyCustomizeAbility() override;

  // The local player asks for a palette colour (exact match of all four components).
  void RequestColor(const Engine::Color& color);

  // By the character's view owner: white and false for a character without a view.
  [[nodiscard]] bool TryGetColor(const Character* character, Engine::Color& color) const;
  // The owner's palette colour and true, or grey and false without an assignment.
  [[nodiscard]] bool TryGetColor(int ownerActor, Engine::Color& color) const;

  Engine::Event<LobbyCustomizeAbility*> ColorsChanged;

  const std::vector<ColorPair>& ColorPairs() const { return colorPairs; }

  void OnInitialized(Character* character) override;
  void OnDisposed(Character* character) override;

  // Configuration: the palette; a colour is known by its index.
  std::vector<Engine::Color> colors;

 protected:
  void Construct() override;
  void Initialize() override;
  void Dispose() override;

 private:
  void RequestGameLobbyColor(int owner, std::uint8_t target);
  void SetGameLobbyColor(int owner, std::uint8_t index);
  void SendRequest(int owner, std::uint8_t target);
  void Assign(int owner, std::uint8_t index);
  void OnPlayerLeftRoom(const Service::PlayerInfo& player);
  void OnMasterClientSwitched(const Service::PlayerInfo& player);
  void OnLeftRoom();
  void Release(int owner);
  ColorPair* FindPair(int owner);
  const ColorPair* FindPair(int owner) const;
  bool IndexUsed(int index) const;
  static void Paint(Character& character, const Engine::Color& color);

  std::vector<ColorPair> colorPairs;
  Engine::Ref<LobbyCharactersAbility> charactersAbility;
  // The local player's request not yet answered (-1: none); asked again of a new master, since
  // a master that leaves takes the requests it held with it.
  int pendingTarget = -1;
  // The local character's first request waits for the previous character's colour to be released.
  bool requestAfterRelease = false;
};

}  // namespace Gameplay
