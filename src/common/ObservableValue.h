/*
 * Holds one value and hands its own address to Changed handlers, which read the new state through
 * Value().
 */
#pragma once
// A value that raises Changed when set to something different.
#include "engine/core/Event.h"

namespace Vellumtide::LifetimeManagement {

template <class T>
class ObservableValue {
 public:
  ObservableValue() = default;
  explicit ObservableValue(T initial) : value(std::move(initial)) {}
  ObservableValue(const ObservableValue&) = delete;
  ObservableValue& operator=(const ObservableValue&) = delete;

  Engine::Event<ObservableValue*> Changed;

  const T& Value() const { return value; }
  void set_Value(const T& next) {
    if (value == next) return;
    // Stored before the event, so a handler that calls Value() already sees the new value.
    value = next;
    Changed.Invoke(this);
  }

 private:
  T value{};
};

}  // namespace Vellumtide::LifetimeManagement
