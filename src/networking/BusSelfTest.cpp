#include "src/networking/BusSelfTest.h"

#include <string>

#include "engine/core/Log.h"

namespace Gameplay::Networking {

namespace {
// The test sends four records per client; a long-lived room cannot make the list grow for good.
constexpr std::size_t kMaxKept = 256;
}  // namespace

void BusSelfTestReceiver::Input(const BusByteTestRecord& data) {
  if (received_.size() < kMaxKept) received_.push_back(data.value);
  Engine::Debug::Log("Bus self-test received byte " + std::to_string(data.value));
}

void BusSelfTestReceiver::Input(const BusIntTestRecord& data) {
  if (received_.size() < kMaxKept) received_.push_back(data.value);
  Engine::Debug::Log("Bus self-test received int " + std::to_string(data.value));
}

}  // namespace Gameplay::Networking
