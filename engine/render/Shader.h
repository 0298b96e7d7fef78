#pragma once
// Named shaders: GLSL 330 sources plus the fixed-function state they draw with (blending,
// depth, culling, stencil) and a default render queue. Shaders live for the whole run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/math/Color.h"

namespace Engine {

class Texture;

enum class BlendMode { Off, Alpha, Additive, Premultiplied };
enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOp { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert };
enum class CullMode { Off, Front, Back };

struct StencilState {
  bool enabled = false;
  int ref = 0;
  int readMask = 0xff;
  int writeMask = 0xff;
  CompareFunction compare = CompareFunction::Always;
  StencilOp pass = StencilOp::Keep;
  StencilOp fail = StencilOp::Keep;
  StencilOp zFail = StencilOp::Keep;
};

struct RenderState {
  BlendMode blend = BlendMode::Off;
  bool zWrite = true;
  CompareFunction zTest = CompareFunction::LessEqual;
  CullMode cull = CullMode::Back;
  bool colorWrite = true;
  StencilState stencil;
};

// Render queues: lower draws first; above kTransparentQueueStart draws back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int kTransparentQueueStart = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class PropertyType : unsigned char { Float, Vector, Color, Texture };

struct ShaderProgram;  // owned by the GL device

class Shader final : public Object {
 public:
  // A registered shader by name (built-ins register themselves on first use); null (logged) if none.
  static Shader* Find(std::string_view name);
  // Registers (or replaces the sources of) a shader. Returns null and logs on an empty name.
  static Shader* Register(const std::string& name, std::string vertexSource, std::string fragmentSource,
                          const RenderState& state, int renderQueue = RenderQueue::Geometry);
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  // Values every shader can read when a material does not set them ("_LightDirection" ...).
  static void SetGlobalFloat(std::string_view name, float value);
  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static void SetGlobalColor(std::string_view name, const Color& value);
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
  static bool GetGlobal(int id, PropertyType& type, Vector4& value, Texture*& texture);
  static void ResetGlobals();

  const RenderState& state() const { return state_; }
  int renderQueue() const { return queue_; }
  const std::string& vertexSource() const { return vertex_; }
  const std::string& fragmentSource() const { return fragment_; }
  bool isSupported() const { return !vertex_.empty() && !fragment_.empty(); }
  std::uint32_t version() const { return version_; }
  ShaderProgram* program = nullptr;

  // Built-ins register on the first Find; exposed for the device's start-up.
  static void RegisterBuiltins();

 private:
  Shader() = default;
  std::string vertex_;
  std::string fragment_;
  RenderState state_;
  int queue_ = RenderQueue::Geometry;
  std::uint32_t version_ = 1;
};

}  // namespace Engine
