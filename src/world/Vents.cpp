/*
 * Hides the local character in a vent, moves it along linked vents and brings it out again. A use
 * of the station reaches OnUse, which calls GetIn or GetOut; GetIn has the selector show arrows,
 * and a tapped arrow goes through ChangeVent to Transfer, which rebuilds the arrows for the new
 * vent. During these moves isUsing and leaveMode stay on the entry vent, and Inside finds them by
 * searching the live vents. AddVentParts has to run before LinkVents, because links are resolved
 * among vents that already exist.
 */
#include "src/world/Vents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/MoveAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/world/MapObjects.h"

namespace GameWorld::Interactable {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::UnitFramework::IPassiveAbility;

VELLUMTIDE_LIFETIME_TYPE(VentAbility, InteractableAbility);
VELLUMTIDE_LIFETIME_TYPE(VentSelectorAbility, Gameplay::UI::UIAbility, IPassiveAbility);

VentAbility::~VentAbility() = default;
VentSelectorAbility::~VentSelectorAbility() = default;

namespace {

// Null while no Brain is cached; OnUse tests the user for null first, so a missing brain never
// matches.
Characters::Character* LocalCharacter() {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  return brain != nullptr ? brain->Body() : nullptr;
}

// Drops the height: the result's y holds the world z, so distances are measured over the floor.
Engine::Vector2 Flat(const Engine::Vector3& p) {
  return {p.x, p.z};
}

float Distance(const Engine::Vector2& a, const Engine::Vector2& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// ---- vent ----

void VentAbility::Initialize() {
  InteractableAbility::Initialize();
  // The flag keeps a repeated Initialize from adding OnUse twice, which would enter and leave on a
  // single press.
  if (Unit() != nullptr && !subscribed) {
    Unit()->OnUsed.Add(this, &VentAbility::OnUse);
    subscribed = true;
  }
}

// Unsubscribes while Unit() can still be reached, before the base class disposes; clearing the
// flag lets a later Initialize subscribe again.
void VentAbility::Dispose() {
  if (subscribed && Unit() != nullptr) Unit()->OnUsed.Remove(this, &VentAbility::OnUse);
  subscribed = false;
  InteractableAbility::Dispose();
}

bool VentAbility::Inside() {
  for (VentAbility* vent : Lifetime::GetList<VentAbility>().ToList())
    if (vent != nullptr && vent->isUsing) return true;
  return false;
}

VentAbility* VentAbility::Find(const std::string& stationId) {
  for (VentAbility* vent : Lifetime::GetList<VentAbility>().ToList())
    if (vent != nullptr && vent->data != nullptr && vent->data->station.id == stationId) return vent;
  return nullptr;
}

void VentAbility::OnUse(Characters::Character* user) {
  // Vents are the local impostor's: a use by anyone else's copy changes nothing here.
  if (user == nullptr || user != LocalCharacter()) return;
  // Only the entry vent has leaveMode set. At a vent reached by an arrow it is false, so the use
  // goes to GetIn, which sees that someone is inside and turns it into GetOut.
  if (leaveMode) {
    GetOut(user);
  } else {
    GetIn(user);
  }
}

void VentAbility::PlaceUser(Characters::Character* user) const {
  const Engine::Vector3 at = transform()->position();
  Engine::Transform* body = user->transform();
  // Keeps the character's own height and takes only x and z from the vent.
  body->set_position(Engine::Vector3(at.x, body->position().y, at.z));
}

void VentAbility::GetIn(Characters::Character* user) {
  if (user == nullptr) return;
  // Already inside (arrived here by an arrow): climbing out here.
  if (Inside()) {
    GetOut(user);
    return;
  }
  isUsing = true;
  leaveMode = true;
  if (VentSelectorAbility* selector = VentSelectorAbility::Instance()) selector->Use(user, this);
  PlaceUser(user);
  if (auto* render = user->GetAbility<Characters::RenderAbility>()) render->Hide();
  // The hold on walking is registered under this vent, so it must be removed with the same
  // pointer; GetOut does that by trying each vent.
  if (auto* move = user->GetAbility<Characters::MoveAbility>()) move->AddDeactivator(this);
  Engine::Debug::Log("Vent in at " + (data != nullptr ? data->station.id : std::string("?")));
}

void VentAbility::GetOut(Characters::Character* user) {
  if (user == nullptr) return;
  // The whole network is reset, not only this vent and its links: whichever vent the character
  // entered at, its hold on walking and its leave action go, so walking is always released.
  for (VentAbility* vent : Lifetime::GetList<VentAbility>().ToList()) {
    if (vent == nullptr) continue;
    if (auto* move = user->GetAbility<Characters::MoveAbility>()) move->RemoveDeactivator(vent);
    vent->isUsing = false;
    vent->leaveMode = false;
  }
  if (VentSelectorAbility* selector = VentSelectorAbility::Instance()) selector->Close();
  PlaceUser(user);
  if (auto* render = user->GetAbility<Characters::RenderAbility>()) render->Show();
  Engine::Debug::Log("Vent out at " + (data != nullptr ? data->station.id : std::string("?")));
}

// Changes no flags and no hold on walking: both belong to the entry vent until GetOut resets the
// network.
void VentAbility::Transfer(Characters::Character* user) {
  if (user == nullptr) return;
  if (VentSelectorAbility* selector = VentSelectorAbility::Instance()) selector->Use(user, this);
  PlaceUser(user);
  Engine::Debug::Log("Vent moved to " + (data != nullptr ? data->station.id : std::string("?")));
}

// ---- arrows ----

VentSelectorAbility* VentSelectorAbility::Instance() {
  for (VentSelectorAbility* selector : Lifetime::GetList<VentSelectorAbility>().ToList())
    if (selector != nullptr) return selector;
  return nullptr;
}

// Grows with the square of the distance, so near vents stay close together and far ones stand out.
// With maxOffset 260 and a ratio of 0.5 the offset is 78 + 0.25 * 182 = 123.5; at ratio 0 it is 78
// and from ratio 1 on it is 260.
float VentSelectorAbility::TipOffset(float distance, float maxDistanceBetween, float maxOffset) {
  const float ratio = maxDistanceBetween > 0.0f ? std::min(1.0f, distance / maxDistanceBetween) : 1.0f;
  return maxOffset * 0.3f + ratio * ratio * maxOffset * 0.7f;
}

void VentSelectorAbility::OnActivated() {
  Gameplay::UI::UIAbility::OnActivated();
  // The arrows stand round the middle of the screen, where the camera keeps the player.
  Engine::RectTransform::Of(gameObject())
      ->Set(Engine::Vector2(0.5f), Engine::Vector2(0.5f), Engine::Vector2(0.5f), Engine::Vector2(0.0f),
            Engine::Vector2(0.0f));
  // The longest horizontal distance between two vents of the map sets the full arrow length.
  const auto all = Lifetime::GetList<VentAbility>().ToList();
  // Starts at 1 so that TipOffset never divides by zero, even with a single vent. Vents added
  // after activation are not measured, but TipOffset caps the ratio at 1 for longer distances.
  maxDistance = 1.0f;
  for (VentAbility* a : all)
    for (VentAbility* b : all)
      if (a != nullptr && b != nullptr)
        maxDistance =
            std::max(maxDistance, Distance(Flat(a->transform()->position()), Flat(b->transform()->position())));
}

// Empties both lists together, because arrows[i] must stay the button of vents[i].
void VentSelectorAbility::DestroyArrows() {
  for (const auto& arrow : arrows)
    if (Engine::Button* b = arrow.get()) Engine::Object::Destroy(b->gameObject());
  arrows.clear();
  vents.clear();
}

void VentSelectorAbility::Use(Characters::Character* user, VentAbility* vent) {
  DestroyArrows();
  currentVent.reset(vent);
  target.reset(user);
  if (vent == nullptr) return;
  for (const auto& linked : vent->connectedVent) {
    if (!linked) continue;
    // Taken before the push, so it is the linked vent's own position in the list. Skipped links
    // leave no gap, and the button captures the index by value.
    const std::size_t index = vents.size();
    vents.push_back(linked);
    Engine::Button* arrow = Engine::DefaultControls::CreateButton(transform(), "\u25B2", Engine::Vector2(90.0f, 90.0f));
    arrow->gameObject()->set_name("Vent arrow " + (linked->data != nullptr ? linked->data->station.id : std::string()));
    arrow->onClick.Add([this, index] { ChangeVent(index); });
    arrows.emplace_back(arrow);
  }
  PlaceArrows();
}

void VentSelectorAbility::Close() {
  DestroyArrows();
  currentVent.reset();
  target.reset();
}

void VentSelectorAbility::ChangeVent(std::size_t index) {
  Characters::Character* user = target.get();
  if (index >= vents.size() || !vents[index] || user == nullptr) return;
  // Taken out of the list first: Transfer calls Use, which clears and refills vents.
  VentAbility* next = vents[index].get();
  currentVent.reset(next);
  next->Transfer(user);
}

void VentSelectorAbility::PassiveAct() {
  if (!arrows.empty()) PlaceArrows();
}

void VentSelectorAbility::PlaceArrows() {
  Characters::Character* user = target.get();
  if (user == nullptr) return;
  const Engine::Camera* camera = Engine::Camera::main();
  const Engine::Vector3 at = user->transform()->position();
  for (std::size_t i = 0; i < arrows.size() && i < vents.size(); ++i) {
    Engine::Button* arrow = arrows[i].get();
    VentAbility* vent = vents[i].get();
    if (arrow == nullptr || vent == nullptr) continue;
    const Engine::Vector3 to = vent->transform()->position();
    // Height is left out, so a vent on another level still gets an arrow along the floor
    // direction.
    Engine::Vector3 d(to.x - at.x, 0.0f, to.z - at.z);
    const float length = std::hypot(d.x, d.z);
    // The direction as the camera sees it: a point one step toward the vent, on screen.
    Engine::Vector2 screen(d.x, d.z);
    if (camera != nullptr) {
      const Engine::Vector3 a = camera->WorldToScreenPoint(at);
      // The floor keeps the division finite when the character stands on the vent.
      const Engine::Vector3 b = camera->WorldToScreenPoint(at + d * (1.0f / std::max(length, 1e-3f)));
      screen = Engine::Vector2(b.x - a.x, b.y - a.y);
    }
    const float norm = std::hypot(screen.x, screen.y);
    // A direction too short to normalise is left as it is, which puts the arrow at about the
    // middle.
    if (norm > 1e-5f) screen = screen * (1.0f / norm);
    const float offset = TipOffset(length, maxDistance, kMaxOffset);
    auto* rect = Engine::RectTransform::Of(arrow->gameObject());
    rect->set_anchoredPosition(screen * offset);
    // The glyph points up at angle 0 and positive angles turn it counter-clockwise: a vent to the
    // right, screen (1, 0), gives atan2(-1, 0), or -90 degrees.
    arrow->transform()->set_localEulerAngles(Engine::Vector3(0.0f, 0.0f, std::atan2(-screen.x, screen.y) * 57.29578f));
  }
}

// ---- from the map ----

void AddVentParts(StationMapData& data, Engine::GameObject& station) {
  // Lets the hook be called for stations of every kind; others pass through unchanged.
  if (data.station.kind != StationKind::Vent) return;
  Engine::GameObject::Create("Vent", station.transform())->AddComponent<VentAbility>()->data = &data;
}

int LinkVents() {
  int linked = 0;
  for (VentAbility* vent : Lifetime::GetList<VentAbility>().ToList()) {
    if (vent == nullptr || vent->data == nullptr) continue;
    // Cleared first, so linking again doesn't double the arrows.
    vent->connectedVent.clear();
    for (const std::string& id : vent->data->station.links)
      if (VentAbility* other = VentAbility::Find(id)) vent->connectedVent.emplace_back(other);
    // Counts each vent that has map data, also one whose ids matched no vent.
    ++linked;
  }
  return linked;
}

}  // namespace GameWorld::Interactable
