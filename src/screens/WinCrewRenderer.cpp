/*
 * Builds a small stage of the winners from copies, so the live characters are not moved or
 * changed. Populate picks the characters of the winning side and hands each one's animated figure
 * to CopyFigure, which clones the hierarchy through CopyInto and swaps some materials through
 * PictureMaterial. SetTargetRenderer links camera, texture and UI image, and OnDestroy undoes that
 * link. WinEffectRotation takes no part in this and drives its own transform from the clock.
 */
#include "src/screens/WinCrewRenderer.h"

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "src/characters/Character.h"
#include "src/characters/InteractAbility.h"
#include "src/characters/RenderAbility.h"
#include "src/framework/lifetime/Lifetime.h"

namespace UI::Game {

using GameWorld::Characters::Character;

namespace {

// The field-of-view shaders draw only inside the local light; the picture has none.
std::shared_ptr<Engine::Material> PictureMaterial(const std::shared_ptr<Engine::Material>& source) {
  // A null material, or one without a shader, passes through as it is, so the list built in
  // CopyInto keeps its length and its order.
  if (source == nullptr || source->shader() == nullptr) return source;
  const std::string& shader = source->shader()->name();
  const char* replacement = nullptr;
  if (shader == "Vision/StencilLit") replacement = "Lit/Flat";
  if (shader == "Vision/StencilGlass") replacement = "Lit/Glass";
  if (replacement == nullptr) return source;
  // The shader is changed on a copy, because the live character is still drawn with the source
  // material. Materials with other shaders are shared, not copied.
  auto copy = Engine::Material::Create(*source);
  copy->set_shader(Engine::Shader::Find(replacement));
  return copy;
}

void CopyInto(const Engine::GameObject& from, Engine::GameObject& to, int layer) {
  to.set_layer(layer);
  to.transform()->set_localPosition(from.transform()->localPosition());
  to.transform()->set_localRotation(from.transform()->localRotation());
  to.transform()->set_localScale(from.transform()->localScale());
  const auto* filter = from.GetComponent<Engine::MeshFilter>();
  const auto* renderer = from.GetComponent<Engine::MeshRenderer>();
  // A disabled renderer contributes no mesh, but its children are still visited below. The mesh
  // itself is shared with the source; only the objects and components are new.
  if (filter != nullptr && renderer != nullptr && renderer->enabled()) {
    to.AddComponent<Engine::MeshFilter>()->set_sharedMesh(filter->sharedMeshPtr());
    std::vector<std::shared_ptr<Engine::Material>> materials;
    for (const auto& material : renderer->sharedMaterials()) materials.push_back(PictureMaterial(material));
    to.AddComponent<Engine::MeshRenderer>()->set_sharedMaterials(std::move(materials));
  }
  const Engine::Transform* t = from.transform();
  for (int i = 0; i < t->childCount(); ++i) {
    const Engine::GameObject* child = t->GetChild(i)->gameObject();
    // Hidden parts (the ghost, the other variant) and the ghost camera's second body stay out.
    if (!child->activeSelf() || child->layer() == 9) continue;
    Engine::GameObject* copy = Engine::GameObject::Create(child->name(), to.transform());
    CopyInto(*child, *copy, layer);
  }
}

}  // namespace

WinCrewRenderer::~WinCrewRenderer() = default;

Engine::GameObject* WinCrewRenderer::CopyFigure(const Engine::GameObject& figure, Engine::Transform* parent,
                                                int layer) {
  // Built inactive and switched on at the very end, when all parts and the animator's controller
  // are in place.
  Engine::GameObject* copy = Engine::GameObject::CreateInactive(figure.name(), parent);
  CopyInto(figure, *copy, layer);
  // CopyInto brought over the figure's own offset and rotation. Both are cleared so that the stand
  // alone decides where the copy is and which way it faces; the scale is kept.
  copy->transform()->set_localPosition(Engine::Vector3(0.0f));
  copy->transform()->set_localRotation(Engine::Quat::Identity());
  if (const auto* animator = figure.GetComponent<Engine::Animator>()) {
    auto* posed = copy->AddComponent<Engine::Animator>();
    // Only the controller is handed over, not the playback state, so the copy does not continue
    // from the character's current moment. It is enabled even if the source animator was off.
    posed->set_runtimeAnimatorController(animator->runtimeAnimatorController());
    posed->set_enabled(true);
  }
  copy->SetActive(true);
  return copy;
}

void WinCrewRenderer::SetTargetRenderer(Engine::RawImage* image) {
  if (renderTexture != nullptr) renderTexture->Release();
  targetRenderer.reset(image);
  if (image == nullptr) return;
  const Engine::Rect rect = image->rectTransform()->rect();
  // The size is read once, so a later resize of the image does not change the texture. Each side
  // has at least one pixel: a width of 0.4 rounds to 0 and becomes 1, while 640.5 becomes 641.
  const int width = std::max(1, static_cast<int>(std::lround(rect.width)));
  const int height = std::max(1, static_cast<int>(std::lround(rect.height)));
  renderTexture = Engine::RenderTexture::Create(width, height, 24);
  if (renderCamera != nullptr) renderCamera->set_targetTexture(renderTexture);
  image->set_texture(renderTexture);
}

void WinCrewRenderer::Populate(Gameplay::GameWinType type) {
  shown.clear();
  // An earlier call may have switched off the parents of unused stands, so they are switched on
  // again before the winners are placed.
  for (Engine::Transform* stand : targetPositions)
    if (stand != nullptr && stand->parent() != nullptr) stand->parent()->gameObject()->SetActive(true);
  std::size_t stand = 0;
  for (Character* character : Vellumtide::LifetimeManagement::Lifetime::GetList<Character>()) {
    if (stand >= targetPositions.size()) break;
    if (character == nullptr || character->View() == nullptr) continue;
    const bool impostor = GameWorld::Characters::InteractAbility::IsImposter(character);
    // Keeps a character when its role agrees with the result: for Impostors the flag must be true,
    // for any other type it must be false.
    if (impostor != (type == Gameplay::GameWinType::Impostors)) continue;
    auto* animator = character->GetComponentInChildren<Engine::Animator>(true);
    Engine::Transform* at = targetPositions[stand];
    if (animator == nullptr || at == nullptr) continue;
    CopyFigure(*animator->gameObject(), at, targetLayer);
    shown.push_back(character);
    // Moves on only after a copy was made, so a skipped character leaves no gap and shown[i] is
    // the character on stand i.
    ++stand;
    Engine::Debug::Log("Winner: " + character->gameObject()->name() + " of " +
                       std::to_string(character->OwnerActorNumber()));
  }
  // Empty stands leave the picture: only the winners stand in it.
  for (std::size_t i = stand; i < targetPositions.size(); ++i) {
    // With five stands and two winners, indexes 2, 3 and 4 come here. The stand's parent is what
    // gets switched off, so a stand placed directly under this renderer is left alone: hiding its
    // parent would hide the whole picture.
    Engine::Transform* spot = targetPositions[i];
    if (spot != nullptr && spot->parent() != nullptr && spot->parent() != transform())
      spot->parent()->gameObject()->SetActive(false);
  }
}

void WinCrewRenderer::OnDestroy() {
  // The camera lets go before the texture is released below, so it is not left rendering into it.
  if (renderCamera != nullptr) renderCamera->set_targetTexture(nullptr);
  // The image may already show a newer picture's texture (a repeated end): leave that one.
  if (Engine::RawImage* image = targetRenderer.get(); image != nullptr && image->texture().get() == renderTexture.get())
    image->set_texture(nullptr);
  if (renderTexture != nullptr) renderTexture->Release();
  renderTexture.reset();
}

WinEffectRotation::~WinEffectRotation() = default;

float WinEffectRotation::AngleAt(float t) {
  // Swings between -15 and 15 degrees. The factor 0.5 makes one full swing last 4 pi, about 12.6
  // seconds.
  return std::sin(t * 0.5f) * 15.0f;
}
float WinEffectRotation::ScaleAt(float t) {
  // Adding 1 lifts the sine to the range 0 to 2, so the scale runs from 1.0 to 1.2 and never drops
  // below 1. One pulse takes about 2.9 seconds, so it does not keep step with the sway.
  return 1.0f + (std::sin(t * 2.2f) + 1.0f) * 0.1f;
}

void WinEffectRotation::Update() {
  // The pose is computed from the time itself and not added up frame by frame, so it does not
  // depend on the frame rate.
  const float t = Engine::Time::unscaledTime();
  transform()->set_localRotation(Engine::Quat::Euler(0.0f, 0.0f, AngleAt(t)));
  const float s = ScaleAt(t);
  transform()->set_localScale(Engine::Vector3(s));
}

}  // namespace UI::Game
