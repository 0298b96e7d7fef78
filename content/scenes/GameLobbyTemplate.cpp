/*
 * Describes how a lobby is put together and ties the scene names to their builders. The lobby
 * template creates one child object per ability, fills the characters ability with character
 * templates and two hook functions, and puts the GameLobby on the root last. RegisterMatchScenes
 * uses the same scene name constants that the lobby is given, so a scene the lobby asks for by
 * name is one that was registered.
 */
#include "content/characters/CharacterTemplates.h"
#include "content/characters/InteractTemplate.h"
#include "content/palette/LobbyPalette.h"
#include "content/scenes/MatchScenes.h"
#include "content/vision/LightTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "src/match/ChatLobbyAbility.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/match/LobbyCustomizeAbility.h"
#include "src/match/LobbyPlayersAbility.h"
#include "src/match/LobbyRoomSynchronizer.h"
#include "src/vision/LightAbility.h"

namespace Content {
namespace {

// Around the lobby table everyone sees the whole table and the players across it; the room's
// vision settings take over in the match.
constexpr float kLobbyVisionRadius = 7.0f;

// Used as a hook by the characters ability. If the light ability could not be added, the character
// simply goes without the lobby radius.
void AddLobbyLight(GameWorld::Characters::Character& character) {
  if (auto* light = character.AddAbility(GameWorld::Vision::LightAbilityTemplate()))
    light->SetRadius(kLobbyVisionRadius);
}

}  // namespace

// The builder runs for each lobby made from the template, while the template itself is constructed
// once.
const Engine::Template<Gameplay::GameLobby>& GameLobbyTemplate() {
  static const Engine::Template<Gameplay::GameLobby> lobbyTemplate(
      "GameLobby", [](Engine::GameObject& root) -> Gameplay::GameLobby* {
        // Abilities in this order: the characters ability indexes a character before the colour
        // ability, which looks it up, hears of it.
        Engine::GameObject::Create("Players", root.transform())->AddComponent<Gameplay::LobbyPlayersAbility>();
        Engine::GameObject::Create("Room", root.transform())->AddComponent<Gameplay::LobbyRoomSynchronizer>();
        auto* characters = Engine::GameObject::Create("Characters", root.transform())
                               ->AddComponent<Gameplay::LobbyCharactersAbility>();
        // The ability gets addresses, so the templates behind them must outlive the lobby.
        characters->characterTemplate = &GameWorld::Characters::CharacterTemplate();
        characters->brainTemplate = &GameWorld::Characters::BrainTemplate();
        characters->spectatorTemplate = &GameWorld::Characters::SpectatorTemplate();
        characters->remoteControllerTemplate = &GameWorld::Characters::RemoteControllerTemplate();
        // A plain function pointer, so AddLobbyLight can use nothing from this particular lobby;
        // its radius is a constant for that reason.
        characters->addLightAbility = &AddLobbyLight;
        characters->addInteractAbility = &GameWorld::Characters::AddInteractAbility;
        auto* customize =
            Engine::GameObject::Create("Customize", root.transform())->AddComponent<Gameplay::LobbyCustomizeAbility>();
        // Seats refer to these colours by index, so the order of the palette must be the same on
        // every client.
        customize->colors = LobbyPalette();
        Engine::GameObject::Create("Chat", root.transform())->AddComponent<Gameplay::Networking::ChatLobbyAbility>();
        // The lobby component comes after its abilities, so they exist by the time it is added.
        auto* lobby = root.AddComponent<Gameplay::GameLobby>();
        lobby->menuSceneName = kMenuSceneName;
        lobby->lobbySceneName = kLobbySceneName;
        lobby->gameSceneName = kGameSceneName;
        return lobby;
      });
  return lobbyTemplate;
}

// Builds no scene itself: each lambda runs its builder when the scene of that name is loaded. It
// therefore has to be called before the first load by name. Character templates are registered
// first, so they are known before a scene can need them.
void RegisterMatchScenes() {
  GameWorld::Characters::RegisterCharacterTemplates();
  Engine::SceneManager::Register(kMenuSceneName, [](Engine::Scene) { BuildMenuScene(); });
  Engine::SceneManager::Register(kLobbySceneName, [](Engine::Scene) { BuildLobbyScene(); });
  Engine::SceneManager::Register(kGameSceneName, [](Engine::Scene) { BuildGameScene(); });
}

}  // namespace Content
