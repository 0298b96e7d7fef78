#pragma once

namespace Engine {

// Sleeps so that frames start no faster than the target rate. Deadlines accumulate, so the
// average rate is exact; after a long stall the schedule restarts instead of racing to catch up.
class FramePacer {
 public:
  // Returns the seconds slept. now and sleep come from the caller so tests can drive them.
  double Pace(int targetFps, double now, void (*sleepFor)(double seconds));
  void Reset() { started_ = false; }
  double nextDeadline() const { return next_; }

 private:
  bool started_ = false;
  double next_ = 0.0;
};

namespace Platform {
// The frame rate used when the application asks for the platform default (-1) with a window.
inline constexpr int kDefaultWindowedFrameRate = 60;
// The hook body: paces with Application::targetFrameRate().
void PaceFrame();
}  // namespace Platform

}  // namespace Engine
