#include "src/match/LobbyCustomizeAbility.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/characters/Character.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/networking/MessageInfo.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkObject.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RpcNames.h"

namespace Gameplay {

using GameWorld::Characters::Character;
using GameWorld::Characters::RenderAbility;
using Networking::Network;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
namespace RpcNames = Networking::RpcNames;

VELLUMTIDE_LIFETIME_TYPE(LobbyCustomizeAbility, Vellumtide::UnitFramework::Ability<GameLobby>,
                         ILifetimePerceiver<Character>);

namespace {
std::string ColorText(const Engine::Color& c) {
  char text[96];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return text;
}
}  // namespace

LobbyCustomizeAbility::LobbyCustomizeAbility() = default;
LobbyCustomizeAbility::~LobbyCustomizeAbility() = default;

void LobbyCustomizeAbility::Construct() {
  Ability::Construct();
  if (GameLobby* lobby = Unit()) charactersAbility = lobby->GetAbility<LobbyCharactersAbility>();
}

void LobbyCustomizeAbility::Initialize() {
  Ability::Initialize();
  Networking::NetworkCallbacks::LeftRoom.Add(this, &LobbyCustomizeAbility::OnLeftRoom);
  Networking::NetworkCallbacks::PlayerLeftRoom.Add(this, &LobbyCustomizeAbility::OnPlayerLeftRoom);
  Networking::NetworkCallbacks::MasterClientSwitched.Add(this, &LobbyCustomizeAbility::OnMasterClientSwitched);
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  // Sender rules come from the call index: requests only for oneself, assignments only from the
  // current master.
  lobby->View()->Register<int, std::uint8_t>(RpcNames::RequestGameLobbyColor, [this](int owner, std::uint8_t target) {
    RequestGameLobbyColor(owner, target);
  });
  lobby->View()->Register<int, std::uint8_t>(
      RpcNames::SetGameLobbyColor, [this](int owner, std::uint8_t index) { SetGameLobbyColor(owner, index); });
}

void LobbyCustomizeAbility::Dispose() {
  Ability::Dispose();
  Networking::NetworkCallbacks::LeftRoom.Remove(this, &LobbyCustomizeAbility::OnLeftRoom);
  Networking::NetworkCallbacks::PlayerLeftRoom.Remove(this, &LobbyCustomizeAbility::OnPlayerLeftRoom);
  Networking::NetworkCallbacks::MasterClientSwitched.Remove(this, &LobbyCustomizeAbility::OnMasterClientSwitched);
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  lobby->View()->Unregister(RpcNames::RequestGameLobbyColor);
  lobby->View()->Unregister(RpcNames::SetGameLobbyColor);
}

ColorPair* LobbyCustomizeAbility::FindPair(int owner) {
  for (ColorPair& pair : colorPairs)
    if (pair.ownerID == owner) return &pair;
  return nullptr;
}
const ColorPair* LobbyCustomizeAbility::FindPair(int owner) const {
  for (const ColorPair& pair : colorPairs)
    if (pair.ownerID == owner) return &pair;
  return nullptr;
}
bool LobbyCustomizeAbility::IndexUsed(int index) const {
  for (const ColorPair& pair : colorPairs)
    if (pair.colorIndex == index) return true;
  return false;
}

void LobbyCustomizeAbility::OnInitialized(Character* character) {
  Networking::NetworkObject* view = character->View();
  if (view == nullptr) return;
  GameLobby* lobby = Unit();
  ColorPair* pair = FindPair(view->Owner());
  // A previous character of the same player (the last match's, replaced on playing again) may
  // still be on its way out: its assignment goes with it, so the new one waits for that.
  const bool replacing = pair != nullptr && pair->character != nullptr && pair->character.get() != character;
  if (view->IsMine()) {
    if (replacing) {
      requestAfterRelease = true;
      return;
    }
    // The first request's target does not matter: the master gives the lowest free colour.
    if (lobby != nullptr && lobby->View() != nullptr) SendRequest(view->Owner(), 0);
    if (pair != nullptr && pair->character == nullptr) pair->character = character;
    return;
  }
  if (pair != nullptr && !replacing) {
    pair->character = character;
    if (pair->colorIndex >= 0 && pair->colorIndex < static_cast<int>(colors.size()))
      Paint(*character, colors[static_cast<std::size_t>(pair->colorIndex)]);
  }
}

void LobbyCustomizeAbility::OnDisposed(Character* character) {
  for (std::size_t i = 0; i < colorPairs.size(); ++i) {
    if (colorPairs[i].character.get() != character) continue;
    // The colour is free again; a returning character asks anew.
    const int owner = colorPairs[i].ownerID;
    colorPairs.erase(colorPairs.begin() + static_cast<std::ptrdiff_t>(i));
    Character* own = charactersAbility != nullptr ? charactersAbility->PlayerCharacter() : nullptr;
    if (requestAfterRelease && owner == Network::LocalActor() && own != nullptr && own != character) {
      requestAfterRelease = false;
      if (ColorPair* pair = FindPair(owner); pair == nullptr) SendRequest(owner, 0);
    }
    // The grid's locks and the chat's avatars follow every release, this one included.
    ColorsChanged.Invoke(this);
    return;
  }
  Engine::Debug::LogError("Couldn't find renderer for character " + character->gameObject()->name(), this);
}

void LobbyCustomizeAbility::RequestGameLobbyColor(int owner, std::uint8_t target) {
  // The view's sender rule already dropped a request made on another player's behalf.
  if (!Network::IsMasterClient()) return;
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  if (FindPair(owner) != nullptr) {
    if (target >= colors.size() || IndexUsed(target)) return;
    Assign(owner, target);
    return;
  }
  if (colorPairs.size() >= kMaxPairs) return;
  int free = -1;
  for (int index = 0; index < static_cast<int>(colors.size()) && index < 256; ++index) {
    if (!IndexUsed(index)) {
      free = index;
      break;
    }
  }
  if (free < 0) return;  // every colour is taken
  colorPairs.push_back(ColorPair{owner, free, nullptr});
  Assign(owner, static_cast<std::uint8_t>(free));
}

void LobbyCustomizeAbility::Assign(int owner, std::uint8_t index) {
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  // Keyed by the owner: the room cache keeps only each player's latest colour, and drops it when
  // the player leaves, however often colours switch.
  lobby->View()->RpcKeyed(RpcNames::SetGameLobbyColor, Service::RpcTarget::AllBuffered, owner, owner, index);
}

void LobbyCustomizeAbility::SendRequest(int owner, std::uint8_t target) {
  GameLobby* lobby = Unit();
  if (lobby == nullptr || lobby->View() == nullptr) return;
  pendingTarget = target;
  lobby->View()->Rpc(RpcNames::RequestGameLobbyColor, Service::RpcTarget::MasterClient, owner, target);
}

void LobbyCustomizeAbility::SetGameLobbyColor(int owner, std::uint8_t index) {
  if (index >= colors.size()) {
    Engine::Debug::LogError("Colour index " + std::to_string(index) + " is outside the palette", this);
    return;
  }
  // A cached assignment of a player who has left concerns nobody; kept, it would hold a colour
  // that a later master could never give out again.
  if (Network::FindPlayer(owner) == nullptr) {
    Engine::Debug::Log("Colour of player " + std::to_string(owner) + " who is not in the room ignored", this);
    return;
  }
  if (owner == Network::LocalActor()) pendingTarget = -1;
  ColorPair* pair = FindPair(owner);
  if (pair == nullptr) {
    if (colorPairs.size() >= kMaxPairs) {
      Engine::Debug::LogError("Too many colour assignments, ignoring " + std::to_string(owner), this);
      return;
    }
    colorPairs.push_back(ColorPair{owner, index, nullptr});
    pair = &colorPairs.back();
  }
  pair->colorIndex = index & 0xFF;
  if (charactersAbility != nullptr) {
    if (Character* character = charactersAbility->FindCharacter(owner)) {
      pair->character = character;
      Paint(*character, colors[index]);
    }
  }
  ColorsChanged.Invoke(this);
}

void LobbyCustomizeAbility::RequestColor(const Engine::Color& color) {
  int index = -1;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (colors[i] == color) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0 || index > 255) {
    Engine::Debug::LogError("Couldn't find color " + ColorText(color), this);
    return;
  }
  Character* own = charactersAbility != nullptr ? charactersAbility->PlayerCharacter() : nullptr;
  Networking::NetworkObject* view = own != nullptr ? own->View() : nullptr;
  GameLobby* lobby = Unit();
  if (view == nullptr || lobby == nullptr || lobby->View() == nullptr) {
    Engine::Debug::LogError("No local character to colour", this);
    return;
  }
  SendRequest(view->Owner(), static_cast<std::uint8_t>(index));
}

