#pragma once
// One rectangle of UI (a screen, a dialog, a tab) that opens and closes with a slide, grow or
// fade, may be limited to portrait or landscape screens (outside them it stays open but
// invisible), and tells listeners when it was revealed, closed or re-laid out for a rotation.
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/ui/IInitializableUI.h"
#include "src/ui/IPanelAnimators.h"
#include "src/ui/ScreenOrientationMask.h"

namespace Engine {
class RectTransform;
class CanvasGroup;
}  // namespace Engine

namespace Packages::UIController {

class ScreenManager;
class UIStateController;

enum class AnimationType : int { None = 0, Left = 1, Right = 2, Top = 3, Down = 4, Middle = 5 };

namespace detail {
// The lifetime hook and the UI initialization share a name; these two bases keep them apart.
class PanelLifetimeBase : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 protected:
  void Initialize() final {
    LifetimeBehaviour::Initialize();
    InitializePanelLifetime();
  }
  virtual void InitializePanelLifetime() = 0;
};
class PanelInitializableBase : public IInitializableUI {
 public:
  void Initialize() final { InitializePanel(); }

 protected:
  virtual void InitializePanel() = 0;
};
}  // namespace detail

class UIPanel : public detail::PanelLifetimeBase, public detail::PanelInitializableBase {
 public:
  enum class PanelState : int { Undefined = 0, IsOpen = 1, IsClosed = 2 };

  UIPanel();
  ~UIPanel() override;

  void Open();
  void Close();
  bool IsOrientationValid() const;

  Engine::Event<UIPanel*> Revealed;
  Engine::Event<UIPanel*> Closed;
  Engine::Event<UIPanel*> OrientationChanged;

  // Configuration.
  ScreenOrientationMask orientationMask = ScreenOrientationMask::Both;
  std::vector<IRevealAnimator*> revealAnimators;
  std::vector<IHideAnimator*> hideAnimators;
  std::vector<Engine::Ref<UIPanel>> hidePanels;  // closed whenever this panel opens
  bool useAlpha = false;
  float animationTime = 0.25f;
  AnimationType onOpen = AnimationType::None;
  AnimationType onClose = AnimationType::None;

  // Run-time state.
  PanelState state = PanelState::Undefined;
  std::vector<IRevealAnimator*> awaitRevealAnimators;
  std::vector<IHideAnimator*> awaitHideAnimators;  // Close never waits for hide animators
  // Handles: the canvas and the parent panel are other objects, and a panel may be moved out
  // from under them or outlive them.
  Engine::Ref<Engine::RectTransform> rect;
  Engine::Ref<UIPanel> parent;
  Engine::Ref<Engine::RectTransform> canvasRect;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;

  // Canvas units per screen pixel are 1/scale; the scale of the canvas above (1 without one).
  Engine::Vector2 CanvasScale() const;

 protected:
  void InitializePanelLifetime() override;
  void InitializePanel() override;
  void Dispose() override;
  void OnEnable() override;

 private:
  void OpenAnimation();
  void CloseAnimation();
  void SetVisible(bool visible);
  void OnRevealAnimatorDone(IRevealAnimator* animator);
  void OnScreenOrientationChanged(ScreenManager* manager);
  void ScheduleDeactivation();
  static Engine::Routine DeactivateLater(Engine::Ref<UIPanel> panel, float seconds, std::uint64_t closeToken);

  bool listening_ = false;
  bool opening_ = false;
  std::uint64_t closeToken_ = 0;  // bumped by every Open and Close; a stale delayed step does nothing
};

}  // namespace Packages::UIController
