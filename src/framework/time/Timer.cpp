/*
 * Runs a countdown by comparing the scaled or unscaled clock with a stored end time. Start sets
 * the times and registers the timer with TimeManager, whose OnUpdate calls lead to Recalculate,
 * where time left and progress are refreshed and the run ends at progress 1. The setters go
 * through Recalculate too, so changing a time can raise Done inside the setter call.
 */
#include "src/framework/time/Timer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Time.h"
#include "src/framework/time/TimeManager.h"

namespace Vellumtide::TimeManagement {
namespace {
int g_nextTimerId = -1;  // engine ids start at 1
}  // namespace

Timer::Timer(float duration_, bool realtime, bool startAutomatically)
    : duration(duration_), realtime_(realtime), id_(g_nextTimerId--) {
  if (startAutomatically) Start();
}

Timer::~Timer() {
  TimeManager::RemoveUpdatable(this);
}

float Timer::Now() const {
  return realtime_ ? Engine::Time::unscaledTime() : Engine::Time::time();
}

void Timer::Start() {
  startTime = Now();
  endTime = startTime + duration;
  TimeManager::AddUpdatable(this);
  status = TimerStatus::InProgress;
  Started.Invoke(this);
}

void Timer::Stop() {
  TimeManager::RemoveUpdatable(this);
  status = TimerStatus::Stopped;
  Stopped.Invoke(this);
}

void Timer::set_Duration(float value) {
  if (value < 0.0f) throw std::invalid_argument("value");
  duration = value;
  endTime = startTime + duration;
  Recalculate();
}

void Timer::set_StartTime(float value) {
  startTime = value;
  duration = endTime - startTime;
  Recalculate();
}

void Timer::set_EndTime(float value) {
  endTime = value;
  duration = endTime - startTime;
  Recalculate();
}

void Timer::OnUpdate() {
  Recalculate();
}

void Timer::Recalculate() {
  if (startTime < 0.0f) return;
  // Both bounds matter: with start 10 and duration 4, time 11 leaves 3 and progress 0.25, time 20
  // leaves 0 instead of -6, and a time before the start leaves no more than 4.
  timeLeft = std::max(0.0f, std::min(endTime - Now(), duration));
  // A timer without length is complete at once (0/0 would never reach 1).
  progress = duration > 0.0f ? 1.0f - timeLeft / duration : 1.0f;
  if (progress >= 1.0f && status == TimerStatus::InProgress) {
    // Stopped and unregistered before Done is raised, so a Done handler may start it again.
    status = TimerStatus::Stopped;
    TimeManager::RemoveUpdatable(this);
    Done.Invoke(this);
  }
}

}  // namespace Vellumtide::TimeManagement
