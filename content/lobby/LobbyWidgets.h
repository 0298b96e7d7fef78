#pragma once
// Small builders the lobby's screens share: placed rectangles, labels, flat buttons.
#include <string>

#include "engine/core/Types.h"
#include "engine/math/Color.h"

namespace Engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace Content::LobbyWidgets {

inline const Engine::Color kPanelColor{0.08f, 0.09f, 0.12f, 0.92f};
inline const Engine::Color kRowColor{0.16f, 0.18f, 0.23f, 1.0f};
inline const Engine::Color kTextColor{0.95f, 0.95f, 0.97f, 1.0f};
inline const Engine::Color kAccentColor{0.33f, 0.72f, 0.42f, 1.0f};

// A rectangle anchored at `anchor` (pivot in its middle) at `position` with `size`.
Engine::GameObject* Placed(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor,
                           Engine::Vector2 position, Engine::Vector2 size);
// A rectangle filling its parent, inset by `inset` on every side.
Engine::GameObject* Filling(const std::string& name, Engine::Transform* parent, float inset = 0.0f);
Engine::Image* Fill(Engine::GameObject* go, const Engine::Color& color);
Engine::Text* LabelIn(Engine::GameObject* go, const std::string& text, int size, const Engine::Color& color,
                      bool left = false);
// A flat button with a centred caption on `go`.
Engine::Button* ButtonOn(Engine::GameObject* go, const std::string& caption, const Engine::Color& color,
                         int fontSize = 36);

}  // namespace Content::LobbyWidgets
