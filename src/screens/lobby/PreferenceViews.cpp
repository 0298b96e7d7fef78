/*
 * Connects the lobby's setting controls to the room's parameters in both directions. When a
 * parameter appears, its view hands it to Bind, which subscribes to changes, draws the current
 * value and applies the master rule; later changes redraw through Refresh. Input goes the other
 * way: a flip or press is checked against LocalIsMaster and then passed to the parameter. The
 * recommended-settings switch stands apart, watching the room's whole parameter list, resetting it
 * when switched on and turning itself off at the next change. Subscriptions are held as tokens,
 * which must be removed before the reference to their owner is replaced.
 */
#include "src/screens/lobby/PreferenceViews.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/match/LobbyRoomSynchronizer.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingRoom.h"

namespace UI::Lobby {

using Gameplay::Networking::Network;
using Gameplay::Networking::NetworkCallbacks;
using Gameplay::Networking::NetworkingRoom;
using Gameplay::Networking::RoomParameterBase;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

std::string FormatValue(int value) {
  return std::to_string(value);
}

// %g keeps at most six significant digits and drops trailing zeros, so 2.0f reads "2", 1.5f reads
// "1.5" and 0.1f reads "0.1" without the tail its double form carries. Its longest output fits
// easily in 32 bytes.
std::string FormatValue(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return text;
}

// ---- common part

VELLUMTIDE_LIFETIME_TYPE(PreferenceViewBase, LifetimeBehaviour);

PreferenceViewBase::~PreferenceViewBase() = default;

bool PreferenceViewBase::LocalIsMaster() {
  return Network::InRoom() && Network::IsMasterClient();
}

void PreferenceViewBase::Construct() {
  LifetimeBehaviour::Construct();
  // Held from Construct to Destroy, independent of Bind, so the event can arrive while no
  // parameter is bound; OnMasterClientSwitched ignores it then, and Bind applies the current role
  // later.
  masterToken_ = NetworkCallbacks::MasterClientSwitched.Add(
      [this](const Service::PlayerInfo& master) { OnMasterClientSwitched(master); });
}

void PreferenceViewBase::Initialize() {
  LifetimeBehaviour::Initialize();
  // Perceivers hear of existing parameters while they initialise; none means none yet.
  if (bound_.get() == nullptr) gameObject()->SetActive(false);
}

void PreferenceViewBase::Destroy() {
  LifetimeBehaviour::Destroy();
  NetworkCallbacks::MasterClientSwitched.Remove(masterToken_);
  Unsubscribe();
}

// Unsubscribe has to come first, while bound_ still refers to the old parameter that holds the
// token. Binding the same parameter twice therefore leaves a single subscription, and binding null
// just leaves the view unbound.
void PreferenceViewBase::Bind(RoomParameterBase* parameter) {
  Unsubscribe();
  bound_.reset(parameter);
  if (parameter == nullptr) return;
  gameObject()->SetActive(true);
  changedToken_ = parameter->Changed.Add([this](RoomParameterBase*) { Refresh(); });
  // Looked up afresh at each bind. If there is no synchronizer yet, the view follows Changed alone
  // until the next bind.
  synchronizer_.reset(Vellumtide::LifetimeManagement::Lifetime::GetCached<Gameplay::LobbyRoomSynchronizer>());
  if (Gameplay::LobbyRoomSynchronizer* sync = synchronizer_.get())
    appliedToken_ = sync->DataApplied.Add([this](NetworkingRoom*) { Refresh(); });
  // The derived views set their typed parameter_ before they call Bind, because this Refresh reads
  // it and would return without drawing if it were still null.
  Refresh();
  ApplyMaster(LocalIsMaster());
}

// A notice about a parameter that has since been replaced is ignored, so a late disposal of the
// old one cannot cut the view off from the new one.
void PreferenceViewBase::Unbind(RoomParameterBase* parameter) {
  if (bound_.get() != parameter) return;
  Unsubscribe();
  bound_.reset();
}

// Leaves bound_ itself alone, since it is needed here to reach the token's owner; Bind and Unbind
// change it afterwards.
void PreferenceViewBase::Unsubscribe() {
  if (RoomParameterBase* p = bound_.get()) p->Changed.Remove(changedToken_);
  if (Gameplay::LobbyRoomSynchronizer* sync = synchronizer_.get()) sync->DataApplied.Remove(appliedToken_);
  changedToken_ = appliedToken_ = 0;
  synchronizer_.reset();
}

void PreferenceViewBase::OnMasterClientSwitched(const Service::PlayerInfo& master) {
  if (bound_.get() == nullptr) return;
  // Uses the actor carried by the event, so the result does not depend on whether Network already
  // reports the new master.
  ApplyMaster(master.actor == Network::LocalActor());
}

// ---- switches

template <class T>
void TogglePreferenceView<T>::Construct() {
  PreferenceViewBase::Construct();
  if (Engine::Toggle* t = toggle.get()) toggleToken_ = t->onValueChanged.Add([this](bool on) { OnToggled(on); });
}

template <class T>
void TogglePreferenceView<T>::Destroy() {
  PreferenceViewBase::Destroy();
  if (Engine::Toggle* t = toggle.get()) t->onValueChanged.Remove(toggleToken_);
}

template <class T>
void TogglePreferenceView<T>::Refresh() {
  T* p = parameter_.get();
  Engine::Toggle* t = toggle.get();
  if (p == nullptr || t == nullptr) return;
  // Set without notifying, so that drawing the room's value does not come back through OnToggled
  // as if the player had flipped the switch. On the master that would write the value again, and
  // elsewhere it would call Refresh from inside Refresh.
  t->SetIsOnWithoutNotify(p->Value());
}

// Only interaction depends on the role; the toggle keeps showing the value to everyone.
template <class T>
void TogglePreferenceView<T>::ApplyMaster(bool isLocal) {
  if (Engine::Toggle* t = toggle.get()) t->set_interactable(isLocal);
}

// By the time this runs the toggle already shows the new state. If a player who is not the master
// flips it on while the room's value is off, Refresh puts it back to off and the parameter is
// never touched.
template <class T>
void TogglePreferenceView<T>::OnToggled(bool isOn) {
  T* p = parameter_.get();
  if (p == nullptr) return;
  // Only the master's value counts; anyone else's toggle goes back to the room's value.
  if (!LocalIsMaster()) {
    Refresh();
    return;
  }
  p->SetValue(isOn);
}

// The member bodies are defined here and not in the header, so a toggle view over another
// parameter type needs its own instantiation or it will not link.
template class TogglePreferenceView<Gameplay::Networking::ConfirmEjectsParameter>;
template class TogglePreferenceView<Gameplay::Networking::VisualTaskParameter>;

// ---- the concrete views

#define UI_LOBBY_VIEW_TYPE(Name, ...) \
  Name::~Name() = default;            \
  VELLUMTIDE_LIFETIME_TYPE(Name, __VA_ARGS__)
// Each use defines the destructor and registers the view under its base, which must match the
// header's declaration. The base is passed variadically because the comma inside
// ValuesPreferenceView<..., int> splits it into two macro arguments, which __VA_ARGS__ joins
// again. The int or float at the end also decides which FormatValue overload draws the value.
UI_LOBBY_VIEW_TYPE(ImpostorsCountPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::ImpostersCountParameter, int>);
UI_LOBBY_VIEW_TYPE(ConfirmEjectsPreferenceView, TogglePreferenceView<Gameplay::Networking::ConfirmEjectsParameter>);
UI_LOBBY_VIEW_TYPE(EmergencyMeetingsPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::EmergencyMeetingsPerPlayerParameter, int>);
UI_LOBBY_VIEW_TYPE(EmergencyCooldownPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::EmergencyCooldownParameter, int>);
UI_LOBBY_VIEW_TYPE(VoteDelayPreferenceView, ValuesPreferenceView<Gameplay::Networking::VoteDelayParameter, int>);
UI_LOBBY_VIEW_TYPE(VotingTimePreferenceView, ValuesPreferenceView<Gameplay::Networking::VotingTimeParameter, int>);
UI_LOBBY_VIEW_TYPE(PlayerSpeedPreferenceView, ValuesPreferenceView<Gameplay::Networking::PlayerSpeedParameter, float>);
UI_LOBBY_VIEW_TYPE(CrewmateVisionPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::CrewmateVisionParameter, float>);
UI_LOBBY_VIEW_TYPE(ImpostorVisionPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::ImposterVisionParameter, float>);
UI_LOBBY_VIEW_TYPE(KillCooldownPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::KillCooldownParameter, float>);
UI_LOBBY_VIEW_TYPE(KillDistancePreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::KillDistanceParameter, float>);
UI_LOBBY_VIEW_TYPE(VisualTasksPreferenceView, TogglePreferenceView<Gameplay::Networking::VisualTaskParameter>);
UI_LOBBY_VIEW_TYPE(CommonTasksPreferenceView,
                   ValuesPreferenceView<Gameplay::Networking::CommonTasksCountParameter, int>);
UI_LOBBY_VIEW_TYPE(LongTasksPreferenceView, ValuesPreferenceView<Gameplay::Networking::LongTasksCountParameter, int>);
UI_LOBBY_VIEW_TYPE(ShortTasksPreferenceView, ValuesPreferenceView<Gameplay::Networking::ShortTasksCountParameter, int>);
#undef UI_LOBBY_VIEW_TYPE

// ---- recommended settings

VELLUMTIDE_LIFETIME_TYPE(RecommendedSettingsPreferenceView, LifetimeBehaviour, ILifetimePerceiver<NetworkingRoom>);

RecommendedSettingsPreferenceView::~RecommendedSettingsPreferenceView() = default;

void RecommendedSettingsPreferenceView::Construct() {
  LifetimeBehaviour::Construct();
  if (Engine::Toggle* t = toggle.get()) {
    toggleToken_ = t->onValueChanged.Add([this](bool on) { OnToggled(on); });
    // Outside a room LocalIsMaster is false, so the switch starts locked there; OnInitialized and
    // each change of master set this again.
    t->set_interactable(PreferenceViewBase::LocalIsMaster());
  }
  masterToken_ = NetworkCallbacks::MasterClientSwitched.Add(
      [this](const Service::PlayerInfo& master) { OnMasterClientSwitched(master); });
}

void RecommendedSettingsPreferenceView::Destroy() {
  LifetimeBehaviour::Destroy();
  if (Engine::Toggle* t = toggle.get()) t->onValueChanged.Remove(toggleToken_);
  NetworkCallbacks::MasterClientSwitched.Remove(masterToken_);
  Unsubscribe();
}

// Drops the previous room's subscriptions before following the new one. The role is applied again
// because it may have changed since Construct.
void RecommendedSettingsPreferenceView::OnInitialized(NetworkingRoom* initialized) {
  Unsubscribe();
  room_.reset(initialized);
  Subscribe();
  if (Engine::Toggle* t = toggle.get()) t->set_interactable(PreferenceViewBase::LocalIsMaster());
}

void RecommendedSettingsPreferenceView::OnDisposed(NetworkingRoom* disposed) {
  if (room_.get() != disposed) return;
  Unsubscribe();
  room_.reset();
}

// Appends without checking for duplicates, so it must start from an empty list; both callers run
// Unsubscribe first. Keeping each parameter next to its token lets Unsubscribe return the right
// token to the right owner.
void RecommendedSettingsPreferenceView::Subscribe() {
  NetworkingRoom* room = room_.get();
  if (room == nullptr) return;
  for (RoomParameterBase* parameter : room->RoomParameters()) {
    if (parameter == nullptr) continue;
    const std::uint64_t token = parameter->Changed.Add([this](RoomParameterBase* p) { OnParameterChanged(p); });
    subscribed_.emplace_back(parameter, token);
  }
}

void RecommendedSettingsPreferenceView::Unsubscribe() {
  for (auto& [parameter, token] : subscribed_)
    if (RoomParameterBase* p = parameter.get()) p->Changed.Remove(token);
  subscribed_.clear();
}

// The argument is not looked at: a change to any parameter ends the recommended state, even one
// that lands on a default value.
void RecommendedSettingsPreferenceView::OnParameterChanged(RoomParameterBase*) {
  if (Engine::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(false);
}

void RecommendedSettingsPreferenceView::OnToggled(bool isOn) {
  Engine::Toggle* t = toggle.get();
  if (!PreferenceViewBase::LocalIsMaster()) {
    // Not ours to reset: the switch goes back.
    if (t != nullptr && isOn) t->SetIsOnWithoutNotify(false);
    return;
  }
  // Switching off leaves the settings as they are; there is no earlier set of values to restore.
  if (!isOn) return;
  NetworkingRoom* room = room_.get();
  if (room == nullptr) return;
  // Unsubscribed while resetting, so the reset itself does not switch the toggle off again.
  Unsubscribe();
  for (RoomParameterBase* parameter : room->RoomParameters())
    if (parameter != nullptr) parameter->SetDefaultValue();
  // From here on the next change turns the switch off again. Without this line it would stay on
  // after the settings had moved away from their defaults.
  Subscribe();
}

void RecommendedSettingsPreferenceView::OnMasterClientSwitched(const Service::PlayerInfo& master) {
  if (Engine::Toggle* t = toggle.get()) t->set_interactable(master.actor == Network::LocalActor());
}

}  // namespace UI::Lobby
