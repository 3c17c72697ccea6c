#pragma once
// How much ground an object covers: the largest distance from its origin, across
// its up axis, that any of its builtin meshes reaches, and how high it stands.
// Measured from the object's content itself (its root scale included, its
// root position and rotation not), so hand-edited templates measure right.
#include <nlohmann/json.hpp>

struct Extent {
    double radius = 0;  // across the up axis, world units
    double top = 0;     // highest point above the origin
    double bottom = 0;  // lowest point (negative below the origin)
    bool any = false;   // at least one mesh found
};

class Footprint {
public:
    static Extent Measure(const nlohmann::json& node);
};
