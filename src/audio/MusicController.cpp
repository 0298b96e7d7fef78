/*
 * Keeps two music sources running and moves the volume between them as the lobby's state changes.
 * OnInitialized subscribes to the lobby and applies its present state, later changes arrive
 * through OnStateChanged, and OnDisposed or Destroy ends the subscription.
 */
#include "src/audio/MusicController.h"

#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/GameLobby.h"

namespace SaveManagement {

using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(MusicController, LifetimeBehaviour, ILifetimePerceiver<Gameplay::GameLobby>);

MusicController::~MusicController() = default;

namespace {

void FadeTo(Engine::AudioSource* source, float to) {
  if (source == nullptr) return;
  // A state change in mid-fade replaces the running tween; a track at 0.3 goes on from 0.3.
  Engine::Tweens::Kill(source);
  Engine::Ref<Engine::AudioSource> handle(source);
  // Real time: the music follows the lobby also while a menu pauses the game.
  Engine::Tweens::Value(
      source->volume(), to, MusicController::kCrossFade,
      [handle](float v) {
        if (Engine::AudioSource* s = handle.get()) s->set_volume(v);
      },
      source)
      .SetUpdate(true);
}

}  // namespace

void MusicController::OnInitialized(Gameplay::GameLobby* lobby) {
  // A new lobby may arrive before the old one is disposed, so the subscription moves with it.
  if (Gameplay::GameLobby* old = lobby_.get()) old->StateChanged.Remove(this, &MusicController::OnStateChanged);
  lobby_.reset(lobby);
  lobby->StateChanged.Add(this, &MusicController::OnStateChanged);
  for (Engine::AudioSource* source : {menuMusic.get(), gameMusic.get()})
    if (source != nullptr && !source->isPlaying()) source->Play();
  // Sets the volumes for the current state without waiting for the first change.
  OnStateChanged(lobby);
}

void MusicController::OnDisposed(Gameplay::GameLobby* lobby) {
  lobby->StateChanged.Remove(this, &MusicController::OnStateChanged);
  // A lobby already replaced must not clear the newer one.
  if (lobby_.get() == lobby) lobby_.reset();
}

void MusicController::Destroy() {
  LifetimeBehaviour::Destroy();
  if (Gameplay::GameLobby* lobby = lobby_.get()) lobby->StateChanged.Remove(this, &MusicController::OnStateChanged);
}

void MusicController::OnStateChanged(Gameplay::GameLobby* lobby) {
  const bool menu = lobby->State() == Gameplay::GameState::Menu;
  FadeTo(menuMusic.get(), menu ? 1.0f : 0.0f);
  FadeTo(gameMusic.get(), menu ? 0.0f : 1.0f);
}

}  // namespace SaveManagement
