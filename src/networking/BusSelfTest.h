#pragma once
// What the bus's start-up self-test sends and hears: a record of one byte and one of a 32-bit
// integer, and a receiver that logs each value it receives ("Bus self-test received byte 16").
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "src/networking/BusRecord.h"
#include "src/networking/NetworkingIO.h"

namespace Gameplay::Networking {

struct BusByteTestRecord : INetworkingData {
  std::uint8_t value = 0;
  static constexpr std::string_view kTypeName = "Gameplay::Networking::BusByteTestRecord";
  static constexpr auto kFields = std::make_tuple(BusField("value", &BusByteTestRecord::value));
};
STOWAWAY_BUS_RECORD(BusByteTestRecord);

struct BusIntTestRecord : INetworkingData {
  std::int32_t value = 0;
  static constexpr std::string_view kTypeName = "Gameplay::Networking::BusIntTestRecord";
  static constexpr auto kFields = std::make_tuple(BusField("value", &BusIntTestRecord::value));
};
STOWAWAY_BUS_RECORD(BusIntTestRecord);

class BusSelfTestReceiver final : public INetworkingIO<BusByteTestRecord>, public INetworkingIO<BusIntTestRecord> {
 public:
  void Input(const BusByteTestRecord& data) override;
  void Input(const BusIntTestRecord& data) override;

  // Every value heard, in arrival order.
  const std::vector<int>& Received() const { return received_; }

 private:
  std::vector<int> received_;
};

}  // namespace Gameplay::Networking
