/*
 * Builds the sound objects once, on the first call, and returns the existing manager on later
 * ones. The root is made inactive, given the manager and a child with two looping tracks plus the
 * controller that refers to them, and then woken. The effect callbacks keep no pointer to the
 * manager; they look it up at each click and stay silent if there is none.
 */
#include "content/audio/GameAudio.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/audio/AudioManager.h"
#include "src/audio/MusicController.h"
#include "src/networking/NetworkingController.h"
#include "src/ui/UIPanelButton.h"
#include "tools/synth/SynthClips.h"

namespace Content {

SaveManagement::AudioManager* EnsureGameAudio() {
  if (SaveManagement::AudioManager* existing = SaveManagement::AudioManager::Instance()) return existing;
  // Inactive until both tracks are assigned, so the controller below wakes with menuMusic and
  // gameMusic set.
  Engine::GameObject* root = Engine::GameObject::CreateInactive("AudioManager");
  auto* manager = root->AddComponent<SaveManagement::AudioManager>();
  // Both tracks loop through the music group; the controller makes one of them audible.
  Engine::GameObject* musicObject = Engine::GameObject::Create("Music", root->transform());
  auto makeTrack = [&](const char* clip) {
    auto* source = musicObject->AddComponent<Engine::AudioSource>();
    source->set_outputAudioMixerGroup(Engine::AudioMixer::main().FindGroup("Music"));
    source->set_clip(Synth::Clip(clip));
    source->set_loop(true);
    source->set_volume(0.0f);
    return source;
  };
  auto* menu = makeTrack("music_menu");
  auto* game = makeTrack("music_game");
  auto* controller = musicObject->AddComponent<SaveManagement::MusicController>();
  controller->menuMusic = menu;
  controller->gameMusic = game;
  root->SetActive(true);
  Packages::UIController::UIPanelButton::SetSoundPlayer([](const std::shared_ptr<Engine::AudioClip>& clip) {
    if (SaveManagement::AudioManager* audio = SaveManagement::AudioManager::Instance()) audio->PlaySFX(clip, 0.0f);
  });
  // A room operation (host, join, play) starts with a click.
  if (auto* controller = Gameplay::Networking::NetworkingController::Instance()) {
    // The hook is set only if the networking controller already exists, so that has to come up
    // before the first call.
    controller->gameStartSound = [] {
      if (SaveManagement::AudioManager* audio = SaveManagement::AudioManager::Instance())
        audio->PlaySFX(Synth::Clip("click"), 0.0f);
    };
  }
  return manager;
}

}  // namespace Content
