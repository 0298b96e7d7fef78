/*
 * Decides whether the unread mark is lit from two sources: messages of the chat ability and the
 * open or closed state of chat panels. The lifetime callbacks subscribe to both as they appear and
 * unsubscribe as they go. Panel events fill and empty activePanels, and a message lights the mark
 * only while that list holds no live panel.
 */
#include "src/screens/lobby/ChatButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/screens/lobby/ChatPanel.h"

namespace UI::Lobby {

using Gameplay::Networking::ChatLobbyAbility;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;

VELLUMTIDE_LIFETIME_TYPE(ChatButton, LifetimeBehaviour, ILifetimePerceiver<ChatLobbyAbility>,
                         ILifetimePerceiver<ChatPanel>);

ChatButton::~ChatButton() = default;

void ChatButton::SetIndicator(bool shown) {
  if (Engine::GameObject* mark = newMesageIndicator.get()) mark->SetActive(shown);
}

bool ChatButton::IndicatorShown() const {
  const Engine::GameObject* mark = newMesageIndicator.get();
  return mark != nullptr && mark->activeSelf();
}

int ChatButton::ActivePanels() const {
  // The list may still hold references to destroyed panels, so live ones are counted instead of
  // taking its size.
  return static_cast<int>(std::count_if(activePanels.begin(), activePanels.end(),
                                        [](const Engine::Ref<ChatPanel>& p) { return p.get() != nullptr; }));
}

void ChatButton::OnInitialized(ChatLobbyAbility* chat) {
  chat->MessageAdded.Add(this, &ChatButton::OnMessageAdded);
  if (ActivePanels() == 0) SetIndicator(false);
}

void ChatButton::OnDisposed(ChatLobbyAbility* chat) {
  chat->MessageAdded.Remove(this, &ChatButton::OnMessageAdded);
}

void ChatButton::OnMessageAdded(ChatLobbyAbility*, const ChatLobbyAbility::ChatMessage&) {
  if (ActivePanels() == 0) SetIndicator(true);
}

void ChatButton::OnInitialized(ChatPanel* panel) {
  panel->Activated.Add(this, &ChatButton::OnPanelActivated);
  panel->Deactivated.Add(this, &ChatButton::OnPanelDeactivated);
  // A panel may already be open when it is announced here, so it is counted at once without
  // waiting for its next Activated event.
  if (panel->isActiveAndEnabled()) OnPanelActivated(panel);
}

void ChatButton::OnDisposed(ChatPanel* panel) {
  panel->Activated.Remove(this, &ChatButton::OnPanelActivated);
  panel->Deactivated.Remove(this, &ChatButton::OnPanelDeactivated);
  // A panel that goes away while open must stop counting, or new messages would not light the
  // mark.
  OnPanelDeactivated(panel);
}

void ChatButton::OnPanelActivated(ChatPanel* panel) {
  // The call from OnInitialized and the event can both report one panel; without this test
  // ActivePanels would give 2 for it.
  if (std::none_of(activePanels.begin(), activePanels.end(),
                   [panel](const Engine::Ref<ChatPanel>& p) { return p.get() == panel; }))
    activePanels.emplace_back(panel);
  SetIndicator(false);
}

void ChatButton::OnPanelDeactivated(ChatPanel* panel) {
  // The mark is left as it is, since closing a window makes nothing unread.
  activePanels.erase(
      std::remove_if(activePanels.begin(), activePanels.end(),
                     [panel](const Engine::Ref<ChatPanel>& p) { return p.get() == panel || p.get() == nullptr; }),
      activePanels.end());
}

}  // namespace UI::Lobby
