#pragma once
// The room's match settings as the lobby shows them: one view per room parameter. Every player
// sees the values; only the master client sees the plus and minus buttons and may flip the
// switches. A view finds its parameter when the room creates it and follows every change, also
// values the master sends (switches included: a received switch value raises no Changed, so the
// views listen for the room's applied data as well).
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/networking/RoomParameters.h"
#include "src/screens/lobby/CounterWithValues.h"

namespace Engine {
class Toggle;
}
namespace Service {
struct PlayerInfo;
}
namespace Gameplay {
class LobbyRoomSynchronizer;
}

namespace UI::Lobby {

// The default text form of a value: an int as digits, a float in the general number format.
std::string FormatValue(int value);
std::string FormatValue(float value);

// What every view shares: the master-client rule, hiding until its parameter exists, and the
// subscriptions to the parameter's and the room's changes.
class PreferenceViewBase : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~PreferenceViewBase() override;
  Gameplay::Networking::RoomParameterBase* BoundParameter() const { return bound_.get(); }
  // True when this client is the room's master (the one who may change settings).
  static bool LocalIsMaster();

 protected:
  PreferenceViewBase() = default;
  void Construct() override;
  void Initialize() override;
  void Destroy() override;
  void Bind(Gameplay::Networking::RoomParameterBase* parameter);
  void Unbind(Gameplay::Networking::RoomParameterBase* parameter);
  virtual void Refresh() = 0;
  virtual void ApplyMaster(bool isLocal) = 0;

 private:
  void OnMasterClientSwitched(const Service::PlayerInfo& master);
  void Unsubscribe();
  Engine::Ref<Gameplay::Networking::RoomParameterBase> bound_;
  Engine::Ref<Gameplay::LobbyRoomSynchronizer> synchronizer_;
  std::uint64_t changedToken_ = 0;
  std::uint64_t appliedToken_ = 0;
  std::uint64_t masterToken_ = 0;
};

// A numeric setting: the value with plus and minus through the parameter's grid.
template <class T, class U>
class ValuesPreferenceView : public PreferenceViewBase, public Vellumtide::LifetimeManagement::ILifetimePerceiver<T> {
  VELLUMTIDE_LIFETIME_TEMPLATE(ValuesPreferenceView, PreferenceViewBase,
                               Vellumtide::LifetimeManagement::ILifetimePerceiver<T>);

 public:
  Engine::Ref<CounterWithValues> counter;  // configured

  T* Parameter() const { return parameter_.get(); }
  void OnInitialized(T* initialized) override {
    parameter_.reset(initialized);
    Bind(initialized);
  }
  void OnDisposed(T* disposed) override {
    if (parameter_.get() != disposed) return;
    Unbind(disposed);
    parameter_.reset();
  }

 protected:
  void Construct() override {
    PreferenceViewBase::Construct();
    if (CounterWithValues* c = counter.get()) {
      increaseToken_ = c->Increased.Add([this](CounterWithValues*) { Step(true); });
      decreaseToken_ = c->Decreased.Add([this](CounterWithValues*) { Step(false); });
    }
  }
  void Destroy() override {
    PreferenceViewBase::Destroy();
    if (CounterWithValues* c = counter.get()) {
      c->Increased.Remove(increaseToken_);
      c->Decreased.Remove(decreaseToken_);
    }
  }
  void Refresh() override {
    T* p = parameter_.get();
    CounterWithValues* c = counter.get();
    if (p == nullptr || c == nullptr) return;
    const U value = p->Value();
    c->SetValues(FormatValue(value), p->MaxValue() > value, p->MinValue() < value);
  }
  void ApplyMaster(bool isLocal) override {
    if (CounterWithValues* c = counter.get()) c->SetInteractable(isLocal);
  }

 private:
  // A press on a device that is not the master changes nothing: its buttons are hidden, and a
  // press that reaches the view anyway (a script, a stale button) must not fork the local copy.
  void Step(bool up) {
    T* p = parameter_.get();
    if (p == nullptr || !LocalIsMaster()) return;
    if (up)
      p->Increase();
    else
      p->Decrease();
  }
  Engine::Ref<T> parameter_;
  std::uint64_t increaseToken_ = 0;
  std::uint64_t decreaseToken_ = 0;
};

// A switch: the toggle mirrors the parameter and, on the master, sets it.
template <class T>
class TogglePreferenceView : public PreferenceViewBase, public Vellumtide::LifetimeManagement::ILifetimePerceiver<T> {
  VELLUMTIDE_LIFETIME_TEMPLATE(TogglePreferenceView, PreferenceViewBase,
                               Vellumtide::LifetimeManagement::ILifetimePerceiver<T>);

