#pragma once
// Small builders the front-door screens share: rectangles, labels, buttons, fields and the
// colours of the menu. Sizes are canvas units (the short side of the screen is 1080).
#include <string>

#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/render/TextLayout.h"

namespace Engine {
class Button;
class Canvas;
class Image;
class InputField;
class Slider;
class Text;
class Transform;
}  // namespace Engine

namespace Content::MenuWidgets {

namespace Colors {
inline constexpr Engine::Color background{0.05f, 0.06f, 0.12f, 1.0f};
inline constexpr Engine::Color card{0.11f, 0.13f, 0.22f, 0.96f};
inline constexpr Engine::Color cardSolid{0.11f, 0.13f, 0.22f, 1.0f};
inline constexpr Engine::Color accent{0.25f, 0.72f, 0.98f, 1.0f};
inline constexpr Engine::Color accentDark{0.10f, 0.36f, 0.62f, 1.0f};
inline constexpr Engine::Color button{0.85f, 0.87f, 0.92f, 1.0f};
inline constexpr Engine::Color danger{0.92f, 0.33f, 0.30f, 1.0f};
inline constexpr Engine::Color text{0.93f, 0.95f, 1.0f, 1.0f};
inline constexpr Engine::Color dimText{0.62f, 0.67f, 0.78f, 1.0f};
inline constexpr Engine::Color darkText{0.08f, 0.09f, 0.14f, 1.0f};
}  // namespace Colors

// A rectangle under `parent`, anchored at one point (anchor and pivot alike), `position` from it.
Engine::GameObject* Box(Engine::Transform* parent, const std::string& name, Engine::Vector2 anchor,
                        Engine::Vector2 position, Engine::Vector2 size);
Engine::GameObject* Stretched(Engine::Transform* parent, const std::string& name);
Engine::Image* Fill(Engine::GameObject* go, const Engine::Color& color);
// A label filling its parent.
Engine::Text* Label(Engine::Transform* parent, const std::string& text, int size, const Engine::Color& color,
                    Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
// A label of its own size at a place.
Engine::Text* LabelAt(Engine::Transform* parent, const std::string& text, int size, const Engine::Color& color,
                      Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 boxSize,
                      Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
Engine::Button* MakeButton(Engine::Transform* parent, const std::string& name, const std::string& label,
                           Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                           const Engine::Color& color = Colors::button, int fontSize = 44);
Engine::InputField* MakeInput(Engine::Transform* parent, const std::string& name, const std::string& placeholder,
                              Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                              int fontSize = 44);
Engine::Slider* MakeSlider(Engine::Transform* parent, const std::string& name, Engine::Vector2 anchor,
                           Engine::Vector2 position, Engine::Vector2 size);
// A root overlay canvas (built inactive: the caller activates it once configured).
Engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder);

}  // namespace Content::MenuWidgets
