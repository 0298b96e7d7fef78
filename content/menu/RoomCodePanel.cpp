// The lobby's room code: top left, out of the way of the table and the lobby's own screens.
#include "content/hud/HudTemplate.h"
#include "content/menu/FrontDoor.h"
#include "content/menu/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/menu/RoomCodeUI.h"

namespace Content {

void BuildRoomCodePanel() {
  namespace W = MenuWidgets;
  using Engine::Vector2;
  EnsureEventSystem();
  Engine::GameObject* canvas = W::MakeCanvas("Room code canvas", 5);
  Engine::GameObject* card =
      W::Box(canvas->transform(), "RoomCode", Vector2(0.0f, 1.0f), Vector2(30.0f, -30.0f), Vector2(380.0f, 190.0f));
  W::Fill(card, W::Colors::card);  // the card takes the pointer for the whole control
  W::LabelAt(card->transform(), "Room code", 30, W::Colors::dimText, Vector2(0.5f, 1.0f), Vector2(0.0f, -30.0f),
             Vector2(360.0f, 44.0f));
  Engine::Text* code = W::LabelAt(card->transform(), "", 72, W::Colors::text, Vector2(0.5f), Vector2(0.0f, 0.0f),
                                  Vector2(360.0f, 90.0f));
  Engine::Text* notice = W::LabelAt(card->transform(), "Tap to copy, hold to share", 24, W::Colors::dimText,
                                    Vector2(0.5f, 0.0f), Vector2(0.0f, 24.0f), Vector2(360.0f, 36.0f));
  auto* ui = card->AddComponent<UI::Lobby::RoomCodeUI>();
  ui->text = code;
  ui->notice = notice;
  canvas->SetActive(true);
}

}  // namespace Content
