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
    // A template file, kept as its text once read (and checked): the parsed
    // tree is made again when it is next needed and lives only as long as
    // something holds it, so the dozens of level templates a scene names cost
    // their text while they are not in play, not a tree each.
    static Template FromFile(std::string path, std::string text, std::shared_ptr<const ObjectDesc> parsed);

    bool Valid() const { return desc_ || file_; }
    // Hold the result while using what it points into.
    std::shared_ptr<const ObjectDesc> Desc() const;
    std::string Name() const;
    // Whether copies start active (as the template's own flag says).
    bool Active() const;

private:
    struct File {
        std::string path, text;
        mutable std::weak_ptr<const nlohmann::json> parsed;  // held by copies, which point into it
    };
    std::shared_ptr<const ObjectDesc> desc_;
    std::shared_ptr<const File> file_;
};
