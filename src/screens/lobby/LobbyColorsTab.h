#pragma once
// The colour grid of the customisation screen: one tile per palette colour, a lock mark on every
// colour someone has, and a tap asks the master client for that colour (the master decides; a
// locked tile asks too and is refused there).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class GameObject;
class Image;
class Transform;
}  // namespace Engine
namespace Gameplay {
class LobbyCustomizeAbility;
}

namespace UI::Lobby {

class LobbyColorPicker final : public Engine::Behaviour, public Engine::IPointerClickHandler {
 public:
  ~LobbyColorPicker() override;
  Engine::Ref<Engine::Image> colorImage;
  Engine::Ref<Engine::GameObject> lockImage;

  void SetColor(const Engine::Color& color);
  void SetLockState(bool isLocked);
  const Engine::Color& Color() const { return color_; }
  bool IsLocked() const;
  // A tap: asks for this tile's colour.
  void OnPointerClick(Engine::PointerEventData& eventData) override;
  void Request();

 private:
  Engine::Color color_;
};

class LobbyColorsTab final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::LobbyCustomizeAbility> {
 public:
  ~LobbyColorsTab() override;

  // Configuration: the tile template and the grid it is copied into.
  const Engine::Template<LobbyColorPicker>* colorPickerTemplate = nullptr;
  Engine::Ref<Engine::Transform> grid;

  const std::vector<Engine::Ref<LobbyColorPicker>>& ColorPickers() const { return colorPickers; }

  void OnInitialized(Gameplay::LobbyCustomizeAbility* ability) override;
  void OnDisposed(Gameplay::LobbyCustomizeAbility* ability) override;

 private:
  void OnColorsChanged(Gameplay::LobbyCustomizeAbility* ability);
  std::vector<Engine::Ref<LobbyColorPicker>> colorPickers;
  Engine::Ref<Gameplay::LobbyCustomizeAbility> customizeAbility;
};

}  // namespace UI::Lobby
