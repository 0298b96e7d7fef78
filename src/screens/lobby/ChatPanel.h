#pragma once
// The chat window: the room's history as a scrolling list of lines with the writers' colours, a
// single-line input and a send button. It rebuilds its list from the history whenever it
// appears, and on portrait screens keeps its input above the soft keyboard.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"
#include "src/match/ChatLobbyAbility.h"

namespace Engine {
class Button;
class InputField;
class RectTransform;
class Transform;
}  // namespace Engine
namespace Gameplay {
class LobbyCustomizeAbility;
}

namespace UI::Lobby {

class ChatMessageView;

// The soft keyboard as the platform reports it. The desktop has none; a phone build, or a test,
// installs a source.
struct SoftKeyboard {
  // The keyboard's height in screen pixels, with or without the platform's own input line;
  // null when the platform has no soft keyboard.
  static std::function<int(bool includeInput)> heightSource;
  static std::function<bool()> visibleSource;
  static bool Visible();
  static int Height(bool includeInput);
};

class ChatPanel final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::TimeManagement::IUpdatable,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Networking::ChatLobbyAbility>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::LobbyCustomizeAbility> {
 public:
  // The portrait canvas height the keyboard offset is measured in.
  static constexpr float kPortraitCanvasHeight = 1920.0f;
  static constexpr float kRestingOffset = 50.0f;

  ~ChatPanel() override;
  using Engine::Object::GetInstanceID;

  Engine::Event<ChatPanel*> Activated;
  Engine::Event<ChatPanel*> Deactivated;

  // Configuration: the line template, copied into the list container for each line.
  const Engine::Template<ChatMessageView>* chatMessageTemplate = nullptr;
  Engine::Ref<Engine::Transform> messageList;
  Engine::Ref<Engine::InputField> inputField;
  Engine::Ref<Engine::Button> submitButton;

  // The lines shown, oldest first (destroyed ones read as null until the next rebuild).
  const std::vector<Engine::Ref<ChatMessageView>>& MessageViews() const { return messageViews; }
  // Sends the input's text and clears it; an empty input sends nothing.
  void Send();
  int GetKeyboardHeight(bool includeInput) const { return SoftKeyboard::Height(includeInput); }

  void OnInitialized(Gameplay::Networking::ChatLobbyAbility* chat) override;
  void OnDisposed(Gameplay::Networking::ChatLobbyAbility* chat) override;
  void OnInitialized(Gameplay::LobbyCustomizeAbility* customize) override;
  void OnDisposed(Gameplay::LobbyCustomizeAbility* customize) override;
  void OnUpdate() override;

 protected:
  void Construct() override;
  void Destroy() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowMessage(const Gameplay::Networking::ChatLobbyAbility::ChatMessage& message);
  void OnMessageAdded(Gameplay::Networking::ChatLobbyAbility* chat,
                      const Gameplay::Networking::ChatLobbyAbility::ChatMessage& message);
  void OnColorsChanged(Gameplay::LobbyCustomizeAbility* customize);
  void Rebuild();
  void ClearViews();

  std::vector<Engine::Ref<ChatMessageView>> messageViews;
  Engine::Ref<Gameplay::Networking::ChatLobbyAbility> chat_;
  Engine::Ref<Gameplay::LobbyCustomizeAbility> customize_;
  std::uint64_t submitToken_ = 0;
  std::uint64_t enterToken_ = 0;
};

}  // namespace UI::Lobby
