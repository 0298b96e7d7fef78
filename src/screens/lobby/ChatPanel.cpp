/*
 * Shows a room's chat as pooled row copies and sends what the player types. When a chat ability is
 * initialised, the panel subscribes to it and replays its history; later lines arrive through
 * MessageAdded, and both ways end in ShowMessage, which fills a row and trims the list. The
 * customise ability takes no part in the text and only has the shown rows recoloured.
 * Subscriptions made on initialisation are undone on disposal. OnUpdate, which runs while the
 * panel is enabled, moves the bottom edge for the soft keyboard.
 */
#include "src/screens/lobby/ChatPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/framework/lifetime/LifetimePool.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"
#include "src/match/ChatText.h"
#include "src/match/LobbyCustomizeAbility.h"
#include "src/screens/lobby/ChatMessageView.h"

namespace UI::Lobby {

using Gameplay::LobbyCustomizeAbility;
using Gameplay::Networking::ChatLimits;
using Gameplay::Networking::ChatLobbyAbility;
using Vellumtide::LifetimeManagement::ILifetimePerceiver;
using Vellumtide::LifetimeManagement::Lifetime;
using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates;
using Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates;

VELLUMTIDE_LIFETIME_TYPE(ChatPanel, LifetimeBehaviour, ILifetimePerceiver<ChatLobbyAbility>,
                         ILifetimePerceiver<LobbyCustomizeAbility>);

std::function<int(bool)> SoftKeyboard::heightSource;
std::function<bool()> SoftKeyboard::visibleSource;

// An unset source counts as no keyboard; it is tested first because calling an empty std::function
// throws.
bool SoftKeyboard::Visible() {
  return visibleSource && visibleSource();
}
int SoftKeyboard::Height(bool includeInput) {
  return heightSource ? heightSource(includeInput) : 0;
}

ChatPanel::~ChatPanel() = default;

void ChatPanel::Construct() {
  LifetimeBehaviour::Construct();
  // The lambdas capture this, so both tokens are kept and Destroy must hand them back before the
  // panel goes.
  if (Engine::Button* submit = submitButton.get()) submitToken_ = submit->onClick.Add([this] { Send(); });
  if (Engine::InputField* input = inputField.get()) {
    input->set_characterLimit(static_cast<int>(ChatLimits::kMaxCharacters));
    // Enter takes the same path as the button; the event's own string is ignored because Send
    // reads the field itself.
    enterToken_ = input->onSubmit.Add([this](const std::string&) { Send(); });
  }
}

void ChatPanel::Destroy() {
  LifetimeBehaviour::Destroy();
  if (Engine::Button* submit = submitButton.get()) submit->onClick.Remove(submitToken_);
  if (Engine::InputField* input = inputField.get()) input->onSubmit.Remove(enterToken_);
  DisableUpdates(this);
}

void ChatPanel::OnEnable() {
  LifetimeBehaviour::OnEnable();
  // Shown again: the list is made from the history anew, so lines hidden from a living reader
  // appear once the reader is dead, and colours are current.
  if (chat_.get() != nullptr) Rebuild();
  EnableUpdates(this);
  Activated.Invoke(this);
}

void ChatPanel::OnDisable() {
  LifetimeBehaviour::OnDisable();
  DisableUpdates(this);
  Deactivated.Invoke(this);
}

// Clears the field when the ability accepts the line, or when cleaning leaves nothing of it worth
// keeping. CleanChatText runs only after a refusal, as the first test short-circuits.
void ChatPanel::Send() {
  Engine::InputField* input = inputField.get();
  if (input == nullptr) return;
  const std::string text = input->text();
  if (text.empty()) return;
  auto* chat = Lifetime::GetCached<ChatLobbyAbility>();
  if (chat == nullptr) {
    Engine::Debug::LogWarning("Chat: no chat in this room", this);
    return;
  }
  // Refused lines (too fast) stay in the field so nothing typed is lost.
  if (chat->SendChatMessage(text) || Gameplay::Networking::CleanChatText(text).empty()) input->set_text("");
}

void ChatPanel::OnInitialized(ChatLobbyAbility* chat) {
  chat_.reset(chat);
  chat->MessageAdded.Add(this, &ChatPanel::OnMessageAdded);
  // The history may already hold lines from before the subscription, and those raise no event
  // here.
  Rebuild();
}

void ChatPanel::OnDisposed(ChatLobbyAbility* chat) {
  chat->MessageAdded.Remove(this, &ChatPanel::OnMessageAdded);
  // A newer chat may already have taken the slot; then it must stay.
  if (chat_.get() == chat) chat_.reset();
}

void ChatPanel::OnInitialized(LobbyCustomizeAbility* customize) {
  customize_.reset(customize);
  customize->ColorsChanged.Add(this, &ChatPanel::OnColorsChanged);
  OnColorsChanged(customize);
}

void ChatPanel::OnDisposed(LobbyCustomizeAbility* customize) {
  customize->ColorsChanged.Remove(this, &ChatPanel::OnColorsChanged);
  if (customize_.get() == customize) customize_.reset();
}

void ChatPanel::OnMessageAdded(ChatLobbyAbility*, const ChatLobbyAbility::ChatMessage& message) {
  ShowMessage(message);
}

void ChatPanel::OnColorsChanged(LobbyCustomizeAbility*) {
  for (const Engine::Ref<ChatMessageView>& view : messageViews)
    if (ChatMessageView* v = view.get()) v->UpdateColor();
}

// Gives the rows back to the pool; those already destroyed read as null and are just dropped from
// the vector.
void ChatPanel::ClearViews() {
  for (const Engine::Ref<ChatMessageView>& view : messageViews)
    if (ChatMessageView* v = view.get()) Vellumtide::LifetimeManagement::LifetimePool::RestoreInstance(v->gameObject());
  messageViews.clear();
}

void ChatPanel::Rebuild() {
  ClearViews();
  if (ChatLobbyAbility* chat = chat_.get())
    for (const ChatLobbyAbility::ChatMessage& message : chat->ChatMessages()) ShowMessage(message);
}

void ChatPanel::ShowMessage(const ChatLobbyAbility::ChatMessage& message) {
  Engine::Transform* list = messageList.get();
  if (chatMessageTemplate == nullptr || list == nullptr) return;
  // Rows come and go with every line and every rebuild: they are pooled copies of the template.
  ChatMessageView* view = Vellumtide::LifetimeManagement::LifetimePool::GetInstance(*chatMessageTemplate, list);
  if (view == nullptr) return;
  // False means the row must not be shown, so it goes back to the pool before it enters
  // messageViews.
  if (!view->SetMessage(message.sender, message.message, message.deadMessage)) {
    Vellumtide::LifetimeManagement::LifetimePool::RestoreInstance(view->gameObject());
    return;
  }
  // A reused row may still sit at its old place among the siblings; moving it last keeps the
  // newest line at the end.
  view->transform()->SetAsLastSibling();
  messageViews.emplace_back(view);
  // The list keeps as many lines as the history; the oldest go first.
  while (messageViews.size() > ChatLimits::kMaxHistory) {
    if (ChatMessageView* oldest = messageViews.front().get())
      Vellumtide::LifetimeManagement::LifetimePool::RestoreInstance(oldest->gameObject());
    messageViews.erase(messageViews.begin());
  }
  if (auto* rect = Engine::RectTransform::Of(gameObject())) Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void ChatPanel::OnUpdate() {
  Engine::RectTransform* rect = Engine::RectTransform::Of(gameObject());
  const bool portrait = Engine::Screen::height() > Engine::Screen::width();
  if (portrait && SoftKeyboard::Visible()) {
    const int keyboard = GetKeyboardHeight(true);
    const float height = static_cast<float>(std::max(1, Engine::Screen::height()));
    // Converts screen pixels to canvas units: a keyboard of 600 pixels on a screen 2400 pixels
    // high gives 600 / 2400 * 1920 = 480. The floor keeps the offset a whole number.
    const float bottom = std::floor(static_cast<float>(keyboard) / height * kPortraitCanvasHeight);
    const Engine::Vector2 offset = rect->offsetMin();
    // Written only on a change, so a keyboard that stays put does not touch the layout every
    // frame.
    if (offset.y != bottom) rect->set_offsetMin(Engine::Vector2(offset.x, bottom));
  } else {
    const Engine::Vector2 resting(kRestingOffset, kRestingOffset);
    if (rect->offsetMin() != resting) rect->set_offsetMin(resting);
  }
}

}  // namespace UI::Lobby
