#pragma once
// Timed input for headless runs, real windows and tests (--input-script FILE). One event a line:
//   <when> <event...>      when = seconds of unscaled game time ("0.5"), a frame ("f12"), or
//                          seconds after the previous event was applied ("+0.3")
//   key down|up|press <KeyName>
//   pointer down|up|move|click <x> <y>     mouse button 0, screen pixels (origin bottom-left)
//   pointer down|up|move|click @<name>     the centre of the named on-screen element; the event
//                                          (and every later one) waits until it is on screen. A
//                                          click on a name presses in one frame, releases in the next
//   wait @<name>                           waits until the named element is on screen
//   touch down|up|move <finger> <x> <y>
//   scroll <dx> <dy>
//   text <the rest of the line, UTF-8>
//   screenshot <file>                      a PNG of the next rendered frame (windowed runs)
// '#' starts a comment. Lines that do not parse are logged and skipped. Names are looked up by
// the resolver the UI installs (SetTargetResolver); without one a named event waits for ever.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace Engine {

class InputScript {
 public:
  enum class Kind {
    KeyDown,
    KeyUp,
    KeyPress,
    PointerDown,
    PointerUp,
    PointerMove,
    PointerClick,
    TouchDown,
    TouchUp,
    TouchMove,
    Scroll,
    Text,
    Wait,
    Screenshot
  };
  struct Event {
    bool atFrame = false;
    bool relative = false;  // `time` counts from the previous event's application
    int frame = 0;
    double time = 0.0;
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int finger = 0;
    float x = 0.0f, y = 0.0f;
    std::string text;
    std::string target;  // a named element instead of x, y
  };
  // Finds a named element's centre in screen pixels; false while it is not on screen.
  using TargetResolver = std::function<bool(std::string_view name, float& x, float& y)>;
  static void SetTargetResolver(TargetResolver resolver);
  // Takes "screenshot" lines (the renderer installs it); without one they are logged and skipped.
  static void SetScreenshotHandler(std::function<void(const std::string& path)> handler);
  static constexpr std::size_t kMaxEvents = 100000;

  bool LoadFile(const std::string& path);
  // Returns the number of lines that failed to parse.
  int Parse(std::string_view text);
  // Applies every event due at this frame or time, in file order.
  void Apply(int frame, double time);
  bool finished() const { return next_ >= events_.size(); }
  const std::vector<Event>& events() const { return events_; }
  void Clear();

 private:
  bool Due(const Event& e, int frame, double time);
  std::vector<Event> events_;
  std::size_t next_ = 0;
  double lastApplied_ = 0.0;
  bool releasePending_ = false;  // a named click's release, in the frame after its press
  float releaseX_ = 0.0f, releaseY_ = 0.0f;
  std::string waitingFor_;  // logged once per wait
};

}  // namespace Engine
