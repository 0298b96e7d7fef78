#pragma once
// The room code in the lobby: a click copies it, a press held for half a second opens the share
// sheet ("Room code"). A short line under it confirms the copy.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventData.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Text;
}

namespace UI::Lobby {

class RoomCodeUI final : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::IPointerExitHandler,
                         public Engine::IPointerClickHandler {
 public:
  static constexpr float kHoldSeconds = 0.5f;
  static constexpr float kNoticeSeconds = 1.5f;
  static constexpr const char* kShareTitle = "Room code";

  Engine::Ref<Engine::Text> text;
  Engine::Ref<Engine::Text> notice;  // optional

  ~RoomCodeUI() override;
  const std::string& code() const { return code_; }
  // Shown and used from now on (the room's name when it initialises).
  void SetCode(const std::string& code);
  bool holding() const { return static_cast<bool>(holdRoutine_); }

  void OnPointerDown(Engine::PointerEventData& e) override;
  void OnPointerUp(Engine::PointerEventData& e) override;
  void OnPointerExit(Engine::PointerEventData& e) override;
  void OnPointerClick(Engine::PointerEventData& e) override;
  void OnDisable() override;
  void Update() override;

 protected:
  void Initialize() override;

 private:
  Engine::Routine Hold();
  void StopHold();
  void Notice(const std::string& message);
  std::string code_;
  Engine::RoutineHandle holdRoutine_;
  float noticeUntil_ = 0.0f;
};

}  // namespace UI::Lobby
