/*
 * Decides how many impostors a room gets and who they are, without touching the network. The table
 * lowers the requested count to one the room can carry, then the pick takes fixed nicknames first
 * and draws the rest at random. The fixed list is shared by the whole process, but the pick
 * receives its list as an argument.
 */
#include "src/match/ImpostorPick.h"

#include <algorithm>

namespace Gameplay {

const std::vector<MinPlayersEntry>& DefaultMinPlayersTable() {
  static const std::vector<MinPlayersEntry> table{{1, 4}, {2, 7}, {3, 9}};
  return table;
}

int MinPlayersFor(int count, const std::vector<MinPlayersEntry>& table) {
  for (const MinPlayersEntry& entry : table)
    if (entry.impostorsCount == count) return entry.minPlayers;
  return -1;
}

int ImpostorCountFor(int requested, int players, const std::vector<MinPlayersEntry>& table) {
  // With the default table, 3 requested and 8 players, 3 needs 9 and fails, 2 needs 7 and is
  // returned.
  for (int count = requested; count > 0; --count) {
    const int minimum = MinPlayersFor(count, table);
    // A count the table does not know cannot be checked, so it is not allowed.
    if (minimum >= 0 && players >= minimum) return count;
  }
  return 0;
}

std::vector<int> DrawImpostors(std::vector<int> candidates, int count, Engine::Xorshift128* generator) {
  std::vector<int> drawn;
  while (count-- > 0 && !candidates.empty()) {
    const int size = static_cast<int>(candidates.size());
    const int index =
        generator != nullptr ? Engine::Random::Range(*generator, 0, size) : Engine::Random::Range(0, size);
    drawn.push_back(candidates[static_cast<std::size_t>(index)]);
    // Order of the rest does not matter: swap-back.
    candidates[static_cast<std::size_t>(index)] = candidates.back();
    candidates.pop_back();
  }
  return drawn;
}

std::vector<int> PickImpostors(std::vector<int> candidates, int count, const std::vector<std::string>& fixed,
                               const std::function<std::string(int)>& nicknameOf, Engine::Xorshift128* generator) {
  std::vector<int> picked;
  for (const std::string& nickname : fixed) {
    if (static_cast<int>(picked.size()) >= count) break;
    // A nickname nobody has is skipped. The erase keeps a picked player out of later matches and
    // the draw, so a nickname listed twice takes two players who share it.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (nicknameOf(candidates[i]) != nickname) continue;
      picked.push_back(candidates[i]);
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // The loop above stops at the count, so two wanted with one fixed player found leaves one to
  // draw.
  const std::vector<int> rest =
      DrawImpostors(std::move(candidates), count - static_cast<int>(picked.size()), generator);
  picked.insert(picked.end(), rest.begin(), rest.end());
  return picked;
}

namespace {
std::vector<std::string>& Fixed() {
  static std::vector<std::string> fixed;
  return fixed;
}
}  // namespace

void SetFixedImpostors(std::vector<std::string> nicknames) {
  Fixed() = std::move(nicknames);
}

const std::vector<std::string>& FixedImpostors() {
  return Fixed();
}

std::string ImpostorSetText(std::vector<int> impostors) {
  if (impostors.empty()) return "-";
  std::sort(impostors.begin(), impostors.end());
  std::string text;
  for (int actor : impostors) {
    if (!text.empty()) text += ' ';
    text += std::to_string(actor);
  }
  return text;
}

}  // namespace Gameplay
