#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };
enum class TextureFormat { RGBA32, Alpha8 };

struct GpuTexture;  // owned by the GL device

class Texture : public Object {
 public:
  ~Texture() override;
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filter_; }
  void set_filterMode(FilterMode f) {
    filter_ = f;
    ++version_;
  }
  TextureWrapMode wrapMode() const { return wrap_; }
  void set_wrapMode(TextureWrapMode w) {
    wrap_ = w;
    ++version_;
  }
  std::uint32_t version() const { return version_; }
  virtual bool isRenderTexture() const { return false; }
  GpuTexture* gpu = nullptr;

 protected:
  Texture() = default;
  int width_ = 0;
  int height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  std::uint32_t version_ = 1;
};

// A texture held in memory; Apply() sends changes to the GPU at the next draw.
class Texture2D final : public Texture {
 public:
  static constexpr int kMaxSize = 8192;
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  // PNG (or any format stb_image reads) from memory or a file; null (logged) when it fails.
  static std::shared_ptr<Texture2D> LoadImage(const std::vector<std::uint8_t>& bytes);
  static std::shared_ptr<Texture2D> LoadFile(const std::string& path);
  static const std::shared_ptr<Texture2D>& whiteTexture();

  TextureFormat format() const { return format_; }
  // RGBA32: 4 bytes per pixel; Alpha8: 1 byte. Rows bottom to top.
  const std::vector<std::uint8_t>& data() const { return data_; }
  std::vector<std::uint8_t>& mutableData() { return data_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void SetPixels32(const std::vector<Color32>& pixels);
  void Apply() { ++version_; }

 private:
  Texture2D() = default;
  TextureFormat format_ = TextureFormat::RGBA32;
  std::vector<std::uint8_t> data_;
};

// A colour target with an optional depth-stencil buffer (depth 0, 16 or 24; 24 carries stencil).
class RenderTexture final : public Texture {
 public:
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);
  ~RenderTexture() override;
  int depth() const { return depth_; }
  bool isRenderTexture() const override { return true; }
  // Frees the GPU buffers now; it is created again when next used.
  void Release();
  // Reads the colour buffer (rows bottom to top); empty when headless or not rendered yet.
  [[nodiscard]] bool ReadPixels(std::vector<Color32>& out) const;

 private:
  RenderTexture() = default;
  int depth_ = 24;
};

// A region of a texture for UI images (rect in pixels, pivot normalised, border for slicing).
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border{0.0f};  // left, bottom, right, top in pixels
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                        const Vector2& pivot = Vector2(0.5f));
  Rect uvRect() const;  // rect divided by the texture size
};

}  // namespace Engine