 public:
  Engine::Ref<Engine::Toggle> toggle;  // configured

  T* Parameter() const { return parameter_.get(); }
  void OnInitialized(T* initialized) override {
    parameter_.reset(initialized);
    Bind(initialized);
  }
  void OnDisposed(T* disposed) override {
    if (parameter_.get() != disposed) return;
    Unbind(disposed);
    parameter_.reset();
  }

 protected:
  void Construct() override;
  void Destroy() override;
  void Refresh() override;
  void ApplyMaster(bool isLocal) override;

 private:
  void OnToggled(bool isOn);
  Engine::Ref<T> parameter_;
  std::uint64_t toggleToken_ = 0;
};

// The concrete views: each binds one parameter type.
#define UI_LOBBY_VALUES_VIEW(Name, Parameter, Value)                                       \
  class Name final : public ValuesPreferenceView<Gameplay::Networking::Parameter, Value> { \
   public:                                                                                 \
    ~Name() override;                                                                      \
  }
#define UI_LOBBY_TOGGLE_VIEW(Name, Parameter)                                       \
  class Name final : public TogglePreferenceView<Gameplay::Networking::Parameter> { \
   public:                                                                          \
    ~Name() override;                                                               \
  }
UI_LOBBY_VALUES_VIEW(ImpostorsCountPreferenceView, ImpostersCountParameter, int);
UI_LOBBY_TOGGLE_VIEW(ConfirmEjectsPreferenceView, ConfirmEjectsParameter);
UI_LOBBY_VALUES_VIEW(EmergencyMeetingsPreferenceView, EmergencyMeetingsPerPlayerParameter, int);
UI_LOBBY_VALUES_VIEW(EmergencyCooldownPreferenceView, EmergencyCooldownParameter, int);
UI_LOBBY_VALUES_VIEW(VoteDelayPreferenceView, VoteDelayParameter, int);
UI_LOBBY_VALUES_VIEW(VotingTimePreferenceView, VotingTimeParameter, int);
UI_LOBBY_VALUES_VIEW(PlayerSpeedPreferenceView, PlayerSpeedParameter, float);
UI_LOBBY_VALUES_VIEW(CrewmateVisionPreferenceView, CrewmateVisionParameter, float);
UI_LOBBY_VALUES_VIEW(ImpostorVisionPreferenceView, ImposterVisionParameter, float);
UI_LOBBY_VALUES_VIEW(KillCooldownPreferenceView, KillCooldownParameter, float);
UI_LOBBY_VALUES_VIEW(KillDistancePreferenceView, KillDistanceParameter, float);
UI_LOBBY_TOGGLE_VIEW(VisualTasksPreferenceView, VisualTaskParameter);
UI_LOBBY_VALUES_VIEW(CommonTasksPreferenceView, CommonTasksCountParameter, int);
UI_LOBBY_VALUES_VIEW(LongTasksPreferenceView, LongTasksCountParameter, int);
UI_LOBBY_VALUES_VIEW(ShortTasksPreferenceView, ShortTasksCountParameter, int);
#undef UI_LOBBY_VALUES_VIEW
#undef UI_LOBBY_TOGGLE_VIEW

// Resets every setting to its default when switched on, and switches itself off as soon as any
// setting changes after that. Only the master may switch it.
class RecommendedSettingsPreferenceView final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Networking::NetworkingRoom> {
 public:
  ~RecommendedSettingsPreferenceView() override;

  Engine::Ref<Engine::Toggle> toggle;  // configured

  Gameplay::Networking::NetworkingRoom* Room() const { return room_.get(); }
  void OnInitialized(Gameplay::Networking::NetworkingRoom* initialized) override;
  void OnDisposed(Gameplay::Networking::NetworkingRoom* disposed) override;

 protected:
  void Construct() override;
  void Destroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnToggled(bool isOn);
  void OnParameterChanged(Gameplay::Networking::RoomParameterBase* parameter);
  void OnMasterClientSwitched(const Service::PlayerInfo& master);
  Engine::Ref<Gameplay::Networking::NetworkingRoom> room_;
  std::vector<std::pair<Engine::Ref<Gameplay::Networking::RoomParameterBase>, std::uint64_t>> subscribed_;
  std::uint64_t toggleToken_ = 0;
  std::uint64_t masterToken_ = 0;
};

}  // namespace UI::Lobby
