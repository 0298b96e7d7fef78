/*
 * Lets UI tests drive widgets without a real mouse or keyboard. The helpers change the manual
 * pointer and then step the engine, and during that step the event system reads the pointer and
 * calls the handlers of the element under it. The recorder behaviours log those calls so that a
 * test can compare their order. SetUp has to finish before root() or a helper is used, since it
 * makes the canvas and connects the input sources.
 */
#pragma once
// A portrait screen of 1080 x 1920 pixels, one overlay canvas, an event system on a manual
// pointer, and helpers to click and drag in screen pixels.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/EngineTest.h"

namespace UITest {

// Records what it receives, in order.
class Recorder : public Engine::Behaviour,
                 public Engine::IPointerEnterHandler,
                 public Engine::IPointerExitHandler,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler {
 public:
  std::vector<std::string> calls;
  void OnPointerEnter(Engine::PointerEventData&) override { calls.push_back("enter"); }
  void OnPointerExit(Engine::PointerEventData&) override { calls.push_back("exit"); }
  void OnPointerDown(Engine::PointerEventData&) override { calls.push_back("down"); }
  void OnPointerUp(Engine::PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(Engine::PointerEventData&) override { calls.push_back("click"); }
};

// Logs every drag call by name but keeps only the latest delta, so a test must check lastDelta
// after the move it cares about.
class DragRecorder : public Engine::Behaviour,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
 public:
  std::vector<std::string> calls;
  Engine::Vector2 lastDelta{0.0f};
  void OnBeginDrag(Engine::PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(Engine::PointerEventData& e) override {
    calls.push_back("drag");
    lastDelta = e.delta;
  }
  void OnEndDrag(Engine::PointerEventData&) override { calls.push_back("end"); }
};

class UIFixture : public TestSupport::EngineTest {
 protected:
  Engine::Canvas* canvas = nullptr;
  Engine::EventSystem* events = nullptr;
  // The event system is given the addresses of these two members, so they must outlive its
  // polling.
  Engine::ManualPointer pointer;
  Engine::ManualTextInput keyboard;

  void SetUp() override {
    EngineTest::SetUp();
    Engine::UISystem::SetScreenSizeOverride(1080, 1920);
    canvas = Engine::DefaultControls::CreateCanvas("Canvas", Engine::Vector2(1080, 1920), 0.0f);
    events = Engine::DefaultControls::CreateEventSystem();
    events->set_pointerSource(&pointer);
    events->set_textInputSource(&keyboard);
    // Starts the pointer outside the screen, so no element counts as hovered until a test moves
    // it.
    pointer.sample.position = Engine::Vector2(-100.0f);
    Engine::UISystem::Refresh();  // the canvas takes the screen's size
  }
  Engine::Transform* root() const { return canvas->transform(); }

  // An element placed by its lower-left corner and size, in screen pixels (canvas scale 1).
  Engine::RectTransform* Place(Engine::Component* c, float x, float y, float w, float h) {
    // Zero anchors and a zero pivot make (x, y) the lower-left corner: Place(c, 100, 100, 400, 40)
    // covers x 100 to 500 and y 100 to 140.
    Engine::RectTransform* rt = Engine::RectTransform::Of(c->gameObject());
    rt->Set(Engine::Vector2(0.0f), Engine::Vector2(0.0f), Engine::Vector2(0.0f), Engine::Vector2(x, y),
            Engine::Vector2(w, h));
    return rt;
  }
  void MoveTo(float x, float y, int frames = 1) {
    pointer.MoveTo(Engine::Vector2(x, y));
    Step(frames);
  }
  // Moves and presses within one frame, and the button stays down until Release. Calling MoveTo in
  // between makes a drag.
  void Press(float x, float y) {
    pointer.MoveTo(Engine::Vector2(x, y));
    pointer.Press(true);
    Step();
  }
  void Release() {
    pointer.Press(false);
    Step();
  }
  // Takes two frames, so the event system sees the button down in one and up in the next.
  void Click(float x, float y) {
    Press(x, y);
    Release();
  }
};

}  // namespace UITest
