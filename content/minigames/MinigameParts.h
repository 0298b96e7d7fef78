#pragma once
// The building blocks every minigame template shares: flat materials, boxes on the minigame
// layer, the minigame's own camera (drawn over the game, routing pointer events to the 3D
// widgets), the close button, the standard abilities and the "Completed" notification.
#include <memory>
#include <string>

#include "engine/core/Template.h"
#include "engine/core/Types.h"
#include "engine/math/Color.h"

namespace Engine {
class Button;
class Camera;
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace Engine

namespace GameWorld::Puzzles {
class NotificationInfo;
}

namespace Content::MinigameParts {

std::shared_ptr<Engine::Material> Flat(const Engine::Color& colour);
std::shared_ptr<Engine::Material> Glow(const Engine::Color& colour);  // unlit, for lamps
// A mesh on the minigame layer with its own material.
Engine::GameObject* Piece(Engine::Transform* parent, const std::string& name, std::shared_ptr<Engine::Mesh> mesh,
                          const Engine::Vector3& at, std::shared_ptr<Engine::Material> material);
// A box of the given size.
Engine::GameObject* Block(Engine::Transform* parent, const std::string& name, const Engine::Vector3& size,
                          const Engine::Vector3& at, const Engine::Color& colour);
Engine::GameObject* Node(Engine::Transform* parent, const std::string& name, const Engine::Vector3& at);
void Collide(Engine::GameObject* object, const Engine::Vector3& size);
// Places the root far below the deck on the minigame layer and names it (the notification's title).
void PlaceRoot(Engine::GameObject& root, const std::string& name);
// The minigame's camera 7 m in front of the root, looking at it, widened on narrow screens to keep
// a panel of the given size whole; it draws over the game and hands pointer events to colliders
// on the minigame layer.
Engine::Camera* PanelCamera(Engine::Transform* root, const Engine::Vector2& panel);
// The "X" in the top right corner, on a canvas of the minigame's own.
Engine::Button* CloseButton(Engine::GameObject& root);
// A back panel with a frame, behind everything at z.
void Backdrop(Engine::Transform* root, const Engine::Vector2& size, float z = 0.45f);
// The close button, hiding the HUD while open and the "Completed" notification on success.
void StandardAbilities(Engine::GameObject& root);
// The notification shown on the HUD when a minigame is solved.
const Engine::TemplateBase& CompletedNotification();

}  // namespace Content::MinigameParts
