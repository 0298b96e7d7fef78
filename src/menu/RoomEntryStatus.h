#pragma once
// The menu's message line: why a room could not be joined or created (unknown code, full room,
// started match, a refused code), and that the server cannot be reached while it cannot. Every
// message shown is also logged as "Menu message: <text>".
#include <string>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Text;
}

namespace UI::Menu {

class RoomEntryStatus final : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  // Not connected for this long shows the unreachable message.
  static constexpr float kUnreachableSeconds = 3.0f;

  Engine::Ref<Engine::Text> text;

  ~RoomEntryStatus() override;

  // On the menu's line, if there is one (logged either way).
  static void Show(const std::string& message);
  // The code of the join under way, named in its refusal.
  static void SetPendingCode(const std::string& code);
  const std::string& shown() const { return shown_; }

  void Update() override;

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void Display(const std::string& message);
  void OnJoinRoomFailed(std::int16_t code, const std::string& message);
  std::string shown_;
  bool unreachableShown_ = false;
  float offlineSeconds_ = 0.0f;
};

}  // namespace UI::Menu
