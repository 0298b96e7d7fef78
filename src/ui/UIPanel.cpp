/*
 * Opens a UI rectangle by activating its object and tweening position, size or alpha, and closes
 * it with a tween followed by a delayed deactivation run by the controller above. Open and Close
 * both refresh the cached rect, parent and canvas, then return early when the state already
 * matches. closeToken_ ties the delayed step to the Close that started it, so a newer Open cancels
 * it. A panel whose orientation mask rules the screen out still counts as open, but is hidden
 * through its canvas group until a rotation shows it.
 */
#include "src/ui/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/ui/ScreenManager.h"
#include "src/ui/UIStateController.h"
#include "src/ui/WidgetAccess.h"

namespace Packages::UIController {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
VELLUMTIDE_LIFETIME_TYPE(UIPanel, LifetimeBehaviour);

namespace {

// Screen size in canvas units of the panel's canvas.
Engine::Vector2 ScreenInCanvasUnits(const UIPanel& panel) {
  // Pixels divided by the scale: a 1920 pixel wide screen at scale 2 is 960 units wide.
  // CanvasScaleOf turns a zero scale into 1, so the division holds.
  const Engine::Vector2 scale = panel.CanvasScale();
  return {static_cast<float>(Engine::Screen::width()) / scale.x,
          static_cast<float>(Engine::Screen::height()) / scale.y};
}

}  // namespace

UIPanel::UIPanel() = default;
UIPanel::~UIPanel() {
  if (listening_) ScreenManager::OrientationChanged.Remove(this, &UIPanel::OnScreenOrientationChanged);
}

Engine::Vector2 UIPanel::CanvasScale() const {
  return Widgets::CanvasScaleOf(canvasRect.get());
}

bool UIPanel::IsOrientationValid() const {
  ScreenManager* manager = ScreenManager::Instance();
  if (manager == nullptr) return true;
  return HasCommonOrientation(manager->screenOrientationMask, orientationMask);
}

// Reads the mask and useAlpha here and not again, so both must be set before the lifetime starts:
// a panel restricted later has no orientation handler and perhaps no canvas group.
void UIPanel::InitializePanelLifetime() {
  if (orientationMask != ScreenOrientationMask::Both || useAlpha) {
    canvasGroup = Widgets::GetOrAddCanvasGroup(gameObject());
  }
  if (orientationMask != ScreenOrientationMask::Both && !listening_) {
    ScreenManager::OrientationChanged.Add(this, &UIPanel::OnScreenOrientationChanged);
    listening_ = true;
  }
}

void UIPanel::Dispose() {
  LifetimeBehaviour::Dispose();
  // With the flag cleared below, the destructor does not remove the handler a second time.
  if (listening_) ScreenManager::OrientationChanged.Remove(this, &UIPanel::OnScreenOrientationChanged);
  listening_ = false;
}

// Runs at each Open and Close rather than once, since the panel may have moved under another
// parent or canvas in the meantime.
void UIPanel::InitializePanel() {
  // The controller may reach a panel that never woke (an inactive one): make it ready the way
  // the pool readies its copies.
  if (!isLifetimeInitialized) Pick();
  rect = Widgets::RectOf(gameObject());
  // The search starts one level up; from this object it could find this very panel.
  Engine::Transform* up = transform()->parent();
  parent = up != nullptr ? up->gameObject()->GetComponentInParent<UIPanel>(true) : nullptr;
  canvasRect = Widgets::ScalingCanvasRectAbove(gameObject());
}

void UIPanel::OnEnable() {
  // An object activated from outside opens itself here. opening_ blocks the nested call that
  // SetActive in OpenAnimation can cause while the state is not yet IsOpen.
  if (!opening_ && state != PanelState::IsOpen) Open();
}

void UIPanel::SetVisible(bool visible) {
  if (canvasGroup == nullptr) return;
  Widgets::SetAlpha(canvasGroup.get(), visible ? 1.0f : 0.0f);
  Widgets::SetInteraction(canvasGroup.get(), visible, visible);
}

void UIPanel::Open() {
  InitializePanel();
  if (state == PanelState::IsOpen) return;
  // A delayed deactivation still pending from an earlier Close is now stale.
  ++closeToken_;
  opening_ = true;
  if (IsOrientationValid()) {
    if (canvasGroup != nullptr) {
      if (!useAlpha) Widgets::SetAlpha(canvasGroup.get(), 1.0f);  // a fading panel brings its alpha up itself
      // Also for fading panels: one made invisible by a rotation must take the pointer again.
      Widgets::SetInteraction(canvasGroup.get(), true, true);
    }
    if (!revealAnimators.empty()) {
      // Filled before the first Reveal, because an animator may finish inside that call and
      // OnRevealAnimatorDone must find it listed. The loop runs over a copy, so callbacks may
      // change revealAnimators.
      awaitRevealAnimators = revealAnimators;
      const std::vector<IRevealAnimator*> toReveal = revealAnimators;
      for (IRevealAnimator* a : toReveal) {
        if (a == nullptr) continue;
        a->Reveal([self = Engine::Ref<UIPanel>(this)](IRevealAnimator* done) {
          if (UIPanel* panel = self.get()) panel->OnRevealAnimatorDone(done);  // the panel may be gone by then
        });
      }
    } else {
      Revealed.Invoke(this);
      OpenAnimation();
    }
    std::vector<UIPanel*> below;
    gameObject()->GetComponentsInChildren<UIPanel>(below, false);
    for (UIPanel* child : below) {
      if (child != this) child->Open();
    }
    for (std::size_t i = 0; i < hidePanels.size(); ++i) {
      if (UIPanel* other = hidePanels[i].get(); other != nullptr && other != this) other->Close();
    }
  } else {
    // Hidden, yet marked open below, so OnScreenOrientationChanged can show it after a rotation.
    SetVisible(false);
  }
  state = PanelState::IsOpen;
  opening_ = false;
}

// Raises Revealed when the last awaited animator reports: of two, the first leaves one entry and
// the second empties the list. An animator not in the list is ignored.
void UIPanel::OnRevealAnimatorDone(IRevealAnimator* animator) {
  for (std::size_t i = 0; i < awaitRevealAnimators.size(); ++i) {
    if (awaitRevealAnimators[i] == animator) {
      awaitRevealAnimators.erase(awaitRevealAnimators.begin() + static_cast<std::ptrdiff_t>(i));
      if (awaitRevealAnimators.empty()) Revealed.Invoke(this);
      return;
    }
  }
}

void UIPanel::OpenAnimation() {
  gameObject()->SetActive(true);
  if (rect == nullptr) return;
  Widgets::CompleteTweens(rect.get());
  const Engine::Vector2 screen = ScreenInCanvasUnits(*this);
  const float t = animationTime;
  switch (onOpen) {
    // Starts one full screen off to the side and slides to the anchored origin: at 960 units wide,
    // x runs from -960 to 0.
    case AnimationType::Left:
      Widgets::SetAnchoredPosition(rect.get(), {-screen.x, 0.0f});
      Widgets::TweenAnchoredPosition(rect.get(), {0.0f, 0.0f}, t);
      break;
    case AnimationType::Right:
      Widgets::SetAnchoredPosition(rect.get(), {screen.x, 0.0f});
      Widgets::TweenAnchoredPosition(rect.get(), {0.0f, 0.0f}, t);
      break;
    case AnimationType::Top:
      Widgets::SetAnchoredPosition(rect.get(), {0.0f, screen.y});
      Widgets::TweenAnchoredPosition(rect.get(), {0.0f, 0.0f}, t);
      break;
    case AnimationType::Down:
      Widgets::SetAnchoredPosition(rect.get(), {0.0f, -screen.y});
      Widgets::TweenAnchoredPosition(rect.get(), {0.0f, 0.0f}, t);
      break;
    case AnimationType::Middle:
      Widgets::SetSizeDelta(rect.get(), {screen.x / 2.0f, screen.y / 2.0f});
      Widgets::TweenSizeDelta(rect.get(), {0.0f, 0.0f}, t);
      break;
    case AnimationType::None:
      break;
  }
  if (useAlpha && canvasGroup != nullptr) {
    // A fade-out still running would fight the fade-in.
    Widgets::CompleteTweens(canvasGroup.get());
    Widgets::FadeAlpha(canvasGroup.get(), 1.0f, t);
  }
}

// A panel in state Undefined passes the check, so one that was never opened can be closed too. The
// state changes last: Closed handlers still read the earlier value.
void UIPanel::Close() {
  InitializePanel();
  if (state == PanelState::IsClosed) return;
  CloseAnimation();
  Closed.Invoke(this);
  state = PanelState::IsClosed;
}

void UIPanel::CloseAnimation() {
  if (rect != nullptr) {
    Widgets::CompleteTweens(rect.get());
    const Engine::Vector2 screen = ScreenInCanvasUnits(*this);
    const float t = animationTime;
    switch (onClose) {
      case AnimationType::Left:
        Widgets::TweenAnchoredPosition(rect.get(), {-screen.x, 0.0f}, t);
        break;
      case AnimationType::Right:
        Widgets::TweenAnchoredPosition(rect.get(), {screen.x, 0.0f}, t);
        break;
      case AnimationType::Top:
        Widgets::TweenAnchoredPosition(rect.get(), {0.0f, screen.y}, t);
        break;
      case AnimationType::Down:
        Widgets::TweenAnchoredPosition(rect.get(), {0.0f, -screen.y}, t);
        break;
      case AnimationType::Middle:
        Widgets::SetAnchoredPosition(rect.get(), {0.0f, 0.0f});
        Widgets::TweenSizeDelta(rect.get(), {screen.x / 4.0f, screen.y / 4.0f}, t);
        break;
      case AnimationType::None:
        break;
    }
  }
  if (useAlpha && canvasGroup != nullptr) {
    Widgets::CompleteTweens(canvasGroup.get());
    Widgets::FadeAlpha(canvasGroup.get(), 0.0f, animationTime);
  }
  ScheduleDeactivation();
}

void UIPanel::ScheduleDeactivation() {
  UIStateController* controller = gameObject()->GetComponentInParent<UIStateController>(true);
  if (controller == nullptr) return;  // without a controller the object stays active
  // For example, the first Open leaves the token at 1, Close takes 2 and a reopening makes it 3;
  // the routine wakes with 2 and stops.
  const std::uint64_t token = ++closeToken_;
  const float delay = onClose == AnimationType::None ? 0.0f : animationTime;
  if (!controller->isActiveAndEnabled()) {
    // Its routines cannot run; hiding at once beats a panel that never goes.
    gameObject()->SetActive(false);
    return;
  }
  controller->closeRoutine = controller->StartCoroutine(DeactivateLater(Engine::Ref<UIPanel>(this), delay, token));
}

// Static, with the handle passed by value: the coroutine frame keeps its own Ref, so waking after
// the panel was destroyed yields null instead of a dangling this.
Engine::Routine UIPanel::DeactivateLater(Engine::Ref<UIPanel> panel, float seconds, std::uint64_t closeToken) {
  if (seconds > 0.0f) {
    co_await Engine::WaitForSecondsRealtime{seconds};
  } else {
    co_await Engine::WaitForNextFrame{};
  }
  UIPanel* p = panel.get();
  // Reopened (or closed again) meanwhile: the newer call owns the panel now.
  if (p == nullptr || p->closeToken_ != closeToken) co_return;
  p->gameObject()->SetActive(false);
  p->state = PanelState::IsClosed;
}

void UIPanel::OnScreenOrientationChanged(ScreenManager*) {
  if (state != PanelState::IsOpen) return;
  if (IsOrientationValid()) {
    // Open returns early on IsOpen, so the state is reset to make it run in full.
    state = PanelState::Undefined;
    Open();
  } else {
    SetVisible(false);
  }
  OrientationChanged.Invoke(this);
}

}  // namespace Packages::UIController
