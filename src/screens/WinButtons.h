#pragma once
// The win screen's two ways out: play again in the same room (disabled, reading "Disconnected",
// once the room is lost), or leave the room. Either one closes the win screen.
#include <memory>

#include "engine/core/Ref.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"

namespace Engine {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace Engine

namespace UI::Game {

class PlayAgainButton : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~PlayAgainButton() override;

  Engine::Ref<Engine::Text> buttonText;                // configured
  std::shared_ptr<Engine::Sprite> disconnectedSprite;  // configured

  void OnClick();
  bool Disconnected() const { return disconnected; }

 protected:
  void Initialize() override;
  void Dispose() override;

 private:
  void OnLeftRoom();
  bool disconnected = false;
};

class QuitRoomButton : public Vellumtide::LifetimeManagement::LifetimeBehaviour {
 public:
  ~QuitRoomButton() override;
  void OnClick();

 protected:
  void Initialize() override;
  void Dispose() override;
};

}  // namespace UI::Game
