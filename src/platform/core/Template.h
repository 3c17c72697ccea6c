#pragma once
// The description of an object tree that copies are made from: a template
// file under content/prefabs/, or the description of an object in the scene.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

struct ObjectDesc {
    ObjectDesc(std::shared_ptr<const nlohmann::json> d, const nlohmann::json& n, std::string f)
        : doc(std::move(d)), node(n), file(std::move(f)) {}
    // The document the node lives in: objects point into it instead of
    // keeping copies of their part of the file.
    std::shared_ptr<const nlohmann::json> doc;
    const nlohmann::json& node;  // one object with its components and children
    std::string file;            // for error messages
};

class Template {
public:
    Template() = default;
    explicit Template(std::shared_ptr<const ObjectDesc> d) : desc_(std::move(d)) {}
    bool Valid() const { return static_cast<bool>(desc_); }
    const std::shared_ptr<const ObjectDesc>& Desc() const { return desc_; }
    std::string Name() const;
    // Whether copies start active (as the template's own flag says).
    bool Active() const;

private:
    std::shared_ptr<const ObjectDesc> desc_;
};
