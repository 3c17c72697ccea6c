/*
 * Bounds an object by pushing outline points of its meshes through the node transforms. Measure
 * starts Walk at the root with an identity matrix, and Walk passes its matrix down to the children
 * while one Extent collects the result. A "prefab" key is not followed, so templates must be
 * expanded beforehand.
 */
#include "Footprint.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "SurfaceFrame.h"

namespace {
// A single number fills all three axes, so a scale of 2 means (2, 2, 2). A list of the wrong
// length or with a non-number gives the fallback.
glm::dvec3 Vec3(const nlohmann::json& j, glm::dvec3 fallback) {
    if (j.is_number()) return glm::dvec3(j.get<double>());
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const auto& x : j)
        if (!x.is_number()) return fallback;
    return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
}

// Points on the outline of each unit builtin mesh; enough to bound it.
std::vector<glm::dvec3> Outline(const std::string& mesh) {
    std::vector<glm::dvec3> pts;
    auto ring = [&](double r, double y) {
        for (int i = 0; i < 16; ++i) {
            const double a = i * 3.14159265358979323846 / 8.0;
            pts.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    };
    if (mesh == "builtin:cube") {
        // The three low bits of i pick the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i) pts.push_back({i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5});
    } else if (mesh == "builtin:plane" || mesh == "builtin:disc") {
        if (mesh == "builtin:plane")
            for (int i = 0; i < 4; ++i) pts.push_back({i & 1 ? 0.5 : -0.5, 0, i & 2 ? 0.5 : -0.5});
        else
            ring(0.5, 0);
    } else if (mesh == "builtin:sphere") {
        ring(0.5, 0), ring(0.35, 0.35), ring(0.35, -0.35);
        pts.push_back({0, 0.5, 0}), pts.push_back({0, -0.5, 0});
    } else if (mesh == "builtin:capsule") {
        ring(0.5, 0.5), ring(0.5, -0.5);
        pts.push_back({0, 1, 0}), pts.push_back({0, -1, 0});
    } else if (mesh == "builtin:cylinder") {
        ring(0.5, 0.5), ring(0.5, -0.5);
    } else if (mesh == "builtin:cone") {
        ring(0.5, -0.5), pts.push_back({0, 0.5, 0});
    } else if (mesh == "builtin:torus") {
        // The outer rim is at 0.65, while the highest and lowest points lie at radius 0.5.
        ring(0.65, 0), ring(0.5, 0.15), ring(0.5, -0.15);
    } else {
        // A model file: assume the unit sphere it is scaled from.
        ring(0.5, 0), pts.push_back({0, 0.5, 0}), pts.push_back({0, -0.5, 0});
    }
    return pts;
}

void Walk(const nlohmann::json& node, const glm::dmat4& parent, bool root, Extent& e) {
    if (!node.is_object()) return;
    // Built as parent * translate * rotate * scale, so a node's scale acts first and also
    // stretches its children's offsets. A cube at y 1 with scale 2 tops out at 1 + 0.5 * 2 = 2.
    glm::dmat4 m = parent;
    if (!root && node.contains("position")) m = glm::translate(m, Vec3(node["position"], glm::dvec3(0)));
    if (!root && node.contains("rotation"))
        m = m * glm::mat4_cast(SurfaceFrame::FromEuler(Vec3(node["rotation"], glm::dvec3(0))));
    if (node.contains("scale")) m = glm::scale(m, Vec3(node["scale"], glm::dvec3(1)));
    if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"])
            if (c.is_object() && c.value("type", "") == "MeshFilter" && c.contains("mesh") && c["mesh"].is_string())
                for (const auto& p : Outline(c["mesh"].get<std::string>())) {
                    const glm::dvec3 w = glm::dvec3(m * glm::dvec4(p, 1.0));
                    e.radius = std::max(e.radius, std::hypot(w.x, w.z));
                    // The first point sets top and bottom outright. Taking the maximum or minimum
                    // with the initial 0 would give an object floating wholly above its origin a
                    // bottom of 0.
                    e.top = e.any ? std::max(e.top, w.y) : w.y;
                    e.bottom = e.any ? std::min(e.bottom, w.y) : w.y;
                    e.any = true;
                }
    if (node.contains("children") && node["children"].is_array())
        for (const auto& ch : node["children"]) Walk(ch, m, false, e);
}
}  // namespace

Extent Footprint::Measure(const nlohmann::json& node) {
    Extent e;
    Walk(node, glm::dmat4(1.0), true, e);
    return e;
}
