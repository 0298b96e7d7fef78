/*
 * Keeps the options and the index of the chosen one, and writes the matching text to the caption
 * when either changes. A click toggles the list: Show builds a blocker and a column of buttons
 * under the root canvas, and Hide destroys both. Choosing an item goes through set_value, so
 * listeners hear of it, and then closes the list. The buttons are a snapshot: options added while
 * the list is open appear at the next Show.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    if (options_.size() >= kMaxOptions) {
      // The options already added stay and the rest of `texts` is dropped: with 250 present and 10
      // passed in, six fit.
      Debug::LogWarning("Dropdown: too many options", this);
      break;
    }
    options_.push_back({t});
  }
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::set_value(int v) {
  const int before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping: with three options and value 2, set_value(9) lands on 2 again and
  // raises nothing.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  RefreshShownValue();
}

void Dropdown::set_captionText(Text* t) {
  caption_.reset(t);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* t = caption_.get();
  if (t == nullptr) return;
  // value_ must be a valid index here; SetValueWithoutNotify clamps it and ClearOptions zeroes it
  // to keep that so.
  t->set_text(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text);
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  if (expanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (expanded() || !isActiveAndEnabled() || options_.empty()) return;
  Canvas* own = GetComponentInParent<Canvas>();
  if (own == nullptr) {
    Debug::LogError("Dropdown: not under a canvas", this);
    return;
  }
  Canvas* root = own->rootCanvas();
  Transform* rootT = root->transform();

  // The blocker covers the screen under the list: a press anywhere else closes it.
  Image* blocker = DefaultControls::CreateImage(rootT, "Blocker", Color::clear);
  blocker->rectTransform()->Stretch();
  auto* blockerCanvas = blocker->gameObject()->AddComponent<Canvas>();
  blockerCanvas->set_overrideSorting(true);
  // One below the list (29999 against 30000), so the blocker never covers the items.
  blockerCanvas->set_sortingOrder(kListSortingOrder - 1);
  blocker->gameObject()->AddComponent<Button>()->onClick.Add(this, &Dropdown::Hide);
  blocker_.reset(blocker->gameObject());

  // The list sits under the drop-down, in the root canvas's units.
  RectTransform* self = RectTransform::Of(gameObject());
  Vector3 corners[4];
  self->GetWorldCorners(corners);
  const Vector3 bottomLeft = rootT->InverseTransformPoint(corners[0]);
  const float width = self->rect().width;
  const float height = itemHeight * static_cast<float>(options_.size());
  Image* list = DefaultControls::CreateImage(rootT, "Dropdown List", listColor, Vector2(width, height));
  RectTransform* listRect = list->rectTransform();
  const Rect rootRect = root->rectTransform()->rect();
  float top = bottomLeft.y;
  // `top` is the list's upper edge, as its pivot y is 1. With the drop-down's bottom at -300, a
  // height of 200 and a root yMin of -400, the list would end at -500; a drop-down top at -260
  // then gives -60, so the list spans -260 to -60.
  if (top - height < rootRect.yMin()) top = rootT->InverseTransformPoint(corners[1]).y + height;  // open upwards
  listRect->Set(Vector2(0.5f), Vector2(0.5f), Vector2(0.0f, 1.0f), Vector2(bottomLeft.x, top), Vector2(width, height));
  auto* listCanvas = list->gameObject()->AddComponent<Canvas>();
  listCanvas->set_overrideSorting(true);
  listCanvas->set_sortingOrder(kListSortingOrder);
  auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->childForceExpandHeight = false;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    Button* item = DefaultControls::CreateButton(list->transform(), options_[i].text, Vector2(width, itemHeight));
    item->gameObject()->set_name("Item " + std::to_string(i));
    if (auto* bg = item->GetComponent<Image>())
      bg->set_color(static_cast<int>(i) == value_ ? selectedItemColor : listColor);
    if (auto* label = item->GetComponentInChildren<Text>()) {
      label->set_fontSize(itemFontSize);
      label->set_color(itemTextColor);
    }
    auto* element = item->gameObject()->AddComponent<LayoutElement>();
    element->preferredHeightValue = itemHeight;
    const int index = static_cast<int>(i);
    item->onClick.Add([this, index] { Choose(index); });
  }
  list_.reset(list->gameObject());
}

void Dropdown::Choose(int index) {
  set_value(index);
  Hide();
}

void Dropdown::Hide() {
  for (Ref<GameObject>* r : {&list_, &blocker_}) {
    if (GameObject* go = r->get()) {
      // Inactive objects get no pointer events, so the list stops taking clicks here, whenever the
      // destroy takes effect.
      go->SetActive(false);
      Object::Destroy(go);
    }
    r->reset();
  }
}

void Dropdown::OnDisable() {
  // The list and blocker are children of the root canvas, not of this object, so they must be
  // closed explicitly.
  Hide();
  Selectable::OnDisable();
}

}  // namespace Engine
