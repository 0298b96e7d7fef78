#pragma once
// The templates of the characters module, built from code: the networked character, the local
// player's brain and spectator (camera rig), and the controller that keeps remote copies passive.
//
// The lobby creates the local character with
//   Network::Instantiate(CharacterTemplate().name(), spawn, rotation)   // on every client
// and, under the local copy, SpectatorTemplate().Instantiate(character->transform()) then
// BrainTemplate().Instantiate(character->transform()). For every other copy it stores the
// copy in RemoteCharacterController::ConstructorCharacter and instantiates
// RemoteControllerTemplate() under it. Colours arrive through RenderAbility::SetupColor.
#include <memory>
#include <vector>

#include "engine/core/Template.h"

namespace Engine {
class AudioClip;
}
namespace Gameplay::Player {
class Brain;
class Spectator;
}  // namespace Gameplay::Player

namespace GameWorld::Characters {

class Character;
class RemoteCharacterController;

// The layer of everything a character is made of.
inline constexpr int kCharacterLayer = 8;
// The second body of other players' copies, drawn without the field-of-view stencil; only the
// ghost camera renders it.
inline constexpr int kNoStencilBodyLayer = 9;

// Names the network creates objects by.
inline constexpr const char* kCharacterTemplateName = "Character";

const Engine::Template<Character>& CharacterTemplate();
const Engine::Template<Gameplay::Player::Brain>& BrainTemplate();
const Engine::Template<Gameplay::Player::Spectator>& SpectatorTemplate();
const Engine::Template<RemoteCharacterController>& RemoteControllerTemplate();

// Makes the character template findable by name (networked objects are built by name on every
// client). Idempotent; also run when the application loads.
void RegisterCharacterTemplates();

// The synthesised footstep clips (four variants), made once.
const std::vector<std::shared_ptr<Engine::AudioClip>>& FootstepClips();

}  // namespace GameWorld::Characters
