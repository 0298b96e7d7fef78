/*
 * Creates textures, edits their pixels in memory, and describes sprites as rectangles of a
 * texture. Texture2D keeps its pixels in data_, tightly packed with the bottom row first, at four
 * bytes each for RGBA32 and one for Alpha8. LoadFile reads the bytes and passes them to LoadImage,
 * which decodes them and fills a texture made by Create. RenderTexture holds only its size and
 * depth here, and its pixels are read back through the device function declared below. Factories
 * log and return null on bad input.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace Engine {

bool ReadRenderTexturePixels(const RenderTexture& rt, std::vector<Color32>& out);  // GLDevice.cpp

Texture::~Texture() {
  if (gpu != nullptr) ReleaseGpuResource(this, 1);
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format) {
  if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
    Debug::LogError("Texture2D: size out of range");
    return nullptr;
  }
  auto t = std::shared_ptr<Texture2D>(new Texture2D());
  t->width_ = width;
  t->height_ = height;
  t->format_ = format;
  const std::size_t bpp = format == TextureFormat::RGBA32 ? 4 : 1;
  // Every byte starts at 255, so a new texture is opaque white; whiteTexture relies on this. The
  // size is computed in size_t to avoid int overflow.
  t->data_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bpp, 255);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes) {
  // The 64 MiB limit also keeps the size within the int that stb_image takes.
  if (bytes.empty() || bytes.size() > (64u << 20)) {
    Debug::LogError("Texture2D.LoadImage: no data or too large");
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);  // our rows run bottom to top
  // Asking for four channels makes stb_image expand grey and RGB images to RGBA, whatever the
  // source holds.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (pixels == nullptr) {
    Debug::LogError(std::string("Texture2D.LoadImage: ") + stbi_failure_reason());
    return nullptr;
  }
  auto t = Create(w, h);
  // The copy needs the default format of Create to be RGBA32, as it writes four bytes per pixel.
  // Create can still refuse the size, and the decoded pixels are freed either way.
  if (t) std::copy(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, t->data_.begin());
  stbi_image_free(pixels);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError("Texture2D.LoadFile: cannot open " + path);
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t = LoadImage(bytes);
  if (t) t->set_name(path);
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  // Never destroyed: engine objects must not outlive the core's handle table at exit.
  static const std::shared_ptr<Texture2D>& white = *new std::shared_ptr<Texture2D>([] {
    auto t = Create(4, 4);
    t->set_name("White");
    return t;
  }());
  return white;
}

Color Texture2D::GetPixel(int x, int y) const {
  // Reads outside the image take the nearest edge pixel, while SetPixel ignores such coordinates.
  // In a texture 4 wide, (1, 2) is index 9, which is byte 36 in RGBA32.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  // An Alpha8 texture reads as white with the stored alpha, and SetPixel keeps only the alpha of
  // the colour it is given.
  if (format_ == TextureFormat::Alpha8) return Color(1, 1, 1, data_[i] / 255.0f);
  const std::uint8_t* p = &data_[i * 4];
  return Color32(p[0], p[1], p[2], p[3]).ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  const Color32 c32 = Color32::FromColor(c);
  if (format_ == TextureFormat::Alpha8) {
    data_[i] = c32.a;
    return;
  }
  std::uint8_t* p = &data_[i * 4];
  p[0] = c32.r;
  p[1] = c32.g;
  p[2] = c32.b;
  p[3] = c32.a;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  // The count must match exactly; on a mismatch nothing is written.
  if (pixels.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) ||
      format_ != TextureFormat::RGBA32) {
    Debug::LogError("Texture2D.SetPixels32: pixel count or format does not match", this);
    return;
  }
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    data_[i * 4] = pixels[i].r;
    data_[i * 4 + 1] = pixels[i].g;
    data_[i * 4 + 2] = pixels[i].b;
    data_[i * 4 + 3] = pixels[i].a;
  }
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits) {
  if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
    Debug::LogError("RenderTexture: size out of range");
    return nullptr;
  }
  if (depthBits != 0 && depthBits != 16 && depthBits != 24 && depthBits != 32) {
    Debug::LogError("RenderTexture: depth must be 0, 16, 24 or 32");
    return nullptr;
  }
  auto t = std::shared_ptr<RenderTexture>(new RenderTexture());
  t->width_ = width;
  t->height_ = height;
  t->depth_ = depthBits;
  return t;
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::Release() {
  if (gpu != nullptr) ReleaseGpuResource(this, 1);
  // Cleared so that a second Release does nothing.
  gpu = nullptr;
}

bool RenderTexture::ReadPixels(std::vector<Color32>& out) const {
  return ReadRenderTexturePixels(*this, out);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot) {
  if (!texture) {
    Debug::LogError("Sprite.Create: no texture");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  return s;
}

Rect Sprite::uvRect() const {
  // Avoids dividing by zero; without a usable texture the sprite covers the full UV range.
  if (!texture || texture->width() == 0 || texture->height() == 0) return Rect(0, 0, 1, 1);
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // The rectangle is in pixels. On a 256 by 128 texture, (64, 32, 64, 64) becomes (0.25, 0.25,
  // 0.25, 0.5).
  return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

}  // namespace Engine
