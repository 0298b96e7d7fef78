// The maze generator: every cell reachable by exactly one path (a perfect maze), the same maze for
// the same seed, sizes and start cells out of bounds refused, and the layout of tiles and walls.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "src/minigames/MazePuzzle.h"
#include "support/EngineTest.h"

namespace {

using GameWorld::Puzzles::MazeCell;
using GameWorld::Puzzles::MazeGrid;
using GameWorld::Puzzles::MazePuzzle;

// Every open flag has its partner on the neighbour's side and never points out of the grid.
void ExpectConsistent(const MazeGrid& maze) {
  // A passage is stored twice, once in each of the two cells it joins, and both flags must agree.
  // The bounds test comes first in each condition, so a flag on the edge fails without reading a
  // cell outside the grid.
  for (int r = 0; r < maze.Rows(); ++r) {
    for (int c = 0; c < maze.Columns(); ++c) {
      const MazeCell& cell = maze.Cell(r, c);
      EXPECT_TRUE(cell.visited);
      const bool upOk = cell.up == 0 || (r > 0 && maze.Cell(r - 1, c).down == 1);
      const bool downOk = cell.down == 0 || (r + 1 < maze.Rows() && maze.Cell(r + 1, c).up == 1);
      const bool leftOk = cell.left == 0 || (c > 0 && maze.Cell(r, c - 1).right == 1);
      const bool rightOk = cell.right == 0 || (c + 1 < maze.Columns() && maze.Cell(r, c + 1).left == 1);
      EXPECT_TRUE(upOk && downOk && leftOk && rightOk) << r << "," << c;
    }
  }
}

// Writes one digit per cell, 0 to 3: 2 for an open lower side plus 1 for an open right side. Up
// and left are left out because they mirror a neighbour's flags. Rows are not separated, so only
// pictures of mazes of equal size can be compared.
std::string Picture(const MazeGrid& maze) {
  std::string out;
  for (int r = 0; r < maze.Rows(); ++r)
    for (int c = 0; c < maze.Columns(); ++c)
      out += static_cast<char>('0' + maze.Cell(r, c).down * 2 + maze.Cell(r, c).right);
  return out;
}

TEST(MazeGridTest, EveryCellIsReachableByExactlyOnePathForEverySizeAndStart) {
  struct Case {
    int rows, columns, startRow, startColumn;
  };
  // Covers a lone cell, a single row and a single column, starts in corners and in the middle, and
  // 32, the largest side accepted, since 33 is refused further down.
  const std::vector<Case> cases = {{1, 1, 0, 0}, {1, 9, 0, 4}, {9, 1, 8, 0},    {2, 2, 1, 1},
                                   {5, 7, 0, 0}, {7, 5, 3, 2}, {16, 16, 15, 0}, {32, 32, 10, 20}};
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns) + " seed " + std::to_string(seed));
      MazeGrid maze;
      ASSERT_TRUE(maze.Generate(c.rows, c.columns, seed, c.startRow, c.startColumn));
      const int cells = c.rows * c.columns;
      EXPECT_EQ(maze.ReachableFrom(0, 0), cells);
      EXPECT_EQ(maze.ReachableFrom(c.rows - 1, c.columns - 1), cells);
      // Connected with one passage fewer than cells: a tree, so no loops and one path each.
      EXPECT_EQ(maze.PassageCount(), cells - 1);
      ExpectConsistent(maze);
    }
  }
}

TEST(MazeGridTest, TheSameSeedGivesTheSameMazeAndOtherSeedsOtherMazes) {
  MazeGrid a, b;
  ASSERT_TRUE(a.Generate(12, 12, 77));
  ASSERT_TRUE(b.Generate(12, 12, 77));
  EXPECT_EQ(Picture(a), Picture(b));
  std::set<std::string> seen;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    ASSERT_TRUE(b.Generate(12, 12, seed));
    seen.insert(Picture(b));
  }
  // Two different seeds may happen to give the same maze, so one repeat among the ten is
  // tolerated.
  EXPECT_GE(seen.size(), 9u) << "seeds hardly change the maze";
  // A grid used again starts from scratch.
  ASSERT_TRUE(b.Generate(12, 12, 77));
  EXPECT_EQ(Picture(a), Picture(b));
}

