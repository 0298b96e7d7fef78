/*
 * Mirrors a task list as text lines in a foldable panel. When a TasksListAbility appears, its
 * existing tasks are replayed through the same handler that serves later additions; its events
 * then recolour, hide or remove lines. Lines, sabotage tasks and last shown seconds are all keyed
 * by task pointer and have to be dropped together. PassiveAct refreshes the countdown text of
 * sabotage tasks, and the panel with its toggle button is hidden whenever the last line goes.
 */
#include "src/hud/TodoListUIAbility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/TasksListAbility.h"

namespace Gameplay::UI {

using Vellumtide::LifetimeManagement::ILifetimePerceiver;

VELLUMTIDE_LIFETIME_TYPE(TodoListUIAbility, UIAbility, Vellumtide::UnitFramework::IPassiveAbility,
                         ILifetimePerceiver<Gameplay::TasksListAbility>);

TodoListUIAbility::~TodoListUIAbility() = default;

void TodoListUIAbility::Construct() {
  UIAbility::Construct();
  if (listGroup != nullptr) listGroup->gameObject()->SetActive(true);
  // The check matters if a list was already taken over before this runs: its lines must not be
  // hidden again.
  if (lines.empty()) ShowPanel(false);
}

void TodoListUIAbility::OnActivated() {
  UIAbility::OnActivated();
  // The guard prevents a second subscription on repeated activation, which would make one click
  // toggle twice. The subscribed button is remembered separately, so OnDeactivated detaches from
  // that one even if toggleButton has changed since.
  if (toggleButton != nullptr && !subscribedButton) {
    toggleButton->onClick.Add(this, &TodoListUIAbility::Toggle);
    subscribedButton.reset(toggleButton.get());
  }
}

void TodoListUIAbility::OnDeactivated() {
  UIAbility::OnDeactivated();
  if (Engine::Button* button = subscribedButton.get()) button->onClick.Remove(this, &TodoListUIAbility::Toggle);
  subscribedButton.reset();
}

void TodoListUIAbility::Toggle() {
  if (panel == nullptr) return;
  // A fold still running is stopped first, or two tweens would drive the same scale. isOpen flips
  // at once and not at the end of the animation, so a quick second click reverses the fold from
  // where it is.
  Engine::Tweens::Kill(panel.get());
  Engine::Tweens::Scale(panel.get(), isOpen ? 0.0f : 1.0f, kFoldSeconds);
  isOpen = !isOpen;
}

void TodoListUIAbility::ShowPanel(bool shown) {
  if (panel != nullptr) panel->gameObject()->SetActive(shown);
  if (toggleButton != nullptr) toggleButton->gameObject()->SetActive(shown);
}

Engine::Text* TodoListUIAbility::LineOf(const Gameplay::Task* task) const {
  auto found = lines.find(task);
  return found != lines.end() ? found->second.get() : nullptr;
}

void TodoListUIAbility::OnInitialized(Gameplay::TasksListAbility* list) {
  // Only one list is followed at a time; another is ignored until the current one is disposed.
  if (list == nullptr || tasksList) return;
  tasksList.reset(list);
  list->TaskAdded.Add(this, &TodoListUIAbility::OnTaskAdded);
  list->TaskComplete.Add(this, &TodoListUIAbility::OnTaskComplete);
  list->TaskRemoved.Add(this, &TodoListUIAbility::OnTaskRemoved);
  // Tasks added before the subscription raised no event here, so they are fed in by hand.
  for (Gameplay::Task* task : list->GetTasks()) OnTaskAdded(list, task);
}

void TodoListUIAbility::OnDisposed(Gameplay::TasksListAbility* list) {
  // Disposal of a list that is not the followed one must not clear the lines.
  if (list == nullptr || tasksList.get() != list) return;
  list->TaskAdded.Remove(this, &TodoListUIAbility::OnTaskAdded);
  list->TaskComplete.Remove(this, &TodoListUIAbility::OnTaskComplete);
  list->TaskRemoved.Remove(this, &TodoListUIAbility::OnTaskRemoved);
  tasksList.reset();
  for (auto& [task, line] : lines)
    if (Engine::Text* text = line.get()) Engine::Object::Destroy(text->gameObject());
  lines.clear();
  sabotageTasks.clear();
  shownSeconds.clear();
  ShowPanel(false);
}

void TodoListUIAbility::OnTaskAdded(Gameplay::TasksListAbility* /*list*/, Gameplay::Task* task) {
  // A task already listed is ignored, so replayed and announced tasks cannot produce two lines.
  if (task == nullptr || listGroup == nullptr || lines.count(task) != 0) return;
  // A task beyond the limit gets no line, and the later handlers ignore it because their lookup
  // finds nothing.
  if (lines.size() >= kMaxLines) return;
  const bool red = !task->HasPuzzle() || task->isSabotage;
  Engine::Text* line =
      Engine::DefaultControls::CreateText(listGroup.get(), "Task", LineText(*task), fontSize,
                                          red ? kRedColour : defaultColour, Engine::TextAnchor::MiddleLeft);
  Engine::RectTransform::Of(line->gameObject())->set_sizeDelta(Engine::Vector2(600.0f, fontSize * 1.4f));
  // This comes after the initial colour on purpose: a finished regular task shows as done even if
  // it would otherwise be red.
  if (task->isComplete && !task->isSabotage) line->set_color(kDoneColour);
  lines.emplace(task, Engine::Ref<Engine::Text>(line));
  if (task->isSabotage) sabotageTasks.push_back(task);
  ApplyHidden(task, line);
  ShowPanel(true);
}

void TodoListUIAbility::OnTaskComplete(Gameplay::TasksListAbility* /*list*/, Gameplay::Task* task) {
  Engine::Text* line = LineOf(task);
  if (line == nullptr) return;
  if (task->isSabotage) {
    // The line is only hidden and stays in the map, so it still counts towards the limit and keeps
    // the panel up until the task is removed.
    line->gameObject()->SetActive(false);
  } else {
    line->set_color(kDoneColour);
  }
}

void TodoListUIAbility::OnTaskRemoved(Gameplay::TasksListAbility* /*list*/, Gameplay::Task* task) {
  auto found = lines.find(task);
  if (found == lines.end()) return;
  if (Engine::Text* text = found->second.get()) Engine::Object::Destroy(text->gameObject());
  lines.erase(found);
  // PassiveAct dereferences these pointers, so a task has to leave the vector before it is
  // destroyed.
  sabotageTasks.erase(std::remove(sabotageTasks.begin(), sabotageTasks.end(), task), sabotageTasks.end());
  shownSeconds.erase(task);
  if (lines.empty()) ShowPanel(false);
}

// A negative countdown means the task has none. Otherwise seconds round up, so 12.3 shows as "13
// s" and "0 s" appears only at exactly zero.
std::string TodoListUIAbility::LineText(const Gameplay::Task& task) {
  if (task.countdown < 0.0f) return task.name;
  return task.name + " " + std::to_string(static_cast<int>(std::ceil(task.countdown))) + " s";
}

void TodoListUIAbility::ApplyHidden(const Gameplay::Task* task, Engine::Text* line) const {
  // Only regular tasks hide: repairs and the impostor's reminder (no minigame) stay in sight.
  if (task == nullptr || line == nullptr || task->isSabotage || !task->HasPuzzle()) return;
  line->gameObject()->SetActive(!regularHidden);
}

void TodoListUIAbility::SetRegularLinesHidden(bool hidden) {
  // The flag is stored because OnTaskAdded applies it to lines created later.
  regularHidden = hidden;
  for (auto& [task, line] : lines) ApplyHidden(task, line.get());
}

void TodoListUIAbility::PassiveAct() {
  for (const Gameplay::Task* task : sabotageTasks) {
    Engine::Text* line = LineOf(task);
    if (line == nullptr) continue;
    const int seconds = task->countdown < 0.0f ? -1 : static_cast<int>(std::ceil(task->countdown));
    // Text is rewritten only when the whole second changes: 12.9 and 12.1 both round up to 13 and
    // are skipped after the first, while 12.0 gives 12 and is written. A task seen for the first
    // time is always written. The -1 for no countdown cannot clash with a real value, as those are
    // never below 0.
    auto [at, added] = shownSeconds.try_emplace(task, seconds);
    if (!added && at->second == seconds) continue;
    at->second = seconds;
    line->set_text(LineText(*task));
  }
}

}  // namespace Gameplay::UI
