/*
 * Implements how ranged settings limit their values and convert them to a step index in one byte.
 * Both kinds pass received bytes through SetValue, so limits apply to remote data as to local
 * changes, and Changed fires only if the stored value differs. The index means the same value on
 * two clients only if they share the minimum and step.
 */
#include "src/networking/RoomParameter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "src/framework/lifetime/LifetimeType.h"

namespace Gameplay::Networking {

using Vellumtide::UnitFramework::Ability;
VELLUMTIDE_LIFETIME_TYPE(RoomParameterBase, Ability<NetworkingRoom>);
VELLUMTIDE_LIFETIME_TYPE(IntRoomParameter, MinMaxRoomParameter<int>);
VELLUMTIDE_LIFETIME_TYPE(FloatRoomParameter, MinMaxRoomParameter<float>);
VELLUMTIDE_LIFETIME_TYPE(BoolRoomParameter, RoomParameter<bool>);

RoomParameterBase::~RoomParameterBase() = default;

// A zero or negative step becomes 1, because ToByte divides by it. The starting value is stored as
// given, without clamping.
IntRoomParameter::IntRoomParameter(const RangeConfig<int>& c)
    : MinMaxRoomParameter<int>(c.value, c.defaultValue, c.minValue, c.maxValue, c.step > 0 ? c.step : 1) {}

void IntRoomParameter::SetValue(int newValue) {
  StoreValue(std::clamp(newValue, minValue, maxValue));
}

std::uint8_t IntRoomParameter::ToByte() const {
  // With minimum 15 and step 15, a value of 120 gives (120 - 15) / 15 = 7, and FromByte(7)
  // restores 120.
  return static_cast<std::uint8_t>(((value - minValue) / step) & 0xFF);
}

void IntRoomParameter::FromByte(std::uint8_t b) {
  // Widened so a large step cannot overflow before clamping.
  long long wide = static_cast<long long>(minValue) + static_cast<long long>(step) * b;
  SetValue(static_cast<int>(std::clamp<long long>(wide, minValue, maxValue)));
}

FloatRoomParameter::FloatRoomParameter(const RangeConfig<float>& c)
    : MinMaxRoomParameter<float>(c.value, c.defaultValue, c.minValue, c.maxValue, c.step > 0.0f ? c.step : 1.0f) {}

void FloatRoomParameter::SetValue(float newValue) {
  // Rejected first, since NaN fails both comparisons in std::clamp and would pass through it.
  if (std::isnan(newValue)) {
    Engine::Debug::LogError(std::string("Ignored a value that is not a number for ") + TypeName());
    return;
  }
  // With range 10 to 60 and step 2.5, 26.3 lies at 6.52, rounds to index 7 and is stored as 27.5.
  // With range 0 to 1 and step 0.6, 1.0 rounds to index 2, but the floor limits it to 1, giving
  // 0.6.
  float clamped = std::clamp(newValue, minValue, maxValue);
  // nearbyint in the default rounding mode sends exact halves to the even integer.
  float index = std::nearbyint((clamped - minValue) / step);
  // A range that the step does not divide must not snap past its maximum.
  index = std::min(index, std::floor((maxValue - minValue) / step));
  StoreValue(minValue + step * index);
}

std::uint8_t FloatRoomParameter::ToByte() const {
  float index = std::trunc((value - minValue) / step);
  return static_cast<std::uint8_t>(static_cast<long long>(index) & 0xFF);
}

void FloatRoomParameter::FromByte(std::uint8_t b) {
  SetValue(minValue + step * static_cast<float>(b));
}

BoolRoomParameter::BoolRoomParameter(const BoolConfig& c) : RoomParameter<bool>(c.value, c.defaultValue) {}

}  // namespace Gameplay::Networking
