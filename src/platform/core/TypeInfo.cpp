/*
 * Holds the non-template half of content loading: the list of registered component types, error
 * reporting, and the codecs for colours, rotations, templates and event bindings. A codec checks
 * the JSON shape and reports a mismatch through LoadContext::Fail, which throws. Values that name
 * objects go through LoadContext::Defer and reach ResolveObjectRef when the fixups run. Deferred
 * work writes through a reference to its destination, so that destination must stay at the same
 * address until then.
 */
#include "platform/core/TypeInfo.h"

#include <map>

#include "platform/core/Scene.h"

// Reads from the outside in, for example "level.json: object 'Door', field 'speed': expected a
// number"; the field part is dropped while field is empty.
void LoadContext::Fail(const std::string& what) const {
    std::string msg = file + ": object '" + object + "'";
    if (!field.empty()) msg += ", field '" + field + "'";
    throw ContentError(msg + ": " + what);
}

// With no fixups list the work runs at once, so the objects it names must already be resolvable.
void LoadContext::Defer(std::function<void()> fn) const {
    if (fixups)
        fixups->push_back(std::move(fn));
    else
        fn();
}

namespace {
std::vector<std::unique_ptr<TypeDesc>>& Types() {
    static std::vector<std::unique_ptr<TypeDesc>> t;
    return t;
}
}  // namespace

// The list holds unique_ptrs, so its growth leaves the descriptions in place and pointers from
// Find stay usable. Registering a name again destroys the old description, which ends the life of
// pointers to it.
void TypeRegistry::Add(std::unique_ptr<TypeDesc> d) {
    for (auto& t : Types())
        if (t->name == d->name) {
            t = std::move(d);  // registering twice replaces (tests re-register)
            return;
        }
    Types().push_back(std::move(d));
}

const TypeDesc* TypeRegistry::Find(const std::string& name) {
    for (auto& t : Types())
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeDesc* TypeRegistry::Find(std::type_index type) {
    for (auto& t : Types())
        if (t->type == type) return t.get();
    return nullptr;
}

SceneObject* ResolveObjectRef(const json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected an object reference (a path or #id)");
    if (!ctx.resolve) ctx.Fail("object references cannot be resolved here");
    SceneObject* o = ctx.resolve(j.get<std::string>());
    if (!o) ctx.Fail("no object '" + j.get<std::string>() + "'");
    return o;
}

detail::HandlerArg<SceneObject*>::Stored detail::HandlerArg<SceneObject*>::Read(const json& j, LoadContext& ctx) {
    if (j.is_null()) return {};
    return Ref<SceneObject>(ResolveObjectRef(j, ctx));
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void ReadFloats(const json& j, float* out, int n, LoadContext& ctx) {
    if (n == 4 && j.is_string()) {
        const std::string s = j.get<std::string>();
        // Traced with "#FF8000": i takes 1, 3 and 5, giving 255, 128 and 0, so out becomes 1.0,
        // about 0.502 and 0. The six-digit form leaves out[3] as the caller set it.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            for (size_t i = 1; i < s.size(); i += 2) {
                const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) ctx.Fail("bad colour '" + s + "'");
                out[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return;
        }
        ctx.Fail("bad colour '" + s + "' (expected #RRGGBB or #RRGGBBAA)");
    }
    if (!j.is_array()) ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
    // Colours may leave out alpha.
    if (!(j.size() == static_cast<size_t>(n) || (n == 4 && j.size() == 3)))
        ctx.Fail("expected " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.Fail("expected numbers");
        out[i] = j[i].get<float>();
    }
}

void Codec<glm::quat>::Read(const json& j, glm::quat& v, LoadContext& ctx) {
    if (j.is_object() && j.contains("quat")) {
        float f[4];
        ReadFloats(j["quat"], f, 4, ctx);
        // The file order is x, y, z, w, while this glm constructor takes w first. Normalizing lets
        // the file hold a rounded or scaled quaternion.
        v = glm::normalize(glm::quat(f[3], f[0], f[1], f[2]));
        return;
    }
    float e[3];
    ReadFloats(j, e, 3, ctx);
    v = Transform::Euler(glm::vec3(e[0], e[1], e[2]));
}

void Codec<Template>::Read(const json& j, Template& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = Template();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected a template name");
    const std::string name = j.get<std::string>();
    if (name.rfind("prefabs/", 0) == 0) {
        Scene* scene = Scene::Current();
        if (!scene) ctx.Fail("no scene to load templates into");
        try {
            v = scene->LoadTemplate(name);
        } catch (const ContentError& e) {
            ctx.Fail(std::string("template '") + name + "': " + e.what());
        }
        return;
    }
    // The named object may not exist yet. The lambda takes its own context because ctx.field moves
    // on as reading continues.
    LoadContext copy = ctx;
    ctx.Defer([&v, j, copy]() mutable { v = Template(ResolveObjectRef(j, copy)->Desc()); });
}

void Codec<Event>::Read(const json& j, Event& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of handler bindings");
    for (const auto& b : j) {
        if (!b.is_object() || !b.contains("target") || !b.contains("handler") || !b["handler"].is_string())
            ctx.Fail("each binding needs \"target\" and \"handler\"");
        LoadContext copy = ctx;
        ctx.Defer([&v, b, copy]() mutable {
            SceneObject* o = ResolveObjectRef(b["target"], copy);
            const std::string handler = b["handler"].get<std::string>();
            std::string type;
            if (b.contains("component")) Codec<std::string>::Read(b["component"], type, copy);
            // Components are tried in order and the first one with the handler gets the binding; a
            // "component" name limits the search to that type.
            for (const auto& c : o->Components()) {
                const TypeDesc* d = c->Type();
                if (!d || (!type.empty() && d->name != type)) continue;
                if (const HandlerDesc* h = d->FindHandler(handler)) {
                    // A missing arg is passed as null, which a handler without parameters ignores
                    // and a numeric one rejects.
                    json arg = b.contains("arg") ? b["arg"] : json();
                    v.AddBinding(c->Id(), h->bind(*c, arg, copy));
                    return;
                }
            }
            copy.Fail("object '" + o->Name() + "' has no handler '" + handler + "'" +
                      (type.empty() ? "" : " on " + type));
        });
    }
}
