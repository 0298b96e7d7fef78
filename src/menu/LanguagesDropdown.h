#pragma once
// The chat-language picker of the settings: one button per language a room can be tagged with
// (by two-letter code), the current one marked, its code in the preview; and the button that
// opens and closes the list.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/platform/SystemLanguage.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Button;
class Image;
class ScrollRect;
class Text;
class Transform;
}  // namespace Engine

namespace SaveManagement {
class GameSettingsController;
}

namespace UI::Menu {

class LanguagesDropdown final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<SaveManagement::GameSettingsController> {
 public:
  // Builds one language button under `parent` with its label (templates are factories here).
  using ButtonFactory = std::function<Engine::Button*(Engine::Transform* parent, const std::string& label)>;

  // Configuration.
  Engine::Ref<Engine::Text> previewText;
  Engine::Ref<Engine::Transform> buttonParent;
  ButtonFactory buttonTemplate;
  Engine::Color activeColor{0.35f, 0.75f, 1.0f, 1.0f};
  Engine::Color inactiveColor{0.85f, 0.87f, 0.92f, 1.0f};

  ~LanguagesDropdown() override;

  void OnButtonClick(Engine::SystemLanguage language);
  void Refresh();
  // A language button was clicked (the list closes on it).
  Engine::Event<Engine::SystemLanguage> Chosen;

  Engine::Button* ActiveButton() const { return activeButton_.get(); }
  Engine::Button* ButtonOf(Engine::SystemLanguage language) const;
  std::size_t ButtonCount() const { return buttons.size(); }

  void OnInitialized(SaveManagement::GameSettingsController* settings) override;
  void OnDisposed(SaveManagement::GameSettingsController* settings) override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnSettingsChanged(SaveManagement::GameSettingsController* settings);
  static void Paint(Engine::Button* button, const Engine::Color& color);

  std::map<Engine::SystemLanguage, Engine::Ref<Engine::Button>> buttons;
  Engine::Ref<Engine::Button> activeButton_;
  Engine::Ref<SaveManagement::GameSettingsController> gameSettings;
};

// Opens the list by scaling it up over 0.1 s, keeping the current language in view while it
// opens; closes it by scaling it down.
class OpenLanguagesDropdownButton final : public Engine::Behaviour {
 public:
  static constexpr float kSeconds = 0.1f;

  Engine::Ref<LanguagesDropdown> dropdown;
  Engine::Ref<Engine::Transform> list;  // scaled 0 (closed) to 1 (open)
  Engine::Ref<Engine::ScrollRect> scroll;

  ~OpenLanguagesDropdownButton() override;
  void OnClick();
  void Close();
  bool isOpen() const { return isOpen_; }
  void Update() override;

 private:
  bool isOpen_ = false;
  bool following_ = false;
  float tweenEnd = 0.0f;
};

}  // namespace UI::Menu
