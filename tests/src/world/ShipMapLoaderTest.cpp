// The loader refuses a broken map whole, with a message that names the bad entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MapFixture.h"
#include "src/world/ShipMapLoader.h"

namespace {

using GameWorld::Interactable::MapLoadResult;
using GameWorld::Interactable::ParseShipMap;
using GameWorld::Interactable::SabotageKind;
using GameWorld::Interactable::StationKind;
using Json = nlohmann::json;

// Returns a reference into the document, so an edit through it changes the ship in place. An
// unknown id throws, so a case cannot go on with a ship it failed to break.
Json& StationNamed(Json& ship, const std::string& id) {
  for (Json& s : ship["stations"])
    if (s["id"] == id) return s;
  throw std::runtime_error("no station " + id);
}

TEST(ShipMapLoader, SmallShipLoadsWithEveryField) {
  const MapLoadResult result = ParseShipMap(WorldTest::SmallShip().dump());
  ASSERT_TRUE(result.ok()) << result.error;
  const auto& map = *result.map;
  EXPECT_EQ(map.name, "Test ship");
  // The size checks are assertions because the lines after them index into the list; a shorter
  // list must end the test first.
  ASSERT_EQ(map.rooms.size(), 2u);
  EXPECT_EQ(map.rooms[1].name, "Lab");
  ASSERT_TRUE(map.rooms[1].floorColor.has_value());
  // A colour channel is two hex digits scaled to 0..1: 0x33 is 51, and 51 / 255 is 0.2.
  EXPECT_NEAR((*map.rooms[1].floorColor)[0], 0x33 / 255.0f, 1e-6f);
  EXPECT_FALSE(map.rooms[0].floorColor.has_value());
  EXPECT_EQ(map.walls.size(), 12u);
  ASSERT_EQ(map.doors.size(), 1u);
  EXPECT_FALSE(map.doors[0].alongX);
  EXPECT_FLOAT_EQ(map.table.height, 0.9f);  // default
  const auto* wires = map.FindStation("wires");
  ASSERT_NE(wires, nullptr);
  EXPECT_EQ(wires->kind, StationKind::Task);
  EXPECT_TRUE(wires->addToTasks);  // a task station is a task unless it says otherwise
  EXPECT_EQ(wires->minigames, (std::vector<std::string>{"wiring", "code-lock"}));
  const auto* breaker = map.FindStation("breaker");
  ASSERT_NE(breaker, nullptr);
  EXPECT_FALSE(breaker->addToTasks);
  const auto* lights = map.FindStation("lights");
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights->sabotage, SabotageKind::Lights);
  EXPECT_EQ(lights->repairs, std::vector<std::string>{"breaker"});
  EXPECT_EQ(map.FindStation("lock-lab")->doorGroup, "lab");
  ASSERT_EQ(map.links.size(), 8u);
  // A link holds indices into the waypoint list, not ids, so the ids are read back through them.
  // This also pins which end is a and which is b.
  EXPECT_EQ(map.waypoints[map.links[4].a].id, "hall-e");
  EXPECT_EQ(map.waypoints[map.links[4].b].id, "link-1");
}

// One way to spoil a valid map. The edit runs on a ship built for that test alone, so rows cannot
// affect each other and may stand in any order.
struct Broken {
  const char* what;
  std::function<void(Json&)> breakIt;
  const char* message;  // a part of the refusal that names the entry
};

class ShipMapRefusal : public ::testing::TestWithParam<Broken> {};

TEST_P(ShipMapRefusal, IsRefusedNamingTheEntry) {
  Json ship = WorldTest::SmallShip();
  GetParam().breakIt(ship);
  const MapLoadResult result = ParseShipMap(ship.dump());
  EXPECT_FALSE(result.ok()) << GetParam().what;
  // Looks for the expected text anywhere in the error, so a row need only quote the part that
  // identifies the entry and the broken rule.
  EXPECT_NE(result.error.find(GetParam().message), std::string::npos)
      << GetParam().what << ": the message was \"" << result.error << "\"";
}

