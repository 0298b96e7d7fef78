#pragma once
// The master's impostor pick, as plain functions: how many impostors a room of a given size gets,
// and which players they are.
#include <cstdint>
#include <functional>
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

// The master's fixed choice (the --impostors flag of tests and bot servers): the candidates whose
// nicknames are listed come first, in the list's order, up to `count`; the rest of the count is
// drawn from the other candidates. An empty list is the plain draw.
std::vector<int> PickImpostors(std::vector<int> candidates, int count, const std::vector<std::string>& fixed,
                               const std::function<std::string(int)>& nicknameOf,
                               Engine::Xorshift128* generator = nullptr);
// The fixed choice of this process (set from the command line before the first match).
void SetFixedImpostors(std::vector<std::string> nicknames);
const std::vector<std::string>& FixedImpostors();

// "2 5 7": the set sorted ascending, one space apart ("-" for none), so logs compare as text.
std::string ImpostorSetText(std::vector<int> impostors);

}  // namespace Gameplay
