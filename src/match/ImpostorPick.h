#pragma once
// The master's impostor pick, as plain functions: how many impostors a room of a given size gets,
// and which players they are.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Random.h"

namespace Gameplay {

struct MinPlayersEntry {
  int impostorsCount;
  int minPlayers;
};

// The table the game ships with: enough players for every count the room parameter allows.
const std::vector<MinPlayersEntry>& DefaultMinPlayersTable();

// The largest count, not above `requested`, whose minimum the room's `players` meet; 0 when not
// even one impostor has enough players (or the table holds no entry on the way down).
int ImpostorCountFor(int requested, int players, const std::vector<MinPlayersEntry>& table);

// The minimum for `count` impostors, or -1 when the table has no entry for it.
int MinPlayersFor(int count, const std::vector<MinPlayersEntry>& table);

// `count` distinct actor numbers drawn uniformly from `candidates` (all of them when there are
// fewer), in draw order.
std::vector<int> DrawImpostors(std::vector<int> candidates, int count, Engine::Xorshift128* generator = nullptr);

// "2 5 7": the set sorted ascending, one space apart ("-" for none), so logs compare as text.
std::string ImpostorSetText(std::vector<int> impostors);

}  // namespace Gameplay
