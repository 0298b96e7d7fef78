#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"

namespace Engine {

double FramePacer::Pace(int targetFps, double now, void (*sleepFor)(double seconds)) {
  if (targetFps <= 0) {
    started_ = false;
    return 0.0;
  }
  const double period = 1.0 / targetFps;
  if (!started_ || now - next_ > period * 2.0) {
    started_ = true;
    next_ = now + period;
    return 0.0;
  }
  const double wait = next_ - now;
  next_ += period;
  if (wait <= 0.0) return 0.0;
  sleepFor(wait);
  return wait;
}

namespace Platform {
namespace {
FramePacer g_pacer;
double SteadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
void SleepSeconds(double s) {
  std::this_thread::sleep_for(std::chrono::duration<double>(s));
}
}  // namespace

void PaceFrame() {
  // An explicit target rate is paced by the runtime itself; the platform only supplies the
  // windowed default, so a desktop window does not spin at thousands of frames per second.
  if (Application::targetFrameRate() >= 0 || headless() || Runtime::options().fast) {
    g_pacer.Reset();
    return;
  }
  g_pacer.Pace(kDefaultWindowedFrameRate, SteadyNow(), &SleepSeconds);
}

}  // namespace Platform
}  // namespace Engine
