/*
 * Fills a grid with colour tiles from the customise ability and marks those in use. Tiles are made
 * when an ability arrives while none exist, and later abilities reuse them. A click sends the
 * tile's colour to the ability, while the marks come from OnColorsChanged, which runs on arrival
 * and on each ColorsChanged event and takes a tile's position as its colour index.
 */
#include "src/screens/lobby/LobbyColorsTab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/LobbyCustomizeAbility.h"

namespace UI::Lobby {

using Gameplay::LobbyCustomizeAbility;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(LobbyColorsTab, LifetimeBehaviour, ILifetimePerceiver<LobbyCustomizeAbility>);

LobbyColorPicker::~LobbyColorPicker() = default;

void LobbyColorPicker::SetColor(const Engine::Color& color) {
  // Stored even without an image, because Request sends this value.
  color_ = color;
  if (Engine::Image* image = colorImage.get()) image->set_color(color);
}

void LobbyColorPicker::SetLockState(bool isLocked) {
  if (Engine::GameObject* mark = lockImage.get()) mark->SetActive(isLocked);
}

bool LobbyColorPicker::IsLocked() const {
  const Engine::GameObject* mark = lockImage.get();
  // The mark's own active flag is the lock state, so a tile without a mark reads as unlocked.
  return mark != nullptr && mark->activeSelf();
}

void LobbyColorPicker::OnPointerClick(Engine::PointerEventData&) {
  Request();
}

void LobbyColorPicker::Request() {
  if (auto* customize = Vellumtide::LifetimeManagement::Lifetime::GetCached<LobbyCustomizeAbility>())
    customize->RequestColor(color_);
}

LobbyColorsTab::~LobbyColorsTab() = default;

namespace {

// Any pair counts, whoever holds it: pairs with colour indexes 0 and 3 lock tiles 0 and 3.
bool Taken(const LobbyCustomizeAbility& ability, int index) {
  for (const Gameplay::ColorPair& pair : ability.ColorPairs())
    if (pair.colorIndex == index) return true;
  return false;
}

}  // namespace

void LobbyColorsTab::OnInitialized(LobbyCustomizeAbility* ability) {
  customizeAbility.reset(ability);
  Engine::Transform* parent = grid.get();
  if (colorPickerTemplate != nullptr && parent != nullptr && colorPickers.empty()) {
    for (std::size_t i = 0; i < ability->colors.size(); ++i) {
      LobbyColorPicker* tile = colorPickerTemplate->Instantiate(parent);
      if (tile == nullptr) continue;
      tile->gameObject()->SetActive(true);
      tile->SetColor(ability->colors[i]);
      colorPickers.emplace_back(tile);
    }
  }
  // Marks the colours taken before this tab subscribed; the event reports only later changes.
  OnColorsChanged(ability);
  ability->ColorsChanged.Add(this, &LobbyColorsTab::OnColorsChanged);
}

void LobbyColorsTab::OnDisposed(LobbyCustomizeAbility* ability) {
  ability->ColorsChanged.Remove(this, &LobbyColorsTab::OnColorsChanged);
  // A newer ability may have replaced this one already.
  if (customizeAbility.get() == ability) customizeAbility.reset();
}

void LobbyColorsTab::OnColorsChanged(LobbyCustomizeAbility* ability) {
  for (std::size_t i = 0; i < colorPickers.size(); ++i)
    if (LobbyColorPicker* tile = colorPickers[i].get()) tile->SetLockState(Taken(*ability, static_cast<int>(i)));
}

}  // namespace UI::Lobby
