/*
 * Builds a row of number buttons from a template, paints the chosen one, and uses such rows for
 * two saved settings. Construct makes the buttons, Select sets the look and Value, and the two
 * subclasses override OnCounterClick to store the choice in GameSettingsController. Both listen to
 * the controller's Changed event between Initialize and Dispose, so a change made elsewhere
 * reaches the row. The player limit follows the impostor count the same way: MaxPlayersUI asks for
 * the minimum again when Changed arrives.
 */
#include "src/menu/CounterUI.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/settings/GameSettingsController.h"

namespace UI::Menu {

using SaveManagement::GameSettingsController;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(CounterUI, LifetimeBehaviour);
VELLUMTIDE_LIFETIME_TYPE(ImpostorsCountUI, CounterUI);
VELLUMTIDE_LIFETIME_TYPE(MaxPlayersUI, CounterUI);

namespace {
constexpr int kMaxCounters = 32;
}

CounterUI::~CounterUI() = default;

void CounterUI::Construct() {
  LifetimeBehaviour::Construct();
  if (!counterTemplate || layoutParent.get() == nullptr) return;
  // Caps the row at 32 buttons: 1 to 3 gives min(3, 32) = 3, while 0 to 100 would stop at 31.
  const int last = std::min(countValues.second, countValues.first + kMaxCounters - 1);
  for (int v = countValues.first; v <= last; ++v) {
    CounterButton counter = counterTemplate(layoutParent.get());
    Engine::Button* button = counter.button.get();
    if (button == nullptr) continue;
    if (Engine::Text* label = counter.label.get()) label->set_text(std::to_string(v));
    // The handler keeps a Ref and checks it, so a click that arrives after the row is gone does
    // nothing.
    button->onClick.Add([self = Engine::Ref<CounterUI>(this), v] {
      if (CounterUI* row = self.get()) row->OnCounterClick(v);
    });
    button->gameObject()->SetActive(true);
    counters_.push_back(std::move(counter));
  }
}

// The position stands for the value: in the default row of 4 to 10, value 6 is index 2, and value
// 3 gives -1 and so null.
const CounterButton* CounterUI::CounterOf(int value) const {
  const int index = value - countValues.first;
  if (index < 0 || index >= static_cast<int>(counters_.size())) return nullptr;
  return &counters_[static_cast<std::size_t>(index)];
}

void CounterUI::OnCounterClick(int value) {
  Select(value);
}

// Repaints the whole row, so the former choice loses its mark without having to be remembered. A
// value outside the row marks no button but is still what Value() returns.
void CounterUI::Select(int value) {
  for (std::size_t i = 0; i < counters_.size(); ++i) {
    const bool selected = countValues.first + static_cast<int>(i) == value;
    const CounterButton& counter = counters_[i];
    if (Engine::Graphic* background = counter.background.get())
      background->set_color(selected ? Engine::Color(1.0f, 1.0f, 1.0f, 0.0f) : Engine::Color::white);
    if (Engine::GameObject* mark = counter.selected.get()) mark->SetActive(selected);
    if (Engine::Text* label = counter.label.get()) label->set_color(selected ? enabledTextColor : disabledTextColor);
  }
  value_ = value;
}

// --- impostors ---

ImpostorsCountUI::ImpostorsCountUI() {
  // Set in the constructor because Construct reads the range when it makes the buttons.
  countValues = {1, 3};
}
ImpostorsCountUI::~ImpostorsCountUI() = default;

void ImpostorsCountUI::Initialize() {
  CounterUI::Initialize();
  gameSettings = GameSettingsController::Instance();
  if (gameSettings == nullptr) return;
  gameSettings->Changed.Add(this, &ImpostorsCountUI::OnSettingsChanged);
  listening_ = true;
  Select(gameSettings->ImpostorsCount());
}

void ImpostorsCountUI::Dispose() {
  CounterUI::Dispose();
  if (listening_ && gameSettings != nullptr) gameSettings->Changed.Remove(this, &ImpostorsCountUI::OnSettingsChanged);
  listening_ = false;
  gameSettings = nullptr;
}

void ImpostorsCountUI::OnCounterClick(int value) {
  Select(value);
  if (gameSettings == nullptr) return;
  // The handler is off during the write, so the row does not react to its own change; other
  // listeners stay subscribed.
  gameSettings->Changed.Remove(this, &ImpostorsCountUI::OnSettingsChanged);
  gameSettings->SetImpostorsCount(static_cast<std::uint8_t>(value));
  gameSettings->Changed.Add(this, &ImpostorsCountUI::OnSettingsChanged);
}

void ImpostorsCountUI::OnSettingsChanged(GameSettingsController* settings) {
  Select(settings->ImpostorsCount());
}

// --- player limit ---

MaxPlayersUI::~MaxPlayersUI() = default;

void MaxPlayersUI::Initialize() {
  CounterUI::Initialize();
  gameSettings = GameSettingsController::Instance();
  if (gameSettings == nullptr) return;
  gameSettings->Changed.Add(this, &MaxPlayersUI::OnSettingsChanged);
  listening_ = true;
  Apply(gameSettings->MaxPlayers());
}

void MaxPlayersUI::Dispose() {
  CounterUI::Dispose();
  if (listening_ && gameSettings != nullptr) gameSettings->Changed.Remove(this, &MaxPlayersUI::OnSettingsChanged);
  listening_ = false;
  gameSettings = nullptr;
}

void MaxPlayersUI::OnCounterClick(int value) {
  Apply(value);
}

void MaxPlayersUI::OnSettingsChanged(GameSettingsController* settings) {
  Apply(settings->MaxPlayers());
}

// Fits the limit between the minimum for the saved impostor count and the row's last value, then
// saves and shows it. With a minimum of 7 in a row of 4 to 10, a value of 5 becomes 7, and buttons
// 4 to 6 cannot be clicked.
void MaxPlayersUI::Apply(int value) {
  if (gameSettings == nullptr) {
    Select(value);
    return;
  }
  try {
    // If the controller throws because it has no minimum, minPlayers_ keeps its last value (4 at
    // first) and the limit is still applied.
    minPlayers_ = gameSettings->GetMinPlayersCount();
  } catch (const std::invalid_argument&) {
    Engine::Debug::LogError("No minimum player count for the saved impostor count", this);
  }
  value = std::clamp(value, minPlayers_, countValues.second);
  for (std::size_t i = 0; i < counters_.size(); ++i)
    if (Engine::Button* button = counters_[i].button.get())
      button->set_interactable(countValues.first + static_cast<int>(i) >= minPlayers_);
  // Writes only a limit that differs, so a Changed event that leaves a fitting limit causes no
  // further write.
  if (gameSettings->MaxPlayers() != value) {
    gameSettings->Changed.Remove(this, &MaxPlayersUI::OnSettingsChanged);
    gameSettings->SetMaxPlayers(static_cast<std::uint8_t>(value));
    gameSettings->Changed.Add(this, &MaxPlayersUI::OnSettingsChanged);
  }
  Select(value);
}

}  // namespace UI::Menu
