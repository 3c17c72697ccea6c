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
    // A template file, already read (as text) and checked. Only its path and
    // a fingerprint of the text are kept: the parsed tree lives as long as
    // something holds it, and the file is read again when it is next needed.
    // The dozens of level templates a scene names cost nothing while they
    // are not in play.
    static Template FromFile(std::string path, std::string_view text, std::shared_ptr<const ObjectDesc> parsed);

    bool Valid() const { return desc_ || file_; }
    // Hold the result while using what it points into. Null when a template
    // file can no longer be read as it was (gone, unreadable, or changed
    // since it was loaded: copies of one template must all be the same); the
    // reason goes to *error, or to the log when error is not given.
    std::shared_ptr<const ObjectDesc> Desc(std::string* error = nullptr) const;
    std::string Name() const;
    // Whether copies start active (as the template's own flag says).
    bool Active() const;

private:
    struct Fingerprint {
        std::size_t size = 0, hash = 0;
        static Fingerprint Of(std::string_view text);
        bool operator==(const Fingerprint&) const = default;
    };
    struct File {
        std::string path;
        Fingerprint read;
        mutable std::weak_ptr<const nlohmann::json> parsed;  // held by copies, which point into it
    };
    std::shared_ptr<const ObjectDesc> desc_;
    std::shared_ptr<const File> file_;
};
