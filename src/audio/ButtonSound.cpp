/*
 * Subscribes to the button's click in Awake and unsubscribes by token in OnDestroy, so no handler
 * is left pointing at a destroyed object.
 */
#include "src/audio/ButtonSound.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "src/audio/AudioManager.h"

namespace SaveManagement {

ButtonSound::~ButtonSound() = default;

void ButtonSound::Awake() {
  button = GetComponent<Engine::Button>();
  Engine::Button* b = button.get();
  if (b == nullptr) {
    Engine::Debug::LogError("No button!", this);
    return;
  }
  token_ = b->onClick.Add([this] {
    // Looked up on each click, so a manager that appears after this object is still found.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audioClip, 0.0f);
  });
}

void ButtonSound::OnDestroy() {
  Engine::Button* b = button.get();
  if (b == nullptr) {
    Engine::Debug::LogError("No button!", this);
    return;
  }
  b->onClick.Remove(token_);
}

}  // namespace SaveManagement
