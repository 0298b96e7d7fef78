#pragma once
// The main menu's tab bar: page buttons along the bottom with a sliding marker under the chosen
// one, which grows a little. Choosing a page shows it and hides the others.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Slider;
class Transform;
}  // namespace Engine

namespace UI::Menu {

class MenuTabsManager final : public Engine::Behaviour {
 public:
  static constexpr float kSeconds = 0.125f;
  static constexpr float kSelectedScale = 1.3f;
  static constexpr int kStartPage = 1;

  // Configuration: the marker (value = page + 1), the page buttons and the pages, parallel.
  Engine::Ref<Engine::Slider> mainButtonsSlider;
  std::vector<Engine::Ref<Engine::Transform>> mainButtons;
  std::vector<Engine::Ref<Engine::GameObject>> pages;

  ~MenuTabsManager() override;
  static MenuTabsManager* Instance();

  void SelectPage(int idPage);
  int currentPage() const { return previousPage; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int previousPage = 2;
  bool started_ = false;
};

}  // namespace UI::Menu
