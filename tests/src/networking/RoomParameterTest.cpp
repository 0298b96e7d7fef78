/*
 * Checks ranged int and float parameters and bool parameters by themselves, then the whole list a
 * room is built from. A braced initialiser gives a ranged parameter its start value, default,
 * minimum, maximum and step, in that order; a bool takes start value and default. A written value
 * is clamped and snapped to the grid min + index * step, and its byte form is that index. The byte
 * list carries no type tags, so sender and receiver must build their lists in the same order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <typeinfo>

#include "src/networking/RoomParameter.h"
#include "src/networking/RoomParameters.h"

namespace Gameplay::Networking {
namespace {

// Counts Changed events of one parameter.
struct ChangeCounter {
  // The handler captures this, so a counter must stay at one address while subscribed. Declare it
  // after its parameter: locals are destroyed in reverse order, and the destructor still needs the
  // parameter to unsubscribe.
  explicit ChangeCounter(RoomParameterBase& p) : param(p) {
    token = p.Changed.Add([this](RoomParameterBase* sender) {
      ++count;
      last = sender;
    });
  }
  ~ChangeCounter() { param.Changed.Remove(token); }
  RoomParameterBase& param;
  std::uint64_t token = 0;
  int count = 0;
  RoomParameterBase* last = nullptr;
};

// The expected byte is (stored - min) / step. Writing 5 to the range 1 to 3 stores 3, which
// encodes as (3 - 1) / 1 = 2.
struct IntCase {
  const char* name;
  int write;
  int stored;
  std::uint8_t byte;
};

TEST(IntRoomParameter, ClampsAndEncodesTheGridIndex) {
  const IntCase cases[] = {
      {"above max", 5, 3, 2}, {"below min", -4, 1, 0}, {"inside", 2, 2, 1}, {"at min", 1, 1, 0}, {"at max", 3, 3, 2},
  };
  for (const IntCase& c : cases) {
    IntRoomParameter p({2, 2, 1, 3, 1});
    p.SetValue(c.write);
    EXPECT_EQ(p.Value(), c.stored) << c.name;
    EXPECT_EQ(p.ToByte(), c.byte) << c.name;
  }
}

TEST(IntRoomParameter, FromByteWritesThroughValueAndRaisesOnlyOnChange) {
  IntRoomParameter p({2, 2, 1, 3, 1});
  ChangeCounter changes(p);
  p.FromByte(0);
  EXPECT_EQ(p.Value(), 1);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(changes.last, &p);
  p.FromByte(0);
  EXPECT_EQ(changes.count, 1);
  // Index 200 decodes to 1 + 200 * 1 = 201, which the clamp brings down to 3.
  p.FromByte(200);  // far beyond the grid: clamped
  EXPECT_EQ(p.Value(), 3);
  EXPECT_EQ(changes.count, 2);
}

TEST(IntRoomParameter, StepsOfFive) {
  IntRoomParameter p({15, 15, 0, 60, 5});
  p.SetValue(60);
  // The byte is an index, not the value: (60 - 0) / 5 = 12, and back the other way 0 + 3 * 5 = 15.
  EXPECT_EQ(p.ToByte(), 12);
  p.FromByte(3);
  EXPECT_EQ(p.Value(), 15);
}

struct FloatCase {
  const char* name;
  float write;
  float stored;
};

TEST(FloatRoomParameter, ClampsThenSnapsHalvesToEven) {
  const FloatCase cases[] = {
      {"nearest grid point below", 1.1f, 1.0f},
      {"half to even index 2", 1.125f, 1.0f},
      {"half to even index 4", 1.375f, 1.5f},
      {"below min", -7.0f, 0.5f},
      {"above max", 9.0f, 3.0f},
      {"on the grid", 2.25f, 2.25f},
      {"just under max", 2.99f, 3.0f},
  };
  for (const FloatCase& c : cases) {
    FloatRoomParameter p({2.0f, 2.0f, 0.5f, 3.0f, 0.25f});
    p.SetValue(c.write);
    EXPECT_FLOAT_EQ(p.Value(), c.stored) << c.name;
  }
}

TEST(FloatRoomParameter, NotANumberIsIgnored) {
  FloatRoomParameter p({2.0f, 2.0f, 0.5f, 3.0f, 0.25f});
  ChangeCounter changes(p);
  p.SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(p.Value(), 2.0f);
  EXPECT_EQ(changes.count, 0);
}

TEST(FloatRoomParameter, ARangeTheStepDoesNotDivideNeverSnapsPastMax) {
  FloatRoomParameter p({0.0f, 0.0f, 0.0f, 1.0f, 0.6f});
  // 1.0 / 0.6 is about 1.67, and rounding to index 2 would give 1.2, beyond the maximum. The value
  // must settle on the last grid point inside the range, index 1.
  p.SetValue(1.0f);
  EXPECT_LE(p.Value(), 1.0f);
  EXPECT_FLOAT_EQ(p.Value(), 0.6f);
}

TEST(FloatRoomParameter, ByteFormTruncatesSoAnInexactStepReadsBackOneLower) {
  // 0.5 + 0.1 * 2 comes out just below 0.7 in float; (0.7 - 0.5) / 0.1 is then just below 2.
  FloatRoomParameter p({0.5f, 0.5f, 0.5f, 5.0f, 0.1f});
  p.FromByte(2);
  EXPECT_NEAR(p.Value(), 0.7f, 1e-6f);
  EXPECT_EQ(p.ToByte(), 1);
  // Steps that are exact in binary round-trip exactly.
  FloatRoomParameter q({0.5f, 0.5f, 0.5f, 3.0f, 0.25f});
  // (3.0 - 0.5) / 0.25 = 10, so indices 0 to 10 cover the whole grid.
  for (int b = 0; b <= 10; ++b) {
    q.FromByte(static_cast<std::uint8_t>(b));
    EXPECT_EQ(q.ToByte(), b);
  }
}

TEST(RoomParameter, WritingTheCurrentValueRaisesNothing) {
  IntRoomParameter i({2, 2, 1, 3, 1});
  FloatRoomParameter f({2.0f, 2.0f, 0.5f, 3.0f, 0.25f});
  BoolRoomParameter b({true, false});
  ChangeCounter ci(i), cf(f), cb(b);
  i.SetValue(2);
  f.SetValue(2.0f);
  // (2.05 - 0.5) / 0.25 = 6.2 rounds to index 6, which is 2.0 again. The change check must
  // therefore compare the snapped value, not the one passed in.
  f.SetValue(2.05f);  // snaps back onto the current value
  b.SetValue(true);
  EXPECT_EQ(ci.count + cf.count + cb.count, 0);
  b.SetValue(false);
  EXPECT_EQ(cb.count, 1);
}

// Unlike the int parameter, a bool loaded from a byte raises no Changed event even when its value
// flips. Byte 7 reads as true but is written back as 1.
TEST(BoolRoomParameter, FromByteIsSilent) {
  BoolRoomParameter b({false, false});
  ChangeCounter changes(b);
  b.FromByte(7);
  EXPECT_TRUE(b.Value());
  EXPECT_EQ(b.ToByte(), 1);
  b.FromByte(0);
  EXPECT_FALSE(b.Value());
  EXPECT_EQ(changes.count, 0);
}

TEST(RoomParameter, IncreaseAndDecreaseStopAtTheBounds) {
  IntRoomParameter i({3, 3, 1, 3, 1});
  FloatRoomParameter f({3.0f, 3.0f, 0.5f, 3.0f, 0.25f});
  ChangeCounter ci(i), cf(f);
  i.Increase();
  f.Increase();
  EXPECT_EQ(i.Value(), 3);
  EXPECT_FLOAT_EQ(f.Value(), 3.0f);
  // Counts never go down, so a zero sum means neither parameter raised an event.
  EXPECT_EQ(ci.count + cf.count, 0);
  i.Decrease();
  f.Decrease();
  EXPECT_EQ(i.Value(), 2);
  EXPECT_FLOAT_EQ(f.Value(), 2.75f);
  EXPECT_EQ(ci.count, 1);
  EXPECT_EQ(cf.count, 1);
  IntRoomParameter low({1, 1, 1, 3, 1});
  low.Decrease();
  EXPECT_EQ(low.Value(), 1);
}

TEST(RoomParameter, SetDefaultValueWritesThroughValue) {
  IntRoomParameter i({3, 1, 1, 3, 1});
  ChangeCounter changes(i);
  i.SetDefaultValue();
  EXPECT_EQ(i.Value(), 1);
  EXPECT_EQ(changes.count, 1);
  // The value already equals the default, so the second call leaves the count at 1.
  i.SetDefaultValue();
  EXPECT_EQ(changes.count, 1);
}

TEST(RoomTemplateParameters, FifteenDistinctTypesInAFixedOrder) {
  auto a = MakeRoomTemplateParameters();
  auto b = MakeRoomTemplateParameters();
  ASSERT_EQ(a.size(), static_cast<std::size_t>(kRoomParameterCount));
  std::set<std::string> names;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // typeid on the dereferenced pointer gives the dynamic type, so this compares the concrete
    // parameter classes position by position.
    EXPECT_EQ(typeid(*a[i]), typeid(*b[i]));
    names.insert(a[i]->TypeName());
  }
  // The set drops duplicates; equal sizes mean no two parameters share a type name.
  EXPECT_EQ(names.size(), a.size());
  EXPECT_NE(dynamic_cast<ImpostersCountParameter*>(a[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<ConfirmEjectsParameter*>(a[14].get()), nullptr);
}

template <class T>
void ExpectSaneRange(const MinMaxRoomParameter<T>& p) {
  EXPECT_GT(p.Step(), T{}) << p.TypeName();
  EXPECT_LT(p.MinValue(), p.MaxValue()) << p.TypeName();
  // A byte holds indices 0 to 255, hence at most 256 grid points.
  EXPECT_LE(p.GridPoints(), 256) << p.TypeName();
  EXPECT_GE(p.Value(), p.MinValue()) << p.TypeName();
  EXPECT_LE(p.Value(), p.MaxValue()) << p.TypeName();
  EXPECT_GE(p.DefaultValue(), p.MinValue()) << p.TypeName();
  EXPECT_LE(p.DefaultValue(), p.MaxValue()) << p.TypeName();
  // The start value lies on the grid, so a room's first byte array reproduces it exactly.
  EXPECT_EQ(static_cast<T>(p.MinValue() + p.Step() * static_cast<T>(p.ToByte())), p.Value()) << p.TypeName();
}

TEST(RoomTemplateParameters, EveryRangeFitsOneByteAndStartsOnTheGrid) {
  for (auto& p : MakeRoomTemplateParameters()) {
    // A parameter that is neither int nor float matches no cast and is passed over, having no
    // range to check.
    if (auto* i = dynamic_cast<IntRoomParameter*>(p.get())) ExpectSaneRange(*i);
    if (auto* f = dynamic_cast<FloatRoomParameter*>(p.get())) ExpectSaneRange(*f);
  }
}

TEST(RoomTemplateParameters, ByteRoundTripReproducesEveryValue) {
  auto sender = MakeRoomTemplateParameters();
  // Move every parameter off its start value: ints and floats to their maximum, bools flipped.
  for (auto& p : sender) {
    if (auto* i = dynamic_cast<IntRoomParameter*>(p.get())) i->SetValue(i->MaxValue());
    // Floats stop one step short of the maximum, so their index is not the last one on the grid.
    if (auto* f = dynamic_cast<FloatRoomParameter*>(p.get())) f->SetValue(f->MaxValue() - f->Step());
    if (auto* b = dynamic_cast<BoolRoomParameter*>(p.get())) b->SetValue(!b->Value());
  }
  std::vector<std::uint8_t> bytes;
  for (auto& p : sender) bytes.push_back(p->ToByte());
  auto receiver = MakeRoomTemplateParameters();
  // Bytes are matched to parameters by position alone.
  for (std::size_t i = 0; i < receiver.size(); ++i) receiver[i]->FromByte(bytes[i]);
  for (std::size_t i = 0; i < receiver.size(); ++i) {
    EXPECT_EQ(receiver[i]->ToByte(), bytes[i]) << receiver[i]->TypeName();
    if (auto* a = dynamic_cast<IntRoomParameter*>(sender[i].get())) {
      // The reference cast throws std::bad_cast if the receiver holds another kind at this index,
      // so a mismatch in order cannot go unnoticed.
      EXPECT_EQ(a->Value(), dynamic_cast<IntRoomParameter&>(*receiver[i]).Value());
    }
    if (auto* a = dynamic_cast<FloatRoomParameter*>(sender[i].get())) {
      // Compared exactly, without a tolerance: a value set on the sender and one decoded from its
      // byte must be the same float.
      EXPECT_EQ(a->Value(), dynamic_cast<FloatRoomParameter&>(*receiver[i]).Value());
    }
    if (auto* a = dynamic_cast<BoolRoomParameter*>(sender[i].get())) {
      EXPECT_EQ(a->Value(), dynamic_cast<BoolRoomParameter&>(*receiver[i]).Value());
    }
  }
}

}  // namespace
}  // namespace Gameplay::Networking
