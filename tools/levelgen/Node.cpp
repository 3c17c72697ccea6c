/*
 * Turns what the chained setters gathered into ordered JSON, leaving out optional keys that were
 * not set. Child stores a child's JSON at once, so a child must be finished before it is added:
 * later changes to it never reach the parent.
 */
#include "Node.h"

#include <cmath>

Node Node::Prefab(const std::string& prefab, const std::string& name) {
    Node n(name);
    n.prefab_ = prefab;
    return n;
}

Node& Node::Mesh(const std::string& mesh, const std::string& material, bool shadow) {
    Comp({{"type", "MeshFilter"}, {"mesh", mesh}});
    return Comp({{"type", "MeshRenderer"}, {"material", material}, {"castShadow", shadow}});
}

// Rounding comes first, so 2.0004 becomes the integer 2 and -0.0004 a plain 0. The 1e9 limit keeps
// the cast to int64_t in range.
ojson Node::Num(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    if (r == 0) r = 0;  // no "-0"
    if (std::abs(r) < 1e9 && r == std::floor(r)) return static_cast<int64_t>(r);
    return r;
}

ojson Node::Vec(const glm::dvec3& v) { return ojson::array({Num(v.x), Num(v.y), Num(v.z)}); }

ojson Node::Json() const {
    ojson j = ojson::object();
    if (!prefab_.empty()) j["prefab"] = prefab_;
    j["name"] = name_;
    if (tag_) j["tag"] = *tag_;
    if (active_) j["active"] = *active_;
    if (pos_) j["position"] = Vec(*pos_);
    if (rot_) j["rotation"] = Vec(*rot_);
    if (scale_) {
        // An even scale is written as one number, so readers of these files must accept both
        // forms.
        if (scale_->x == scale_->y && scale_->y == scale_->z)
            j["scale"] = Num(scale_->x);
        else
            j["scale"] = Vec(*scale_);
    }
    if (!comps_.empty()) j["components"] = comps_;
    if (!children_.empty()) j["children"] = children_;
    return j;
}

Node Part(const std::string& name, const std::string& mesh, const std::string& material, const glm::dvec3& pos,
          const glm::dvec3& scale, const glm::dvec3& rot) {
    Node n(name);
    if (pos != glm::dvec3(0)) n.Pos(pos);
    if (rot != glm::dvec3(0)) n.Rot(rot);
    if (scale != glm::dvec3(1)) n.Scale(scale);
    n.Mesh(mesh, material);
    return n;
}
