#pragma once
namespace Packages::UIController {

// Orientations as bits, so a panel can allow one or both.
enum class ScreenOrientationMask : int { Vertical = 1, Horizontal = 2, Both = 3 };

constexpr bool HasCommonOrientation(ScreenOrientationMask a, ScreenOrientationMask b) {
  return (static_cast<int>(a) & static_cast<int>(b)) != 0;
}

}  // namespace Packages::UIController
