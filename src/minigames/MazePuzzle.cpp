/*
 * Builds a maze as a row-major array of cells and then lays it out with template copies. Generate
 * alternates Walk and Hunt, which share the current cell, the visited marks and one random stream,
 * and both join cells through Open. GenerateMaze, run from Start, reads the finished cells to
 * place floors and walls. ReachableFrom and PassageCount measure the result and change nothing.
 */
#include "src/minigames/MazePuzzle.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace GameWorld::Puzzles {

namespace {

// Both tables are indexed by Direction, so their order must stay Up, Down, Left, Right.
// ReachableFrom lists a cell's sides in the same order.
constexpr std::array<int, 4> kRowStep{-1, 1, 0, 0};
constexpr std::array<int, 4> kColumnStep{0, 0, -1, 1};

}  // namespace

const MazeCell& MazeGrid::Cell(int row, int column) const {
  // Any position outside the grid reads as this one shared cell, closed and unvisited. Code that
  // asks about visited must therefore test Inside first, or the outside would look like free
  // ground.
  static const MazeCell none;
  return Inside(row, column) ? grid[static_cast<std::size_t>(row * columns + column)] : none;
}

bool MazeGrid::Generate(int r, int c, std::uint32_t seed, int startRow, int startColumn) {
  grid.clear();
  // Zero sizes make Inside false everywhere, so a refused call leaves an empty grid rather than
  // the previous maze.
  rows = columns = 0;
  if (r < 1 || c < 1 || r > kMaxSide || c > kMaxSide) return false;
  if (startRow < 0 || startRow >= r || startColumn < 0 || startColumn >= c) return false;
  rows = r;
  columns = c;
  grid.assign(static_cast<std::size_t>(rows * columns), MazeCell{});
  random.seed(seed);
  currentRow = startRow;
  currentColumn = startColumn;
  // The start is marked before the first walk. Otherwise a walk could step back into it and close
  // a loop, and Hunt would have no visited cell to join on to.
  At(currentRow, currentColumn).visited = true;
  // Each successful Hunt marks one more cell, so the loop ends. A 1 x 1 maze passes once: Walk
  // finds no neighbour and Hunt no unvisited cell.
  do {
    Walk();
  } while (Hunt());
  return true;
}

// Both cells must lie inside, as At checks no bounds; Walk and Hunt choose a direction only after
// that test.
void MazeGrid::Open(int row, int column, Direction d) {
  const int nr = row + kRowStep[d], nc = column + kColumnStep[d];
  MazeCell& from = At(row, column);
  MazeCell& to = At(nr, nc);
  // Both sides of the passage, so it reads the same from either cell.
  switch (d) {
    case Up:
      from.up = to.down = 1;
      break;
    case Down:
      from.down = to.up = 1;
      break;
    case Left:
      from.left = to.right = 1;
      break;
    case Right:
      from.right = to.left = 1;
      break;
  }
}

bool MazeGrid::IsCellUnvisited(int row, int column) const {
  return Inside(row, column) && !Cell(row, column).visited;
}

bool MazeGrid::AreThereUnvisitedNeighbors(int row, int column) const {
  for (int d = 0; d < 4; ++d)
    if (IsCellUnvisited(row + kRowStep[d], column + kColumnStep[d])) return true;
  return false;
}

// From the current cell to random unvisited neighbours until none is left. Each step draws
// uniformly among the open choices (the same odds as drawing any direction until one fits).
void MazeGrid::Walk() {
  std::array<Direction, 4> choices{};
  for (;;) {
    int n = 0;
    for (int d = 0; d < 4; ++d)
      if (IsCellUnvisited(currentRow + kRowStep[d], currentColumn + kColumnStep[d]))
        choices[static_cast<std::size_t>(n++)] = static_cast<Direction>(d);
    if (n == 0) return;
    // A number is drawn even when there is one choice. Skipping that draw would shift the random
    // stream and change the maze a seed gives.
    const Direction d = choices[random() % static_cast<unsigned>(n)];
    Open(currentRow, currentColumn, d);
    currentRow += kRowStep[d];
    currentColumn += kColumnStep[d];
    At(currentRow, currentColumn).visited = true;
  }
}

