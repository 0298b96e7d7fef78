/*
 * Builds ready-made UI controls in code. The control builders create a root rectangle, add the
 * control component, create child images and texts under it, and then hand those children to the
 * component through its setters. They all rest on CreateRect, directly or through CreateImage,
 * CreateText and Stretched, and return the main component so the caller can place and configure it
 * further. Decorative children mostly have raycastTarget switched off, which leaves presses to the
 * graphic behind them.
 */
#include "engine/ui/DefaultControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Engine::DefaultControls {
namespace {

const Color kPanel{1.0f, 1.0f, 1.0f, 1.0f};
const Color kTrack{0.7f, 0.7f, 0.7f, 1.0f};
const Color kFill{0.25f, 0.55f, 0.95f, 1.0f};

// Makes a child that fills its parent less an inset: insetMin at the left and bottom, insetMax at
// the right and top. With the anchors on the parent's corners, the size is an offset from the
// parent's size. Insets of (10, 20) and (30, 40) give a size of (-40, -60) and a shift of (-10,
// -10), which leaves exactly those margins.
RectTransform* Stretched(Transform* parent, const std::string& name, const Vector2& insetMin = Vector2(0.0f),
                         const Vector2& insetMax = Vector2(0.0f)) {
  RectTransform* rt = CreateRect(parent, name);
  rt->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), (insetMin - insetMax) * 0.5f, -(insetMin + insetMax));
  return rt;
}

}  // namespace

Canvas* CreateCanvas(const std::string& name, const Vector2& referenceResolution, float matchWidthOrHeight,
                     int sortingOrder) {
  GameObject* go = GameObject::Create(name);
  RectTransform::Of(go);
  auto* canvas = go->AddComponent<Canvas>();
  canvas->set_sortingOrder(sortingOrder);
  auto* scaler = go->AddComponent<CanvasScaler>();
  // In this mode UpdateRoot takes the factor from the scaler each time it runs, so a scaleFactor
  // set on the canvas by hand does not last.
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = referenceResolution;
  scaler->matchWidthOrHeight = matchWidthOrHeight;
  return canvas;
}

EventSystem* CreateEventSystem() {
  return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

RectTransform* CreateRect(Transform* parent, const std::string& name, const Vector2& size) {
  GameObject* go = GameObject::Create(name, parent);
  RectTransform* rt = RectTransform::Of(go);
  rt->set_sizeDelta(size);
  return rt;
}

Image* CreateImage(Transform* parent, const std::string& name, const Color& color, const Vector2& size) {
  RectTransform* rt = CreateRect(parent, name, size);
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->set_color(color);
  return image;
}

Text* CreateText(Transform* parent, const std::string& name, const std::string& value, int fontSize, const Color& color,
                 TextAnchor alignment) {
  RectTransform* rt = CreateRect(parent, name, Vector2(160.0f, 30.0f));
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->set_text(value);
  text->set_fontSize(fontSize);
  text->set_color(color);
  text->set_alignment(alignment);
  return text;
}

Button* CreateButton(Transform* parent, const std::string& label, const Vector2& size) {
  Image* bg = CreateImage(parent, "Button", kPanel, size);
  auto* button = bg->gameObject()->AddComponent<Button>();
  button->set_targetGraphic(bg);
  Text* text = CreateText(bg->transform(), "Text", label, 24);
  text->rectTransform()->Stretch();
  // The label covers the whole button, so it must not take the pointer from the background, which
  // is the button's target graphic.
  text->raycastTarget = false;
  return button;
}

Toggle* CreateToggle(Transform* parent, const std::string& label, const Vector2& size) {
  RectTransform* root = CreateRect(parent, "Toggle", size);
  auto* toggle = root->gameObject()->AddComponent<Toggle>();
  // Parts scale with the height. For a height of 30 the box is 24 square, held at the middle of
  // the left edge, and the checkmark inside it is 15 square.
  Image* box = CreateImage(root->transform(), "Background", kPanel, Vector2(size.y * 0.8f));
  box->rectTransform()->Set(Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f), Vector2(0.0f),
                            Vector2(size.y * 0.8f));
  Image* check = CreateImage(box->transform(), "Checkmark", kFill, Vector2(size.y * 0.5f));
  check->raycastTarget = false;
  Text* text = CreateText(root->transform(), "Label", label, 22, Color(0.1f, 0.1f, 0.1f, 1.0f), TextAnchor::MiddleLeft);
  // The label starts one control height in from the left and runs to the right edge. For a height
  // of 30, a shift of 15 and a width 30 less than the parent's leave 30 free on the left, 6 more
  // than the box needs.
  text->rectTransform()->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(size.y * 0.5f, 0.0f),
                             Vector2(-size.y, 0.0f));  // the label takes presses too
  toggle->set_targetGraphic(box);
  // Shows or hides the checkmark at once to match isOn, which starts out true, so a new toggle
  // appears checked.
  toggle->set_graphic(check);
  return toggle;
}

