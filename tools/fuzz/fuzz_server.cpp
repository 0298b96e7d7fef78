// The server's message handling: the input is a sequence of messages, each a 1-byte length then
// that many bytes, fed to one long-lived server as if from an introduced peer.
#include <cstdint>

#include "service/server/Server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Service::Server* server = [] {
    Service::ServerSettings settings;
    settings.maxRooms = 16;
    settings.maxCacheEntries = 64;
    settings.maxCacheBytes = 16384;
    return new Service::Server(settings);
  }();
  std::size_t off = 0;
  while (off < size) {
    const std::size_t len = data[off++];
    const std::size_t n = len < size - off ? len : size - off;
    server->HandleRawForTest(data + off, n);
    off += n;
  }
  return 0;
}
