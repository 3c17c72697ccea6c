#pragma once
// Builds one object of a content file, with its keys always in the same,
// readable order (name, tag, active, pose, components, children).
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using ojson = nlohmann::ordered_json;

class Node {
public:
    explicit Node(std::string name) : name_(std::move(name)) {}

    // A copy of a template file ("prefabs/...") in place of an object.
    static Node Prefab(const std::string& prefab, const std::string& name);

    Node& Tag(const std::string& t) { tag_ = t; return *this; }
    Node& Active(bool on) { active_ = on; return *this; }
    Node& Pos(const glm::dvec3& p) { pos_ = p; return *this; }
    Node& Rot(const glm::dvec3& euler) { rot_ = euler; return *this; }
    Node& Scale(const glm::dvec3& s) { scale_ = s; return *this; }
    Node& Scale(double s) { return Scale(glm::dvec3(s)); }
    Node& Comp(ojson c) { comps_.push_back(std::move(c)); return *this; }
    Node& Child(const Node& c) { children_.push_back(c.Json()); return *this; }
    // MeshFilter and MeshRenderer in one go.
    Node& Mesh(const std::string& mesh, const std::string& material, bool shadow = true);

    ojson Json() const;

    // Numbers rounded to a thousandth and written as integers when whole, so
    // files stay short and diff well.
    static ojson Num(double v);
    static ojson Vec(const glm::dvec3& v);

private:
    std::string name_;
    std::string prefab_;
    std::optional<std::string> tag_;
    std::optional<bool> active_;
    std::optional<glm::dvec3> pos_, rot_, scale_;
    std::vector<ojson> comps_;
    std::vector<ojson> children_;
};

// A visual part: a builtin mesh with a material, posed in its parent.
Node Part(const std::string& name, const std::string& mesh, const std::string& material, const glm::dvec3& pos,
          const glm::dvec3& scale, const glm::dvec3& rot = glm::dvec3(0));
