#pragma once
// Named UI states, each a set of panels, and a stack of the states shown (current on top).
// Switching closes the panels the new state lacks and opens the ones it has; an additive state
// goes on top of the shown ones. The animator on the same object drives the switches through
// UINode state behaviours; one controller may be global and reached statically.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Packages::UIController {

class UIPanel;
class UICanvasType;

// What a missing state or controller raises: the message names what was missing.
class NullReferenceError : public std::runtime_error {
 public:
  explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

class UIStateController final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                                public Vellumtide::TimeManagement::IUpdatable {
 public:
  class State {
   public:
    explicit State(std::string name);
    State(std::string name, std::vector<std::string> tags, std::vector<UIPanel*> uiPanels, bool isAdditive,
          bool hidePrevious);
    virtual ~State();

    // Opens every panel of the state, in list order.
    virtual void Activate();
    // Closes (and records in pendingPanels) each panel that `targetState` does not contain.
    virtual void Deactivate(State* targetState);

    bool Contains(const UIPanel* panel) const;

    Engine::Event<State*> Deactivated;
    std::string name;
    std::vector<std::string> tags;  // informational
    std::vector<Engine::Ref<UIPanel>> uiPanels;
    bool isAdditive = false;
    bool hidePrevious = false;
    std::vector<Engine::Ref<UIPanel>> pendingPanels;
  };

  UIStateController();
  ~UIStateController() override;
  using Engine::Object::GetInstanceID;

  // The global controller (see docs/ui-framework.md for how it is found).
  static UIStateController* Instance();
  // Raised by every controller after each switch, with the new state.
  static Engine::Event<State*> StateChanged;

  static void SetGlobalState(const std::string& stateName);
  static void SetGlobalState(State* targetState);

  State* CurrentState() const { return statesStack.empty() ? nullptr : statesStack.back(); }
  // Throws NullReferenceError (message: the name) when no state has that exact name.
  void SetState(const std::string& stateName);
  void SetState(State* targetState);
  void SetTrigger(const std::string& triggerName);
  void CloseCurrentState() {}

  // Configuration helper: appends a state owned by this controller and returns it.
  State* AddState(std::unique_ptr<State> state);
  State* FindState(const std::string& stateName) const;

  void OnUpdate() override;

  // Configuration (set before the object is first enabled).
  Engine::Ref<UICanvasType> canvasType;
  std::vector<std::unique_ptr<State>> states;  // the first is the start state
  bool autoLaunchFirstState = false;
  bool isGlobal = false;

  // Run-time state.
  Engine::RoutineHandle closeRoutine;  // latest delayed panel deactivation started here
  Engine::RoutineHandle openRoutine;   // never assigned
  std::vector<State*> statesStack;     // current on top (back)
  State* previousState = nullptr;
  std::function<void(State*)> onChangeState;
  std::vector<State*> deactivatingStates;

 protected:
  void Construct() override;
  void Initialize() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool StackContains(const State* state) const;
  void InitializeUIBelow(Engine::GameObject* root);
};

}  // namespace Packages::UIController
