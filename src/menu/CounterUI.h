#pragma once
// A row of number buttons (first to last value) with one selected: the host's impostor count and
// player limit. Raising the impostor count raises the player limit to its minimum.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Button;
class Graphic;
class Text;
class Transform;
}  // namespace Engine
namespace SaveManagement {
class GameSettingsController;
}

namespace UI::Menu {

// The parts of one counter button the row paints.
struct CounterButton {
  Engine::Ref<Engine::Button> button;
  Engine::Ref<Engine::Graphic> background;   // clear when selected, white otherwise
  Engine::Ref<Engine::GameObject> selected;  // shown only when selected
  Engine::Ref<Engine::Text> label;
};

class CounterUI : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  using ButtonFactory = std::function<CounterButton(Engine::Transform* parent)>;

  // Configuration.
  ButtonFactory counterTemplate;
  Engine::Ref<Engine::Transform> layoutParent;
  std::pair<int, int> countValues{4, 10};
  Engine::Color enabledTextColor{1.0f, 1.0f, 1.0f, 1.0f};
  Engine::Color disabledTextColor{0.15f, 0.17f, 0.22f, 1.0f};

  ~CounterUI() override;
  virtual void OnCounterClick(int value);
  int Value() const { return value_; }
  const std::vector<CounterButton>& counters() const { return counters_; }
  const CounterButton* CounterOf(int value) const;

 protected:
  void Construct() override;
  void Select(int value);  // the row's look and Value
  std::vector<CounterButton> counters_;

 private:
  int value_ = 0;
};

class ImpostorsCountUI final : public CounterUI {
 public:
  ImpostorsCountUI();
  ~ImpostorsCountUI() override;
  void OnCounterClick(int value) override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnSettingsChanged(SaveManagement::GameSettingsController* settings);
  Engine::Ref<SaveManagement::GameSettingsController> gameSettings;
  bool listening_ = false;
};

class MaxPlayersUI final : public CounterUI {
 public:
  ~MaxPlayersUI() override;
  void OnCounterClick(int value) override;
  int minPlayers() const { return minPlayers_; }

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void Apply(int value);
  void OnSettingsChanged(SaveManagement::GameSettingsController* settings);
  Engine::Ref<SaveManagement::GameSettingsController> gameSettings;
  bool listening_ = false;
  int minPlayers_ = 4;
};

}  // namespace UI::Menu
