/*
 * Switches the menu between pages by index, keeping the button sizes, the slider marker and the
 * active page object in step. SelectPage does all the work and compares the request with
 * previousPage to decide whether anything changes. Start makes the first selection, and Instance
 * gives other code the manager, searching for it when Awake has not registered one yet.
 */
#include "src/menu/MenuTabsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"

namespace UI::Menu {

namespace {
Engine::Ref<MenuTabsManager> g_instance;
}

MenuTabsManager::~MenuTabsManager() = default;

MenuTabsManager* MenuTabsManager::Instance() {
  if (g_instance.get() == nullptr) g_instance = Engine::FindObjectOfType<MenuTabsManager>(true);
  return g_instance.get();
}

void MenuTabsManager::Awake() {
  g_instance = this;
}

void MenuTabsManager::OnDestroy() {
  // The comparison stops an old manager, destroyed late, from clearing the registration of a newer
  // one.
  if (g_instance.get() == this) g_instance.reset();
}

void MenuTabsManager::Start() {
  started_ = true;
  SelectPage(kStartPage);
}

void MenuTabsManager::SelectPage(int idPage) {
  if (idPage < 0 || idPage >= static_cast<int>(mainButtons.size())) {
    Engine::Debug::LogError("Menu: no page " + std::to_string(idPage), this);
    return;
  }
  // previousPage starts at 2, so with two buttons the first selection has no old button to shrink.
  Engine::Transform* previous = previousPage >= 0 && previousPage < static_cast<int>(mainButtons.size())
                                    ? mainButtons[static_cast<std::size_t>(previousPage)].get()
                                    : nullptr;
  // Finishes a running scale first, so the shrink below starts from a settled size.
  if (previous != nullptr) Engine::Tweens::Complete(previous);
  // The initial 2 differs from kStartPage, 1; if they were equal, Start would return here and
  // never set which page is active.
  if (idPage == previousPage) return;
  if (previous != nullptr) Engine::Tweens::Scale(previous, 1.0f, kSeconds).SetUpdate(true);
  if (Engine::Transform* next = mainButtons[static_cast<std::size_t>(idPage)].get())
    Engine::Tweens::Scale(next, kSelectedScale, kSeconds).SetUpdate(true);
  if (Engine::Slider* slider = mainButtonsSlider.get()) {
    Engine::Tweens::Kill(slider);
    // The callback holds a Ref, so a late step finds null instead of a destroyed slider.
    Engine::Ref<Engine::Slider> marker(slider);
    // Page 1 moves the marker to 2, starting from wherever a killed slide left it.
    Engine::Tweens::Value(slider->value(), static_cast<float>(idPage + 1), kSeconds,
                          [marker](float v) {
                            if (Engine::Slider* s = marker.get()) s->SetValueWithoutNotify(v);
                          })
        .SetUpdate(true)
        .SetLink(slider);
  }
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (Engine::GameObject* page = pages[i].get()) page->SetActive(static_cast<int>(i) == idPage);
  previousPage = idPage;
}

}  // namespace UI::Menu
