/*
 * Each InteractAbility is subscribed to when it is announced and released when it is disposed, so
 * one manager hears them all. A use then selects a clip group by the object's abilities, draws a
 * clip from it and plays it on an audio source that is looked up on first need.
 */
#include "src/characters/InteractSoundsManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/AbilityTypeKey.h"

namespace GameWorld::Characters {

using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(InteractSoundsManager, LifetimeBehaviour, ILifetimePerceiver<InteractAbility>);

namespace {
// Vents are recognised by their ability's class name: the vent abilities live above this module.
bool IsVent(const Interactable::InteractableObject* object) {
  if (object == nullptr) return false;
  for (std::size_t i = 0; i < object->AbilitiesCount(); ++i) {
    const auto* ability = object->AbilityAt(i);
    // The null check must come first, since typeid on a dereferenced null pointer throws. The name
    // has to match exactly, so a subclass with another name is not taken for a vent.
    if (ability != nullptr && Vellumtide::UnitFramework::ShortTypeName(typeid(*ability)) == "VentAbility") return true;
  }
  return false;
}
}  // namespace

InteractSoundsManager::~InteractSoundsManager() = default;

void InteractSoundsManager::OnInitialized(InteractAbility* ability) {
  ability->Interacted.Add(this, &InteractSoundsManager::OnInteracted);
}

void InteractSoundsManager::OnDisposed(InteractAbility* ability) {
  ability->Interacted.Remove(this, &InteractSoundsManager::OnInteracted);
}

// Returns a reference to the member list, so no clips are copied. A null object gets the default
// group.
const std::vector<std::shared_ptr<Engine::AudioClip>>& InteractSoundsManager::SoundFor(
    const Interactable::InteractableObject* used) const {
  return IsVent(used) ? ventSound : defaultSound;
}

Engine::AudioSource* InteractSoundsManager::Source() {
  if (!source) {
    auto* found = GetComponent<Engine::AudioSource>();
    // Adds a source when the object has none, so no setup is needed.
    if (found == nullptr) found = gameObject()->AddComponent<Engine::AudioSource>();
    source.reset(found);
  }
  return source.get();
}

void InteractSoundsManager::OnInteracted(InteractAbility* /*ability*/, Interactable::InteractableObject* used) {
  const auto& group = SoundFor(used);
  // Counted before the empty check, so uses that make no sound are included.
  ++playedCount;
  if (group.empty()) return;
  // The upper bound has to be exclusive for the index to stay valid: three clips give 0, 1 or 2.
  const int pick = group.size() == 1 ? 0 : Engine::Random::Range(0, static_cast<int>(group.size()));
  if (Engine::AudioSource* player = Source(); player != nullptr && group[static_cast<std::size_t>(pick)] != nullptr)
    player->PlayOneShot(group[static_cast<std::size_t>(pick)]);
}

}  // namespace GameWorld::Characters
