// The client's handling of server messages, same framing as fuzz_server.
#include <cstdint>

#include "service/client/Client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The client outlives each input, so state left by one input meets the next.
  static Service::Client* client = [] {
    auto* c = new Service::Client();
    c->Callbacks().unhandledRpc = [](const Service::CallInfo&, const Service::ValueArray& args) {
      volatile std::size_t n = args.size();
      (void)n;
    };
    return c;
  }();
  std::size_t off = 0;
  while (off < size) {
    const std::size_t len = data[off++];
    // A length beyond the input is cut to what remains: length 10 with 3 bytes left passes 3.
    const std::size_t n = len < size - off ? len : size - off;
    client->HandleRawForTest(data + off, n);
    off += n;
  }
  return 0;
}
