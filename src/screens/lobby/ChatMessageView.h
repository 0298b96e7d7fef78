#pragma once
// One chat line: the writer's own lines in the `self` bubble, everyone else's in `other`, each
// with an avatar in the writer's lobby colour and the writer's name. A dead writer's line is shown
// apart (dimmed, marked) and only to players who are dead too; a living reader never gets it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace UI::Lobby {

class ChatMessageView final : public Engine::Behaviour {
 public:
  struct MessageSetup {
    Engine::Ref<Engine::GameObject> messageObject;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Image> avatar;
    Engine::Ref<Engine::Text> name;  // optional: the writer's nickname
    // The template's colours, kept at the first line so a reused row starts from them.
    Engine::Color textColor;
    Engine::Color avatarColor;
  };
  ~ChatMessageView() override;

  // Configuration.
  MessageSetup self;
  MessageSetup other;

  bool deadMessage = false;
  int senderID = -1;

  // Shows the line; false when it is not for this reader (the caller drops the view).
  bool SetMessage(int senderID, const std::string& text, bool deadMessage);
  // Both avatars take the writer's colour when the colour ability has one for the writer.
  void UpdateColor();
  bool IsOwnMessage() const;
  // The text shown, for tests and logs.
  const std::string& ShownText() const;

  // True when the local character has a death ability that reports it alive.
  static bool LocalPlayerAlive();

 private:
  bool lookKept_ = false;
};

}  // namespace UI::Lobby
