#pragma once
// Ready-made characters from the procedural models: a bean (body, visor, backpack) and a
// ghost, coloured with their own material copies. Meshes are shared between characters.
#include <string>

#include "engine/math/Color.h"

namespace Engine {

class GameObject;
class Transform;
class MeshRenderer;
class TextRenderer;

struct BeanParts {
  GameObject* root = nullptr;   // "Bean"
  GameObject* model = nullptr;  // the part that is hidden and shown
  MeshRenderer* body = nullptr;
  MeshRenderer* visor = nullptr;
  MeshRenderer* backpack = nullptr;
};

namespace Characters {
// With `throughStencil`, body and visor use the shaders that draw only inside the lit area.
BeanParts CreateBean(const Color& color, Transform* parent = nullptr, bool throughStencil = false);
GameObject* CreateGhost(const Color& color, Transform* parent = nullptr);
// A floating name above a character (not parented: nicknames follow their character).
TextRenderer* CreateNameplate(const std::string& text, const Color& color = Color::white);
}  // namespace Characters

}  // namespace Engine
