// The admin port: metrics, the page's data, and what an operator may do.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AdminFixture.h"

namespace Service::Test {
namespace {

const std::string kToken = "operator-token-0123456789";

// Builds a known population of two players in one room, plus a peer in no room with one refused
// request, and expects the same numbers from the JSON and the metrics text.
TEST_F(AdminTest, MetricsAndThePageShowWhatRuns) {
  StartNode("");
  Join("Ann", "QWE234", true);
  Join("Bob", "QWE234", false);
  // Created by hand because Raw() connects to the embedded server. Storing it in raws gets it
  // pumped and released with the others.
  RawPeer& raw = *raws.emplace_back(std::make_unique<RawPeer>(node->Port()));
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  raw.Hello("Raw");
  ASSERT_TRUE(PumpUntil([&] { return raw.Count(Op::Welcome) == 1; }));
  MessageWriter w;
  // Names a room nobody created, which produces the single RoomNotFound refusal counted below.
  w.Begin(Op::JoinRoom).String("NOSUCH");
  raw.Send(w);
  ASSERT_TRUE(PumpUntil([&] { return raw.SawError(Op::JoinRoom, ErrorCode::RoomNotFound); }));

  // The admin data comes from periodic snapshots, so it can lag behind. The refusal is the last
  // step of the setup; waiting for it gives the earlier joins time to show up too.
  ASSERT_TRUE(StateUntil([](const nlohmann::json& s) { return s["load"]["refused"] == 1; }));
  const auto s = State();
  EXPECT_EQ(s["actionsEnabled"], false);
  EXPECT_EQ(s["clustered"], false);
  EXPECT_EQ(s["load"]["rooms"], 1);
  EXPECT_EQ(s["load"]["players"], 2);
  // Ann, Bob and Raw are peers, but Raw is in no room and so is missing from the two players.
  EXPECT_EQ(s["load"]["peers"], 3);
  ASSERT_EQ(s["rooms"].size(), 1u);
  const auto& room = s["rooms"][0];
  EXPECT_EQ(room["name"], "QWE234");
  ASSERT_EQ(room["players"].size(), 2u);
  EXPECT_EQ(room["players"][0]["nickname"], "Ann");
  EXPECT_EQ(room["players"][0]["master"], true);
  EXPECT_EQ(room["players"][1]["nickname"], "Bob");
  EXPECT_GT(s["load"]["bytesIn"].get<double>(), 0);

  auto metrics = http->Get("/metrics");
  ASSERT_TRUE(metrics);
  ASSERT_EQ(metrics->status, 200);
  const std::string& text = metrics->body;
  for (const char* line : {"stowaway_rooms 1", "stowaway_players 2", "stowaway_peers 3",
                           "stowaway_refused_total{code=\"RoomNotFound\"} 1", "stowaway_directory_up 0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // Looked up by name without a value, since traffic and timing differ from run to run.
  for (const char* name : {"stowaway_messages_total{direction=\"in\"}", "stowaway_bytes_total{direction=\"out\"}",
                           "stowaway_tick_seconds_count", "stowaway_queued_bytes{of=\"fullest_client\"}"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  auto page = http->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("dashboard.js"), std::string::npos);
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
}

// With no token configured, actions are refused with 403 whatever the request carries, even a
// token that another node would accept. The next test gets 401 instead, because there a token
// exists and the given one is wrong.
TEST_F(AdminTest, WithoutATokenNothingActs) {
  StartNode("");
  TestClient& ann = Join("Ann", "QWE234", true);
  EXPECT_EQ(Post("/api/rooms/close", R"({"room":"QWE234"})", ""), 403);
  EXPECT_EQ(Post("/api/rooms/close", R"({"room":"QWE234"})", "anything-at-all-here"), 403);
  EXPECT_EQ(Post("/api/players/kick", R"({"room":"QWE234","actor":1})", kToken), 403);
  // A kick or close that slipped through would reach Ann a little later, so she is pumped for a
  // while before checking.
  PumpFor(200);
  EXPECT_TRUE(ann.client.InRoom());
  EXPECT_EQ(ann.rec.Count("disconnected"), 0u);
}

TEST_F(AdminTest, WithTheTokenAnOperatorKicksAPlayerAndClosesARoom) {
  StartNode(kToken);
  TestClient& ann = Join("Ann", "QWE234", true);
  TestClient& bob = Join("Bob", "QWE234", false);
  Join("Cid", "QWE234", false);
  struct Refusal {
    const char* what;
    std::string path, body, token;
    int status;
  };
  // Most rows spoil one thing and leave the rest valid: actor 2 is Bob and the room exists, so a
  // request let through by mistake would have a visible effect. The prefix row catches a
  // comparison that stops at the shorter string. Token faults give 401, unreadable or incomplete
  // bodies 400, and unknown targets 404.
  const std::vector<Refusal> refusals = {
      {"no token", "/api/players/kick", R"({"room":"QWE234","actor":2})", "", 401},
      {"a wrong token", "/api/players/kick", R"({"room":"QWE234","actor":2})", kToken + "x", 401},
      {"a token's prefix", "/api/rooms/close", R"({"room":"QWE234"})", kToken.substr(0, 10), 401},
      {"not JSON", "/api/rooms/close", "room=QWE234", kToken, 400},
      {"no actor", "/api/players/kick", R"({"room":"QWE234"})", kToken, 400},
      {"an unknown room", "/api/rooms/close", R"({"room":"NOSUCH"})", kToken, 404},
      {"an unknown player", "/api/players/kick", R"({"room":"QWE234","actor":9})", kToken, 404},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(Post(r.path, r.body, r.token), r.status) << r.what;
  ASSERT_TRUE(StateUntil([](const nlohmann::json& s) { return s["actionsEnabled"] == true; }));
  EXPECT_EQ(State()["rooms"][0]["players"].size(), 3u) << "nothing was done";
  EXPECT_TRUE(ServerLogged("admin: refused an action with a wrong token"));
  // Searching for the first ten characters also finds the full token, and the wrong one made by
  // appending x.
  EXPECT_FALSE(ServerLogged(kToken.substr(0, 10))) << "the token never reaches the log";

  // Actor numbers follow the order of joining: Ann 1, Bob 2, Cid 3.
  EXPECT_EQ(Post("/api/players/kick", R"({"room":"QWE234","actor":2})", kToken), 200);
  ASSERT_TRUE(PumpUntil([&] { return bob.rec.Count("disconnected") == 1; }));
  EXPECT_TRUE(bob.rec.Saw("disconnected KickedByOperator"));
  // The list includes Ann herself, so two means Ann and Cid.
  EXPECT_TRUE(PumpUntil([&] { return ann.client.Players().size() == 2; }));

  EXPECT_EQ(Post("/api/rooms/close", R"({"room":"QWE234"})", kToken), 200);
  // Closing a room sends its players out of it without ending their connections, unlike the kick
  // above.
  ASSERT_TRUE(PumpUntil([&] { return ann.rec.Count("leftRoom") == 1; }));
  EXPECT_EQ(ann.client.State(), ClientState::Ready) << "still connected, free to join again";
  EXPECT_EQ(ann.rec.Count("disconnected"), 0u);
  EXPECT_TRUE(StateUntil([](const nlohmann::json& s) { return s["rooms"].empty(); }));
  // Two, because Bob was already gone when the room closed.
  EXPECT_TRUE(ServerLogged("operator closed room QWE234 (2 players)"));
}

TEST_F(AdminTest, TheAdminPortListensOnLoopbackUnlessToldOtherwise) {
  StartNode("");
  // The kernel's table of listening TCP sockets: local address 127.0.0.1 is 0100007F.
  std::ifstream table("/proc/net/tcp");
  std::string line, found;
  char port[8];
  // The table prints ports as four upper-case hex digits, so port 7777 would be ":1E61". With the
  // colon and the terminator that takes six of the eight bytes.
  std::snprintf(port, sizeof port, ":%04X", admin->Port());
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    // The first four columns are enough. The heading row is read the same way and drops out
    // because its fourth word is not 0A.
    fields >> slot >> local >> remote >> state;
    // 0A is the kernel's code for a listening socket. The last five characters are the colon and
    // port, and the size check keeps substr within range.
    if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == port) found = local;
  }
  // Compares address and port together; a socket bound to every interface would show 00000000 in
  // front.
  EXPECT_EQ(found, std::string("0100007F") + port);
}

}  // namespace
}  // namespace Service::Test
