/*
 * Runs the impostor's kill loop. Activation takes the HUD buttons, fills the cooldown and
 * subscribes to the input events. After that each PassiveAct shows and lowers the cooldown,
 * refreshes the candidates in reach, picks the nearest and tests the line of sight to it. The
 * result is kept in target_ and haveTarget, which Attack uses when the press arrives between two
 * passes. Deactivation undoes the subscriptions, the highlight and the hold on the buttons.
 */
#include "src/characters/ImposterAbility.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/NicknameAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/ActiveComponentExtensions.h"
#include "src/hud/InputButtonAbility.h"
#include "src/hud/UICharacter.h"
#include "src/hud/UIOptions.h"
#include "src/networking/RoomParameters.h"
#include "src/vision/LightAbility.h"

namespace GameWorld::Characters {

using Gameplay::UI::FillAmountOption;
using Gameplay::UI::InputButtonAbility;
using Gameplay::UI::TextOption;
using Gameplay::UI::UICharacter;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::UnitFramework::IActiveAbility;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(ImposterAbility, CharacterAbility, IPassiveAbility, IActiveAbility,
                         ILifetimePerceiver<UICharacter>, ILifetimePerceiver<ImposterAbility>);

namespace {

const Engine::Color kImpostorNickname(1.0f, 0.2f, 0.2f, 1.0f);

// End point for the line-of-sight ray; falls back to the transform's position when the character
// has no controller.
Engine::Vector3 CapsuleCentre(Character& c) {
  Engine::Vector3 at = c.transform()->position();
  if (c.controller != nullptr) at += c.controller->center();
  return at;
}

// Distance from `point` to the outside of the character's capsule (its centre without one).
float DistanceToBody(Character& c, const Engine::Vector3& point) {
  // Height is ignored, so only the distance along the floor counts. With centres 1.9 apart and a
  // radius of 0.5 the result is 1.4, inside the default reach of 1.5. Standing inside the capsule
  // gives 0, not a negative number.
  Engine::Vector3 flat = c.transform()->position() - point;
  flat.y = 0.0f;
  const float radius = c.controller != nullptr ? c.controller->radius() : 0.0f;
  return std::max(0.0f, Engine::Vec::Magnitude(flat) - radius);
}

}  // namespace

ImposterAbility::~ImposterAbility() = default;

float ImposterAbility::KillCooldown() const {
  auto* p = Lifetime::GetCached<Gameplay::Networking::KillCooldownParameter>();
  return p != nullptr ? p->Value() : 25.0f;
}
float ImposterAbility::KillDistance() const {
  auto* p = Lifetime::GetCached<Gameplay::Networking::KillDistanceParameter>();
  return p != nullptr ? p->Value() : 1.5f;
}
// The room's setting is a multiplier, not a distance: the default 1.5 gives 1.5 * 5 = 7.5 world
// units.
float ImposterAbility::VisionRadius() const {
  auto* p = Lifetime::GetCached<Gameplay::Networking::ImposterVisionParameter>();
  return (p != nullptr ? p->Value() : 1.5f) * kVisionUnit;
}
// Share of the cooldown still to run: 10 s left of 25 gives 0.4. It goes below zero once the time
// has run out, so callers test for > 0. A room cooldown of 0 returns 0, which means ready at once
// and avoids dividing by zero.
float ImposterAbility::NormilizeCooldown() const {
  const float full = KillCooldown();
  return full > 0.0f ? currentCooldown / full : 0.0f;
}

std::vector<Character*> ImposterAbility::Candidates() const {
  std::vector<Character*> out;
  for (const auto& c : characters)
    if (c) out.push_back(c.get());
  return out;
}

// Used both to keep and to admit candidates. Having the impostor ability at all rules a character
// out, whether or not that ability is running on this device. A character without a death ability
// cannot be killed and is refused as well.
bool ImposterAbility::IsVictim(const Character* self, Character* other) {
  if (other == nullptr || other == self || other->IsDestroyRequested()) return false;
  if (other->GetAbility<ImposterAbility>() != nullptr) return false;
  const DeathAbility* death = other->GetAbility<DeathAbility>();
  return death != nullptr && death->IsAlive();
}

void ImposterAbility::OnActivated() {
  CharacterAbility::OnActivated();
  Character* body = Unit();
  if (body == nullptr) return;
  interactAbility.reset(body->GetAbility<InteractAbility>());
  // A HUD that already exists is picked up here; one that appears later comes through
  // OnInitialized(UICharacter*).
  for (UICharacter* ui : Lifetime::GetList<UICharacter>())
    if (ui != nullptr && ui->isSingleton) TakeButtons(ui);
  // Every activation starts with a full cooldown, so no kill is possible straight away unless the
  // room's cooldown is 0.
  currentCooldown = KillCooldown();
  // The subscribed flag keeps the handlers from being added twice, which would run Attack twice
  // for one press.
  if (auto* input = GetAbility<InputAbility>(); input != nullptr && !subscribed) {
    input->OnAttack.Add(this, &ImposterAbility::Attack);
    input->OnSabotage.Add(this, &ImposterAbility::Sabotage);
    subscribed = true;
  }
  if (auto* render = body->GetAbility<RenderAbility>()) render->SelectView(&render->imposter);
  if (auto* light = body->GetAbility<Vision::LightAbility>()) light->SetRadius(VisionRadius());
  characters.reserve(kMaxCandidates);
}

// Takes back what OnActivated set up, so presses no longer reach this ability. The candidate list
// may stay filled, because RefreshCandidates checks every entry again before it is used.
void ImposterAbility::OnDeactivated() {
  CharacterAbility::OnDeactivated();
  if (subscribed) {
    if (auto* input = GetAbility<InputAbility>()) {
      input->OnAttack.Remove(this, &ImposterAbility::Attack);
      input->OnSabotage.Remove(this, &ImposterAbility::Sabotage);
    }
    subscribed = false;
  }
  ClearTarget();
  ReleaseButtons();
}

void ImposterAbility::Dispose() {
  // Done before the base disposes, while the saved material is still held; otherwise the target
  // would go on wearing the highlight.
  RestoreHighlight();
  CharacterAbility::Dispose();
}

// Fills only empty slots, so calling it again, or with another HUD, neither replaces a held button
// nor adds this ability as its activator twice.
void ImposterAbility::TakeButtons(UICharacter* ui) {
  if (!attackButton) {
    if (InputButtonAbility* b = InputButtonAbility::Find(ui, attackInput)) {
      attackButton.reset(b);
      Vellumtide::UnitFramework::AddActivator(b, this);
      b->interactable = false;  // until there is a target
    }
  }
  if (!sabotageButton) {
    if (InputButtonAbility* b = InputButtonAbility::Find(ui, sabotageInput)) {
      sabotageButton.reset(b);
      Vellumtide::UnitFramework::AddActivator(b, this);
      // The sabotage map comes with the sabotage stations; until then the button is there, off.
      b->interactable = false;
    }
  }
}

// Each RemoveActivator here pairs with the AddActivator in TakeButtons. Emptying the slots lets a
// later activation take the buttons again.
void ImposterAbility::ReleaseButtons() {
  for (auto* ref : {&attackButton, &sabotageButton}) {
    if (InputButtonAbility* b = ref->get()) {
      Vellumtide::UnitFramework::RemoveActivator(b, this);
      b->interactable = false;
    }
    ref->reset(nullptr);
  }
}

void ImposterAbility::OnInitialized(UICharacter* ui) {
  // While inactive the HUD is ignored; OnActivated looks for it later.
  if (ui != nullptr && ui->isSingleton && IsActive()) TakeButtons(ui);
}

void ImposterAbility::OnDisposed(UICharacter* ui) {
  for (auto* ref : {&attackButton, &sabotageButton}) {
    InputButtonAbility* b = ref->get();
    // Only buttons belonging to the HUD being disposed are let go; those from another HUD stay
    // held.
    if (b == nullptr || b->Unit() != ui) continue;
    Vellumtide::UnitFramework::RemoveActivator(b, this);
    ref->reset(nullptr);
  }
}

// Each arrival marks the whole list again, not just the newcomer, because earlier impostors may
// have been passed over while the local character did not have the role yet.
void ImposterAbility::OnInitialized(ImposterAbility*) {
  MarkImpostors();
}

void ImposterAbility::OnDisposed(ImposterAbility*) {}

void ImposterAbility::MarkImpostors() {
  // Only an impostor's screen marks the impostors; a crewmate sees nothing.
  Character* local = nullptr;
  for (Character* c : Lifetime::GetList<Character>())
    if (c != nullptr && c->View() != nullptr && c->IsMine()) local = c;
  if (local == nullptr || local->GetAbility<ImposterAbility>() == nullptr) return;
  for (ImposterAbility* impostor : Lifetime::GetList<ImposterAbility>()) {
    Character* c = impostor != nullptr ? impostor->Unit() : nullptr;
    if (c == nullptr) continue;
    if (auto* nickname = c->GetAbility<NicknameAbility>(); nickname != nullptr && nickname->text != nullptr)
      nickname->text->set_color(kImpostorNickname);
    auto* render = c->GetAbility<RenderAbility>();
    const auto* death = c->GetAbility<DeathAbility>();
    // A dead impostor is left out, since selecting the impostor look would replace the ghost look
    // that its death selected. One without a death ability counts as living.
    if (render != nullptr && (death == nullptr || death->IsAlive())) render->SelectView(&render->imposter);
  }
}

// Needs a non-null Unit(), which PassiveAct has checked. Old entries are dropped before new ones
// are admitted, so places freed in this pass can be filled in the same pass.
void ImposterAbility::RefreshCandidates() {
  Character* self = Unit();
  const Engine::Vector3 at = self->transform()->position();
  const float reach = KillDistance();
  // Leavers and the dead drop out; those in reach join at the end, in the order they came.
  for (std::size_t i = 0; i < characters.size();) {
    Character* c = characters[i].get();
    if (!IsVictim(self, c) || DistanceToBody(*c, at) > reach) {
      // The index does not advance after an erase, because the next entry has moved into this
      // place. Erasing also keeps the remaining order.
      characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  for (Character* c : Lifetime::GetList<Character>()) {
    if (characters.size() >= kMaxCandidates) break;
    if (!IsVictim(self, c) || DistanceToBody(*c, at) > reach) continue;
    bool known = false;
    // Keeps the list free of duplicates, which Attack relies on when it removes a victim by
    // erasing a single entry.
    for (const auto& k : characters) known = known || k.get() == c;
    if (!known) characters.emplace_back(c);
  }
}

void ImposterAbility::ShowCooldown() {
  const float normalized = NormilizeCooldown();
  InputButtonAbility* button = attackButton.get();
  if (button == nullptr) return;
  if (auto* text = button->GetOption<TextOption>(); text != nullptr && text->text != nullptr) {
    // The number is hidden once a kill is possible, so a negative time is never written. With 10 s
    // left of 25 the text reads "10.0" and the fill is 0.4.
    text->text->set_enabled(normalized > 0.0f);
    if (normalized > 0.0f) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(currentCooldown));
      text->text->set_text(buffer);
    }
  }
  if (auto* fill = button->GetOption<FillAmountOption>()) fill->set_fillAmount(normalized);
}

void ImposterAbility::PassiveAct() {
  Character* self = Unit();
  if (self == nullptr) return;
  ShowCooldown();
  if (InteractAbility* interact = interactAbility.get()) {
    // Use and Sabotage share a place: Use while something usable is in reach.
    if (InputButtonAbility* sabotage = sabotageButton.get()) sabotage->SetShown(!interact->haveTarget);
  }
  // Counts down before the death check, so the time keeps running for a dead impostor too, while
  // the target is dropped.
  currentCooldown -= Engine::Time::deltaTime();
  const auto* ownDeath = self->GetAbility<DeathAbility>();
  if (ownDeath != nullptr && !ownDeath->IsAlive()) {
    ClearTarget();
    return;
  }
  RefreshCandidates();
  if (characters.empty() || NormilizeCooldown() > 0.0f) {
    ClearTarget();
    return;
  }
  Engine::Transform* t = self->transform();
  // Measuring from a point slightly ahead favours whoever stands in front. Of two characters 1.0
  // away at the same height, one ahead and one behind, the distances become 0.9 and 1.1. On an
  // exact tie the earlier candidate wins.
  const Engine::Vector3 front = t->position() + t->forward() * 0.1f;
  Character* chosen = nullptr;
  float best = 0.0f;
  for (const auto& ref : characters) {
    Character* c = ref.get();
    const float d = Engine::Vec::Magnitude(c->transform()->position() - front);
    if (chosen == nullptr || d < best) {
      chosen = c;
      best = d;
    }
  }
  const Engine::Vector3 origin = CapsuleCentre(*self);
  Engine::RaycastHit hit;
  // The ray has no length limit because reach was already checked; only what it hits first
  // matters.
  if (!Engine::Physics::Raycast(origin, CapsuleCentre(*chosen) - origin, hit, Engine::Physics::kInfinity, mask,
                                Engine::QueryTriggerInteraction::Ignore)) {
    return;  // nothing seen at all: keep what was chosen
  }
  // The collider may sit on a child object, so the character is looked up through its parents. A
  // wall gives null, and another character in between gives someone else. Either way the target is
  // cleared rather than moved to whoever is in the way.
  Character* seen = hit.collider != nullptr ? hit.collider->GetComponentInParent<Character>(true) : nullptr;
  if (seen != chosen) {
    ClearTarget();
    return;
  }
  // Highlighting only on a change avoids creating a new material on every pass.
  if (target_.get() != chosen) Highlight(chosen);
  haveTarget = true;
  if (InputButtonAbility* b = attackButton.get()) b->interactable = true;
}

// The old target gets its material back before the new one's is saved, as there is room for only
// one saved material. target_ is set even when there is no renderer or highlight material, so such
// a character can still be killed, just without the visual cue.
void ImposterAbility::Highlight(Character* chosen) {
  RestoreHighlight();
  target_.reset(chosen);
  auto* render = chosen->GetAbility<RenderAbility>();
  Engine::Renderer* renderer = render != nullptr ? static_cast<Engine::Renderer*>(render->body.get()) : nullptr;
  targetRenderer.reset(renderer);
  if (renderer == nullptr || targetMaterial == nullptr) return;
  previousMaterial = renderer->sharedMaterialPtr();
  auto material = Engine::Material::Create(*targetMaterial);
  // The highlight takes over the victim's texture and colour, so the player can still be
  // recognised under it.
  if (previousMaterial != nullptr) {
    if (const auto* texture = previousMaterial->Find(Engine::Material::kMainTexId()))
      material->set_mainTexture(texture->texture);
    material->set_color(previousMaterial->color());
  }
  renderer->set_sharedMaterial(material);
}

// Can be called repeatedly: after the first call both references are empty and nothing more
// happens.
void ImposterAbility::RestoreHighlight() {
  if (Engine::Renderer* renderer = targetRenderer.get(); renderer != nullptr && previousMaterial != nullptr)
    renderer->set_sharedMaterial(previousMaterial);
  targetRenderer.reset(nullptr);
  previousMaterial.reset();
}

void ImposterAbility::ClearTarget() {
  RestoreHighlight();
  target_.reset(nullptr);
  haveTarget = false;
  if (InputButtonAbility* b = attackButton.get()) b->interactable = false;
}

void ImposterAbility::Attack() {
  Character* victim = target_.get();
  // Everything is checked again because the target was chosen in an earlier pass and may have died
  // or vanished since, for instance through a death mirrored from another client.
  if (victim == nullptr || !haveTarget || NormilizeCooldown() > 0.0f) return;
  auto* death = victim->GetAbility<DeathAbility>();
  if (death == nullptr || !death->IsAlive()) return;
  if (Character* self = Unit()) {
    if (auto* render = self->GetAbility<RenderAbility>(); render != nullptr && render->animator != nullptr)
      render->animator->SetTrigger("Attack");
  }
  // The highlight comes off before Kill, which reads the victim's body material for the corpse and
  // switches the victim to its ghost view.
  RestoreHighlight();
  death->Kill();
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (characters[i].get() != victim) continue;
    characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  target_.reset(nullptr);
  haveTarget = false;
  // Refilled only after a kill; a press that finds no valid target returns earlier and costs
  // nothing.
  currentCooldown = KillCooldown();
}

void ImposterAbility::Sabotage() {
  // No sabotage map on this ship yet: the button is disabled, and a key press changes nothing.
}

}  // namespace GameWorld::Characters
