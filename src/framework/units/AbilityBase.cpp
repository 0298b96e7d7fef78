/*
 * Keeps an ability active exactly while its list of deactivators is empty, and passes inactivity
 * down to the abilities on objects below it. Construction collects nested abilities and options,
 * initialization reports to the lifetime registry and works out the first state, and disposal
 * undoes both. Until initialization is done, deactivators are only recorded. One priority option
 * at a time can be active, and enabler priorities decide whether a new request may replace it.
 */
#include "src/framework/units/AbilityBase.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/units/AbilityTypeKey.h"
#include "src/framework/units/ActiveAbilitySystem.h"
#include "src/framework/units/PassiveSystem.h"

namespace Vellumtide::UnitFramework {

using LifetimeManagement::Lifetime;

namespace {
template <class Interface, class... Bases>
struct InterfaceRegistrar {
  InterfaceRegistrar() { LifetimeManagement::detail::DescribeLifetimeType<Interface, Bases...>(true); }
};
// These constants register the interfaces during static initialization. Within one file that runs
// in order of definition, so a base such as IActAbility is described before IAsyncActAbility names
// it.
const InterfaceRegistrar<IAbilityBase, ILifetime> g_abilityBase;
const InterfaceRegistrar<IActAbility, IAbilityBase> g_actAbility;
const InterfaceRegistrar<IAsyncActAbility, IActAbility> g_asyncActAbility;
const InterfaceRegistrar<IPassiveAbility, IAbilityBase> g_passiveAbility;
const InterfaceRegistrar<IActiveAbility, IAbilityBase> g_activeAbility;
}  // namespace

VELLUMTIDE_LIFETIME_TYPE(AbilityBase, IAbilityBase);

// The systems start with the application. Registered here, in the file every ability links,
// so a program that has abilities always has the systems too. After the registry (order 0).
namespace {
void StartAbilitySystems() {
  PassiveSystem::OnLoad();
  ActiveAbilitySystem::OnLoad();
}
}  // namespace
ENGINE_ON_LOAD(&StartAbilitySystems, 10);

std::string ToString(const IAbilityBase& ability) {
  // A component is known by its object's name.
  const auto* component = dynamic_cast<const Engine::Component*>(&ability);
  // The type part is the dynamic type, so a KillAbility on an object named Enemy reads "Enemy
  // (KillAbility)" even through a base reference.
  const std::string name = component != nullptr ? component->gameObject()->name() : std::string("?");
  return name + " (" + ShortTypeName(typeid(ability)) + ")";
}

// The engine calls OnDestroy only on components that woke. An ability on an inactive object is
// initialized by its unit without waking; when that object is destroyed the ability arrives here
// still listed. Unlist it, as a behaviour does, so that no list (and no perceiver registered
// later) is handed a freed object.
AbilityBase::~AbilityBase() {
  if (!isLifetimeInitialized_) return;
  Engine::Debug::LogError("An initialized ability was freed without being disposed; dispose its unit first");
  // The derived parts are already gone here, so typeid and dynamic_cast would no longer give the
  // type and address that were registered; the saved values are used instead.
  if (reportedType_ != nullptr && Lifetime::IsRunning()) Lifetime::Forget(*reportedType_, reportedObject_);
}

void AbilityBase::AddDeactivator(Engine::Object* deactivator) {
  if (deactivator == nullptr) {
    Engine::Debug::LogError("A null deactivator was ignored", this);
    return;
  }
  const int id = deactivator->GetInstanceID();
  // Deactivators are not counted: adding the same object twice keeps one entry, and a single
  // RemoveDeactivator lifts it.
  for (const Deactivator& d : deactivators_) {
    if (d.id == id) return;
  }
  deactivators_.push_back({id, Engine::Ref<Engine::Object>(deactivator)});
  if (isLifetimeInitialized_ && isConstructed_) UpdateState();
}

void AbilityBase::RemoveDeactivator(Engine::Object* deactivator) {
  if (deactivator == nullptr) return;
  const int id = deactivator->GetInstanceID();
  for (std::size_t i = 0; i < deactivators_.size(); ++i) {
    if (deactivators_[i].id != id) continue;
    deactivators_.erase(deactivators_.begin() + static_cast<std::ptrdiff_t>(i));
    // UpdateState can run handlers that change deactivators_, so the loop must not go on after
    // this call.
    if (isLifetimeInitialized_ && isConstructed_) UpdateState();
    return;
  }
}

void AbilityBase::GetDeactivators(std::vector<Engine::Object*>& deactivatorsList) const {
  for (const Deactivator& d : deactivators_) deactivatorsList.push_back(d.object.get());
}

void AbilityBase::UpdateState() {
  if (!canUpdateState_) return;
  if (!innerAbilitiesSet_) {
    Engine::Debug::LogError("Ability is not initialized completely", this);
    return;
  }
  const bool wasActive = isActive_;
  isActive_ = deactivators_.empty();
  // Nested abilities are active only while every enclosing ability is.
  Engine::Transform* self = transform();
  // This runs before the check for a change on purpose: an ability that starts with a deactivator
  // goes from inactive to inactive, yet its nested abilities must still be given its transform as
  // a deactivator.
  for (std::size_t i = 0; i < innerAbilities_.size(); ++i) {
    if (!innerAbilities_[i].component) continue;
    if (isActive_) {
      innerAbilities_[i].ability->RemoveDeactivator(self);
    } else {
      innerAbilities_[i].ability->AddDeactivator(self);
    }
  }
  // The hook and the event run on a real change only, the subclass hook first.
  if (isActive_ == wasActive) return;
  if (isActive_) {
    OnActivated();
    Activated.Invoke(this);
  } else {
    OnDeactivated();
    Deactivated.Invoke(this);
  }
}

void AbilityBase::OnEnable() {
  // Also before initialization, so a disable and enable before the unit starts leaves no trace;
  // the state is updated only once initialized.
  RemoveDeactivator(gameObject());
}

void AbilityBase::OnDisable() {
  AddDeactivator(gameObject());
}

void AbilityBase::ConstructAbility(const std::vector<IAbilityBase*>& found) {
  innerAbilities_.clear();
  for (IAbilityBase* ability : found) {
    auto* component = dynamic_cast<Engine::Component*>(ability);
    // The found list includes this ability and others on the same object; only those on other
    // objects count as nested.
    if (component == nullptr || component->gameObject() == gameObject()) continue;
    innerAbilities_.push_back({ability, Engine::Ref<Engine::Component>(component)});
  }
  innerAbilitiesSet_ = true;

  innerOptions_.clear();
  options_.clear();
  std::vector<IAbilityOption*> allOptions;
  gameObject()->GetComponentsInChildren(allOptions, true);
  // The priority flag is read here, when the slots are filled. Changing it on an option later has
  // no effect on EnableOption or GetOption until the ability is constructed again.
  for (IAbilityOption* option : allOptions) {
    OptionSlot slot{option, Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(option))};
    (option->HavePrioriry() ? innerOptions_ : options_).push_back(slot);
  }

