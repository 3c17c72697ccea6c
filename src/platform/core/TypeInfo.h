/*
 * Turns C++ members and methods into named, type-erased functions that read JSON.
 * TypeRegistry::Register builds a TypeDesc, and T::Describe fills it through TypeInfo, which wraps
 * fields and handlers in lambdas that pick a Codec from the C++ type at compile time. Codecs nest:
 * vectors and records call the codecs of their elements and extend ctx.field as they go, so an
 * error names the exact place. Reference codecs check the JSON at once but leave the lookup to
 * LoadContext::Defer. A type must be registered before AddComponent can find it.
 */
#pragma once
// Per-type registration of components: their name, creation order, designer
// fields in declaration order and public handlers. Content files set fields
// and bind events through this table, and nothing else.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/ContentError.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

using json = nlohmann::json;

// Where a value is being read from, for error messages and references.
struct LoadContext {
    std::string file;
    std::string object;
    std::string field;
    // Resolves "#id" and "Path/To/Object" within the content being loaded.
    std::function<SceneObject*(const std::string&)> resolve;
    // Work to do once every object of the file exists (references).
    std::vector<std::function<void()>>* fixups = nullptr;

    [[noreturn]] void Fail(const std::string& what) const;
    void Defer(std::function<void()> fn) const;
};

// The Enable parameter lets whole families of types, such as integers, floats and enums, share a
// specialization. The primary template has no body, so a field of an unsupported type fails to
// compile.
template <class T, class Enable = void>
struct Codec;

template <class S>
class RecordInfo;

// A type counts as a record when its static Describe accepts a RecordInfo of itself; this is what
// selects the codec for JSON objects.
template <class S>
concept Record = requires(RecordInfo<S>& r) { S::Describe(r); };

struct FieldDesc {
    std::string name;
    // The Component passed in must be of the type that registered the field, as the stored lambda
    // casts without checking.
    std::function<void(Component&, const json&, LoadContext&)> read;
};

struct HandlerDesc {
    std::string name;
    // Builds a call with its argument resolved now.
    std::function<std::function<void()>(Component&, const json& arg, LoadContext&)> bind;
};

struct TypeDesc {
    std::string name;
    int order = 100;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<HandlerDesc> handlers;

    const FieldDesc* FindField(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const HandlerDesc* FindHandler(const std::string& n) const {
        for (const auto& h : handlers)
            if (h.name == n) return &h;
        return nullptr;
    }
};

namespace detail {
// Separates what a binding keeps from what the method receives. Stored is a plain value even where
// the parameter is a const reference, so it does not depend on the JSON it came from.
template <class A>
struct HandlerArg {
    using Stored = std::decay_t<A>;
    static Stored Read(const json& j, LoadContext& ctx) {
        Stored v{};
        Codec<Stored>::Read(j, v, ctx);
        return v;
    }
    static const Stored& Pass(const Stored& v) { return v; }
};
// An object argument is kept as a Ref and turned into a pointer at each call, not fixed at
// binding.
template <>
struct HandlerArg<SceneObject*> {
    using Stored = Ref<SceneObject>;
    static Stored Read(const json& j, LoadContext& ctx);
    static SceneObject* Pass(const Stored& v) { return v.Get(); }
};
}  // namespace detail

template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& d) : d_(d) {}

    // Lower runs first at creation; ties go by scene order.
    void Order(int order) { d_.order = order; }

    // A pointer to an inherited member has the base's type, so B is deduced apart from T and only
    // checked to be T or a base of it. F selects the codec.
    template <class F, class B>
    void Field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        d_.fields.push_back({name, [member](Component& c, const json& j, LoadContext& ctx) {
                                 Codec<F>::Read(j, static_cast<T&>(c).*member, ctx);
                             }});
    }

    // A designer field set through a setter (a property).
    template <class F>
    void Property(const char* name, void (T::*setter)(F)) {
        d_.fields.push_back({name, [setter](Component& c, const json& j, LoadContext& ctx) {
                                 std::decay_t<F> v{};
                                 Codec<std::decay_t<F>>::Read(j, v, ctx);
                                 (static_cast<T&>(c).*setter)(v);
                             }});
    }

    void Handler(const char* name, void (T::*fn)()) {
        d_.handlers.push_back({name, [fn](Component& c, const json&, LoadContext&) -> std::function<void()> {
                                   // The call keeps a Ref in place of a raw pointer and does
                                   // nothing when Get returns null.
                                   Ref<T> self(static_cast<T*>(&c));
                                   return [self, fn] {
                                       if (T* t = self.Get()) (t->*fn)();
                                   };
                               }});
    }

    template <class A>
    void Handler(const char* name, void (T::*fn)(A)) {
        d_.handlers.push_back({name, [fn](Component& c, const json& arg, LoadContext& ctx) -> std::function<void()> {
                                   Ref<T> self(static_cast<T*>(&c));
                                   // The argument is decoded once, during binding, so bad content
                                   // fails there and later calls reuse the same value.
                                   auto value = detail::HandlerArg<std::decay_t<A>>::Read(arg, ctx);
                                   return [self, fn, value] {
                                       if (T* t = self.Get()) (t->*fn)(detail::HandlerArg<std::decay_t<A>>::Pass(value));
                                   };
                               }});
    }

