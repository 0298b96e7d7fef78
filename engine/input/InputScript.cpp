/*
 * Reads a text script of timed events and replays it through the Input feed methods, so scripted
 * input changes the same state as device events. Parse fills a queue, and Apply works through it
 * from next_, stopping at the first event that is not due or whose named target cannot be found
 * yet. A click on a named target takes two Apply calls, the second of which only releases the
 * button. The target resolver and screenshot handler are shared by all scripts, while the queue
 * and progress belong to each object.
 */
#include "engine/input/InputScript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace Engine {
namespace {

// Strips '\r' as well, so files with Windows line ends parse. The result is a view into the
// caller's text, not a copy.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Cuts the next blank-separated word off the front of s. At the end of the line it returns an
// empty token, which the number and keyword checks then reject.
std::string_view NextToken(std::string_view& s) {
  s = Trim(s);
  std::size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view tok = s.substr(0, end);
  s.remove_prefix(end);
  return tok;
}

// strtod needs a terminated string, hence the copy. The whole token must be used up, so "0.5"
// passes and "0.5x" fails.
bool ToDouble(std::string_view tok, double& out) {
  if (tok.empty() || tok.size() > 32) return false;
  std::string t(tok);
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size();
}

// On failure rest has already advanced and out may be partly filled, so callers give up on the
// line.
bool ToFloats(std::string_view& rest, int count, float* out) {
  for (int i = 0; i < count; ++i) {
    double v = 0.0;
    if (!ToDouble(NextToken(rest), v)) return false;
    out[i] = static_cast<float>(v);
  }
  return true;
}

InputScript::TargetResolver& Resolver() {
  static InputScript::TargetResolver resolver;
  return resolver;
}

std::function<void(const std::string&)>& ScreenshotHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// "@name" (the rest of the line) or two coordinates.
bool ParsePlace(std::string_view rest, InputScript::Event& e) {
  rest = Trim(rest);
  if (!rest.empty() && rest.front() == '@') {
    // The name takes the rest of the line, so it may contain spaces.
    e.target = std::string(Trim(rest.substr(1)));
    return !e.target.empty() && e.target.size() <= 256;
  }
  float v[2];
  if (!ToFloats(rest, 2, v)) return false;
  e.x = v[0];
  e.y = v[1];
  // Leftover text after the two numbers makes the line invalid.
  return Trim(rest).empty();
}

// Reads the time, then the type, then whatever that type needs. For "+0.3 key press Space" it sets
// relative with time 0.3, then kind KeyPress, then looks up the key name. On false the event may
// be half filled and must be thrown away.
bool ParseLine(std::string_view line, InputScript::Event& e) {
  using Kind = InputScript::Kind;
  std::string_view rest = line;
  std::string_view when = NextToken(rest);
  if (!when.empty() && when[0] == '+') {
    if (!ToDouble(when.substr(1), e.time) || e.time < 0.0 || e.time > 1e6) return false;
    e.relative = true;
  } else if (!when.empty() && (when[0] == 'f' || when[0] == 'F')) {
    double f = 0.0;
    // The bound keeps the cast to int in range; a fraction is cut off, so "f12.7" means frame 12.
    if (!ToDouble(when.substr(1), f) || f < 0.0 || f > 1e8) return false;
    e.atFrame = true;
    e.frame = static_cast<int>(f);
  } else {
    if (!ToDouble(when, e.time) || e.time < 0.0) return false;
  }
  const std::string_view type = NextToken(rest);
  if (type == "text") {
    e.kind = Kind::Text;
    e.text = std::string(Trim(rest));
    // The same limit as FeedText, which would drop a longer piece entirely.
    return !e.text.empty() && e.text.size() <= Input::kMaxInputString;
  }
  if (type == "screenshot") {
    e.kind = Kind::Screenshot;
    e.text = std::string(Trim(rest));
    return !e.text.empty() && e.text.size() <= 1024;
  }
  if (type == "wait") {
    e.kind = Kind::Wait;
    // ParsePlace also accepts coordinates, so the target check is what insists on a name.
    return ParsePlace(rest, e) && !e.target.empty();
  }
  if (type == "scroll") {
    e.kind = Kind::Scroll;
    float v[2];
    if (!ToFloats(rest, 2, v)) return false;
    e.x = v[0];
    e.y = v[1];
    return Trim(rest).empty();
  }
  const std::string_view action = NextToken(rest);
  if (type == "key") {
    if (action == "down") {
      e.kind = Kind::KeyDown;
    } else if (action == "up") {
      e.kind = Kind::KeyUp;
    } else if (action == "press") {
      e.kind = Kind::KeyPress;
    } else {
      return false;
    }
    e.key = KeyCodeFromName(NextToken(rest));
    return e.key != KeyCode::None && Trim(rest).empty();
  }
  if (type == "pointer") {
    if (action == "down") {
      e.kind = Kind::PointerDown;
    } else if (action == "up") {
      e.kind = Kind::PointerUp;
    } else if (action == "move") {
      e.kind = Kind::PointerMove;
    } else if (action == "click") {
      e.kind = Kind::PointerClick;
    } else {
      return false;
    }
    return ParsePlace(rest, e);
  }
  if (type == "touch") {
    if (action == "down") {
      e.kind = Kind::TouchDown;
    } else if (action == "up") {
      e.kind = Kind::TouchUp;
    } else if (action == "move") {
      e.kind = Kind::TouchMove;
    } else {
      return false;
    }
    float v[3];
    if (!ToFloats(rest, 3, v)) return false;
    // Checked before the cast, so the finger number fits an int.
    if (v[0] < 0.0f || v[0] > 1000.0f) return false;
    e.finger = static_cast<int>(v[0]);
    e.x = v[1];
    e.y = v[2];
    return Trim(rest).empty();
  }
  return false;
}

}  // namespace

