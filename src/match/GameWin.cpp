/*
 * Names the winning side and the cause of a match's end as text; a number cast to either enum
 * without a matching enumerator gives "Unknown".
 */
#include "src/match/GameWin.h"

namespace Gameplay {

const char* ToString(GameWinType type) {
  switch (type) {
    case GameWinType::Crewmates:
      return "Crewmates";
    case GameWinType::Impostors:
      return "Impostors";
  }
  return "Unknown";
}

const char* ToString(GameWinCause cause) {
  switch (cause) {
    case GameWinCause::Voting:
      return "Voting";
    case GameWinCause::Sabotage:
      return "Sabotage";
  }
  return "Unknown";
}

}  // namespace Gameplay
