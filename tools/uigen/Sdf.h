#pragma once
// Signed distances for the art generator: negative inside, positive outside,
// in the caller's design units. Screen convention: x right, y down.
#include <functional>
#include <vector>

#include "Vec2.h"

using Field = std::function<float(Vec2)>;

namespace sdf {
float Circle(Vec2 p, Vec2 centre, float radius);
// Rectangle with rounded corners; halfSize is the full extent, corners eat into it.
float RoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float corner);
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius);
// Any simple polygon, exact distance; vertices in order (either winding).
float Polygon(Vec2 p, const std::vector<Vec2>& vertices);
// Five-pointed star with a point straight up; inner is the valley radius
// as a fraction of the outer one (0.38 gives the classic shape).
float Star(Vec2 p, Vec2 centre, float radius, float inner);
// A round-capped arc of a circle from angle a0 to a1 (radians, a0 < a1,
// measured clockwise on screen from +x), with half-thickness halfWidth.
float Arc(Vec2 p, Vec2 centre, float radius, float a0, float a1, float halfWidth);
// Close to exact for mildly squashed ellipses, which is all the art uses.
float Ellipse(Vec2 p, Vec2 centre, Vec2 radii);
float Union(float a, float b);
float SmoothUnion(float a, float b, float k);
float Subtract(float from, float cut);
float Intersect(float a, float b);
}  // namespace sdf
