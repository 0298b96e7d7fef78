/*
 * Tallies the vote table and keeps it consistent when a player leaves; the functions hold no state
 * of their own.
 */
#include "src/match/VoteCount.h"

#include <algorithm>

namespace Gameplay {

VoteCount CountVotes(const VoteTable& votes) {
  VoteCount count;
  int leader = -1;
  for (const auto& [votedFor, voters] : votes) {
    const int n = static_cast<int>(voters.size());
    if (n == 0) continue;
    if (n > count.highest) {
      leader = votedFor;
      count.highest = n;
      count.ties = 0;
    } else if (n == count.highest) {
      ++count.ties;
    }
    count.sum += n;
  }
  // With 3 votes for actor 4, 3 for actor 7 and 1 skip, ties is 1 and nobody is ejected.
  count.result = count.ties == 0 ? leader : -1;
  return count;
}

bool HasVoted(const VoteTable& votes, int actor) {
  for (const auto& entry : votes)
    if (std::find(entry.second.begin(), entry.second.end(), actor) != entry.second.end()) return true;
  return false;
}

void DropVoter(VoteTable& votes, int actor) {
  for (auto& entry : votes) {
    auto& voters = entry.second;
    // Runs before the move below, so the leaver's vote for itself is not turned into a skip.
    voters.erase(std::remove(voters.begin(), voters.end(), actor), voters.end());
  }
  if (auto it = votes.find(actor); it != votes.end() && actor != -1) {
    std::vector<int> moved = std::move(it->second);
    votes.erase(it);
    auto& skips = votes[-1];
    skips.insert(skips.end(), moved.begin(), moved.end());
  }
  for (auto it = votes.begin(); it != votes.end();) it = it->second.empty() ? votes.erase(it) : std::next(it);
}

}  // namespace Gameplay
