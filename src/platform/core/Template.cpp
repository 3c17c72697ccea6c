/*
 * Holds what a template was read from and turns it into a description on demand. Desc returns a
 * given description as it is; for a file it wraps the kept tree, a tree still held elsewhere, or a
 * fresh parse, in that order. Name and Active go through Desc, so on a large template they may
 * parse the text again.
 */
#include "platform/core/Template.h"

#include "platform/core/Log.h"

Template Template::FromFile(std::string path, std::string_view text, std::shared_ptr<const ObjectDesc> parsed) {
    Template t;
    auto file = std::make_shared<File>();
    file->path = std::move(path);
    // A text of exactly 16384 bytes still keeps its tree; one byte more keeps the text.
    if (parsed && text.size() <= kKeepParsedBytes)
        file->kept = parsed->doc;
    else
        file->text = std::string(text);
    if (parsed) file->parsed = parsed->doc;
    t.file_ = std::move(file);
    return t;
}

std::shared_ptr<const ObjectDesc> Template::Desc(std::string* error) const {
    if (desc_ || !file_) return desc_;
    std::shared_ptr<const nlohmann::json> doc = file_->kept ? file_->kept : file_->parsed.lock();
    if (!doc) {
        try {
            doc = std::make_shared<const nlohmann::json>(nlohmann::json::parse(file_->text));
        } catch (const nlohmann::json::exception& e) {
            const std::string why = file_->path + ": the text read at load no longer parses: " + e.what();
            if (error)
                *error = why;
            else
                Log::Error(why);
            return nullptr;
        }
        // A weak reference, so later calls share this tree only while someone holds it.
        file_->parsed = doc;
    }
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
    if (!desc) return false;
    const auto& n = desc->node;
    if (n.is_object() && n.contains("active") && n["active"].is_boolean()) return n["active"].get<bool>();
    // A missing or non-boolean flag counts as active.
    return true;
}
