// Phase one of loading: JSON into the map's structs. Shapes and types only; references between
// entries are checked by the validation phase (ShipMapValidate.cpp).
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "src/world/ShipMapLoader.h"

namespace GameWorld::Interactable {
namespace {

using Json = nlohmann::json;

// Thrown inside the parser only; ParseShipMap turns it into the result's message.
struct MapError {
  std::string message;
};

// Ends the parse at the first problem by throwing. An empty place, as the root object has, leaves
// the message without a prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw MapError{where.empty() ? what : where + ": " + what};
}

// One object of the file, with the place it came from for messages.
class Entry {
 public:
  // Keeps a reference to the JSON, not a copy, so the parsed document must outlive the Entry. The
  // check here lets the other methods assume an object.
  Entry(const Json& json, std::string where) : json_(json), where_(std::move(where)) {
    if (!json_.is_object()) Fail(where_, "must be an object");
  }

  const std::string& where() const { return where_; }
  // A key whose value is null counts as present, so an optional field written as null is refused
  // for its type and doesn't fall back to the default.
  bool Has(const char* key) const { return json_.contains(key); }

  // Refuses fields the format does not know: a typo must not silently lose data.
  void OnlyFields(std::initializer_list<const char*> known) const {
    for (auto it = json_.begin(); it != json_.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) Fail(where_, "unknown field \"" + it.key() + "\"");
    }
  }

  // Looks up a required field. The check comes first so that a missing key is reported with its
  // place in the file, not as an exception from the JSON library.
  const Json& Get(const char* key) const {
    if (!json_.contains(key)) Fail(where_, std::string("missing field \"") + key + "\"");
    return json_.at(key);
  }

  std::string String(const char* key) const { return StringOf(Get(key), Field(key)); }
  // The fallback applies to a missing field alone; text that is present but empty is kept as it
  // is.
  std::string StringOr(const char* key, std::string fallback) const {
    return Has(key) ? String(key) : std::move(fallback);
  }
  // Ids must be present and non-empty, and the length limit counts bytes, not characters.
  std::string Id(const char* key = "id") const {
    std::string id = String(key);
    if (id.empty()) Fail(where_, std::string("empty \"") + key + "\"");
    if (id.size() > kMaxIdLength) Fail(where_, std::string("\"") + key + "\" is too long");
    return id;
  }
  float Number(const char* key) const { return NumberOf(Get(key), Field(key)); }
  float NumberOr(const char* key, float fallback) const { return Has(key) ? Number(key) : fallback; }
  bool BoolOr(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    const Json& v = Get(key);
    if (!v.is_boolean()) Fail(Field(key), "must be true or false");
    return v.get<bool>();
  }
  Engine::Vector2 Point(const char* key) const { return PointOf(Get(key), Field(key)); }
  // A missing list and an empty one give the same result, so whether a station needs entries here
  // is not decided at this point.
  std::vector<std::string> Ids(const char* key) const {
    std::vector<std::string> out;
    if (!Has(key)) return out;
    const Json& list = Get(key);
    if (!list.is_array()) Fail(Field(key), "must be a list of ids");
    if (list.size() > kMaxMapEntries) Fail(Field(key), "too many entries");
    for (const Json& item : list) {
      std::string id = StringOf(item, Field(key));
      if (id.empty() || id.size() > kMaxIdLength) Fail(Field(key), "holds an empty or too long id");
      out.push_back(std::move(id));
    }
    return out;
  }

  std::string Field(const char* key) const { return where_ + "." + key; }

  static std::string StringOf(const Json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "must be text");
    return v.get<std::string>();
  }
  // Every number read through here shares one limit of 10000 either way, whether it is a position,
  // an angle or a time in seconds. The range is checked as a double, before narrowing to float.
  static float NumberOf(const Json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) Fail(where, "is out of range");
    return static_cast<float>(d);
  }
  static Engine::Vector2 PointOf(const Json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2) Fail(where, "must be [x, z]");
    return {NumberOf(v[0], where), NumberOf(v[1], where)};
  }

 private:
  const Json& json_;
  std::string where_;
};

// Builds the place used in messages, with the entry's index and, if it has one, its id. It runs
// before Entry has checked the item, so it must cope with a value that isn't an object or an id
// that isn't text. Long ids are shortened to keep messages readable.
std::string Named(const std::string& list, std::size_t index, const Json& item) {
  std::string where = list + "[" + std::to_string(index) + "]";
  // The order of the tests matters: indexing a constant JSON object by a key it lacks is
  // undefined, so contains() has to come first.
  if (item.is_object() && item.contains("id") && item["id"].is_string()) {
    std::string id = item["id"].get<std::string>();
    if (id.size() > kMaxIdLength) id = id.substr(0, kMaxIdLength) + "...";
    where += " \"" + id + "\"";
  }
  return where;
}