  // A repeated call rebuilds the links above, but the Construct hook runs once.
  if (!isConstructed_) {
    Construct();
    isConstructed_ = true;
  }
}

void AbilityBase::InitializeAbility() {
  Initialize();
  isLifetimeInitialized_ = true;
  // Taken now, while the object is complete, for the destructor to use.
  reportedType_ = &typeid(*this);
  reportedObject_ = dynamic_cast<void*>(this);
  if (Lifetime::IsRunning()) Lifetime::OnInitialized(this);
  // Set after the report, so deactivators added by those who hear of the new ability are stored
  // without a state change. The first state is then worked out once, with all of them counted.
  canUpdateState_ = true;
  if (gameObject()->activeInHierarchy()) {
    UpdateState();
  } else {
    // Lists the game object as a deactivator, which OnEnable takes off again when the object is
    // enabled.
    OnDisable();
  }
}

void AbilityBase::DisposeAbility() {
  if (isActive_) {
    isActive_ = false;
    OnDeactivated();
  }
  // A later initialization starts from an empty list; if the object is inactive then,
  // InitializeAbility lists it again.
  deactivators_.clear();
  isLifetimeInitialized_ = false;
  if (Lifetime::IsRunning()) Lifetime::OnDisposed(this);
  Dispose();
  canUpdateState_ = false;
}

void AbilityBase::OnDestroy() {
  // An ability its unit has already disposed skips this block, so Dispose does not run twice.
  // Clearing the flag also keeps the destructor from reporting an error.
  if (isLifetimeInitialized_) {
    isLifetimeInitialized_ = false;
    if (Lifetime::IsRunning()) Lifetime::OnDisposed(this);
    Dispose();
    canUpdateState_ = false;
  }
  Destroy();
  if (Lifetime::IsRunning()) Lifetime::OnDestroyed(this);
}

bool AbilityBase::MayReplaceActiveOption(int priority, const std::type_info& requested) const {
  IAbilityOption* active = ActiveOption();
  if (active == nullptr) return true;
  // With an active option enabled at 5, a request at 4 is refused and one at 5 goes on. The type
  // check below is exact, so asking by a base type of the active option still switches.
  if (priority < active->EnablerPriority()) return false;
  return typeid(*active) != requested;
}

void AbilityBase::ReleaseActiveOption() {
  // Read before the fields are cleared, and null if the option's component was destroyed.
  // OnDeactivate then runs with no active option set.
  IAbilityOption* active = ActiveOption();
  activeOption_ = nullptr;
  activeOptionComponent_.reset();
  if (active == nullptr) return;
  active->SetEnablerPriority(0);
  active->OnDeactivate();
}

void AbilityBase::ActivateOption(IAbilityOption* option, int priority) {
  activeOption_ = option;
  activeOptionComponent_.reset(dynamic_cast<Engine::Component*>(option));
  option->OnActivate();
  // Set after OnActivate, so the requested priority overrides one the hook may have set.
  option->SetEnablerPriority(priority);
}

void AbilityBase::DisableOptions(int priority) {
  IAbilityOption* active = ActiveOption();
  if (active == nullptr || priority < active->EnablerPriority()) return;
  ReleaseActiveOption();
}

void AbilityBase::DisablePrioritOption() {
  // At enabler priority 0, a request of 0 or more passes the priority check.
  if (IAbilityOption* active = ActiveOption()) active->SetEnablerPriority(0);
}

void AbilityBase::ReportMissingOption(const std::type_info& requested) const {
  Engine::Debug::LogError(ShortTypeName(typeid(*this)) + " has no priority option of type " + FullTypeName(requested),
                          this);
}

}  // namespace Vellumtide::UnitFramework