private:
    TypeDesc& d_;
};

template <class S>
class RecordInfo {
public:
    struct Entry {
        std::string name;
        std::function<void(S&, const json&, LoadContext&)> read;
    };
    template <class F>
    void Field(const char* name, F S::*member) {
        entries.push_back({name, [member](S& s, const json& j, LoadContext& ctx) { Codec<F>::Read(j, s.*member, ctx); }});
    }
    std::vector<Entry> entries;
};

class TypeRegistry {
public:
    template <class T>
    static void Register(const char* name) {
        // The description is handed to Add only after Describe has finished, so an exception from
        // Describe leaves the registry as it was.
        auto d = std::make_unique<TypeDesc>();
        d->name = name;
        d->type = std::type_index(typeid(T));
        d->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeInfo<T> info(*d);
        T::Describe(info);
        Add(std::move(d));
    }
    static const TypeDesc* Find(const std::string& name);
    static const TypeDesc* Find(std::type_index type);
    template <class T>
    static const TypeDesc* Of() {
        return Find(std::type_index(typeid(T)));
    }

private:
    static void Add(std::unique_ptr<TypeDesc> d);
};

// ---- codecs -------------------------------------------------------------

template <>
struct Codec<bool> {
    static void Read(const json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        v = j.get<bool>();
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const json& j, T& v, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected a whole number");
        // The JSON parser stores non-negative integers as unsigned and negative ones as signed, so
        // each kind has its own range check. For uint8_t, 300 stops here because it exceeds 255,
        // while -1 takes the signed path and stops for being below 0.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) ctx.Fail("number out of range");
            v = static_cast<T>(u);
            return;
        }
        auto s = j.get<int64_t>();
        if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            s > static_cast<int64_t>(std::numeric_limits<T>::max()))
            ctx.Fail("number out of range");
        v = static_cast<T>(s);
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        v = j.get<T>();
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const json& j, T& v, LoadContext& ctx) {
        // Enums are written as numbers. The range check is that of the underlying type, not of the
        // named enumerators.
        std::underlying_type_t<T> n{};
        Codec<std::underlying_type_t<T>>::Read(j, n, ctx);
        v = static_cast<T>(n);
    }
};

template <>
struct Codec<std::string> {
    static void Read(const json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string");
        v = j.get<std::string>();
    }
};

