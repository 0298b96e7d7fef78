#pragma once
// 2D rectangle from (x, y) with width and height; max edges are exclusive for Contains.
#include "engine/math/ValueTypes.h"

namespace Engine {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  void SetCenter(const Vector2& c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }

  // Min edges inclusive, max edges exclusive. allowInverse accepts negative sizes.
  bool Contains(const Vector2& point, bool allowInverse = false) const;
  // Strict overlap: rectangles that only share an edge do not overlap.
  bool Overlaps(const Rect& other, bool allowInverse = false) const;
  // (0,0) at min, (1,1) at max.
  Vector2 NormalizedToPoint(const Vector2& normalized) const;
  Vector2 PointToNormalized(const Vector2& point) const;

  bool operator==(const Rect& o) const = default;
};

}  // namespace Engine