TEST(MazeGridTest, SizesAndStartCellsOutOfBoundsAreRefused) {
  struct Case {
    int rows, columns, startRow, startColumn;
  };
  // Zero and negative sides, a side one above the limit for rows and for columns, then start cells
  // just past either end. Indices count from 0, so row 5 of a 5x5 maze is already outside.
  const std::vector<Case> cases = {{0, 5, 0, 0},  {5, 0, 0, 0}, {-1, 5, 0, 0}, {MazeGrid::kMaxSide + 1, 2, 0, 0},
                                   {2, 33, 0, 0}, {5, 5, 5, 0}, {5, 5, 0, 5},  {5, 5, -1, 0},
                                   {5, 5, 0, -1}};
  for (const Case& c : cases) {
    MazeGrid maze;
    // The grid is filled with a valid maze first, so the checks below prove that a refusal clears
    // the old content and not merely that a new grid is empty.
    ASSERT_TRUE(maze.Generate(3, 3, 1));
    EXPECT_FALSE(maze.Generate(c.rows, c.columns, 1, c.startRow, c.startColumn))
        << c.rows << "x" << c.columns << " from " << c.startRow << "," << c.startColumn;
    EXPECT_EQ(maze.Rows(), 0);
    EXPECT_EQ(maze.ReachableFrom(0, 0), 0);
    EXPECT_FALSE(maze.Cell(0, 0).visited) << "a refused maze reads as empty";
  }
}

class MazeLayoutTest : public TestSupport::EngineTest {};

TEST_F(MazeLayoutTest, OneTilePerCellAndOneWallPerClosedInnerSide) {
  // The maze component is given only the addresses of these templates, so they are static and
  // outlive each maze built from them.
  static const Engine::Template<Engine::Transform> tile("MazeTile",
                                                        [](Engine::GameObject& root) { return root.transform(); });
  static const Engine::Template<Engine::Transform> wall("MazeWall", [](Engine::GameObject& root) {
    // The name is what tells walls from tiles in the count below, where each child with another
    // name counts as a tile.
    root.set_name("Wall");
    return root.transform();
  });
  struct Case {
    int rows, columns;
    int tiles, walls;  // walls: inner sides (r(c-1) + c(r-1)) minus passages (cells - 1)
  };
  // 3x4 has 3 * 3 + 4 * 2 = 17 inner sides and 11 passages, which leaves 6 walls; 6x6 has 60 and
  // 35, which leaves 25. The outer border is not counted, so 1x1 expects no wall.
  for (const Case& c : {Case{1, 1, 1, 0}, Case{3, 4, 12, 17 - 11}, Case{6, 6, 36, 60 - 35}}) {
    // Created inactive so that templates, size and seed are all in place before activation and the
    // frame after it.
    Engine::GameObject* object = Engine::GameObject::CreateInactive("Maze");
    auto* maze = object->AddComponent<MazePuzzle>();
    maze->floor = &tile;
    maze->cube = &wall;
    maze->Rows = c.rows;
    maze->Columns = c.columns;
    maze->seed = 5;
    object->SetActive(true);
    Step();
    int tiles = 0, walls = 0;
    for (int i = 0; i < object->transform()->childCount(); ++i)
      (object->transform()->GetChild(i)->gameObject()->name() == "Wall" ? walls : tiles) += 1;
    EXPECT_EQ(tiles, c.tiles) << c.rows << "x" << c.columns;
    EXPECT_EQ(walls, c.walls) << c.rows << "x" << c.columns;
    Engine::Object::Destroy(object);
    Step();
  }
}

}  // namespace
