/*
 * Eases a fill bar towards the match's task progress. OnInitialized takes the cycle, sets the bar
 * directly and turns updates on; OnUpdate then polls the cycle and moves the bar; OnDisposed or
 * Dispose turns updates off. The held cycle decides whether an update does anything.
 */
#include "src/screens/TasksProgressBar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/match/GameCycle.h"

namespace UI::Game {

using Gameplay::GameCycle;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::IUpdatable;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(TasksProgressBar, LifetimeBehaviour, ILifetimePerceiver<GameCycle>);

TasksProgressBar::~TasksProgressBar() = default;

void TasksProgressBar::OnInitialized(GameCycle* cycle) {
  tasksList_.reset(cycle);
  targetFill = std::clamp(cycle->TasksProgressNormalized(), 0.0f, 1.0f);
  if (fillBar != nullptr) fillBar->set_fillAmount(targetFill);
  // The match's figure has no change event; it is read every frame (one float).
  EnableUpdates(this);
}

void TasksProgressBar::OnDisposed(GameCycle* cycle) {
  // Disposal of a cycle other than the held one must not stop the bar following its current cycle.
  if (tasksList_.get() != cycle) return;
  tasksList_.reset(nullptr);
  DisableUpdates(this);
}

void TasksProgressBar::Dispose() {
  LifetimeBehaviour::Dispose();
  DisableUpdates(this);
}

void TasksProgressBar::OnUpdate() {
  const GameCycle* cycle = tasksList_.get();
  if (cycle == nullptr || fillBar == nullptr) return;
  const float progress = std::clamp(cycle->TasksProgressNormalized(), 0.0f, 1.0f);
  if (progress != targetFill) targetFill = progress;
  const float fill = fillBar->fillAmount();
  if (fill == targetFill) return;
  const float step = Engine::Time::deltaTime();
  // The min and max stop the bar exactly on the target, which the equality test above relies on.
  // From 0.49 towards 0.5 with a step of 0.02 it lands on 0.5, not 0.51.
  fillBar->set_fillAmount(fill < targetFill ? std::min(targetFill, fill + step) : std::max(targetFill, fill - step));
}

}  // namespace UI::Game
