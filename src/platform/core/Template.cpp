/*
 * Hands out descriptions of an object tree, either held directly or read again from a template
 * file on demand. FromFile() records the path, the fingerprint and a weak link to the parse;
 * Desc() reuses that parse while something still holds it, and otherwise reads and checks the file
 * again. Name() and Active() go through Desc(), so they can cause a file read.
 */
#include "platform/core/Template.h"

#include <functional>

#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

Template::Fingerprint Template::Fingerprint::Of(std::string_view text) {
    return {text.size(), std::hash<std::string_view>{}(text)};
}

Template Template::FromFile(std::string path, std::string_view text, std::shared_ptr<const ObjectDesc> parsed) {
    Template t;
    auto file = std::make_shared<File>();
    file->path = std::move(path);
    file->read = Fingerprint::Of(text);
    if (parsed) file->parsed = parsed->doc;
    t.file_ = std::move(file);
    return t;
}

std::shared_ptr<const ObjectDesc> Template::Desc(std::string* error) const {
    // A held description wins; an empty template gives null here without reporting an error.
    if (desc_ || !file_) return desc_;
    std::shared_ptr<const nlohmann::json> doc = file_->parsed.lock();
    if (doc) return std::make_shared<const ObjectDesc>(doc, *doc, file_->path);
    std::string why;
    try {
        const std::string text = SceneLoader::ReadText(file_->path, "template");
        // The copies placed so far, and the placeholders' names and poses,
        // came from the text read at load: another text would make copies
        // that do not match them.
        if (Fingerprint::Of(text) == file_->read) {
            doc = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
        } else {
            why = file_->path + ": changed since the scene loaded it";
        }
    } catch (const ContentError& e) {
        why = e.what();
    } catch (const nlohmann::json::exception& e) {
        // Only a changed text with the same fingerprint gets here.
        why = file_->path + ": not valid JSON: " + e.what();
    }
    if (!doc) {
        if (error)
            *error = why;
        else
            Log::Error(why);
        return nullptr;
    }
    // Only a weak link: the returned description owns the tree, and calls made while it lives
    // share it.
    file_->parsed = doc;
    return std::make_shared<const ObjectDesc>(doc, *doc, file_->path);
}

std::string Template::Name() const {
    const auto desc = Desc();
    if (!desc) return "";
    const auto& n = desc->node;
    if (n.is_object() && n.contains("name") && n["name"].is_string()) return n["name"].get<std::string>();
    return "";
}

bool Template::Active() const {
    const auto desc = Desc();
    // An unreadable template counts as inactive, but one whose "active" is missing or not a
    // boolean counts as active.
    if (!desc) return false;
    const auto& n = desc->node;
    if (n.is_object() && n.contains("active") && n["active"].is_boolean()) return n["active"].get<bool>();
    return true;
}
