#pragma once
// A drop-down: shows the chosen option's text; a click opens a list of every option over
// the whole UI (on its own top canvas, with a full-screen blocker behind it that closes it).
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Text;
class GameObject;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  static constexpr std::size_t kMaxOptions = 256;
  static constexpr int kListSortingOrder = 30000;

  struct OptionData {
    std::string text;
  };
  const std::vector<OptionData>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);  // bounded by kMaxOptions (logged)
  void ClearOptions();

  int value() const { return value_; }
  void set_value(int v);  // clamped; raises onValueChanged on change
  void SetValueWithoutNotify(int v);
  Event<int> onValueChanged;

  Text* captionText() const { return caption_.get(); }
  void set_captionText(Text* t);
  void RefreshShownValue();

  float itemHeight = 40.0f;
  int itemFontSize = 24;
  Color listColor{0.95f, 0.95f, 0.95f, 1.0f};
  Color itemTextColor{0.1f, 0.1f, 0.1f, 1.0f};
  Color selectedItemColor{0.8f, 0.88f, 1.0f, 1.0f};

  void Show();
  void Hide();
  bool expanded() const { return list_.get() != nullptr; }
  // The open list's root (null when closed), for tests and styling.
  GameObject* list() const { return list_.get(); }

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  void Choose(int index);
  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> caption_;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace Engine
