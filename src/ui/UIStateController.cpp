/*
 * Keeps a stack of shown states and turns each switch into Close and Open calls on their panels.
 * Initialize or OnEnable launches the first state if configured; SetState does later switches,
 * closing what has to go, activating the target, then pushing it and raising the events. The stack
 * holds plain pointers to states owned by the states list. Panel handlers can call back into a
 * switch, so the loops that open and close use indices and read sizes anew. OnDisable empties the
 * stack, and one global controller is cached for static access.
 */
#include "src/ui/UIStateController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/ui/IInitializableUI.h"
#include "src/ui/UIPanel.h"

namespace Packages::UIController {

using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::TimeManager;

VELLUMTIDE_LIFETIME_TYPE(UIStateController, LifetimeBehaviour);

Engine::Event<UIStateController::State*> UIStateController::StateChanged;

namespace {

// A handle, so a destroyed controller reads as null and Instance searches again.
Engine::Ref<UIStateController> globalInstance;

void ResetStatics() {
  globalInstance.reset();
  UIStateController::StateChanged.Clear();
}
void OnLoad() {
  Engine::Runtime::AddShutdownHook(ResetStatics);
}
ENGINE_ON_LOAD(OnLoad);

}  // namespace

// --- State ---------------------------------------------------------------------------------

UIStateController::State::State(std::string name) : name(std::move(name)) {}

UIStateController::State::State(std::string name, std::vector<std::string> tags, std::vector<UIPanel*> panels,
                                bool isAdditive, bool hidePrevious)
    : name(std::move(name)), tags(std::move(tags)), isAdditive(isAdditive), hidePrevious(hidePrevious) {
  uiPanels.reserve(panels.size());
  for (UIPanel* panel : panels) uiPanels.emplace_back(panel);
}

UIStateController::State::~State() = default;

// Null would match an entry whose panel is gone; Deactivate tests for null before asking.
bool UIStateController::State::Contains(const UIPanel* panel) const {
  for (const auto& p : uiPanels) {
    if (p.get() == panel) return true;
  }
  return false;
}

void UIStateController::State::Activate() {
  // Count re-read each step: opening a panel may run handlers that change the list.
  for (std::size_t i = 0; i < uiPanels.size(); ++i) {
    if (UIPanel* panel = uiPanels[i].get()) panel->Open();
  }
}

// With panels {menu, shop} and a target holding {shop}, menu is closed and recorded while shop
// stays open. A null target spares no shared panels.
void UIStateController::State::Deactivate(State* targetState) {
  pendingPanels.clear();
  // The panel holding this state's first panel is left alone: closing it would hide the state's
  // own panels with it.
  UIPanel* firstParent = nullptr;
  if (!uiPanels.empty() && uiPanels.front()) firstParent = uiPanels.front()->parent.get();
  for (std::size_t i = 0; i < uiPanels.size(); ++i) {
    UIPanel* panel = uiPanels[i].get();
    if (panel == nullptr || panel == firstParent) continue;
    if (targetState != nullptr && targetState->Contains(panel)) continue;
    pendingPanels.emplace_back(panel);
    panel->Close();
  }
  Deactivated.Invoke(this);
}

// --- Controller ----------------------------------------------------------------------------

UIStateController::UIStateController() = default;
UIStateController::~UIStateController() = default;

// Returns the cached controller, else the first global one found among scene objects, else the
// first in the lifetime list. Further global ones met in a search are logged, not used.
UIStateController* UIStateController::Instance() {
  if (UIStateController* known = globalInstance.get()) return known;
  for (UIStateController* c : Engine::FindObjectsOfType<UIStateController>(false)) {
    if (!c->isGlobal) continue;
    if (globalInstance.get() == nullptr) {
      globalInstance.reset(c);
    } else {
      Engine::Debug::LogError("More than one global UIStateController!", c);
    }
  }
  if (globalInstance.get() != nullptr) return globalInstance.get();
  auto& list = Lifetime::GetList<UIStateController>();
  for (int i = 0; i < list.Count(); ++i) {
    UIStateController* c = list[i];
    if (c == nullptr || !c->isGlobal) continue;
    if (globalInstance.get() == nullptr) {
      globalInstance.reset(c);
    } else {
      Engine::Debug::LogError("More than one global UIStateController!", c);
    }
  }
  return globalInstance.get();
}

void UIStateController::SetGlobalState(const std::string& stateName) {
  UIStateController* global = Instance();
  State* target = global != nullptr ? global->FindState(stateName) : nullptr;
  if (target == nullptr) {
    Engine::Debug::LogError("Setting state " + stateName + " failed");
    throw NullReferenceError(stateName);
  }
  global->SetState(target);
}

void UIStateController::SetGlobalState(State* targetState) {
  UIStateController* global = Instance();
  if (global == nullptr) throw NullReferenceError("UIStateController");
  global->SetState(targetState);
}

// Pointers handed out stay valid as the list grows, because the vector moves the unique_ptrs and
// not the states.
UIStateController::State* UIStateController::AddState(std::unique_ptr<State> state) {
  states.push_back(std::move(state));
  return states.back().get();
}

// Of two states with the same name the earlier wins.
UIStateController::State* UIStateController::FindState(const std::string& stateName) const {
  for (const auto& s : states) {
    if (s && s->name == stateName) return s.get();
  }
  return nullptr;
}

bool UIStateController::StackContains(const State* state) const {
  for (const State* s : statesStack) {
    if (s == state) return true;
  }
  return false;
}

void UIStateController::SetState(const std::string& stateName) {
  State* target = FindState(stateName);
  if (target == nullptr) throw NullReferenceError(stateName);
  SetState(target);
}

// An additive target joins the stack: from [Main, Shop] to Dialog gives [Main, Shop, Dialog], and
// hidePrevious closes the panels of Shop, then Main, but leaves both states stacked. A target that
// is not additive replaces the stack: [Main, Dialog] to Settings deactivates both and leaves
// [Settings]. Setting the current state does nothing and raises no event.
void UIStateController::SetState(State* target) {
  if (target == nullptr) throw NullReferenceError("State");
  if (target == CurrentState()) return;
  previousState = CurrentState();
  if (target->isAdditive) {
    if (StackContains(target)) {
      // Popped states keep their panels: the caller asked to go back, not to close them.
      while (!statesStack.empty() && statesStack.back() != target) statesStack.pop_back();
    }
    if (target->hidePrevious) {
      // The test comes before the decrement, so the unsigned index goes 1, 0 for two entries and
      // the loop ends before a wrapped value is used.
      for (std::size_t i = statesStack.size(); i-- > 0;) {
        if (i >= statesStack.size()) continue;  // a panel handler switched again meanwhile
        if (statesStack[i] != target) statesStack[i]->Deactivate(target);
      }
    }
  } else {
    deactivatingStates.clear();
    for (std::size_t i = statesStack.size(); i-- > 0;) {
      if (i >= statesStack.size()) continue;
      State* s = statesStack[i];
      if (s == target) continue;
      deactivatingStates.push_back(s);
      s->Deactivate(target);
    }
    // Emptied after the loop, so handlers run by Deactivate still see the old stack.
    statesStack.clear();
  }
  target->Activate();
  // A target uncovered by popping is already on top: it is not pushed twice and onChangeState
  // stays silent, while StateChanged is raised either way.
  if (!StackContains(target)) {
    statesStack.push_back(target);
    if (onChangeState) onChangeState(target);
  }
  StateChanged.Invoke(target);
}

// Logs a missing animator and returns, where SetState throws for a missing state.
void UIStateController::SetTrigger(const std::string& triggerName) {
  auto* animator = GetComponent<Engine::Animator>();
  if (animator == nullptr) {
    Engine::Debug::LogError("UIStateController has no Animator for trigger " + triggerName, this);
    return;
  }
  animator->SetTrigger(triggerName);
}

void UIStateController::InitializeUIBelow(Engine::GameObject* root) {
  std::vector<IInitializableUI*> found;
  root->GetComponentsInChildren<IInitializableUI>(found, true);
  for (IInitializableUI* ui : found) ui->Initialize();
}

void UIStateController::Construct() {
  LifetimeBehaviour::Construct();
  for (const auto& s : states) {
    if (!s) continue;
    // Panels of a state may lie outside this object's hierarchy, where the search in Initialize
    // would not reach them.
    for (const auto& panel : s->uiPanels) {
      if (UIPanel* p = panel.get()) InitializeUIBelow(p->gameObject());
    }
  }
}

void UIStateController::Initialize() {
  LifetimeBehaviour::Initialize();
  InitializeUIBelow(gameObject());
  if (autoLaunchFirstState && !states.empty() && states.front()) SetState(states.front().get());
}

void UIStateController::OnEnable() {
  // Restores the first state after OnDisable emptied the stack. Before the lifetime is initialized
  // it holds back, as Initialize does the launch itself through SetState. This path calls
  // onChangeState but does not raise StateChanged.
  if (CurrentState() == nullptr && autoLaunchFirstState && isLifetimeInitialized && !states.empty() && states.front()) {
    statesStack.push_back(states.front().get());
    if (onChangeState) onChangeState(states.front().get());
  }
  if (State* current = CurrentState()) current->Activate();
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(this);
}

void UIStateController::OnDisable() {
  // Panels are not closed here; they keep their state, and previousState remains too.
  statesStack.clear();
  Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(this);
}

void UIStateController::OnUpdate() {
  State* current = CurrentState();
  if (current == nullptr) return;
  for (std::size_t i = 0; i < current->uiPanels.size(); ++i) {
    UIPanel* panel = current->uiPanels[i].get();
    if (panel != nullptr && panel->state == UIPanel::PanelState::IsOpen && !panel->gameObject()->activeSelf()) {
      panel->Open();
    }
  }
}

}  // namespace Packages::UIController