// Positions such as stations[1] count from zero and follow the order of the small test ship, so
// reordering that fixture means updating the rows that use them. A new row should break one rule
// only, or another refusal may be reported in place of the expected one.
const Broken kBroken[] = {
    // Shapes and types.
    {"a field is missing", [](Json& s) { StationNamed(s, "wires").erase("room"); },
     "stations[1] \"wires\": missing field \"room\""},
    {"a number is text", [](Json& s) { s["rooms"][0]["bounds"][2] = "5"; },
     "rooms[0] \"hall\".bounds: must be a number"},
    {"an empty room",
     [](Json& s) {
       // The room runs from x = 9 to x = 15 but from z = 3 to z = 3, so it has no depth.
       s["rooms"][1]["bounds"] = {9, 3, 15, 3};
     },
     "rooms[1] \"lab\".bounds: is empty"},
    {"an unknown field", [](Json& s) { StationNamed(s, "wires")["minigame"] = "wiring"; },
     "\"wires\": unknown field \"minigame\""},
    {"an unknown station kind", [](Json& s) { StationNamed(s, "wires")["kind"] = "teleporter"; },
     "\"wires\".kind: unknown value \"teleporter\""},
    {"a bad colour", [](Json& s) { s["rooms"][1]["floor"] = "#33557"; }, "rooms[1] \"lab\".floor: must be #rrggbb"},
    {"a huge coordinate",
     [](Json& s) {
       // A well-formed JSON number, so a check of the type alone would let it pass; the range
       // check has to refuse it.
       s["spawns"][0] = {1e9, 0};
     },
     "spawns[0]: is out of range"},
    {"a wall of two numbers",
     [](Json& s) {
       s["walls"][3] = {5, 1};
     },
     "walls[3]: must be [fromX, fromZ, toX, toZ]"},
    {"an unknown version", [](Json& s) { s["version"] = 2; }, "version: only version 1"},
    {"a list that is not a list", [](Json& s) { s["stations"] = Json::object(); }, "stations: must be a list"},
    // Ids and references.
    {"duplicate station ids", [](Json& s) { StationNamed(s, "admin")["id"] = "wires"; },
     "station \"wires\" is listed twice"},
    {"duplicate room ids", [](Json& s) { s["rooms"][1]["id"] = "hall"; }, "room \"hall\" is listed twice"},
    {"an unknown minigame", [](Json& s) { StationNamed(s, "wires")["minigames"][1] = "wires"; },
     "station \"wires\": unknown minigame \"wires\""},
    {"no minigame", [](Json& s) { StationNamed(s, "wires")["minigames"] = Json::array(); },
     "station \"wires\" offers no minigame"},
    {"a task offering the meeting", [](Json& s) { StationNamed(s, "wires")["minigames"][0] = "emergency"; },
     "minigame \"emergency\" belongs to the emergency button"},
    {"a link to a missing vent", [](Json& s) { StationNamed(s, "vent-a")["links"][0] = "vent-c"; },
     "vent \"vent-a\" links to a missing vent \"vent-c\""},
    {"a link to something that is no vent", [](Json& s) { StationNamed(s, "vent-a")["links"][0] = "wires"; },
     "links to \"wires\", which is not a vent"},
    {"a one-way vent link", [](Json& s) { StationNamed(s, "vent-b")["links"] = Json::array(); },
     "vent \"vent-a\" links to \"vent-b\", which does not link back"},
    {"a vent network that is not whole",
     [](Json& s) {
       // The JSON library turns a brace list into an object when each element is a pair that
       // starts with a string, so this appends a complete station.
       s["stations"].push_back(
           {{"id", "vent-c"}, {"kind", "vent"}, {"room", "lab"}, {"at", {10.5, -1.5}}, {"links", {"vent-b"}}});
       // With this, each link has its way back: a with b, and b with c. Only the missing link
       // between a and c is left to refuse, which separates this case from the one-way link above.
       StationNamed(s, "vent-b")["links"].push_back("vent-c");
     },
     "through \"vent-b\" but does not link to it"},
    {"a station outside every room",
     [](Json& s) {
       StationNamed(s, "wires")["at"] = {40, 40};
     },
     "station \"wires\" stands outside every room"},
    {"a station in a corridor",
     [](Json& s) {
       // This point is corridor floor. A waypoint may lie in a corridor, but a station must stand
       // in a room.
       StationNamed(s, "wires")["at"] = {7, 0};
     },
     "station \"wires\" stands outside every room"},
    {"a station in another room", [](Json& s) { StationNamed(s, "wires")["room"] = "lab"; },
     "station \"wires\" says it is in \"lab\" but stands in \"hall\""},
    {"a station in a missing room", [](Json& s) { StationNamed(s, "wires")["room"] = "attic"; },
     "station \"wires\" names a missing room \"attic\""},
    {"a station used from outside", [](Json& s) { StationNamed(s, "wires")["facing"] = 270; },
     "station \"wires\" can only be used from outside the ship"},
    {"repairs at a missing station", [](Json& s) { StationNamed(s, "lights")["repairs"][0] = "fuse"; },
     "sabotage station \"lights\" is repaired at a missing station \"fuse\""},
    {"a repair that belongs to nobody", [](Json& s) { StationNamed(s, "lights")["repairs"] = {"wires"}; },
     "\"wires\" is not a repair station"},
    {"a sabotage without repairs", [](Json& s) { StationNamed(s, "lights")["repairs"] = Json::array(); },
     "sabotage station \"lights\" has no repair stations"},
    {"a door station locking a missing group", [](Json& s) { StationNamed(s, "lock-lab")["doorGroup"] = "attic"; },
     "sabotage station \"lock-lab\" locks a missing door group \"attic\""},
    {"a critical sabotage without countdown", [](Json& s) { StationNamed(s, "lights")["sabotage"] = "critical"; },
     "sabotage station \"lights\" needs a countdown"},
    {"a camera monitor showing a missing camera", [](Json& s) { StationNamed(s, "monitor")["cameras"][0] = "cam-2"; },
     "station \"monitor\" shows a missing camera \"cam-2\""},
    {"links on a task station", [](Json& s) { StationNamed(s, "wires")["links"] = {"vent-a"}; },
     "station \"wires\" is not a vent and has links"},
    {"a second emergency button",
     [](Json& s) {
       // The new button has an id of its own, a place in an existing room and the minigame that
       // belongs to it, so the count is the rule it breaks: one button in the fixture plus this
       // one makes 2.
       s["stations"].push_back(
           {{"id", "button-2"}, {"kind", "emergency"}, {"room", "lab"}, {"at", {12, 0}}, {"minigames", {"emergency"}}});
     },
     "exactly one emergency button, it has 2"},
    {"a spawn point outside",
     [](Json& s) {
       // The same corridor point as in the station case: spawn points must lie inside a room too.
       s["spawns"][2] = {7, 0};
     },
     "spawns[2] lies outside every room"},
    // Navigation.
    {"a nav link to a missing waypoint", [](Json& s) { s["nav"]["links"][5][1] = "lab-x"; },
     "nav.links[5]: names a missing waypoint \"lab-x\""},
    {"a nav link to itself",
     [](Json& s) {
       // Both ends name an existing waypoint, so the check for missing waypoints passes and the
       // self-link is what gets refused.
       s["nav"]["links"][0] = {"hall-w", "hall-w"};
     },
     "links waypoint \"hall-w\" to itself"},
    {"a disconnected nav graph", [](Json& s) { s["nav"]["links"].erase(5); },
     "waypoint \"lab-c\" cannot be reached from \"hall-w\""},
    {"a waypoint off the deck",
     [](Json& s) {
       // Entry 6 is the waypoint "hall-ne" named in the message, so this row depends on the order
       // of the fixture's waypoints.
       s["nav"]["waypoints"][6]["at"] = {30, 30};
     },
     "waypoint \"hall-ne\" lies outside every room and corridor"},
    {"duplicate waypoints", [](Json& s) { s["nav"]["waypoints"][6]["id"] = "hall-n"; },
     "waypoint \"hall-n\" is listed twice"},
};

