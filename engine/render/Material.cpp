/*
 * Keeps a material's values in a small flat list that is searched by property id. The setters go
 * through Slot, which finds or adds the entry, and then raise the version so that the device binds
 * the material again. The getters go through Find and return a default for an id that isn't in the
 * list. Texture scale and offset share one vector, so setting either one first reads the other.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace Engine {

int Material::kColorId() {
  // Looked up on the first call and kept, so later calls skip the search by name.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
int Material::kMainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

std::shared_ptr<Material> Material::Create(Shader* shader) {
  auto m = std::shared_ptr<Material>(new Material());
  m->shader_ = shader != nullptr ? shader : Shader::Find("Lit/Flat");
  m->properties_.reserve(8);
  if (m->shader_ != nullptr) m->set_name(m->shader_->name());
  return m;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  return Create(Shader::Find(shaderName));
}

// The copy shares the source's textures, and its version starts at 1 rather than at the source's.
std::shared_ptr<Material> Material::Create(const Material& source) {
  auto m = std::shared_ptr<Material>(new Material());
  m->shader_ = source.shader_;
  m->queue_ = source.queue_;
  m->properties_ = source.properties_;
  // Copying a vector needn't carry over spare capacity, so the room is reserved again.
  m->properties_.reserve(8);
  m->set_name(source.name());
  return m;
}

void Material::set_shader(Shader* shader) {
  if (shader == nullptr) {
    Debug::LogError("Material.shader: null shader", this);
    return;
  }
  shader_ = shader;
  ++version_;
}

const Material::Property* Material::Find(int id) const {
  for (const auto& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// The returned pointer holds only until the next new property, since push_back may move the list.
// Existing ids are found before the limit is tested, so a full material can still change its 32
// values. A 33rd id is logged and gives null, and the calling setter then leaves the version
// alone.
Material::Property* Material::Slot(int id, PropertyType type) {
  for (auto& p : properties_)
    if (p.id == id) {
      p.type = type;
      return &p;
    }
  if (static_cast<int>(properties_.size()) >= kMaxProperties) {
    Debug::LogError("Material: too many properties", this);
    return nullptr;
  }
  properties_.push_back(Property{id, type, Vector4(0.0f), nullptr});
  return &properties_.back();
}

void Material::SetColor(int id, const Color& c) {
  if (Property* p = Slot(id, PropertyType::Color)) {
    p->value = Vector4(c.r, c.g, c.b, c.a);
    ++version_;
  }
}
void Material::SetFloat(int id, float v) {
  if (Property* p = Slot(id, PropertyType::Float)) {
    p->value = Vector4(v, 0.0f, 0.0f, 0.0f);
    ++version_;
  }
}
void Material::SetVector(int id, const Vector4& v) {
  if (Property* p = Slot(id, PropertyType::Vector)) {
    p->value = v;
    ++version_;
  }
}
void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
  if (Property* p = Slot(id, PropertyType::Texture)) {
    p->texture = std::move(t);
    ++version_;
  }
}

Color Material::GetColor(int id) const {
  const Property* p = Find(id);
  // The stored type isn't checked: an id set with SetFloat to 0.5 reads here as (0.5, 0, 0, 0).
  // White is only for an absent id.
  if (p == nullptr) return Color::white;
  return Color(p->value.x, p->value.y, p->value.z, p->value.w);
}
float Material::GetFloat(int id) const {
  const Property* p = Find(id);
  return p != nullptr ? p->value.x : 0.0f;
}
Vector4 Material::GetVector(int id) const {
  const Property* p = Find(id);
  return p != nullptr ? p->value : Vector4(0.0f);
}
Texture* Material::GetTexture(int id) const {
  const Property* p = Find(id);
  return p != nullptr ? p->texture.get() : nullptr;
}

namespace {
int MainTexST() {
  static const int id = Shader::PropertyToID("_MainTex_ST");
  return id;
}
}  // namespace

Vector2 Material::mainTextureScale() const {
  const Property* p = Find(MainTexST());
  return p != nullptr ? Vector2(p->value.x, p->value.y) : Vector2(1.0f);
}
void Material::set_mainTextureScale(const Vector2& s) {
  // The offset must be read before the shared vector is overwritten.
  const Vector2 o = mainTextureOffset();
  SetVector(MainTexST(), Vector4(s.x, s.y, o.x, o.y));
}
Vector2 Material::mainTextureOffset() const {
  const Property* p = Find(MainTexST());
  return p != nullptr ? Vector2(p->value.z, p->value.w) : Vector2(0.0f);
}
void Material::set_mainTextureOffset(const Vector2& o) {
  // An unset scale reads as 1, so an offset of (0.5, 0) on a new material stores (1, 1, 0.5, 0).
  const Vector2 s = mainTextureScale();
  SetVector(MainTexST(), Vector4(s.x, s.y, o.x, o.y));
}

// Replaces the whole list, so properties that only this material had are lost; shader, queue and
// name stay.
void Material::CopyPropertiesFromMaterial(const Material& other) {
  properties_ = other.properties_;
  ++version_;
}

}  // namespace Engine
