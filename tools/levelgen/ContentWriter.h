#pragma once
// Writes content files under one directory: JSON with a 1-space indent, short
// arrays and objects kept on one line. Remembers every file written so the
// tool can report and the tests can walk them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class ContentWriter {
public:
    explicit ContentWriter(std::string root) : root_(std::move(root)) {}
    const std::string& Root() const { return root_; }

    // `rel` is relative to the content directory, e.g. "materials/earth/grass.json".
    bool Write(const std::string& rel, const nlohmann::ordered_json& doc);
    // A material file, written once however often it is asked for.
    std::string Material(const std::string& rel, const std::string& shader, const std::string& color,
                         double emission = 0);

    const std::vector<std::string>& Written() const { return written_; }
    bool Ok() const { return ok_; }

    static std::string Format(const nlohmann::ordered_json& doc);

private:
    std::string root_;
    std::vector<std::string> written_;
    bool ok_ = true;
};
