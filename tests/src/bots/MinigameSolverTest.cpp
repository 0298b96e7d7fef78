// The bot's solver plays every minigame that has a template, by pointer only, to success; and it
// reports a minigame that closed unsolved as not solved.
#include <gtest/gtest.h>

#include <string>

#include "../minigames/MinigameTest.h"
#include "content/minigames/MinigameTemplates.h"
#include "src/bots/MinigameSolver.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/world/Minigames.h"

namespace {

using Gameplay::Bots::MinigameSolver;

class MinigameSolverTest : public MinigameTests::MinigameTest {};

TEST_F(MinigameSolverTest, EveryMinigameWithATemplateIsSolvedByPointer) {
  int played = 0;
  for (const GameWorld::Interactable::MinigameEntry& entry : GameWorld::Interactable::MinigameCatalogue()) {
    if (!entry.regularTask || Content::MinigameTemplate(entry.id) == nullptr) continue;
    SCOPED_TRACE(std::string(entry.id));
    outcomes.clear();
    ASSERT_NE(Open(std::string(entry.id).c_str()), nullptr);
    // The outcome destroys nothing here (no station), so the copy is taken away by hand.
    puzzle->Complited.Add([this](bool) { Engine::Object::Destroy(puzzle->gameObject()); });
    MinigameSolver solver;
    solver.Start();
    MinigameSolver::State state = MinigameSolver::State::Waiting;
    for (int frame = 0;
         frame < 60 * 50 && state != MinigameSolver::State::Solved && state != MinigameSolver::State::Failed; ++frame) {
      state = solver.Step(kFrame);
      Step();
    }
    EXPECT_EQ(state, MinigameSolver::State::Solved) << "played as " << solver.Name();
    EXPECT_FALSE(solver.Name().empty()) << "a planner knows it";
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    ++played;
    Step(2);
  }
  EXPECT_GE(played, 1);
}

TEST_F(MinigameSolverTest, AMinigameClosedUnsolvedIsNotSolved) {
  ASSERT_NE(Open("wiring"), nullptr);
  MinigameSolver solver;
  solver.Start();
  EXPECT_EQ(solver.Step(kFrame), MinigameSolver::State::Running);
  EXPECT_EQ(solver.Name(), "wiring");
  puzzle->Cancel();
  Engine::Object::Destroy(puzzle->gameObject());
  Step();
  EXPECT_EQ(solver.Step(kFrame), MinigameSolver::State::Failed);
}

}  // namespace