bool InputScript::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError("Input script not found: " + path);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // Cleared only once the file is open, so a wrong path leaves the loaded script as it was. Lines
  // that fail to parse are logged but do not make the load fail.
  Clear();
  Parse(ss.str());
  return true;
}

// Appends to the events already queued, and counts lines from 1 on each call.
int InputScript::Parse(std::string_view text) {
  int failures = 0;
  int lineNo = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Steps past the newline, or to the end when the last line has none, so each pass shortens the
    // text and the loop ends.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++lineNo;
    const std::size_t hash = line.find('#');
    // A '#' inside typed text is kept; only a comment before the event is cut.
    if (hash != std::string_view::npos && line.find(" text ") == std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    if (events_.size() >= kMaxEvents) {
      Debug::LogError("Input script: too many events; the rest is ignored");
      // The extra 1 stands for the line that did not fit; the lines after it are not looked at.
      return failures + 1;
    }
    Event e;
    if (line.size() > 4096 || !ParseLine(line, e)) {
      Debug::LogError("Input script line " + std::to_string(lineNo) +
                      " not understood: " + std::string(line.substr(0, 80)));
      ++failures;
      continue;
    }
    events_.push_back(std::move(e));
  }
  return failures;
}

void InputScript::SetTargetResolver(TargetResolver resolver) {
  Resolver() = std::move(resolver);
}

void InputScript::SetScreenshotHandler(std::function<void(const std::string& path)> handler) {
  ScreenshotHandler() = std::move(handler);
}

// A frame number decides alone when there is one. A relative time counts from the last applied
// event: after one at 2.0, "+0.3" is due at 2.3. The small tolerance absorbs rounding, as 0.1 +
// 0.2 comes out slightly above 0.3 in doubles.
bool InputScript::Due(const Event& e, int frame, double time) {
  if (e.atFrame) return e.frame <= frame;
  return (e.relative ? lastApplied_ + e.time : e.time) <= time + 1e-9;
}

