/*
 * Turns JSON descriptions into scene objects: whole scene files, single templates copied at run
 * time, and placeholders completed later. Each of these paths raises the scene's building_ count,
 * lets Build or BuildContents walk the tree and fill in components, and then runs the fixups
 * collected on the way, once the objects they may look up exist. LoadDoc and Instantiate lower the
 * count and only then call Activate, which enables the new components in one pass;
 * BuildPlaceholder enables nothing itself. The loader's own members carry state between these
 * steps: built_ lists the objects made, scopes_ holds the id tables of template copies, and shell_
 * tells the next Build to stop before the contents.
 */
#include "platform/core/SceneLoader.h"

#include <fstream>
#include <list>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/ContentJson.h"

namespace {
// Accepts parts separated by single slashes, none of them empty, "." or "..": "prefabs/Earth"
// passes, while "/a", "a//b" and "../a" do not.
bool SafeName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t start = 0;
    // The comparison includes the size itself so that a trailing slash is noticed: for "a/" start
    // reaches 2, the part there is empty, and the name is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// Binary mode keeps the bytes as they are on disk. An empty file gives an empty string, which
// ParseFile then reports as invalid JSON.
std::string SceneLoader::ReadText(const std::string& path, const std::string& what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot read " + what);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Syntax errors and too deep nesting both leave as a ContentError that starts with the path. The
// raw text is handed out only after the parse has succeeded.
std::shared_ptr<const nlohmann::json> SceneLoader::ParseFile(const std::string& path, const std::string& what,
                                                           std::string* textOut) {
    std::string text = ReadText(path, what);
    try {
        auto doc = std::make_shared<const nlohmann::json>(ContentJson::Parse(text));
        if (textOut) *textOut = std::move(text);
        return doc;
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
}

void SceneLoader::LoadFile(const std::string& path, const std::string& templatesDir) {
    LoadDoc(ParseFile(path, "scene file"), path, templatesDir);
}

void SceneLoader::LoadJson(const nlohmann::json& doc, const std::string& fileName, const std::string& templatesDir) {
    // Copied into shared ownership, because the objects' descriptions carry the document along and
    // may be needed after the caller's own copy is gone.
    LoadDoc(std::make_shared<const nlohmann::json>(doc), fileName, templatesDir);
}

void SceneLoader::LoadDoc(const std::shared_ptr<const nlohmann::json>& docPtr, const std::string& fileName,
                          const std::string& templatesDir) {
    const nlohmann::json& doc = *docPtr;
    scene_.templatesDir_ = templatesDir;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(fileName + ": expected an object with an \"objects\" array");
    // One scope serves the includes and the main file, so an object in one part can refer to an id
    // given in another.
    Scope scope;
    std::vector<std::function<void()>> fixups;
    ++scene_.building_;
    deferring_ = true;
    try {
        // A scene may be split into parts: "include" lists files (relative to
        // the content directory) whose objects join this scene, in order.
        if (doc.contains("include")) {
            if (!doc["include"].is_array()) throw ContentError(fileName + ": \"include\" must be an array");
            for (const auto& inc : doc["include"]) {
                if (!inc.is_string() || !SafeName(inc.get<std::string>()))
                    throw ContentError(fileName + ": an include must be a plain relative path");
                const std::string path = templatesDir + "/" + inc.get<std::string>();
                const auto part = ParseFile(path, "scene part");
                if (!part->is_object() || !part->contains("objects") || !(*part)["objects"].is_array())
                    throw ContentError(path + ": expected an object with an \"objects\" array");
                // The part's own path goes along, so a fault inside it names that file and not the
                // one including it. Only "objects" is read from a part; an "include" of its own is
                // not followed.
                for (const auto& node : (*part)["objects"]) Build(part, node, path, nullptr, scope, fixups, "");
            }
        }
        for (const auto& node : doc["objects"]) Build(docPtr, node, fileName, nullptr, scope, fixups, "");
        // Lookups wait until here because an object may refer to one that is listed further down
        // or in a later part.
        for (size_t i = 0; i < fixups.size(); ++i) fixups[i]();
    } catch (...) {
        // The count has to come down on failure too, or activation changes in this scene would run
        // no hooks from then on.
        --scene_.building_;
        throw;
    }
    --scene_.building_;
    Activate(built_);
}

// The optional parsed result lets Build use this call's parse directly, while the Template is
// given the raw text as well.
Template SceneLoader::ReadTemplate(const std::string& name, std::shared_ptr<const ObjectDesc>* parsed) {
    if (!SafeName(name)) throw ContentError("template name '" + name + "' is not a plain relative path");
    const std::string path = scene_.templatesDir_ + "/" + name + ".json";
    std::string text;
    auto doc = ParseFile(path, "template", &text);
    if (!doc->is_object()) throw ContentError(path + ": a template is one object");
    auto desc = std::make_shared<const ObjectDesc>(doc, *doc, path);
    if (parsed) *parsed = desc;
    return Template::FromFile(path, text, std::move(desc));
}

// Without a position and rotation the template's local placement stands. With them the pose is set
// first, and SetParent then keeps it in world space: position x = 5 under an unrotated, unscaled
// parent at x = 2 ends as local x = 3.
SceneObject* SceneLoader::Instantiate(const ObjectDesc& desc, const glm::vec3* position, const glm::quat* rotation,
                                      Transform* parent) {
    Scope scope;
    std::vector<std::function<void()>> fixups;
    ++scene_.building_;
    SceneObject* root = nullptr;
    try {
        root = Build(desc.doc, desc.node, desc.file, nullptr, scope, fixups, "");
        // Has to be set before the fixups run: until then "." and paths inside the copy have no
        // root to start from.
        scope.root = root;
        if (position) root->GetTransform().SetPosition(*position);
        if (rotation) root->GetTransform().SetRotation(*rotation);
        if (parent) root->GetTransform().SetParent(parent, position != nullptr);
        for (size_t i = 0; i < fixups.size(); ++i) fixups[i]();
    } catch (const ContentError& e) {
        --scene_.building_;
        Log::Error(e.what());
        // A faulty template costs a log line and a null result, and the game goes on. The flag is
        // written directly here, so cached answers must be made stale by hand: OnActivityChanged
        // moves the counter against which FindWithTag checks its stored object.
        for (SceneObject* o : built_) o->pendingDestroy_ = true;
        Transform::HierarchyChanged();
        scene_.OnActivityChanged();
        if (root) scene_.pendingDestroy_.push_back(root);
        return nullptr;
    }
    --scene_.building_;
    Activate(built_);
    return root;
}

// Makes one object and, through BuildContents, everything below it. A node with "prefab" is first
// merged with its template and sent through Build again as an ordinary node. The fixups list is
// handed down unchanged, so nested copies also wait for the outermost caller to run it; parentPath
// serves the error messages.
SceneObject* SceneLoader::Build(const std::shared_ptr<const nlohmann::json>& doc, const nlohmann::json& nodeIn,
                                const std::string& file, Transform* parent, Scope& scope,
                                std::vector<std::function<void()>>& fixups, const std::string& parentPath) {
    LoadContext ctx;
    ctx.file = file;
    ctx.object = parentPath.empty() ? "(top level)" : parentPath;
    ctx.fixups = &fixups;
    if (!nodeIn.is_object()) ctx.Fail("an object must be a JSON object");

    // A copy of a template placed in this file, with its own overrides.
    if (nodeIn.contains("prefab")) {
        const auto& pj = nodeIn["prefab"];
        if (!pj.is_string()) ctx.Fail("\"prefab\" must be a template name");
        std::shared_ptr<const ObjectDesc> base;  // the file's parse, when it was read just now
        Template t = scene_.LoadTemplate(pj.get<std::string>(), &base);
        if (!base) {
            std::string why;
            base = t.Desc(&why);
            if (!base) ctx.Fail(why);
        }
        // The copy's own references resolve inside it. A copy the scene file
        // places inactive stays a bare placeholder (name, tag, pose) until it
        // is first activated: a scene with a planet per level then holds only
        // the one in play.
        const nlohmann::json& from = base->node;
        // The placement's own "active" outranks the template's: a template saved with false but
        // placed with true is built at once.
        const nlohmann::json* active = nodeIn.contains("active") ? &nodeIn["active"]
                                       : from.is_object() && from.contains("active") ? &from["active"]
                                                                                      : nullptr;
        const bool placeholder = deferring_ && scene_.deferInactiveCopies_ && from.is_object() && active &&
                                 active->is_boolean() && !active->get<bool>();
        // A placeholder reads only the top-level fields: it is not given a
        // copy of the template's components and children.
        auto merged = std::make_shared<nlohmann::json>(placeholder ? nlohmann::json::object() : from);
        if (placeholder)
            for (auto it = from.begin(); it != from.end(); ++it)
                if (it.key() != "components" && it.key() != "children") (*merged)[it.key()] = it.value();
        // An override replaces a whole top-level key: a "components" list given here takes the
        // place of the template's list and is not joined to it. A "prefab" key in the template's
        // own root survives the merge, so the Build call below follows such a chain one level at a
        // time.
        for (auto it = nodeIn.begin(); it != nodeIn.end(); ++it)
            if (it.key() != "prefab" && it.key() != "id") (*merged)[it.key()] = it.value();
        // Lives in the loader, not on the stack, because resolvers made during this Build keep a
        // pointer to it and may be called by fixups after this call has returned.
        Scope& inner = scopes_.emplace_back();
        shell_ = placeholder;
        SceneObject* o = Build(merged, *merged, base->file, parent, inner, fixups, parentPath);
        inner.root = o;
        if (placeholder && o && o->unbuilt_) {
            // Until it is built (or copied), a placeholder holds the template
            // and its own few overrides, not a merged copy of the whole planet.
            auto overrides = std::make_shared<nlohmann::json>(nlohmann::json::object());
            for (auto it = nodeIn.begin(); it != nodeIn.end(); ++it)
                if (it.key() != "prefab" && it.key() != "id") (*overrides)[it.key()] = it.value();
            // Repeats the merge on demand, this time with the template's components and children,
            // and in the same order: template first, overrides on top. Null is the failure
            // BuildPlaceholder tests for.
            o->SetDescMaker([t, overrides]() -> std::shared_ptr<const ObjectDesc> {
                const auto from = t.Desc();
                if (!from) return nullptr;  // logged
                auto full = std::make_shared<nlohmann::json>(from->node);
                for (auto it = overrides->begin(); it != overrides->end(); ++it) (*full)[it.key()] = it.value();
                return std::make_shared<const ObjectDesc>(full, *full, from->file);
            });
        }
        // The placement's id belongs to the surrounding scope, while an id in the template's own
        // root went into the inner one. Copies of one template therefore do not clash over the ids
        // inside it.
        if (nodeIn.contains("id")) {
            if (!nodeIn["id"].is_string()) ctx.Fail("\"id\" must be a string");
            scope.ids[nodeIn["id"].get<std::string>()] = o;
        }
        return o;
    }

    const nlohmann::json& node = nodeIn;
    std::string name = "Object";
    if (node.contains("name")) {
        if (!node["name"].is_string()) ctx.Fail("\"name\" must be a string");
        name = node["name"].get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.object = path;

    // A misspelt key stops the load and is not silently ignored, so a new top-level key must be
    // added here too. "prefab" is absent because such nodes have returned above; "comment" is
    // allowed and never read.
    static const std::set<std::string> known = {"name", "tag",      "active",   "id",      "position",
                                                "rotation", "scale", "components", "children", "comment"};
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!known.count(it.key())) ctx.Fail("unknown key \"" + it.key() + "\"");

    SceneObject* o = scene_.Adopt(std::make_unique<SceneObject>(&scene_, name));
    // The scene owns the object from the line above on. This list only notes it, parents before
    // their children, for Activate or for the marking in Instantiate.
    built_.push_back(o);
    Transform& tr = o->GetTransform();
    if (parent) tr.SetParent(parent, false);
    if (node.contains("tag")) {
        ctx.field = "tag";
        std::string tag;
        Codec<std::string>::Read(node["tag"], tag, ctx);
        o->SetTag(tag);
    }
    if (node.contains("active")) {
        ctx.field = "active";
        bool on = true;
        Codec<bool>::Read(node["active"], on, ctx);
        o->SetActive(on);
    }
    if (node.contains("id")) {
        ctx.field = "id";
        std::string id;
        Codec<std::string>::Read(node["id"], id, ctx);
        if (scope.ids.count(id)) ctx.Fail("id '" + id + "' used twice");
        scope.ids[id] = o;
    }
    if (node.contains("position")) {
        ctx.field = "position";
        glm::vec3 p;
        Codec<glm::vec3>::Read(node["position"], p, ctx);
        tr.SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        ctx.field = "rotation";
        glm::quat q;
        Codec<glm::quat>::Read(node["rotation"], q, ctx);
        tr.SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        ctx.field = "scale";
        glm::vec3 s(1.0f);
        // A single number scales all three axes: 2 becomes (2, 2, 2).
        if (node["scale"].is_number())
            s = glm::vec3(node["scale"].get<float>());
        else
            Codec<glm::vec3>::Read(node["scale"], s, ctx);
        tr.SetLocalScale(s);
    }
    o->SetDesc(std::make_shared<ObjectDesc>(doc, node, file));

    // Cleared at once so that it covers this object alone and the next one is built in full. The
    // name, tag and pose are already set; components and children wait for BuildPlaceholder.
    if (shell_) {
        shell_ = false;
        o->unbuilt_ = true;
        return o;
    }
    BuildContents(*o, doc, node, file, scope, fixups, path);
    return o;
}

// Shared by Build and BuildPlaceholder, for an object that already has its place in the hierarchy.
// Components come before children, so serials grow downwards: with two components here and one on
// a child, they get n+1, n+2 and n+3.
void SceneLoader::BuildContents(SceneObject& object, const std::shared_ptr<const nlohmann::json>& doc,
                                const nlohmann::json& node, const std::string& file, Scope& scope,
                                std::vector<std::function<void()>>& fixups, const std::string& path) {
    SceneObject* o = &object;
    Transform& tr = o->GetTransform();
    LoadContext ctx;
    ctx.file = file;
    ctx.object = path;
    ctx.fixups = &fixups;
    Scope* sc = &scope;
    SceneLoader* self = this;
    // The context is captured as a copy, but the scope by pointer, so the scope must stay alive
    // and in place until the last fixup has run.
    ctx.resolve = [self, sc, ctx](const std::string& ref) { return self->Resolve(ref, *sc, ctx); };

    if (node.contains("components")) {
        if (!node["components"].is_array()) ctx.Fail("\"components\" must be an array");
        for (const auto& cj : node["components"]) {
            ctx.field = "";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("each component needs a \"type\"");
            const std::string type = cj["type"].get<std::string>();
            const TypeDesc* d = TypeRegistry::Find(type);
            if (!d) ctx.Fail("unknown component type '" + type + "'");
            Component* c = o->Attach(d->create(), d);
            c->serial_ = ++scene_.componentSerial_;
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "type" || it.key() == "comment") continue;
                ctx.field = type + "." + it.key();
                // Fields the file leaves out keep what create() gave them, whereas a key with no
                // matching field is an error.
                const FieldDesc* f = d->FindField(it.key());
                if (!f) ctx.Fail("unknown field");
                f->read(*c, it.value(), ctx);
            }
        }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) ctx.Fail("\"children\" must be an array");
        for (const auto& ch : node["children"]) Build(doc, ch, file, &tr, scope, fixups, path);
    }
}