// Fetches a list and checks its type and length, so callers can loop over it straight away.
const Json& List(const Entry& root, const char* key, bool required = true) {
  // Static because the function returns a reference, which would dangle if the empty list were a
  // local.
  static const Json empty = Json::array();
  if (!required && !root.Has(key)) return empty;
  const Json& list = root.Get(key);
  if (!list.is_array()) Fail(key, "must be a list");
  if (list.size() > kMaxMapEntries) Fail(key, "has more than " + std::to_string(kMaxMapEntries) + " entries");
  return list;
}

DeckRect RectOf(const Entry& e, const char* key) {
  const Json& v = e.Get(key);
  const std::string where = e.Field(key);
  if (!v.is_array() || v.size() != 4) Fail(where, "must be [minX, minZ, maxX, maxZ]");
  DeckRect r{{Entry::NumberOf(v[0], where), Entry::NumberOf(v[1], where)},
             {Entry::NumberOf(v[2], where), Entry::NumberOf(v[3], where)}};
  // Min must be strictly below max on both axes, so a rectangle with no width or swapped corners
  // is refused. Floors and room volumes built from it get positive sizes.
  if (!(r.min.x < r.max.x && r.min.y < r.max.y)) Fail(where, "is empty (min must be below max)");
  return r;
}

// No colour in the file gives an empty result, which leaves the choice to the builder. Otherwise
// each pair of hex digits becomes one channel from 0 to 1, and alpha stays 1.
std::optional<Engine::Vector4> ColorOf(const Entry& e, const char* key) {
  if (!e.Has(key)) return std::nullopt;
  const std::string text = e.String(key);
  // The exact length keeps the digit index below within the text, whose last position is 6.
  if (text.size() != 7 || text[0] != '#') Fail(e.Field(key), "must be #rrggbb");
  Engine::Vector4 c(0.0f, 0.0f, 0.0f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      // Skips the '#': the second channel, i = 1, reads positions 3 and 4.
      const char ch = text[1 + i * 2 + k];
      int digit = -1;
      if (ch >= '0' && ch <= '9') digit = ch - '0';
      if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
      if (digit < 0) Fail(e.Field(key), "must be #rrggbb");
      // Two hex digits make one byte: "33" gives 3 * 16 + 3 = 51, which becomes 0.2 after the
      // division.
      value = value * 16 + digit;
    }
    c[i] = static_cast<float>(value) / 255.0f;
  }
  return c;
}

// Maps a word to its value by exact, case-sensitive match. The accepted words are gathered along
// the way for the error message, and as Fail doesn't return, no value is needed after it.
template <class Enum>
Enum Choice(const Entry& e, const char* key, std::initializer_list<std::pair<const char*, Enum>> choices) {
  const std::string text = e.String(key);
  std::string known;
  for (const auto& [name, value] : choices) {
    if (text == name) return value;
    known += known.empty() ? name : std::string(", ") + name;
  }
  Fail(e.Field(key), "unknown value \"" + text + "\" (one of " + known + ")");
}

// Reads a station of any kind with the same field list. Whether the fields suit the kind isn't
// checked here, so a vent with a cooldown passes this step.
MapStation StationOf(const Entry& e) {
  e.OnlyFields({"id", "kind", "room", "at", "facing", "minigames", "addToTasks", "links", "sabotage", "repairs",
                "doorGroup", "disables", "cooldown", "countdown", "lockTime", "cameras"});
  MapStation s;
  s.id = e.Id();
  s.kind = Choice<StationKind>(e, "kind",
                               {{"task", StationKind::Task},
                                {"repair", StationKind::Repair},
                                {"emergency", StationKind::Emergency},
                                {"vent", StationKind::Vent},
                                {"sabotage", StationKind::Sabotage},
                                {"admin", StationKind::Admin},
                                {"cameras", StationKind::Cameras}});
  s.room = e.Id("room");
  s.at = e.Point("at");
  s.facing = e.NumberOr("facing", 0.0f);
  s.minigames = e.Ids("minigames");
  // The default depends on the kind, so the kind has to be read before this line: task stations
  // are offered unless the file says otherwise, the others are not.
  s.addToTasks = e.BoolOr("addToTasks", s.kind == StationKind::Task);
  s.links = e.Ids("links");
  // A station without the field keeps SabotageKind::None. The word "none" is not among the
  // choices, so writing it out is refused.
  if (e.Has("sabotage")) {
    s.sabotage = Choice<SabotageKind>(e, "sabotage",
                                      {{"lights", SabotageKind::Lights},
                                       {"communications", SabotageKind::Communications},
                                       {"critical", SabotageKind::Critical},
                                       {"doors", SabotageKind::Doors}});
  }
  s.repairs = e.Ids("repairs");
  s.doorGroup = e.StringOr("doorGroup", "");
  s.disables = e.Ids("disables");
  // The fallback is the struct's own default, 30 seconds, so that number lives in one place.
  s.cooldown = e.NumberOr("cooldown", s.cooldown);
  s.countdown = e.NumberOr("countdown", 0.0f);
  s.lockTime = e.NumberOr("lockTime", 0.0f);
  s.cameras = e.Ids("cameras");
  return s;
}

