/*
 * Holds the process-wide tables of shaders, property ids and global property values. Names map to
 * dense ids, and an id indexes both the name list and the globals, so looking up a global by id
 * needs no string hashing. The first Find registers the built-in shaders before it searches.
 * Setters go through GlobalSlot, which creates the id and the slot on demand, while GetGlobal only
 * reads.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

struct Global {
  PropertyType type = PropertyType::Float;
  Vector4 value{0.0f};
  std::shared_ptr<Texture> texture;
  // Tells a slot that was given a value from one created only because a higher id needed room.
  bool set = false;
};

struct Registry {
  std::vector<std::unique_ptr<Shader>> shaders;
  std::unordered_map<std::string, Shader*> byName;
  std::unordered_map<std::string, int> propertyIds;
  std::vector<std::string> propertyNames;
  std::vector<Global> globals;
  bool builtinsDone = false;
};

Registry& R() {
  // Never destroyed: engine objects must not outlive the core's handle table at exit.
  static Registry& r = *new Registry();
  return r;
}

// The reference lasts only until the table next grows. With three slots, a name with id 7 grows
// the table to eight.
Global& GlobalSlot(std::string_view name) {
  const int id = Shader::PropertyToID(name);
  auto& g = R().globals;
  if (static_cast<int>(g.size()) <= id) g.resize(static_cast<std::size_t>(id) + 1);
  return g[static_cast<std::size_t>(id)];
}

}  // namespace

Shader* Shader::Find(std::string_view name) {
  if (!R().builtinsDone) {
    // Set before the call, so a Find made during registration does not start it again.
    R().builtinsDone = true;
    RegisterBuiltins();
  }
  auto it = R().byName.find(std::string(name));
  if (it == R().byName.end()) {
    Debug::LogError("Shader not found: " + std::string(name));
    return nullptr;
  }
  return it->second;
}

Shader* Shader::Register(const std::string& name, std::string vertexSource, std::string fragmentSource,
                         const RenderState& state, int renderQueue) {
  if (name.empty()) {
    Debug::LogError("Shader.Register: empty name");
    return nullptr;
  }
  Registry& r = R();
  Shader* s = nullptr;
  auto it = r.byName.find(name);
  if (it != r.byName.end()) {
    // The existing object is updated in place, so pointers handed out by earlier calls see the new
    // sources, and the version increase below marks the change.
    s = it->second;
  } else {
    r.shaders.push_back(std::unique_ptr<Shader>(new Shader()));
    s = r.shaders.back().get();
    s->set_name(name);
    r.byName.emplace(name, s);
  }
  s->vertex_ = std::move(vertexSource);
  s->fragment_ = std::move(fragmentSource);
  s->state_ = state;
  s->queue_ = renderQueue;
  ++s->version_;
  return s;
}

int Shader::PropertyToID(std::string_view name) {
  Registry& r = R();
  auto it = r.propertyIds.find(std::string(name));
  if (it != r.propertyIds.end()) return it->second;
  // The id is the index the name is about to take, so the push and the map entry must stay
  // together.
  const int id = static_cast<int>(r.propertyNames.size());
  r.propertyNames.emplace_back(name);
  r.propertyIds.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string none;
  const auto& n = R().propertyNames;
  return id >= 0 && id < static_cast<int>(n.size()) ? n[static_cast<std::size_t>(id)] : none;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
  Global& g = GlobalSlot(name);
  g.type = PropertyType::Float;
  g.value = Vector4(value, 0, 0, 0);
  g.set = true;
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  Global& g = GlobalSlot(name);
  g.type = PropertyType::Vector;
  g.value = value;
  g.set = true;
}
void Shader::SetGlobalColor(std::string_view name, const Color& c) {
  Global& g = GlobalSlot(name);
  g.type = PropertyType::Color;
  g.value = Vector4(c.r, c.g, c.b, c.a);
  g.set = true;
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Global& g = GlobalSlot(name);
  g.type = PropertyType::Texture;
  g.texture = std::move(texture);
  g.set = true;
}

// On false the output arguments are left untouched. The type says whether value or texture is the
// one to use, since a setter does not clear the other.
bool Shader::GetGlobal(int id, PropertyType& type, Vector4& value, Texture*& texture) {
  const auto& g = R().globals;
  if (id < 0 || id >= static_cast<int>(g.size()) || !g[static_cast<std::size_t>(id)].set) return false;
  const Global& e = g[static_cast<std::size_t>(id)];
  type = e.type;
  value = e.value;
  texture = e.texture.get();
  return true;
}

void Shader::ResetGlobals() {
  // Only values are dropped. Property ids stay as they were, so ids cached by callers still refer
  // to the same names.
  R().globals.clear();
  SetGlobalVector("_LightDirection", Vector4(-0.35f, -0.85f, 0.4f, 0.0f));
  SetGlobalColor("_LightColor", Color(1.0f, 0.97f, 0.92f, 1.0f));
  SetGlobalColor("_AmbientColor", Color(0.42f, 0.44f, 0.5f, 1.0f));
}

}  // namespace Engine
