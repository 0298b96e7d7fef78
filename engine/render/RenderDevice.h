#pragma once
// Engine-internal: what the pipeline asks of a backend. The GL device draws; the null
// device (headless) accepts the same calls and draws nothing, so counts and matrices agree.
#include <memory>
#include <vector>

#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

class Mesh;
class Material;
class RenderTexture;

struct PassDesc {
  RenderTexture* target = nullptr;  // null: the screen
  Rect viewport;                    // pixels
  bool clearColor = false;
  bool clearDepth = false;
  Color clear;
  Matrix4x4 viewProjection{1.0f};
  Vector3 cameraPosition{0.0f};
};

struct DrawCall {
  Mesh* mesh = nullptr;
  int subMesh = 0;
  Material* material = nullptr;
  Matrix4x4 model{1.0f};
  const Rect* scissor = nullptr;  // pixels on the pass target
  int firstIndex = 0;             // a range inside the sub-mesh (overlay batches)
  int indexCount = -1;            // -1: the whole sub-mesh
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual bool isNull() const = 0;
  virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
  virtual void BeginPass(const PassDesc& pass) = 0;
  virtual void Draw(const DrawCall& call) = 0;
  virtual void EndFrame() = 0;
  // Colour of the screen's back buffer, rows bottom to top.
  virtual bool ReadScreen(std::vector<Color32>& out, int& width, int& height) = 0;
  virtual bool ReadTarget(const RenderTexture& target, std::vector<Color32>& out) = 0;
};

class NullDevice final : public RenderDevice {
 public:
  bool isNull() const override { return true; }
  void BeginFrame(int, int) override {}
  void BeginPass(const PassDesc&) override {}
  void Draw(const DrawCall&) override {}
  void EndFrame() override {}
  bool ReadScreen(std::vector<Color32>&, int&, int&) override { return false; }
  bool ReadTarget(const RenderTexture&, std::vector<Color32>&) override { return false; }
};

// Null when no GL context is current or the loader fails (logged).
std::unique_ptr<RenderDevice> CreateGLDevice();
RenderDevice* ActiveDevice();

}  // namespace Engine