// The first unvisited cell (row by row) beside a visited one joins a random visited neighbour
// and becomes the current cell; false when every cell is visited.
bool MazeGrid::Hunt() {
  std::array<Direction, 4> choices{};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (Cell(r, c).visited) continue;
      int n = 0;
      for (int d = 0; d < 4; ++d) {
        const int nr = r + kRowStep[d], nc = c + kColumnStep[d];
        if (Inside(nr, nc) && Cell(nr, nc).visited) choices[static_cast<std::size_t>(n++)] = static_cast<Direction>(d);
      }
      // A cell with no visited neighbour yet is passed over for now. While unvisited cells remain,
      // at least one of them touches the carved part, so the scan cannot end early.
      if (n == 0) continue;
      Open(r, c, choices[random() % static_cast<unsigned>(n)]);
      At(r, c).visited = true;
      currentRow = r;
      currentColumn = c;
      return true;
    }
  }
  return false;
}

// A depth-first search with its own stack. Cells are marked when pushed, not when popped, so a
// cell seen from two sides is counted once. After Generate the result is rows * columns from any
// inside cell.
int MazeGrid::ReachableFrom(int row, int column) const {
  if (!Inside(row, column)) return 0;
  std::vector<char> seen(grid.size(), 0);
  std::vector<int> stack{row * columns + column};
  seen[static_cast<std::size_t>(stack.back())] = 1;
  int count = 0;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    ++count;
    // Undoes the row-major index: with 5 columns, 7 is row 1, column 2.
    const int r = i / columns, c = i % columns;
    const MazeCell& cell = Cell(r, c);
    const std::array<int, 4> open{cell.up, cell.down, cell.left, cell.right};
    for (int d = 0; d < 4; ++d) {
      const int nr = r + kRowStep[static_cast<std::size_t>(d)], nc = c + kColumnStep[static_cast<std::size_t>(d)];
      if (open[static_cast<std::size_t>(d)] != 1 || !Inside(nr, nc)) continue;
      const int j = nr * columns + nc;
      if (seen[static_cast<std::size_t>(j)] != 0) continue;
      seen[static_cast<std::size_t>(j)] = 1;
      stack.push_back(j);
    }
  }
  return count;
}

// Counts just the down and right sides, which is enough because Open marks both ends of a passage.
// A generated 5 x 5 maze has 24, one fewer than its cells.
int MazeGrid::PassageCount() const {
  int count = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) count += Cell(r, c).down + Cell(r, c).right;
  return count;
}

MazePuzzle::~MazePuzzle() = default;

void MazePuzzle::Start() {
  GenerateMaze();
}

void MazePuzzle::GenerateMaze() {
  if (!grid.Generate(Rows, Columns, seed, startRow, startColumn)) {
    Engine::Debug::LogError("Maze of " + std::to_string(Rows) + " x " + std::to_string(Columns) + " from (" +
                                std::to_string(startRow) + ", " + std::to_string(startColumn) + ") refused",
                            this);
    return;
  }
  Engine::Transform* at = transform();
  const auto place = [at](const Engine::TemplateBase* t, const Engine::Vector3& position) {
    if (t == nullptr) return;
    if (Engine::GameObject* copy = t->InstantiateObject(at)) copy->transform()->set_localPosition(position);
  };
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Columns(); ++c) {
      place(floor, Engine::Vector3(static_cast<float>(r), 0.0f, static_cast<float>(c)));
      // The closed sides toward the next row and column; the outer edge is the floor's end.
      const MazeCell& cell = grid.Cell(r, c);
      // A wall sits halfway between two cells: cell (1, 2) closed downwards gets a cube at (1.5,
      // 0.5, 2). Looking only down and right places each inner wall once.
      if (r + 1 < grid.Rows() && cell.down == 0)
        place(cube, Engine::Vector3(static_cast<float>(r) + 0.5f, 0.5f, static_cast<float>(c)));
      if (c + 1 < grid.Columns() && cell.right == 0)
        place(cube, Engine::Vector3(static_cast<float>(r), 0.5f, static_cast<float>(c) + 0.5f));
    }
  }
}

}  // namespace GameWorld::Puzzles