// Reads the root object section by section and throws at the first fault. Corridors, doors and
// cameras may be left out; the other lists, the table and the navigation section must be present,
// though a list may be empty at this stage.
ShipMap ParseRoot(const Json& json) {
  const Entry root(json, "");
  root.OnlyFields({"name", "version", "wallHeight", "wallThickness", "rooms", "corridors", "walls", "doors", "table",
                   "spawns", "stations", "cameras", "nav"});
  // The version is checked before the sections, so a file of another format is refused for its
  // version and not for some field further down. Small whole numbers are exact in a float, so the
  // comparison is reliable.
  if (root.Number("version") != 1.0f) Fail("version", "only version 1 is understood");
  ShipMap map;
  map.name = root.StringOr("name", "");
  map.wallHeight = root.NumberOr("wallHeight", map.wallHeight);
  map.wallThickness = root.NumberOr("wallThickness", map.wallThickness);
  if (!(map.wallHeight > 0.0f) || !(map.wallThickness > 0.0f))
    Fail("wallHeight", "walls need a height and a thickness");

  const Json& rooms = List(root, "rooms");
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    const Entry e(rooms[i], Named("rooms", i, rooms[i]));
    e.OnlyFields({"id", "name", "bounds", "floor"});
    // Values in a braced list are evaluated from left to right, so with several bad fields the
    // leftmost one here is the one reported.
    map.rooms.push_back({e.Id(), e.String("name"), RectOf(e, "bounds"), ColorOf(e, "floor")});
  }
  const Json& corridors = List(root, "corridors", false);
  for (std::size_t i = 0; i < corridors.size(); ++i) {
    const Entry e(corridors[i], Named("corridors", i, corridors[i]));
    e.OnlyFields({"id", "bounds"});
    map.corridors.push_back({e.Id(), RectOf(e, "bounds")});
  }
  const Json& walls = List(root, "walls");
  for (std::size_t i = 0; i < walls.size(); ++i) {
    // Walls are bare lists of four numbers without ids, so the index alone identifies them in
    // messages.
    const std::string where = "walls[" + std::to_string(i) + "]";
    const Json& w = walls[i];
    if (!w.is_array() || w.size() != 4) Fail(where, "must be [fromX, fromZ, toX, toZ]");
    map.walls.push_back({{Entry::NumberOf(w[0], where), Entry::NumberOf(w[1], where)},
                         {Entry::NumberOf(w[2], where), Entry::NumberOf(w[3], where)}});
  }
  const Json& doors = List(root, "doors", false);
  for (std::size_t i = 0; i < doors.size(); ++i) {
    const Entry e(doors[i], Named("doors", i, doors[i]));
    e.OnlyFields({"id", "group", "at", "width", "axis"});
    MapDoor d{e.Id(), e.Id("group"), e.Point("at"), e.Number("width"), true};
    // The axis is required: Choice reads it as a mandatory field, so the true given above is just
    // a placeholder.
    d.alongX = Choice<bool>(e, "axis", {{"x", true}, {"z", false}});
    map.doors.push_back(std::move(d));
  }
  {
    const Entry e(root.Get("table"), "table");
    e.OnlyFields({"at", "radius", "height"});
    // The right side is evaluated before the assignment, so map.table.height still holds the
    // struct's default when the file gives no height.
    map.table = {e.Point("at"), e.Number("radius"), e.NumberOr("height", map.table.height)};
  }
  const Json& spawns = List(root, "spawns");
  for (std::size_t i = 0; i < spawns.size(); ++i)
    map.spawns.push_back(Entry::PointOf(spawns[i], "spawns[" + std::to_string(i) + "]"));
  const Json& stations = List(root, "stations");
  for (std::size_t i = 0; i < stations.size(); ++i)
    map.stations.push_back(StationOf(Entry(stations[i], Named("stations", i, stations[i]))));
  const Json& cameras = List(root, "cameras", false);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const Entry e(cameras[i], Named("cameras", i, cameras[i]));
    e.OnlyFields({"id", "at", "height", "yaw", "pitch"});
    map.cameras.push_back(
        {e.Id(), e.Point("at"), e.NumberOr("height", 2.3f), e.NumberOr("yaw", 0.0f), e.NumberOr("pitch", 30.0f)});
  }

  const Entry nav(root.Get("nav"), "nav");
  nav.OnlyFields({"waypoints", "links"});
  const Json& waypoints = List(nav, "waypoints");
  // Links name waypoints by id but MapLink stores positions, so this index translates between
  // them. It must be filled before the links are read.
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    const Entry e(waypoints[i], Named("nav.waypoints", i, waypoints[i]));
    e.OnlyFields({"id", "at"});
    map.waypoints.push_back({e.Id(), e.Point("at")});
    // emplace doesn't replace an existing key; it reports false instead, which is how a repeated
    // id shows. Without this check, links to that id would all go to the first waypoint.
    if (!index.emplace(map.waypoints.back().id, i).second)
      Fail(e.where(), "waypoint \"" + map.waypoints.back().id + "\" is listed twice");
  }
  const Json& links = List(nav, "links");
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::string where = "nav.links[" + std::to_string(i) + "]";
    const Json& l = links[i];
    if (!l.is_array() || l.size() != 2) Fail(where, "must be [\"waypoint\", \"waypoint\"]");
    MapLink link;
    // Pointers to both ends let one loop resolve them with the same checks.
    std::size_t* ends[2] = {&link.a, &link.b};
    for (int k = 0; k < 2; ++k) {
      const std::string id = Entry::StringOf(l[k], where);
      auto found = index.find(id);
      if (found == index.end()) Fail(where, "names a missing waypoint \"" + id + "\"");
      *ends[k] = found->second;
    }
    if (link.a == link.b) Fail(where, "links waypoint \"" + map.waypoints[link.a].id + "\" to itself");
    map.links.push_back(link);
  }
  return map;
}

}  // namespace

