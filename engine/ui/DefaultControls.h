#pragma once
// Builders for the standard widgets, wired the usual way (child objects named "Text",
// "Background", "Checkmark", "Fill", "Handle", "Viewport", "Content", ...). Sizes are canvas
// units; every builder returns the widget, whose object is a child of `parent`.
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/math/Color.h"
#include "engine/render/TextLayout.h"

namespace Engine {

class Button;
class Canvas;
class Dropdown;
class EventSystem;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Transform;

namespace DefaultControls {

// A root overlay canvas scaled with the screen size.
Canvas* CreateCanvas(const std::string& name, const Vector2& referenceResolution, float matchWidthOrHeight,
                     int sortingOrder = 0);
EventSystem* CreateEventSystem();

// An empty element of the given size, centred on its parent.
RectTransform* CreateRect(Transform* parent, const std::string& name, const Vector2& size = Vector2(100.0f));
Image* CreateImage(Transform* parent, const std::string& name, const Color& color,
                   const Vector2& size = Vector2(100.0f));
Text* CreateText(Transform* parent, const std::string& name, const std::string& text, int fontSize = 24,
                 const Color& color = Color(0.1f, 0.1f, 0.1f, 1.0f), TextAnchor alignment = TextAnchor::MiddleCenter);
Button* CreateButton(Transform* parent, const std::string& label, const Vector2& size = Vector2(160.0f, 40.0f));
Toggle* CreateToggle(Transform* parent, const std::string& label, const Vector2& size = Vector2(160.0f, 40.0f));
Slider* CreateSlider(Transform* parent, const Vector2& size = Vector2(160.0f, 20.0f));
InputField* CreateInputField(Transform* parent, const std::string& placeholder,
                             const Vector2& size = Vector2(240.0f, 40.0f));
Dropdown* CreateDropdown(Transform* parent, const std::vector<std::string>& options,
                         const Vector2& size = Vector2(200.0f, 40.0f));
// A vertical scroll view whose content grows with its children (vertical layout + fitter).
ScrollRect* CreateScrollView(Transform* parent, const Vector2& size = Vector2(200.0f, 200.0f));

}  // namespace DefaultControls
}  // namespace Engine