// True means the object is complete, also when it was no placeholder to begin with; false follows
// a failure.
bool SceneLoader::BuildPlaceholder(SceneObject& o) {
    if (!o.unbuilt_) return true;
    // Cleared before any work, so a second call for this object returns at once, whether it comes
    // during the build or after a failed one.
    o.unbuilt_ = false;
    const auto descPtr = o.Desc();
    if (!descPtr) return false;  // its template's file cannot be read as it was (logged)
    const ObjectDesc& desc = *descPtr;
    std::string path = o.Name();
    // Rebuilds the path from the parents' names, as in "Root/Level/Planet", so that errors read as
    // they would from Build.
    for (Transform* p = o.GetTransform().Parent(); p; p = p->Parent()) path = p->Owner()->Name() + "/" + path;
    Scope& inner = scopes_.emplace_back();
    inner.root = &o;
    // The object itself does not pass through Build again, so its id is entered by hand for "#"
    // references among its contents.
    if (desc.node.contains("id") && desc.node["id"].is_string()) inner.ids[desc.node["id"].get<std::string>()] = &o;
    std::vector<std::function<void()>> fixups;
    ++scene_.building_;
    try {
        BuildContents(o, desc.doc, desc.node, desc.file, inner, fixups, path);
        for (size_t i = 0; i < fixups.size(); ++i) fixups[i]();
    } catch (const ContentError& e) {
        --scene_.building_;
        Log::Error(e.what());
        return false;
    }
    --scene_.building_;
    return true;
}