Slider* CreateSlider(Transform* parent, const Vector2& size) {
  RectTransform* root = CreateRect(parent, "Slider", size);
  auto* slider = root->gameObject()->AddComponent<Slider>();
  Image* bg = CreateImage(root->transform(), "Background", kTrack);
  bg->rectTransform()->Stretch();
  RectTransform* fillArea = Stretched(root->transform(), "Fill Area");
  Image* fill = CreateImage(fillArea->transform(), "Fill", kFill);
  // Starts with no width at the left edge of its area, but with the area's full height, since the
  // anchors span it vertically.
  fill->rectTransform()->Set(Vector2(0.0f), Vector2(0.0f, 1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
  fill->raycastTarget = false;
  RectTransform* handleArea = Stretched(root->transform(), "Handle Slide Area");
  Image* handle = CreateImage(handleArea->transform(), "Handle", kPanel);
  // As wide as the slider is high, and centred on the left edge of its area, so half of it reaches
  // past that edge.
  handle->rectTransform()->Set(Vector2(0.0f), Vector2(0.0f, 1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(size.y, 0.0f));
  slider->set_targetGraphic(handle);
  slider->set_fillRect(fill->rectTransform());
  slider->set_handleRect(handle->rectTransform());
  return slider;
}

InputField* CreateInputField(Transform* parent, const std::string& placeholder, const Vector2& size) {
  Image* bg = CreateImage(parent, "InputField", kPanel, size);
  auto* field = bg->gameObject()->AddComponent<InputField>();
  field->set_targetGraphic(bg);
  Text* hint = CreateText(bg->transform(), "Placeholder", placeholder, 22, Color(0.5f, 0.5f, 0.5f, 1.0f),
                          TextAnchor::MiddleLeft);
  // Leaves 10 units free at each side and 4 above and below. The typed text below uses the same
  // rectangle, so both start at the same place.
  hint->rectTransform()->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(-20.0f, -8.0f));
  hint->raycastTarget = false;
  Text* text = CreateText(bg->transform(), "Text", "", 22, Color(0.1f, 0.1f, 0.1f, 1.0f), TextAnchor::MiddleLeft);
  text->rectTransform()->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(0.0f), Vector2(-20.0f, -8.0f));
  text->set_wrap(false);
  text->raycastTarget = false;
  field->set_textComponent(text);
  field->set_placeholder(hint);
  return field;
}

Dropdown* CreateDropdown(Transform* parent, const std::vector<std::string>& options, const Vector2& size) {
  Image* bg = CreateImage(parent, "Dropdown", kPanel, size);
  auto* dropdown = bg->gameObject()->AddComponent<Dropdown>();
  dropdown->set_targetGraphic(bg);
  Text* label = CreateText(bg->transform(), "Label", "", 22, Color(0.1f, 0.1f, 0.1f, 1.0f), TextAnchor::MiddleLeft);
  // Leaves 10 units free on the left, 30 on the right for the arrow, and 3 above and below.
  label->rectTransform()->Set(Vector2(0.0f), Vector2(1.0f), Vector2(0.5f), Vector2(-10.0f, 0.0f),
                              Vector2(-40.0f, -6.0f));
  label->raycastTarget = false;
  Image* arrow = CreateImage(bg->transform(), "Arrow", Color(0.3f, 0.3f, 0.3f, 1.0f), Vector2(16.0f, 10.0f));
  // Centred 18 units in from the right edge and 16 wide, the arrow covers 10 to 26 units from that
  // edge, clear of the label, which stops at 30.
  arrow->rectTransform()->Set(Vector2(1.0f, 0.5f), Vector2(1.0f, 0.5f), Vector2(0.5f), Vector2(-18.0f, 0.0f),
                              Vector2(16.0f, 10.0f));
  arrow->raycastTarget = false;
  dropdown->set_captionText(label);
  dropdown->AddOptions(options);
  return dropdown;
}

ScrollRect* CreateScrollView(Transform* parent, const Vector2& size) {
  Image* bg = CreateImage(parent, "Scroll View", Color(0.9f, 0.9f, 0.9f, 1.0f), size);
  auto* scroll = bg->gameObject()->AddComponent<ScrollRect>();
  RectTransform* viewport = Stretched(bg->transform(), "Viewport");
  // Clips the content to the viewport, so rows scrolled out of it are neither drawn nor hit.
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = CreateRect(viewport->transform(), "Content");
  // Anchored along the viewport's top edge with the pivot at the top left: it is as wide as the
  // viewport, and added height grows downwards from the top.
  content->Set(Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f), Vector2(0.0f));
  auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Rows take their own preferred height instead of being stretched to share spare room.
  layout->childForceExpandHeight = false;
  layout->childControlHeight = true;
  auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
  // The content's height follows its rows, so it needs no manual resizing as rows are added or
  // removed.
  fitter->verticalFit = FitMode::PreferredSize;
  scroll->set_viewport(viewport);
  scroll->set_content(content);
  // The content is exactly as wide as the viewport, so there is nothing to scroll sideways.
  scroll->horizontal = false;
  return scroll;
}

}  // namespace Engine::DefaultControls
