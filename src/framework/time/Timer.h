#pragma once
// A countdown driven by the time manager's frame dispatch, in game or real time.
#include "engine/core/Event.h"
#include "src/framework/time/IUpdatable.h"

namespace Vellumtide::TimeManagement {

enum class TimerStatus { None = 0, InProgress = 1, Stopped = 2 };

class Timer final : public IUpdatable {
 public:
  Timer(float duration, bool realtime, bool startAutomatically);
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  Engine::Event<Timer*> Started;
  Engine::Event<Timer*> Done;
  Engine::Event<Timer*> Stopped;

  void Start();
  // Unregisters and raises Stopped, whatever the status.
  void Stop();

  float StartTime() const { return startTime; }
  void set_StartTime(float value);  // keeps the end time
  float Duration() const { return duration; }
  void set_Duration(float value);  // negative: std::invalid_argument
  float EndTime() const { return endTime; }
  void set_EndTime(float value);  // keeps the start time
  float Progress() const { return progress; }
  float TimeLeft() const { return timeLeft; }
  TimerStatus Status() const { return status; }
  bool realtime() const { return realtime_; }

  void OnUpdate() override;
  // Timers are not engine objects; they take ids from their own (negative) range.
  int GetInstanceID() const override { return id_; }

 private:
  float Now() const;
  void Recalculate();

  TimerStatus status = TimerStatus::None;
  float startTime = -1.0f;
  float duration = 0.0f;
  float endTime = 0.0f;
  float progress = 0.0f;
  float timeLeft = 0.0f;
  bool realtime_ = false;
  int id_;
};

}  // namespace Vellumtide::TimeManagement