void InputScript::Apply(int frame, double time) {
  if (releasePending_) {
    releasePending_ = false;
    // The position is fed again, so the release lands where the press did even if the mouse moved
    // in between.
    Input::FeedMousePosition(Vector2(releaseX_, releaseY_));
    Input::FeedMouseButton(0, false);
    // A following "+" time counts from the release, not from the press.
    lastApplied_ = time;
    return;  // the frame of a release carries nothing else
  }
  while (next_ < events_.size()) {
    const Event& e = events_[next_];
    if (!Due(e, frame, time)) return;  // events keep file order, so a later line waits for an earlier one
    // Copies for the resolver to write to; the event itself stays unresolved, so a failed lookup
    // is simply tried again on the next call.
    float x = e.x, y = e.y;
    if (!e.target.empty()) {
      const TargetResolver& resolve = Resolver();
      if (!resolve || !resolve(e.target, x, y)) {
        if (waitingFor_ != e.target) Debug::Log("Input script: waiting for " + e.target);
        waitingFor_ = e.target;
        return;
      }
      waitingFor_.clear();
      Debug::Log("Input script: " + std::string(e.kind == Kind::Wait ? "found " : "pointer at ") + e.target);
    }
    // Advanced before the early return below, otherwise a named click would be pressed again after
    // its release.
    ++next_;
    // The actual time, not the scheduled one: an event for 1.0 applied at 1.02 makes a following
    // "+0.3" due at 1.32.
    lastApplied_ = time;
    const Vector2 p(x, y);
    if (!e.target.empty() && e.kind == Kind::PointerClick) {
      // Pressed now, released next frame: the UI sees a press and then a release, as from a hand.
      Input::FeedMousePosition(p);
      Input::FeedMouseButton(0, true);
      releasePending_ = true;
      releaseX_ = x;
      releaseY_ = y;
      return;
    }
    switch (e.kind) {
      case Kind::KeyDown:
        Input::FeedKey(e.key, true);
        break;
      case Kind::KeyUp:
        Input::FeedKey(e.key, false);
        break;
      // Both edges show in this frame but the key never reads as held, so an axis bound to it does
      // not move. Holding a key takes separate down and up lines.
      case Kind::KeyPress:
        Input::FeedKey(e.key, true);
        Input::FeedKey(e.key, false);
        break;
      case Kind::PointerDown:
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(0, true);
        break;
      case Kind::PointerUp:
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(0, false);
        break;
      case Kind::PointerMove:
        Input::FeedMousePosition(p);
        break;
      case Kind::PointerClick:
        Input::FeedMousePosition(p);
        Input::FeedMouseButton(0, true);
        Input::FeedMouseButton(0, false);
        break;
      case Kind::TouchDown:
        Input::FeedTouch(e.finger, TouchPhase::Began, p);
        break;
      case Kind::TouchUp:
        Input::FeedTouch(e.finger, TouchPhase::Ended, p);
        break;
      case Kind::TouchMove:
        Input::FeedTouch(e.finger, TouchPhase::Moved, p);
        break;
      case Kind::Scroll:
        // For scroll, p carries the wheel delta, not a position.
        Input::FeedScroll(p);
        break;
      case Kind::Text:
        Input::FeedText(e.text);
        break;
      case Kind::Wait:
        break;
      case Kind::Screenshot:
        if (ScreenshotHandler()) {
          ScreenshotHandler()(e.text);
        } else {
          Debug::LogWarning("Input script: no screenshots here, skipped " + e.text);
        }
        break;
    }
  }
}

// The release position can stay, as it is read only while releasePending_ is set. The shared
// resolver and handler are kept too.
void InputScript::Clear() {
  events_.clear();
  next_ = 0;
  lastApplied_ = 0.0;
  releasePending_ = false;
  waitingFor_.clear();
}

}  // namespace Engine
