#pragma once
// What a solid ball hides: the geometry behind leaving out what lies wholly
// behind the planet. Pure maths, no GL.
#include <glm/glm.hpp>

class MeshData;

struct BoundingSphere {
    glm::vec3 centre{0.0f};
    float radius = 0;
};

// Whether every point of `object` is hidden from an eye at `eye` by the solid
// ball `occluder`. Sufficient, not exact: the object must lie inside the
// ball's tangent cone as seen from the eye, and all of it must be farther
// from the eye than the tangent points are (a point of the cone that far out
// is inside or behind the ball). False with the eye inside either sphere.
bool HiddenBehind(const glm::vec3& eye, const BoundingSphere& occluder, const BoundingSphere& object);

// The radius of the largest ball about the mesh's origin that no triangle
// reaches into (its nearest triangle's distance). A closed mesh around its
// origin holds that ball whole, so whatever the ball hides the mesh hides.
float ClearRadius(const MeshData& mesh);

// The smallest sphere about the box's centre that holds the box moved by an
// affine `model` (the box's farthest corner sets the radius).
BoundingSphere SphereAround(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& model);

// No point of the unit ball moved by `model`'s linear part comes closer to its
// centre than this: a lower bound of the smallest singular value, exact for a
// rotation times a scale along the axes. Zero when the part is degenerate.
float LeastStretch(const glm::mat4& model);