bool LobbyCustomizeAbility::TryGetColor(const Character* character, Engine::Color& color) const {
  const Networking::NetworkObject* view = character != nullptr ? character->View() : nullptr;
  if (view == nullptr) {
    color = Engine::Color::white;
    return false;
  }
  return TryGetColor(view->Owner(), color);
}

bool LobbyCustomizeAbility::TryGetColor(int ownerActor, Engine::Color& color) const {
  const ColorPair* pair = FindPair(ownerActor);
  if (pair == nullptr || pair->colorIndex < 0 || pair->colorIndex >= static_cast<int>(colors.size())) {
    color = Engine::Color::grey;
    return false;
  }
  color = colors[static_cast<std::size_t>(pair->colorIndex)];
  return true;
}

void LobbyCustomizeAbility::OnLeftRoom() {
  colorPairs.clear();
  pendingTarget = -1;
  requestAfterRelease = false;
  ColorsChanged.Invoke(this);
}

void LobbyCustomizeAbility::Release(int owner) {
  for (std::size_t i = 0; i < colorPairs.size(); ++i) {
    if (colorPairs[i].ownerID != owner) continue;
    colorPairs.erase(colorPairs.begin() + static_cast<std::ptrdiff_t>(i));
    ColorsChanged.Invoke(this);
    return;
  }
}

void LobbyCustomizeAbility::OnPlayerLeftRoom(const Service::PlayerInfo& player) {
  // A leaver whose character stays (a body in a match, or objects not yet removed) keeps its
  // colour until the character goes; one without a character frees it now.
  const ColorPair* pair = FindPair(player.actor);
  if (pair != nullptr && pair->character == nullptr) Release(player.actor);
}

void LobbyCustomizeAbility::OnMasterClientSwitched(const Service::PlayerInfo&) {
  if (Network::IsMasterClient()) {
    // Assignments the former master cached count only while it is master; the new one states
    // every current assignment again (each replaces its predecessor in the cache).
    const std::vector<ColorPair> current = colorPairs;
    for (const ColorPair& pair : current) {
      if (Network::FindPlayer(pair.ownerID) == nullptr) continue;
      Assign(pair.ownerID, static_cast<std::uint8_t>(pair.colorIndex));
    }
  }
  // A request the former master held is lost with it: ask the new one.
  if (pendingTarget >= 0 && Network::InRoom())
    SendRequest(Network::LocalActor(), static_cast<std::uint8_t>(pendingTarget));
}

void LobbyCustomizeAbility::Paint(Character& character, const Engine::Color& color) {
  if (auto* render = character.GetAbility<RenderAbility>()) render->SetupColor(color);
}

}  // namespace Gameplay
