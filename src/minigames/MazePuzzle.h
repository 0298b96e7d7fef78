#pragma once
// A maze generator for minigames (no station uses one yet). MazeGrid carves a perfect maze by
// hunt and kill: walk from the current cell to random unvisited neighbours until stuck, then hunt
// row by row for the first unvisited cell beside a visited one, join them and walk again, until
// every cell is visited. Every cell is then reachable from every other by exactly one path.
// The same seed always gives the same maze. MazePuzzle lays a maze out: a floor tile per cell
// at (row, 0, column) and a wall cube on each closed side between two cells.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace GameWorld::Puzzles {

struct MazeCell {
  bool visited = false;
  // 1 marks an open passage that way: up is row - 1, down row + 1, left column - 1, right column + 1.
  int up = 0, down = 0, left = 0, right = 0;
};

class MazeGrid {
 public:
  // A side longer than this is refused (the layout makes a copy per cell and wall).
  static constexpr int kMaxSide = 32;

  // Carves a new maze from the start cell; false (and an empty grid) for a size or start cell
  // out of bounds.
  bool Generate(int rows, int columns, std::uint32_t seed, int startRow = 0, int startColumn = 0);

  int Rows() const { return rows; }
  int Columns() const { return columns; }
  const MazeCell& Cell(int row, int column) const;
  bool Inside(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < columns; }
  // Cells reachable from a cell through open passages (the cell itself included).
  int ReachableFrom(int row, int column) const;
  // Open passages, each counted once.
  int PassageCount() const;

 private:
  enum Direction { Up, Down, Left, Right };
  MazeCell& At(int row, int column) { return grid[static_cast<std::size_t>(row * columns + column)]; }
  void Open(int row, int column, Direction d);
  void Walk();
  bool Hunt();
  bool AreThereUnvisitedNeighbors(int row, int column) const;
  bool IsCellUnvisited(int row, int column) const;

  int rows = 0, columns = 0;
  int currentRow = 0, currentColumn = 0;
  std::vector<MazeCell> grid;
  std::mt19937 random;
};

class MazePuzzle : public Engine::Behaviour {
 public:
  ~MazePuzzle() override;

  // Configured.
  const Engine::TemplateBase* floor = nullptr;
  const Engine::TemplateBase* cube = nullptr;
  int Rows = 5;
  int Columns = 5;
  int startRow = 0;
  int startColumn = 0;
  std::uint32_t seed = 1;

  const MazeGrid& Grid() const { return grid; }
  // Makes the maze and lays it out under this object; logged and abandoned when out of bounds.
  void GenerateMaze();

  void Start() override;

 private:
  MazeGrid grid;
};

}  // namespace GameWorld::Puzzles
