#pragma once
// Builds objects from content JSON: the scene file, template files and
// copies of templates. Every error names the file, the object and the field.
#include <list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

class SceneLoader {
public:
    explicit SceneLoader(Scene& scene) : scene_(scene) {}

    void LoadFile(const std::string& path, const std::string& templatesDir);
    void LoadJson(const nlohmann::json& doc, const std::string& fileName, const std::string& templatesDir);
    void LoadDoc(const std::shared_ptr<const nlohmann::json>& doc, const std::string& fileName,
                 const std::string& templatesDir);
    // The whole of a content file, and its parse; a ContentError naming the
    // file when it cannot be read or is not JSON. textOut (if given) receives
    // the text that was parsed.
    static std::string ReadText(const std::string& path, const std::string& what);
    static std::shared_ptr<const nlohmann::json> ParseFile(const std::string& path, const std::string& what,
                                                           std::string* textOut = nullptr);
    // parsed (if given) receives the file's parse, so a caller about to use it
    // does not parse the text again.
    Template ReadTemplate(const std::string& name, std::shared_ptr<const ObjectDesc>* parsed = nullptr);
    SceneObject* Instantiate(const ObjectDesc& desc, const glm::vec3* position, const glm::quat* rotation,
                             Transform* parent);
    // Builds the components and children of a placeholder left by the scene
    // file; false (with the error logged) when its content is broken.
    bool BuildPlaceholder(SceneObject& object);

private:
    struct Scope {
        std::map<std::string, SceneObject*> ids;
        SceneObject* root = nullptr;  // set for template copies: paths start below it
    };
    SceneObject* Build(const std::shared_ptr<const nlohmann::json>& doc, const nlohmann::json& node,
                       const std::string& file, Transform* parent, Scope& scope,
                       std::vector<std::function<void()>>& fixups, const std::string& parentPath);
    void BuildContents(SceneObject& object, const std::shared_ptr<const nlohmann::json>& doc,
                       const nlohmann::json& node, const std::string& file, Scope& scope,
                       std::vector<std::function<void()>>& fixups, const std::string& path);
    SceneObject* Resolve(const std::string& ref, Scope& scope, const LoadContext& ctx);
    void Activate(const std::vector<SceneObject*>& built);

    Scene& scene_;
    std::vector<SceneObject*> built_;
    bool deferring_ = false;  // loading a scene file: inactive template copies wait
    bool shell_ = false;      // the object being built is such a placeholder
    std::list<Scope> scopes_;  // stable addresses: references resolve after building
};