void ReadFloats(const json& j, float* out, int n, LoadContext& ctx);

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    // [x, y(, z(, w))]; four-component values also accept "#RRGGBB" or "#RRGGBBAA".
    static void Read(const json& j, glm::vec<N, float, glm::defaultp>& v, LoadContext& ctx) {
        // The fourth default supplies alpha 1 when a colour has only three components; for smaller
        // N the spare slots are not copied.
        float f[4] = {0, 0, 0, 1};
        ReadFloats(j, f, N, ctx);
        for (int i = 0; i < N; ++i) v[i] = f[i];
    }
};

template <>
struct Codec<glm::quat> {
    // Euler angles in degrees [x, y, z], or {"quat": [x, y, z, w]}.
    static void Read(const json& j, glm::quat& v, LoadContext& ctx);
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array");
        v.clear();
        // All elements are made before the first is read. Reference codecs keep the address of
        // v[i] for later, and growing the vector inside the loop could move elements already read.
        v.resize(j.size());
        // The saved name is the base for each index, so "points" gives "points[0]" and then
        // "points[1]"; appending to ctx.field itself would pile the indexes up.
        const std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            Codec<T>::Read(j[i], v[i], ctx);
        }
        ctx.field = field;
    }
};

SceneObject* ResolveObjectRef(const json& j, LoadContext& ctx);

template <>
struct Codec<Ref<SceneObject>> {
    static void Read(const json& j, Ref<SceneObject>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object reference (a path or #id)");
        // The lambda owns copies of the JSON and the context, since ctx.field may name something
        // else by the time it runs. It holds v by reference, so v must not move or die before
        // then.
        LoadContext copy = ctx;
        ctx.Defer([&v, j, copy]() mutable { v = ResolveObjectRef(j, copy); });
    }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    // "Path" takes the first component of type T on that object.
    static void Read(const json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a reference to an object carrying the component");
        LoadContext copy = ctx;
        ctx.Defer([&v, j, copy]() mutable {
            SceneObject* o = ResolveObjectRef(j, copy);
            T* c = o->GetComponent<T>();
            if (!c) copy.Fail("object '" + j.get<std::string>() + "' has no component of the field's type");
            v = c;
        });
    }
};

template <class A>
struct Codec<std::shared_ptr<A>> {
    // Assets load during the read, not as a fixup, because a path does not depend on other objects
    // in the file. JSON null clears the pointer; a failed load reports the text that Assets::Load
    // put in err.
    static void Read(const json& j, std::shared_ptr<A>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an asset path");
        std::string err;
        v = Assets::Load<A>(j.get<std::string>(), &err);
        if (!v) ctx.Fail(err);
    }
};

template <>
struct Codec<Template> {
    // "prefabs/..." names a template file; anything else an object of this file.
    static void Read(const json& j, Template& v, LoadContext& ctx);
};

template <>
struct Codec<Event> {
    // [{"target": "Path", "component": "Type", "handler": "Name", "arg": ...}]
    static void Read(const json& j, Event& v, LoadContext& ctx);
};

template <Record S>
struct Codec<S> {
    static void Read(const json& j, S& v, LoadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object");
        RecordInfo<S> info;
        S::Describe(info);
        const std::string field = ctx.field;
        // Walks the file's keys rather than the entries: a member the file leaves out keeps the
        // value it had in v, and a misspelt key is an error.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename RecordInfo<S>::Entry* e = nullptr;
            for (const auto& x : info.entries)
                if (x.name == it.key()) e = &x;
            // Set before the check so that the message names the unknown key: inside "waves[1]",
            // the key "sped" is reported as "waves[1].sped".
            ctx.field = field + "." + it.key();
            if (!e) ctx.Fail("unknown field");
            e->read(v, it.value(), ctx);
        }
        ctx.field = field;
    }
};

// Defined here because it needs TypeRegistry. The cast relies on Register having paired this
// type_index with a create function that makes a T.
template <class T>
T* SceneObject::AddComponent() {
    const TypeDesc* d = TypeRegistry::Of<T>();
    if (!d) throw ContentError(std::string("component type not registered: ") + typeid(T).name());
    return static_cast<T*>(AddComponent(*d));
}
