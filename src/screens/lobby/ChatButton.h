#pragma once
// The chat's button: its new-message mark lights when a line arrives while no chat window is
// open, and goes out when one opens.
#include <vector>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/ILifetime.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/match/ChatLobbyAbility.h"

namespace Engine {
class GameObject;
}

namespace UI::Lobby {

class ChatPanel;

class ChatButton final
    : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<Gameplay::Networking::ChatLobbyAbility>,
      public Vellumtide::LifetimeManagement::ILifetimePerceiver<ChatPanel> {
 public:
  ~ChatButton() override;

  Engine::Ref<Engine::GameObject> newMesageIndicator;  // configured

  bool IndicatorShown() const;
  int ActivePanels() const;

  void OnInitialized(Gameplay::Networking::ChatLobbyAbility* chat) override;
  void OnDisposed(Gameplay::Networking::ChatLobbyAbility* chat) override;
  void OnInitialized(ChatPanel* panel) override;
  void OnDisposed(ChatPanel* panel) override;

 private:
  void OnMessageAdded(Gameplay::Networking::ChatLobbyAbility* chat,
                      const Gameplay::Networking::ChatLobbyAbility::ChatMessage& message);
  void OnPanelActivated(ChatPanel* panel);
  void OnPanelDeactivated(ChatPanel* panel);
  void SetIndicator(bool shown);
  std::vector<Engine::Ref<ChatPanel>> activePanels;
};

}  // namespace UI::Lobby
