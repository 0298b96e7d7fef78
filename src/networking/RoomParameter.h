#pragma once
// One match setting of a room: a typed value that clamps and snaps itself to its range,
// announces each change, and travels between clients as a single byte (its index on the step
// grid counted from the minimum), so the whole set fits in one small byte array.
// Parameters are abilities of the room model: the room template puts each on its own child
// object, and the room constructs, initialises and disposes them. While their room is
// initialised, gameplay finds them with Lifetime::GetCached<KillCooldownParameter>(), a
// perceiver of the parameter type, or room->GetAbility<KillCooldownParameter>().
// A parameter built outside a room (tests, settings tables) is a plain value holder.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "src/framework/lifetime/LifetimeCatalogue.h"
#include "src/framework/units/Ability.h"

namespace Gameplay::Networking {

class NetworkingRoom;

class RoomParameterBase : public Vellumtide::UnitFramework::Ability<NetworkingRoom> {
 public:
  ~RoomParameterBase() override;
  RoomParameterBase(const RoomParameterBase&) = delete;
  RoomParameterBase& operator=(const RoomParameterBase&) = delete;

  // Raised synchronously by the parameter whenever its value changes through Value.
  Engine::Event<RoomParameterBase*> Changed;

  virtual std::uint8_t ToByte() const = 0;
  virtual void FromByte(std::uint8_t b) = 0;
  virtual void SetDefaultValue() = 0;

  // The concrete type's short name, for logs, settings views and the template's child objects.
  virtual const char* TypeName() const = 0;

 protected:
  RoomParameterBase() = default;
};

template <class T>
class RoomParameter : public RoomParameterBase {
  VELLUMTIDE_LIFETIME_TEMPLATE(RoomParameter, RoomParameterBase);

 public:
  const T& Value() const { return value; }
  // Derived kinds clamp (and snap) first; the common part stores and raises Changed on a change.
  virtual void SetValue(T newValue) { StoreValue(newValue); }
  void SetDefaultValue() override { SetValue(defaultValue); }
  const T& DefaultValue() const { return defaultValue; }

 protected:
  RoomParameter(T value_, T defaultValue_) : value(value_), defaultValue(defaultValue_) {}
  void StoreValue(T newValue) {
    if (newValue == value) return;
    value = newValue;
    Changed.Invoke(this);
  }

  T value;
  T defaultValue;
};

template <class T>
class MinMaxRoomParameter : public RoomParameter<T> {
  VELLUMTIDE_LIFETIME_TEMPLATE(MinMaxRoomParameter, RoomParameter<T>);

 public:
  const T& MinValue() const { return minValue; }
  const T& MaxValue() const { return maxValue; }
  const T& Step() const { return step; }
  virtual void Increase() { this->SetValue(static_cast<T>(this->value + step)); }
  virtual void Decrease() { this->SetValue(static_cast<T>(this->value - step)); }
  // Points of the step grid from minValue to maxValue; the byte form holds at most 256.
  int GridPoints() const { return static_cast<int>((maxValue - minValue) / step) + 1; }

 protected:
  MinMaxRoomParameter(T value_, T defaultValue_, T minValue_, T maxValue_, T step_)
      : RoomParameter<T>(value_, defaultValue_), minValue(minValue_), maxValue(maxValue_), step(step_) {}

  T minValue;
  T maxValue;
  T step;
};

// Configured values of a ranged parameter; `value` is what a fresh room starts from.
template <class T>
struct RangeConfig {
  T value;
  T defaultValue;
  T minValue;
  T maxValue;
  T step;
};

class IntRoomParameter : public MinMaxRoomParameter<int> {
 public:
  explicit IntRoomParameter(const RangeConfig<int>& config);
  const char* TypeName() const override { return "IntRoomParameter"; }
  void SetValue(int newValue) override;
  std::uint8_t ToByte() const override;
  void FromByte(std::uint8_t b) override;
};

class FloatRoomParameter : public MinMaxRoomParameter<float> {
 public:
  explicit FloatRoomParameter(const RangeConfig<float>& config);
  const char* TypeName() const override { return "FloatRoomParameter"; }
  // Clamped to the range, then snapped to the nearest grid point (exact halves to the even index).
  void SetValue(float newValue) override;
  // The grid index truncated, not rounded.
  std::uint8_t ToByte() const override;
  void FromByte(std::uint8_t b) override;
};

struct BoolConfig {
  bool value;
  bool defaultValue;
};

class BoolRoomParameter : public RoomParameter<bool> {
 public:
  explicit BoolRoomParameter(const BoolConfig& config);
  const char* TypeName() const override { return "BoolRoomParameter"; }
  std::uint8_t ToByte() const override { return value ? 1 : 0; }
  // Stored directly: a received bool never raises Changed, so applying room data cannot echo.
  void FromByte(std::uint8_t b) override { value = b != 0; }
};

}  // namespace Gameplay::Networking
