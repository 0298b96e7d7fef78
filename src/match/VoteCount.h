#pragma once
// The count of a meeting's votes: a table from the voted-for actor number (-1 for a skip) to
// its voters in arrival order, and the rule that turns it into a result. Skips are an entry
// like any other: a tie for the top count, or skips leading, eject nobody (-1).
#include <map>
#include <vector>

namespace Gameplay {

using VoteTable = std::map<int, std::vector<int>>;

struct VoteCount {
  int result = -1;  // the ejected actor number, -1 for nobody
  int highest = 0;  // the top count
  int ties = 0;     // other entries sharing the top count
  int sum = 0;      // all votes cast
};

VoteCount CountVotes(const VoteTable& votes);

// Whether `actor` has a vote anywhere in the table.
bool HasVoted(const VoteTable& votes, int actor);
// Removes `actor`'s vote; votes for `actor` become skips (a player who left cannot be ejected).
void DropVoter(VoteTable& votes, int actor);

}  // namespace Gameplay
