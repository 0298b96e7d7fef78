// The operator's page as a browser shows it: headless chromium runs its script against a live
// node of a two-node cluster, and leaves a screenshot (dashboard.png beside the test binary).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>

#include "AdminFixture.h"
#include "support/RedisProcess.h"

namespace Service::Test {
namespace {

// Returns what the command wrote to standard output. The exit status is discarded, and a command
// that could not be started gives an empty string, so callers judge by the text.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// Tries both names and returns the first path found without its newline, or an empty string when
// neither is installed.
std::string Chromium() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string path = Shell(std::string("command -v ") + name + " 2>/dev/null");
    if (!path.empty()) return path.substr(0, path.find('\n'));
  }
  return {};
}

// Two nodes share one Redis, and the page of the first must show both. The test is skipped without
// a browser, but a missing Redis fails it.
TEST_F(AdminTest, ThePageRendersRoomsPlayersLoadAndNodesInABrowser) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";
  RedisProcess redis;
  ASSERT_TRUE(redis.Start()) << "redis-server did not start (scripts/setup installs it)";
  const std::string secret = "dashboard-test-secret-0123456789";
  ServerSettings settings;
  settings.cluster.redisHost = "127.0.0.1";
  settings.cluster.redisPort = redis.Port();
  settings.cluster.nodeId = "node-1";
  settings.cluster.secret = secret;
  StartNode("operator-token-0123456789", settings);
  // The same Redis and secret with a different node id makes this a second member of the cluster.
  ServerSettings other = settings;
  other.cluster.nodeId = "node-2";
  EmbeddedServer second;
  ASSERT_TRUE(second.Start(other));

  Join("Ann", "QWE234", true);
  Join("Bob", "QWE234", false);
  Join("Cid", "ZXC789", true);
  ASSERT_TRUE(
      StateUntil([](const nlohmann::json& s) { return s["nodes"].size() == 2 && s["rooms"].size() == 2; }, 8000));

  const std::string url = "http://127.0.0.1:" + std::to_string(admin->Port()) + "/";
  const std::string profile = ::testing::TempDir() + "chromium-profile";
  // The profile sits in the test's temporary directory, apart from a user's own. The virtual time
  // budget gives the page's script time to fetch and draw before the browser prints its result.
  const std::string flags = " --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=" + profile +
                            " --virtual-time-budget=3000 ";
  // The DOM after the script ran: what the operator reads, not just what the server sent.
  auto dumped =
      std::async(std::launch::async, [&] { return Shell(chromium + flags + "--dump-dom " + url + " 2>/dev/null"); });
  // Keep the clients talking while the browser works.
  for (int i = 0; i < 600 && dumped.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
    PumpFor(100);
  // The loop above pumps in steps of 100 ms for up to 600 rounds, about a minute, and ends early
  // once the browser is done. get() then waits for as long as it still takes.
  const std::string dom = dumped.get();
  // These strings are put together from the data, such as "#1 Ann (master)" from actor number,
  // nickname and role.
  for (const char* text : {"QWE234", "ZXC789", "#1 Ann (master)", "#2 Bob", "node-1 (this node)", "node-2",
                           "directory reachable", "close room", "kick"})
    EXPECT_NE(dom.find(text), std::string::npos) << text << " missing from the rendered page:\n" << dom;

  const std::string png = "dashboard.png";
  // Removes a picture left by an earlier run, which would otherwise let the checks below pass
  // without a new one.
  std::remove(png.c_str());
  auto shot = std::async(std::launch::async, [&] {
    return Shell(chromium + flags + "--window-size=1280,860 --screenshot=" + png + " " + url + " 2>/dev/null");
  });
  for (int i = 0; i < 600 && shot.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; ++i)
    PumpFor(100);
  shot.get();
  std::ifstream in(png, std::ios::binary);
  ASSERT_TRUE(in) << "no screenshot";
  // Enough for the start of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk type, then
  // width at offset 16 and height at 20.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // Skips the first signature byte, which is not a letter.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
  // PNG stores numbers with the highest byte first. A width of 1280 is 00 00 05 00, so 5 shifted
  // by 8 gives 1280; a height of 860 ends in 03 5C, which is 768 + 92.
  const auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  EXPECT_EQ(be32(16), 1280);
  EXPECT_EQ(be32(20), 860);
  std::printf("dashboard screenshot: %s\n", png.c_str());
  // Stops the second node while Redis is still running, since redis lives until the end of this
  // scope.
  second.Stop();
}

}  // namespace
}  // namespace Service::Test
