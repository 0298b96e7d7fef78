/*
 * Fills one reusable chat row from a message. SetMessage first decides whether this reader may see
 * the line, then resets the row's colours, picks the bubble by comparing the sender with the local
 * actor, and writes the text and name. UpdateColor comes last and relies on the sender and dead
 * flag stored before it; it can also be called alone to refresh the avatars.
 */
#include "src/screens/lobby/ChatMessageView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/characters/Brain.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/ChatText.h"
#include "src/match/LobbyCustomizeAbility.h"
#include "src/networking/Network.h"

namespace UI::Lobby {

using Vellumtide::LifetimeManagement::Lifetime;

ChatMessageView::~ChatMessageView() = default;

bool ChatMessageView::LocalPlayerAlive() {
  auto* brain = Lifetime::GetCached<Gameplay::Player::Brain>();
  // No body counts as not alive, which is what lets dead writers' lines through before a character
  // exists.
  if (brain == nullptr || brain->Body() == nullptr) return false;
  auto* death = brain->Body()->GetAbility<GameWorld::Characters::DeathAbility>();
  return death != nullptr && death->IsAlive();
}

bool ChatMessageView::IsOwnMessage() const {
  return senderID == Gameplay::Networking::Network::LocalActor();
}

bool ChatMessageView::SetMessage(int sender, const std::string& text, bool dead) {
  deadMessage = dead;
  // Living players never read the dead; in the lobby nobody has a death ability and all read all.
  // The caller puts an unread view back (it is a pooled row).
  if (dead && LocalPlayerAlive()) return false;
  // A reused row starts from the template's look.
  if (!lookKept_) {
    // Taken once, before the first accepted line changes anything. Reading the colours later could
    // record a ghost's dimmed look as the template's.
    for (MessageSetup* setup : {&self, &other}) {
      if (Engine::Text* label = setup->text.get()) setup->textColor = label->color();
      if (Engine::Image* avatar = setup->avatar.get()) setup->avatarColor = avatar->color();
    }
    lookKept_ = true;
  }
  for (MessageSetup* setup : {&self, &other}) {
    // Both bubbles are reset, because the row may switch sides. A row that last held a ghost line
    // would otherwise show a living player's text in the ghost colour.
    if (Engine::Text* label = setup->text.get()) label->set_color(setup->textColor);
    if (Engine::Image* avatar = setup->avatar.get()) avatar->set_color(setup->avatarColor);
  }
  senderID = sender;
  const bool own = IsOwnMessage();
  MessageSetup& shown = own ? self : other;
  MessageSetup& hidden = own ? other : self;
  if (Engine::GameObject* go = hidden.messageObject.get()) go->SetActive(false);
  if (Engine::GameObject* go = shown.messageObject.get()) go->SetActive(true);
  // Whatever arrived is shown only in its cleaned form (the chat ability cleans too; a view may
  // be fed by other code).
  const std::string clean = Gameplay::Networking::CleanChatText(text);
  if (Engine::Text* label = shown.text.get()) {
    label->set_text(dead ? "[ghost] " + clean : clean);
    if (dead) label->set_color(Engine::Color(0.72f, 0.76f, 0.86f, 0.8f));
  }
  if (Engine::Text* name = shown.name.get()) {
    const Service::PlayerInfo* player = Gameplay::Networking::Network::FindPlayer(sender);
    // A sender who is no longer found still gets a label: actor 7 becomes "Player 7".
    name->set_text(player != nullptr ? Gameplay::Networking::CleanChatText(player->nickname, 32)
                                     : "Player " + std::to_string(sender));
  }
  if (dead) {
    if (Engine::Image* avatar = shown.avatar.get()) {
      Engine::Color c = avatar->color();
      c.a = 0.5f;
      avatar->set_color(c);
    }
  }
  // Must follow the dimming above, because a lobby colour replaces the avatar's colour whole. If
  // there is none for the sender, the dimmed template colour stays.
  UpdateColor();
  return true;
}

void ChatMessageView::UpdateColor() {
  auto* customize = Lifetime::GetCached<Gameplay::LobbyCustomizeAbility>();
  if (customize == nullptr) return;
  Engine::Color color;
  if (!customize->TryGetColor(senderID, color)) return;
  // The colour fetched here knows nothing of the dead flag, so the half transparency is applied
  // again.
  if (deadMessage) color.a = 0.5f;
  if (Engine::Image* avatar = self.avatar.get()) avatar->set_color(color);
  if (Engine::Image* avatar = other.avatar.get()) avatar->set_color(color);
}

const std::string& ChatMessageView::ShownText() const {
  // The function returns a reference, so the fallback has to outlive the call. For a ghost line
  // the returned text includes the "[ghost] " mark.
  static const std::string empty;
  const MessageSetup& shown = IsOwnMessage() ? self : other;
  const Engine::Text* label = shown.text.get();
  return label != nullptr ? label->text() : empty;
}

}  // namespace UI::Lobby
