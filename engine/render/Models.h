#pragma once
// Procedural low-poly models, flat-shaded (every face has its own vertices), triangles
// clockwise seen from outside. Sizes in world units; every model is centred on its origin
// unless noted.
#include <memory>

#include "engine/core/Types.h"

namespace Engine {

class Mesh;

namespace Models {
std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
// Horizontal, facing +Y, on y = 0.
std::shared_ptr<Mesh> Plane(float width, float depth);
// Upright in the XY plane, facing -Z (toward a camera looking along +Z).
std::shared_ptr<Mesh> Quad(float width, float height);
// Standing on y = 0.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
// Standing on y = 0; height includes both half-spheres.
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16, int rings = 4);
// Ellipsoid with the given radii.
std::shared_ptr<Mesh> Ellipsoid(const Vector3& radii, int segments = 16, int rings = 8);
// Character body: a bean standing on y = 0 with two short legs, about 1.2 high.
std::shared_ptr<Mesh> BeanBody();
// The visor in front of the bean's face.
std::shared_ptr<Mesh> BeanVisor();
std::shared_ptr<Mesh> BeanBackpack();
// The ghost: the bean's upper half over a wavy, tapering skirt, floating above y = 0.
std::shared_ptr<Mesh> Ghost();
// A horizontal fan on y = 0 around +Z: `angle` degrees wide, `radius` long (vertex 0 = centre).
std::shared_ptr<Mesh> Fan(float radius, float angleDegrees, int segments = 32);
}  // namespace Models

}  // namespace Engine
