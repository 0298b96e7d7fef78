#pragma once
// Texture and sprite helpers (global). Header-only so that game_common does not link the render
// module; code that calls them links engine_render itself.
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace TextureExtensions {

// A new RGBA32 texture with r, g, b inverted and alpha kept; a texture without readable pixels
// logs "Texture mast be Readable" and gives null.
inline std::shared_ptr<Engine::Texture2D> Invert(const Engine::Texture2D* texture) {
  const std::size_t bytesPerPixel = texture != nullptr && texture->format() == Engine::TextureFormat::Alpha8 ? 1 : 4;
  if (texture == nullptr || texture->width() <= 0 ||
      texture->data().size() < static_cast<std::size_t>(texture->width()) * texture->height() * bytesPerPixel) {
    Engine::Debug::LogError("Texture mast be Readable");
    return nullptr;
  }
  auto result = Engine::Texture2D::Create(texture->width(), texture->height(), Engine::TextureFormat::RGBA32);
  for (int y = 0; y < texture->height(); ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      const Engine::Color c = texture->GetPixel(x, y);
      result->SetPixel(x, y, Engine::Color(1.0f - c.r, 1.0f - c.g, 1.0f - c.b, c.a));
    }
  }
  result->Apply();
  return result;
}

// A sprite over the whole texture, pivot in the middle. (Sprites here carry no pixels-per-unit;
// the UI sizes them in pixels, which is what 100 pixels per unit gave.)
inline std::shared_ptr<Engine::Sprite> GetSprite(const std::shared_ptr<Engine::Texture2D>& tex) {
  return Engine::Sprite::Create(
      tex, Engine::Rect(0.0f, 0.0f, static_cast<float>(tex->width()), static_cast<float>(tex->height())),
      Engine::Vector2(0.5f, 0.5f));
}

// A sprite over `tex` with the rectangle and pivot of `original`.
inline std::shared_ptr<Engine::Sprite> GetSprite(const std::shared_ptr<Engine::Texture2D>& tex,
                                                 const Engine::Sprite& original) {
  auto sprite = Engine::Sprite::Create(tex, original.rect, original.pivot);
  sprite->border = original.border;
  return sprite;
}

}  // namespace TextureExtensions
