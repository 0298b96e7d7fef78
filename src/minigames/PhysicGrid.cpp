/*
 * Keeps a table from grid cells to child indices and positions the children from it. Construct
 * builds the table once, and each update rebuilds it if the counts or the children changed, then
 * writes the positions again. The childs list is both the snapshot used to detect changes and the
 * source for placing.
 */
#include "src/minigames/PhysicGrid.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "src/framework/lifetime/LifetimeType.h"
#include "src/framework/time/TimeManager.h"

namespace GameWorld::Physic::UI {

using Vellumtide::LifetimeManagement::LifetimeBehaviour;
using Vellumtide::TimeManagement::IUpdatable;

VELLUMTIDE_LIFETIME_TYPE(PhysicGrid, LifetimeBehaviour);

namespace {
// A grid of an authored template stays small; the bound keeps a runaway child count from
// growing the table without end.
constexpr int kMaxCells = 4096;
}  // namespace

PhysicGrid::~PhysicGrid() = default;

void PhysicGrid::Construct() {
  LifetimeBehaviour::Construct();
  _row = rows;
  _column = columns;
  BuildTable();
}

void PhysicGrid::Initialize() {
  LifetimeBehaviour::Initialize();
  Vellumtide::TimeManagement::UpdatableExtensions::EnableUpdates(this);
}

void PhysicGrid::Dispose() {
  LifetimeBehaviour::Dispose();
  Vellumtide::TimeManagement::UpdatableExtensions::DisableUpdates(this);
}

int PhysicGrid::CellIndexAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= tableColumns || row >= tableRows) return -1;
  // The table is stored column by column: with 3 rows, column 1, row 2 is entry 5.
  return cellIndexAtGridRef[static_cast<std::size_t>(column * tableRows + row)];
}

Engine::Vector3 PhysicGrid::CellPosition(int column, int row) const {
  // One unit per step plus the padding; the cell size only offsets by half a cell.
  const float c = static_cast<float>(column);
  const float r = static_cast<float>(row);
  // Rows run downwards, so y is negative. With 1 x 1 cells and padding 0.5, column 2, row 1 lies
  // at (3.5, -2, 0).
  return Engine::Vector3(c + cellSize.x / 2.0f + c * padding.x, -r - cellSize.y / 2.0f - r * padding.y, 0.0f);
}

void PhysicGrid::Rebuild() {
  _row = rows;
  _column = columns;
  BuildTable();
}

void PhysicGrid::BuildTable() {
  // Nothing is built for a count of zero or less. Construct and Rebuild have already saved the bad
  // count, so the next update sees a difference from 1 and builds then.
  if (rows <= 0 || columns <= 0) {
    rows = 1;
    columns = 1;
    return;
  }
  Engine::Transform* self = transform();
  const int count = self->childCount();
  // Columns are capped first, then rows grow to fit: 7 children in 3 columns raise 2 rows to 3.
  // Rows are not reduced when children leave.
  if (columns > kMaxCells) columns = kMaxCells;
  while (rows * columns < count && rows * columns < kMaxCells) ++rows;
  tableColumns = columns;
  tableRows = rows;
  cellIndexAtGridRef.assign(static_cast<std::size_t>(tableColumns * tableRows), -1);
  // With 3 columns and 3 rows, child 5 goes to column 2, row 1, which is entry 7. Cells without a
  // child keep -1.
  for (int j = 0; j < count && j < tableColumns * tableRows; ++j)
    cellIndexAtGridRef[static_cast<std::size_t>((j % tableColumns) * tableRows + j / tableColumns)] = j;
  childs.clear();
  for (int j = 0; j < count; ++j) childs.push_back(self->GetChild(j));
  // Names only change with the table; setting them every frame would allocate.
  for (int c = 0; c < tableColumns; ++c) {
    for (int r = 0; r < tableRows; ++r) {
      const int index = CellIndexAt(c, r);
      if (index < 0 || index >= static_cast<int>(childs.size())) continue;
      childs[static_cast<std::size_t>(index)]->gameObject()->set_name(std::to_string(c) + "," + std::to_string(r));
    }
  }
  ApplyPositions();
}

void PhysicGrid::ApplyPositions() {
  for (int c = 0; c < tableColumns; ++c) {
    for (int r = 0; r < tableRows; ++r) {
      const int index = CellIndexAt(c, r);
      if (index < 0 || index >= static_cast<int>(childs.size())) continue;
      childs[static_cast<std::size_t>(index)]->set_localPosition(CellPosition(c, r));
    }
  }
}

// Compares order as well as number, so two swapped siblings count as a change. The size test comes
// first and keeps the index below within childs.
bool PhysicGrid::ChildrenChanged() const {
  const Engine::Transform* self = transform();
  if (self->childCount() != static_cast<int>(childs.size())) return true;
  for (int j = 0; j < self->childCount(); ++j)
    if (self->GetChild(j) != childs[static_cast<std::size_t>(j)]) return true;
  return false;
}

void PhysicGrid::OnUpdate() {
  if (rows <= 0 || columns <= 0) {
    rows = 1;
    columns = 1;
    return;
  }
  if (rows != _row || columns != _column || ChildrenChanged()) {
    BuildTable();
    // Saved after the build because BuildTable may raise rows; saved before, the next frame would
    // rebuild for no reason.
    _row = rows;
    _column = columns;
  }
  // Runs without a rebuild too, so new cell sizes or padding take effect on the next update.
  ApplyPositions();
}

}  // namespace GameWorld::Physic::UI
