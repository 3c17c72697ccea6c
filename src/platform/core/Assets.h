#pragma once
// Assets referenced by path from content files (meshes, textures, sprites,
// materials, audio clips, fonts, animation clips). The modules that own an
// asset type register its loader; core only caches by (type, path).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string* error)>;

    template <class A>
    static void RegisterLoader(std::function<std::shared_ptr<A>(const std::string&, std::string*)> fn) {
        Loaders()[std::type_index(typeid(A))] = [fn](const std::string& p, std::string* e) {
            return std::static_pointer_cast<void>(fn(p, e));
        };
    }

    // Cached: the same path gives the same shared asset (a shared material is
    // shared). Null with *error set when it cannot be loaded.
    template <class A>
    static std::shared_ptr<A> Load(const std::string& path, std::string* error = nullptr) {
        return std::static_pointer_cast<A>(LoadAny(std::type_index(typeid(A)), path, error));
    }

    static void ClearCache();

private:
    static std::shared_ptr<void> LoadAny(std::type_index type, const std::string& path, std::string* error);
    static std::map<std::type_index, Loader>& Loaders();
};
