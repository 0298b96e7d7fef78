#pragma once
// A shader with property values by name (colours, floats, vectors, textures) and a render queue.
// Materials are shared by every renderer that holds them; a renderer's `material()` makes
// that renderer its own copy first (see Renderer). Changing an existing property never allocates.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Shader.h"

namespace Engine {

class Texture;

class Material final : public Object {
 public:
  static constexpr int kMaxProperties = 32;

  // With a shader (null: "Lit/Flat").
  static std::shared_ptr<Material> Create(Shader* shader = nullptr);
  static std::shared_ptr<Material> Create(std::string_view shaderName);
  // A copy of shader, properties and queue; named like the source (as the engine's copies are).
  static std::shared_ptr<Material> Create(const Material& source);

  Shader* shader() const { return shader_; }
  void set_shader(Shader* shader);  // null is refused (logged)

  // -1 means the shader's queue.
  int renderQueue() const { return queue_ >= 0 ? queue_ : (shader_ != nullptr ? shader_->renderQueue() : 2000); }
  void set_renderQueue(int queue) { queue_ = queue; }
  int rawRenderQueue() const { return queue_; }

  // "_Color" and "_MainTex".
  Color color() const { return GetColor(kColorId()); }
  void set_color(const Color& c) { SetColor(kColorId(), c); }
  Texture* mainTexture() const { return GetTexture(kMainTexId()); }
  void set_mainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTexId(), std::move(t)); }

  // "_MainTex_ST": uv = uv * scale + offset.
  Vector2 mainTextureScale() const;
  void set_mainTextureScale(const Vector2& s);
  Vector2 mainTextureOffset() const;
  void set_mainTextureOffset(const Vector2& o);

  void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetInt(std::string_view name, int v) { SetFloat(Shader::PropertyToID(name), static_cast<float>(v)); }
  void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  bool HasProperty(std::string_view name) const { return Find(Shader::PropertyToID(name)) != nullptr; }

  void SetColor(int id, const Color& c);
  void SetFloat(int id, float v);
  void SetVector(int id, const Vector4& v);
  void SetTexture(int id, std::shared_ptr<Texture> t);
  Color GetColor(int id) const;  // unset: white for colours
  float GetFloat(int id) const;
  Vector4 GetVector(int id) const;
  Texture* GetTexture(int id) const;

  void CopyPropertiesFromMaterial(const Material& other);

  struct Property {
    int id = -1;
    PropertyType type = PropertyType::Float;
    Vector4 value{0.0f};
    std::shared_ptr<Texture> texture;
  };
  const Property* Find(int id) const;
  const std::vector<Property>& properties() const { return properties_; }
  // Bumped on any change; the device re-binds a material whose version moved.
  std::uint32_t version() const { return version_; }

  static int kColorId();
  static int kMainTexId();

 private:
  Material() = default;
  Property* Slot(int id, PropertyType type);
  Shader* shader_ = nullptr;
  int queue_ = -1;
  std::vector<Property> properties_;
  std::uint32_t version_ = 1;
};

}  // namespace Engine