// Leaves either a map or an error in the result. The stages run in order of cost and need: size,
// JSON syntax, structure, then the rules between entries, each of which assumes that the one
// before it passed.
MapLoadResult ParseShipMap(std::string_view text) {
  MapLoadResult result;
  if (text.size() > kMaxMapFileBytes) {
    result.error = "the map file is larger than " + std::to_string(kMaxMapFileBytes) + " bytes";
    return result;
  }
  // With exceptions switched off, bad syntax gives a discarded value, which is tested next. The
  // document stays alive through ParseRoot, whose entries refer into it.
  const Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    result.error = "the map file is not valid JSON";
    return result;
  }
  try {
    ShipMap map = ParseRoot(json);
    // The map is moved into the result only if validation returns an empty message, so a map that
    // fails the rules doesn't reach the caller.
    result.error = ValidateShipMap(map);
    if (result.error.empty()) result.map = std::move(map);
  } catch (const MapError& error) {
    result.error = error.message;
  } catch (const Json::exception& error) {
    // A fallback for errors raised by the JSON library itself, so they too end up in the result
    // and don't escape to the caller.
    result.error = std::string("the map file could not be read: ") + error.what();
  }
  return result;
}

MapLoadResult LoadShipMapFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot open the map file " + path};
  std::string text;
  char buffer[65536];
  // The last block is usually shorter than the buffer, which makes read() fail even though bytes
  // arrived; gcount() keeps those. The following read gets nothing and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each block, so an oversized file is dropped at most one buffer past the limit
    // and is not read to its end.
    if (text.size() > kMaxMapFileBytes) return {std::nullopt, "the map file " + path + " is too large"};
  }
  MapLoadResult result = ParseShipMap(text);
  // The path is added here because ParseShipMap sees text alone; the two early returns above
  // already include it.
  if (!result.ok()) result.error = path + ": " + result.error;
  return result;
}

}  // namespace GameWorld::Interactable
