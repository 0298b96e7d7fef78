#pragma once
// Pieces every minigame scene is built from: its camera (drawn over the game, clearing only
// depth) and the close control in the top-right corner of its own canvas.
#include "engine/core/Transform.h"

namespace Engine {
class Button;
class Camera;
class GameObject;
}  // namespace Engine

namespace Content {

// A camera 7 m in front of the minigame's origin that sees only the minigame layer and widens its
// view on narrow screens until a panel of the given size stays whole.
Engine::Camera* PuzzleCamera(Engine::Transform* root, float panelWidth = 6.6f, float panelHeight = 4.4f);
// The minigame's canvas with the "X" close button; the canvas is a child of root.
Engine::Button* PuzzleCloseButton(Engine::GameObject& root);

}  // namespace Content
