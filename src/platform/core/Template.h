#pragma once
// The description of an object tree that copies are made from: a template
// file under content/prefabs/, or the description of an object in the scene.
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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
    // A template file, already read (as text) and checked. What was read at
    // load is what every copy is made from for the rest of the session, even
    // if the file changes or goes (an upgrade under a running game): a small
    // template keeps its parsed tree, a large one (a level) only its text,
    // parsed again when next needed, so the dozens of level templates a scene
    // names cost little while they are not in play.
    static Template FromFile(std::string path, std::string_view text, std::shared_ptr<const ObjectDesc> parsed);

    bool Valid() const { return desc_ || file_; }
    // Hold the result while using what it points into. Null only for a
    // template whose kept text no longer parses (which would be a fault of
    // ours); the reason goes to *error, or to the log when error is not given.
    std::shared_ptr<const ObjectDesc> Desc(std::string* error = nullptr) const;
    std::string Name() const;
    // Whether copies start active (as the template's own flag says).
    bool Active() const;

private:
    // Templates up to this size keep their parsed tree: effects made at
    // every coin are not parsed again each time.
    static constexpr std::size_t kKeepParsedBytes = 16 * 1024;
    struct File {
        std::string path;
        std::string text;                                    // for a large template: what was read at load
        std::shared_ptr<const nlohmann::json> kept;          // for a small one: its tree
        mutable std::weak_ptr<const nlohmann::json> parsed;  // held by copies, which point into it
    };
    std::shared_ptr<const ObjectDesc> desc_;
    std::shared_ptr<const File> file_;
};