// "#name" looks in the scope's id table, "." means the scope's root, and other text is a path
// tried below that root first. Whatever is still not found is tried from the top of the scene, so
// a copy's own "Engine/Flame" wins over a scene object with the same path.
SceneObject* SceneLoader::Resolve(const std::string& ref, Scope& scope, const LoadContext&) {
    SceneObject* found = nullptr;
    if (!ref.empty() && ref[0] == '#') {
        auto it = scope.ids.find(ref.substr(1));
        if (it != scope.ids.end()) found = it->second;
    } else if (scope.root) {
        if (ref == ".") return scope.root;
        if (Transform* t = scope.root->GetTransform().FindPath(ref); t && !ref.empty()) found = t->Owner();
    }
    if (!found) found = scene_.FindPath(ref);
    // A miss is reported by the caller, whose context names the field.
    return found;
}

// The components are gathered before RunEnable is called, so a hook that creates objects cannot
// disturb these loops. Objects that are inactive, or below an inactive parent, are left out.
void SceneLoader::Activate(const std::vector<SceneObject*>& built) {
    std::vector<Component*> comps;
    for (SceneObject* o : built)
        if (o->ActiveInHierarchy())
            for (const auto& c : o->Components()) comps.push_back(c.get());
    scene_.RunEnable(comps);
}
