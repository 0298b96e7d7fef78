#pragma once
// Lays its children out on a grid, row by row from the top left: the columns are fixed and rows
// are added until every child has a cell. The layout follows the children and the counts every
// frame, so a child moved among its siblings takes its new cell at once.
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "src/framework/lifetime/LifetimeBehaviour.h"
#include "src/framework/time/IUpdatable.h"

namespace Engine {
class Transform;
}

namespace GameWorld::Physic::UI {

class PhysicGrid : public Vellumtide::LifetimeManagement::LifetimeBehaviour,
                   public Vellumtide::TimeManagement::IUpdatable {
 public:
  ~PhysicGrid() override;
  using Engine::Object::GetInstanceID;

  Engine::Vector2 cellSize{1.0f, 1.0f};
  Engine::Vector2 padding{0.0f, 0.0f};
  int rows = 2;
  int columns = 2;

  // The child index in a cell, or -1 (also outside the table).
  int CellIndexAt(int column, int row) const;
  int BuiltRows() const { return _row; }
  int BuiltColumns() const { return _column; }
  const std::vector<Engine::Transform*>& Childs() const { return childs; }
  // The local position of a cell's centre.
  Engine::Vector3 CellPosition(int column, int row) const;
  // Rebuilds the table now (after children were added or reordered outside the frame).
  void Rebuild();

  void OnUpdate() override;

 protected:
  void Construct() override;
  void Initialize() override;
  void Dispose() override;

 private:
  void BuildTable();
  void ApplyPositions();
  bool ChildrenChanged() const;

  int _row = 0;
  int _column = 0;
  std::vector<Engine::Transform*> childs;
  std::vector<int> cellIndexAtGridRef;  // [column * _rowsBuilt + row]
  int tableColumns = 0;
  int tableRows = 0;
};

}  // namespace GameWorld::Physic::UI