// Makes one test for each row, numbered by its position in the array, so inserting a row in the
// middle renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(BrokenMaps, ShipMapRefusal, ::testing::ValuesIn(kBroken));

TEST(ShipMapLoader, TextThatIsNotAMapIsRefused) {
  // The inputs fail at different depths: no text, an unclosed object, a wrong type at the top, a
  // map with nothing but its version, and bytes that are not valid UTF-8. Each must come back as
  // an error with a message, not as an exception.
  for (const char* text : {"", "{", "[1, 2]", "null", "{\"version\": 1}", "\xff\xfe{}"}) {
    const MapLoadResult result = ParseShipMap(text);
    EXPECT_FALSE(result.ok()) << text;
    EXPECT_FALSE(result.error.empty()) << text;
  }
}

TEST(ShipMapLoader, TooManyEntriesAreRefusedBeforeTheyAreBuilt) {
  Json ship = WorldTest::SmallShip();
  Json walls = Json::array();
  // The <= makes one wall more than the limit. Each wall is well formed by itself, so the count is
  // what the loader has to object to.
  for (std::size_t i = 0; i <= GameWorld::Interactable::kMaxMapEntries; ++i) walls.push_back({0, 0, 1, 0});
  ship["walls"] = walls;
  const MapLoadResult result = ParseShipMap(ship.dump());
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("walls: has more than"), std::string::npos) << result.error;
}

TEST(ShipMapLoader, AMissingFileIsRefusedWithItsPath) {
  const MapLoadResult result = GameWorld::Interactable::LoadShipMapFile("/nonexistent/ship.json");
  EXPECT_FALSE(result.ok());
  // The caller learns which file failed from the message alone, so the path has to appear in it.
  EXPECT_NE(result.error.find("/nonexistent/ship.json"), std::string::npos);
}

}  // namespace
