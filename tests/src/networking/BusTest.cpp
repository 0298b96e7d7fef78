// The networking bus without a server: the byte form of records, the numbering of record types,
// delivery to receivers, and messages that are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "src/networking/BusSelfTest.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkingBus.h"
#include "support/EngineTest.h"

namespace BusTests {

using Gameplay::Networking::BusCodec;
using Gameplay::Networking::BusField;
using Gameplay::Networking::INetworkingData;
using Gameplay::Networking::INetworkingIO;
using Gameplay::Networking::NetworkingBus;

// The fixed underlying type sets the encoded width: a Mood takes two bytes, and Cross (-2) becomes
// FE FF.
enum class Mood : std::int16_t { Calm = 3, Cross = -2 };

// One field of every kind, in an order that would be padded in memory.
struct EveryFieldRecord : INetworkingData {
  // The encoded sizes in order are 1 + 4 + 1 + 2 + 4 + 4 + 8 + 8 + 2 = 34 bytes. In memory, count
  // alone already needs padding after small to be aligned.
  std::uint8_t small = 0;
  std::int32_t count = 0;
  bool flag = false;
  std::int16_t shortValue = 0;
  std::uint32_t big = 0;
  float ratio = 0.0f;
  std::int64_t wide = 0;
  double precise = 0.0;
  Mood mood = Mood::Calm;
  static constexpr std::string_view kTypeName = "BusTests::EveryFieldRecord";
  // The order of this tuple is the order of the bytes in a message. Moving an entry changes the
  // encoding, and kSampleBytes must then change with it.
  static constexpr auto kFields =
      std::make_tuple(BusField("small", &EveryFieldRecord::small), BusField("count", &EveryFieldRecord::count),
                      BusField("flag", &EveryFieldRecord::flag), BusField("shortValue", &EveryFieldRecord::shortValue),
                      BusField("big", &EveryFieldRecord::big), BusField("ratio", &EveryFieldRecord::ratio),
                      BusField("wide", &EveryFieldRecord::wide), BusField("precise", &EveryFieldRecord::precise),
                      BusField("mood", &EveryFieldRecord::mood));
};
// This declaration is what gives a type its number on the bus. Without it the record still
// compiles, but IndexOf returns -1.
STOWAWAY_BUS_RECORD(EveryFieldRecord);

// Declared Y before X: the bus numbers by name, not by declaration.
struct NamedRecordY : INetworkingData {
  std::uint8_t value = 0;
  static constexpr std::string_view kTypeName = "BusTests::NamedRecordY";
  static constexpr auto kFields = std::make_tuple(BusField("value", &NamedRecordY::value));
};
STOWAWAY_BUS_RECORD(NamedRecordY);
struct NamedRecordX : INetworkingData {
  std::uint8_t value = 0;
  static constexpr std::string_view kTypeName = "BusTests::NamedRecordX";
  static constexpr auto kFields = std::make_tuple(BusField("value", &NamedRecordX::value));
};
STOWAWAY_BUS_RECORD(NamedRecordX);

// A record type never declared to the bus.
struct UndeclaredRecord : INetworkingData {
  // The type has everything a record needs except the declaration macro, so the bus accepts it at
  // compile time and refuses it at run time.
  std::uint8_t value = 0;
  static constexpr std::string_view kTypeName = "BusTests::UndeclaredRecord";
  static constexpr auto kFields = std::make_tuple(BusField("value", &UndeclaredRecord::value));
};

// One object receives two record types through two overloads of Input, and is registered
// separately for each. It keeps what arrives in order, so a test can check both the content and
// the number of deliveries.
struct Receiver : INetworkingIO<EveryFieldRecord>, INetworkingIO<NamedRecordX> {
  void Input(const EveryFieldRecord& data) override { every.push_back(data); }
  void Input(const NamedRecordX& data) override { xs.push_back(data.value); }
  std::vector<EveryFieldRecord> every;
  std::vector<int> xs;
};

// The values make mistakes visible in the bytes: 0x1234 and 0xDEADBEEF show a swapped byte order,
// and the negative numbers show a lost sign or a wrong width.
EveryFieldRecord Sample() {
  EveryFieldRecord r;
  r.small = 0xAB;
  r.count = -20;
  r.flag = true;
  r.shortValue = 0x1234;
  r.big = 0xDEADBEEF;
  r.ratio = 1.0f;
  r.wide = -2;
  r.precise = -0.5;
  r.mood = Mood::Cross;
  return r;
}

// The bytes are written out by hand so that a mistake made alike in writing and reading is still
// caught. The flag is at offset 5, after one byte of small and four of count, and the
// malformed-message test relies on that position. 1.0f is 0x3F800000 and -0.5 is
// 0xBFE0000000000000, both stored lowest byte first.
const std::vector<std::uint8_t> kSampleBytes = {
    0xAB,                                            // small
    0xEC, 0xFF, 0xFF, 0xFF,                          // count -20, little-endian
    0x01,                                            // flag
    0x34, 0x12,                                      // shortValue
    0xEF, 0xBE, 0xAD, 0xDE,                          // big
    0x00, 0x00, 0x80, 0x3F,                          // ratio 1.0f
    0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // wide -2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF,  // precise -0.5
    0xFE, 0xFF,                                      // mood -2
};

TEST(BusCodecTest, FieldsAreWrittenOneByOneLittleEndianWithoutPadding) {
  static_assert(BusCodec<EveryFieldRecord>::Size() == 34, "the sum of the fields, no padding");
  static_assert(sizeof(EveryFieldRecord) > 34, "in memory the same record is padded");
  EXPECT_EQ(BusCodec<EveryFieldRecord>::Write(Sample()), kSampleBytes);

  EveryFieldRecord back;
  // Reading starts from a default record, so a field that Read skipped would keep its default and
  // differ from the sample. Each field is compared separately so that a failure names it.
  ASSERT_TRUE(BusCodec<EveryFieldRecord>::Read(kSampleBytes.data(), kSampleBytes.size(), back));
  const EveryFieldRecord s = Sample();
  EXPECT_EQ(back.small, s.small);
  EXPECT_EQ(back.count, s.count);
  EXPECT_EQ(back.flag, s.flag);
  EXPECT_EQ(back.shortValue, s.shortValue);
  EXPECT_EQ(back.big, s.big);
  // Exact comparison is right here: 1.0 and -0.5 have exact binary forms, and the codec copies
  // them without rounding.
  EXPECT_EQ(back.ratio, s.ratio);
  EXPECT_EQ(back.wide, s.wide);
  EXPECT_EQ(back.precise, s.precise);
  EXPECT_EQ(back.mood, s.mood);
}

class BusTest : public TestSupport::EngineTest {
 protected:
  // Makes a bus that is bound to the shared session before it becomes active. The bus belongs to
  // its game object, so the caller must not delete the pointer. Calling this twice gives two
  // separate buses on one session.
  NetworkingBus* MakeBus() {
    Engine::GameObject* holder = Engine::GameObject::Create("Bus");
    holder->SetActive(false);
    auto* bus = holder->AddComponent<NetworkingBus>();
    bus->Bind(session);
    holder->SetActive(true);
    return bus;
  }
  // Builds a message with the correct three-element shape, so a test can vary the type, the
  // receiver or the bytes alone. Cases with a wrong shape build the array themselves.
  static Service::Value Message(int type, int receiver, Service::Bytes bytes) {
    return Service::Value(Service::ValueArray{Service::Value(type), Service::Value(receiver), Service::Value(bytes)});
  }
  Gameplay::Networking::NetworkSession session{false};
  Engine::LogCapture log;
};

TEST_F(BusTest, RecordTypesAreNumberedByTheirNames) {
  NetworkingBus* bus = MakeBus();
  // This is a lower bound because the bus also numbers records declared in other sources of the
  // test program; this one declares three.
  ASSERT_GE(bus->TypeCount(), 5u);
  // Strictly rising neighbours prove both the sorting and that no name occurs twice.
  for (std::size_t i = 1; i < bus->TypeCount(); ++i) {
    EXPECT_LT(bus->TypeName(static_cast<int>(i - 1)), bus->TypeName(static_cast<int>(i)));
  }
  // X and Y are neighbours only while no declared name sorts between them. A record called
  // "BusTests::NamedRecordX2", for instance, would make this difference 2.
  EXPECT_EQ(bus->IndexOf<NamedRecordY>(), bus->IndexOf<NamedRecordX>() + 1);
  EXPECT_EQ(bus->TypeName(bus->IndexOf<NamedRecordX>()), "BusTests::NamedRecordX");
  EXPECT_EQ(bus->IndexOf<UndeclaredRecord>(), -1);
  EXPECT_EQ(MakeBus()->IndexOf<NamedRecordX>(), bus->IndexOf<NamedRecordX>()) << "every bus numbers alike";
}

TEST_F(BusTest, OnlyTheFirstReceiverHearsAndADestroyedReceiverLeavesTheBus) {
  NetworkingBus* bus = MakeBus();
  const int x = bus->IndexOf<NamedRecordX>();
  // The first receiver is on the heap so that it can be destroyed in the middle of the test while
  // the second lives on.
  auto first = std::make_unique<Receiver>();
  Receiver second;
  bus->Register<NamedRecordX>(*first);
  bus->Register<NamedRecordX>(second);
  // Receiver index 0 means the earliest one still registered for the type; the last argument is
  // the sending player.
  EXPECT_TRUE(bus->Receive(Message(x, 0, {5}), 2));
  EXPECT_EQ(first->xs, std::vector<int>{5});
  EXPECT_TRUE(second.xs.empty());

  first.reset();  // leaves the bus: the second receiver is now the first
  // No Unregister was called: destroying the receiver removed it. The same index 0 then reaches
  // the second receiver.
  EXPECT_EQ(bus->ReceiverCount<NamedRecordX>(), 1u);
  EXPECT_TRUE(bus->Receive(Message(x, 0, {6}), 2));
  EXPECT_EQ(second.xs, std::vector<int>{6});

  bus->Unregister<NamedRecordX>(second);
  EXPECT_EQ(bus->ReceiverCount<NamedRecordX>(), 0u);
}

TEST_F(BusTest, SendingAnUndeclaredTypeOrOutsideARoomFailsAndSaysSo) {
  NetworkingBus* bus = MakeBus();
  EXPECT_FALSE(bus->Send(UndeclaredRecord{}));
  EXPECT_EQ(log.Count(Engine::LogType::Error, "not a record type of the bus"), 1);
  // This type is declared, so the send gets past the type check and fails at the session, with a
  // different error.
  EXPECT_FALSE(bus->Send(NamedRecordX{}));  // the session is in no room
  EXPECT_EQ(log.Count(Engine::LogType::Error, "could not be sent"), 1);
}

// One row of the table below: a label for failures, the message, and a part of the warning it must
// cause.
struct BadMessage {
  const char* name;
  Service::Value message;
  const char* logged;
};

TEST_F(BusTest, MalformedMessagesAreDroppedWithALogLine) {
  NetworkingBus* bus = MakeBus();
  Receiver receiver;
  bus->Register<EveryFieldRecord>(receiver);
  bus->Register<NamedRecordX>(receiver);
  const int every = bus->IndexOf<EveryFieldRecord>();
  const int x = bus->IndexOf<NamedRecordX>();
  const int y = bus->IndexOf<NamedRecordY>();
  Service::Bytes badFlag = kSampleBytes;
  badFlag[5] = 2;  // a bool is 0 or 1
  // The sample is 34 bytes long, so these two variants have 33 and 35. A record must match its
  // size exactly, with neither missing nor trailing bytes accepted.
  Service::Bytes shortBy1(kSampleBytes.begin(), kSampleBytes.end() - 1);
  Service::Bytes longBy1 = kSampleBytes;
  longBy1.push_back(0);
  using Service::Value;
  using Service::ValueArray;
  // Each row breaks one thing, so its text shows which check refused it. Two elements are a valid
  // shape, read as a record of 0 bytes. The type 1 << 40 would become 0, a valid index, if it were
  // cut to 32 bits before the range check. X has one receiver, so index 1 is just past the end,
  // and Y has none, so even 0 fails.
  const BadMessage bad[] = {
      {"not an array", Value(7), "malformed message"},
      {"one element", Value(ValueArray{Value(x)}), "malformed message"},
      {"four elements", Value(ValueArray{Value(x), Value(0), Value(Service::Bytes{1}), Value(0)}), "malformed message"},
      {"type not an int", Value(ValueArray{Value("x"), Value(0), Value(Service::Bytes{1})}), "malformed message"},
      {"receiver not an int", Value(ValueArray{Value(x), Value(0.0), Value(Service::Bytes{1})}), "malformed message"},
      {"record not bytes", Value(ValueArray{Value(x), Value(0), Value(ValueArray{Value(1)})}), "malformed message"},
      {"negative type", Message(-1, 0, {1}), "unknown type -1"},
      {"type past the end", Message(static_cast<int>(bus->TypeCount()), 0, {1}), "unknown type"},
      {"type past 32 bits", Value(ValueArray{Value(std::int64_t{1} << 40), Value(0), Value(Service::Bytes{1})}),
       "unknown type"},
      {"record missing", Value(ValueArray{Value(x), Value(0)}), "of 0 bytes"},
      {"record empty", Message(x, 0, {}), "of 0 bytes"},
      {"record too long", Message(x, 0, {1, 2}), "of 2 bytes"},
      {"record a byte short", Message(every, 0, shortBy1), "of 33 bytes"},
      {"record a byte long", Message(every, 0, longBy1), "of 35 bytes"},
      {"bool out of range", Message(every, 0, badFlag), "field out of range"},
      {"receiver past the end", Message(x, 1, {1}), "no receiver 1"},
      {"negative receiver", Message(x, -1, {1}), "no receiver -1"},
      {"type without receivers", Message(y, 0, {1}), "no receiver 0"},
  };
  for (const BadMessage& c : bad) {
    // Clearing the log for each row makes the counts of 1 below belong to that row alone.
    log.Clear();
    EXPECT_FALSE(bus->Receive(c.message, 4)) << c.name;
    EXPECT_EQ(log.Count(Engine::LogType::Warning, c.logged), 1) << c.name;
    EXPECT_EQ(log.Count(Engine::LogType::Warning, "from player 4"), 1) << c.name << ": the sender is named";
  }
  EXPECT_TRUE(receiver.every.empty());
  EXPECT_TRUE(receiver.xs.empty());

  // The same shapes, well formed, are delivered.
  EXPECT_TRUE(bus->Receive(Message(every, 0, kSampleBytes), 4));
  // Deliveries on the same bus show that the refusals came from the messages and not from the
  // setup, and that they left the bus working.
  EXPECT_TRUE(bus->Receive(Message(x, 0, {9}), 4));
  ASSERT_EQ(receiver.every.size(), 1u);
  EXPECT_EQ(receiver.every[0].count, -20);
  EXPECT_EQ(receiver.xs, std::vector<int>{9});
}

}  // namespace BusTests
