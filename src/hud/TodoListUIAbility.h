#pragma once
// The task list panel of the HUD: one line per task of the local list, done lines green, repair
// lines and task-less lines (the impostor's reminder) red; a toggle folds the panel away and back.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/units/AbilityInterfaces.h"
#include "src/hud/UICharacter.h"

namespace Engine {
class Button;
class Text;
class Transform;
}  // namespace Engine
namespace Gameplay {
class Task;
class TasksListAbility;
}  // namespace Gameplay

namespace Gameplay::UI {

class TodoListUIAbility : public UIAbility,
                          public Vellumtide::UnitFramework::IPassiveAbility,
                          public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::TasksListAbility> {
 public:
  ~TodoListUIAbility() override;
  static constexpr float kFoldSeconds = 0.1f;
  static constexpr std::size_t kMaxLines = 64;
  static inline const Engine::Color kDoneColour{0.35f, 0.95f, 0.40f, 1.0f};
  static inline const Engine::Color kRedColour{0.98f, 0.30f, 0.25f, 1.0f};

  Engine::Ref<Engine::Transform> panel;      // what folds (configured)
  Engine::Ref<Engine::Transform> listGroup;  // where lines go (configured)
  Engine::Ref<Engine::Button> toggleButton;  // configured
  Engine::Color defaultColour{0.95f, 0.95f, 0.95f, 1.0f};
  int fontSize = 30;
  bool isOpen = true;

  // The line of a task, or null.
  Engine::Text* LineOf(const Gameplay::Task* task) const;
  std::size_t LineCount() const { return lines.size(); }
  void Toggle();
  // Communications down: the regular task lines hide (repair lines and task-less lines stay).
  void SetRegularLinesHidden(bool hidden);
  bool RegularLinesHidden() const { return regularHidden; }
  // The text a repair line shows: its name, and the seconds a critical countdown has left.
  static std::string LineText(const Gameplay::Task& task);

  // Keeps the countdown of repair lines current (a new text only when the whole second changes).
  void PassiveAct() override;

  void OnInitialized(Gameplay::TasksListAbility* list) override;
  void OnDisposed(Gameplay::TasksListAbility* list) override;

 protected:
  void Construct() override;
  void OnActivated() override;
  void OnDeactivated() override;

 private:
  void OnTaskAdded(Gameplay::TasksListAbility* list, Gameplay::Task* task);
  void OnTaskComplete(Gameplay::TasksListAbility* list, Gameplay::Task* task);
  void OnTaskRemoved(Gameplay::TasksListAbility* list, Gameplay::Task* task);
  void ShowPanel(bool shown);
  void ApplyHidden(const Gameplay::Task* task, Engine::Text* line) const;

  std::unordered_map<const Gameplay::Task*, Engine::Ref<Engine::Text>> lines;
  std::vector<const Gameplay::Task*> sabotageTasks;
  std::unordered_map<const Gameplay::Task*, int> shownSeconds;
  bool regularHidden = false;
  Engine::Ref<Gameplay::TasksListAbility> tasksList;
  Engine::Ref<Engine::Button> subscribedButton;
};

}  // namespace Gameplay::UI
