/*
 * Assembles beans, ghosts and nameplates out of game objects and components. Part does the common
 * work of creating an object and giving it a mesh and a material. Meshes come from one set built
 * on first use, while each call to CreateBean or CreateGhost makes new materials, so characters
 * can differ in colour.
 */
#include "engine/render/Characters.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Models.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

namespace Engine::Characters {
namespace {

// The mesh pointers are shared, so editing one of these meshes would change every character that
// uses it.
struct SharedMeshes {
  std::shared_ptr<Mesh> body = Models::BeanBody();
  std::shared_ptr<Mesh> visor = Models::BeanVisor();
  std::shared_ptr<Mesh> backpack = Models::BeanBackpack();
  std::shared_ptr<Mesh> ghost = Models::Ghost();
};
SharedMeshes& Meshes() {
  // Never destroyed: engine objects must not outlive the core's handle table at exit.
  static SharedMeshes& m = *new SharedMeshes();
  return m;
}

MeshRenderer* Part(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                   std::shared_ptr<Material> material) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
  auto* r = go->AddComponent<MeshRenderer>();
  r->set_material(std::move(material));
  return r;
}

}  // namespace

BeanParts CreateBean(const Color& color, Transform* parent, bool throughStencil) {
  BeanParts p;
  p.root = GameObject::Create("Bean", parent);
  // Sits between the root and the three parts, so hiding it hides them together while the root
  // stays active.
  p.model = GameObject::Create("Model", p.root->transform());
  // One material serves both body and backpack, so a single set_color colours both and the
  // backpack follows the stencil choice too.
  auto body = Material::Create(throughStencil ? "Vision/StencilLit" : "Lit/Flat");
  body->set_color(color);
  auto visor = Material::Create(throughStencil ? "Vision/StencilGlass" : "Lit/Glass");
  // The visor keeps this tint whatever colour the bean has.
  visor->set_color(Color(0.55f, 0.78f, 0.9f, 1.0f));
  Transform* m = p.model->transform();
  p.body = Part("Body", m, Meshes().body, body);
  p.visor = Part("Visor", m, Meshes().visor, visor);
  p.backpack = Part("Backpack", m, Meshes().backpack, body);
  return p;
}

GameObject* CreateGhost(const Color& color, Transform* parent) {
  auto mat = Material::Create("Lit/Ghost");
  // kGhostBody reads its tint from _Color1, so setting _Color would not show.
  mat->SetColor("_Color1", color);
  MeshRenderer* r = Part("Ghost", parent, Meshes().ghost, mat);
  return r->gameObject();
}

TextRenderer* CreateNameplate(const std::string& text, const Color& color) {
  // Without a parent, the nameplate inherits no movement or lifetime from a character; the caller
  // has to handle both.
  GameObject* go = GameObject::Create("Nickname");
  auto* t = go->AddComponent<TextRenderer>();
  t->set_text(text);
  t->set_color(color);
  return t;
}

}  // namespace Engine::Characters
