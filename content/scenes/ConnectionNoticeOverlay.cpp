/*
 * Shows the current connection notice as a red bar on a canvas that survives scene loads. The
 * builder creates the canvas, bar and label once and gives a view component references to them.
 * From then on the view polls ConnectionNotices every frame, copies new text into the label and
 * switches the bar on or off. Nothing calls the view directly; a changed serial is what tells it
 * that there is new text.
 */
#include "content/scenes/ConnectionNoticeOverlay.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/networking/ConnectionNotice.h"

namespace Content {
namespace {

using Gameplay::Networking::ConnectionNotices;

// Shows the latest notice while the client is without a connection, and for a few seconds after
// it is back, so a short outage is still seen. Touches the UI only when something changed.
class ConnectionNoticeView final : public Engine::Behaviour {
 public:
  static constexpr double kShowSeconds = 6.0;
  Engine::Ref<Engine::GameObject> bar;
  Engine::Ref<Engine::Text> text;

  void Update() override {
    const auto& notice = ConnectionNotices::Current();
    // A notice with the same serial is taken as already shown, so changed text needs a new serial.
    // Empty text leaves the label as it was, since the bar is hidden then anyway.
    if (notice.serial != serial_) {
      serial_ = notice.serial;
      if (Engine::Text* t = text.get(); t != nullptr && !notice.text.empty()) t->set_text(notice.text);
    }
    // A notice that is not over has no time limit. One that is over and was posted at 100 s stays
    // until 106 s, in unscaled time, so a paused or slowed game does not stretch it.
    const bool visible =
        !notice.text.empty() && (!notice.over || Engine::Time::unscaledTimeAsDouble() - notice.postedAt < kShowSeconds);
    if (visible == visible_) return;
    visible_ = visible;
    if (Engine::GameObject* b = bar.get()) b->SetActive(visible);
  }

 private:
  std::uint64_t serial_ = 0;
  // Must match the bar's state at build time, which is inactive; otherwise the first change could
  // be skipped.
  bool visible_ = false;
};

}  // namespace

void BuildConnectionNoticeOverlay() {
  Engine::Canvas* canvas =
      Engine::DefaultControls::CreateCanvas("Connection Notice", Engine::Vector2(1920.0f, 1080.0f), 0.5f, 200);
  Engine::GameObject* root = canvas->gameObject();
  Engine::DontDestroyOnLoad(root);
  Engine::Image* bar =
      Engine::DefaultControls::CreateImage(root->transform(), "Bar", Engine::Color(0.45f, 0.07f, 0.07f, 0.92f));
  Engine::RectTransform::Of(bar->gameObject())
      ->Set(Engine::Vector2(0.5f, 1.0f), Engine::Vector2(0.5f, 1.0f), Engine::Vector2(0.5f, 1.0f),
            Engine::Vector2(0.0f, -24.0f), Engine::Vector2(1500.0f, 96.0f));
  Engine::Text* label = Engine::DefaultControls::CreateText(bar->transform(), "Text", "", 38, Engine::Color::white);
  Engine::RectTransform::Of(label->gameObject())->Stretch();
  bar->gameObject()->SetActive(false);
  // Placed on the root and not on the bar, because an inactive bar would stop Update and could not
  // show itself again.
  auto* view = root->AddComponent<ConnectionNoticeView>();
  view->bar = Engine::Ref<Engine::GameObject>(bar->gameObject());
  view->text = Engine::Ref<Engine::Text>(label);
}

}  // namespace Content
