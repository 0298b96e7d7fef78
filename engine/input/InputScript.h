#pragma once
// Timed input for headless runs and tests (--input-script FILE). One event per line:
//   <when> <event...>      when = seconds of unscaled game time ("0.5") or a frame ("f12")
//   key down|up|press <KeyName>
//   pointer down|up|move|click <x> <y>     mouse button 0, screen pixels (origin bottom-left)
//   touch down|up|move <finger> <x> <y>
//   scroll <dx> <dy>
//   text <the rest of the line, UTF-8>
// '#' starts a comment. Lines that do not parse are logged and skipped.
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
    Text
  };
  struct Event {
    bool atFrame = false;
    int frame = 0;
    double time = 0.0;
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int finger = 0;
    float x = 0.0f, y = 0.0f;
    std::string text;
  };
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
  std::vector<Event> events_;
  std::size_t next_ = 0;
};

}  // namespace Engine
