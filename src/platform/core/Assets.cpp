/*
 * Loads assets through the loader registered for their type and keeps the results, type-erased, in
 * one cache. LoadAny asks the loader only when the cache has no entry; a failure is not stored, so
 * the next call tries again.
 */
#include "platform/core/Assets.h"

namespace {
// The type is part of the key, so the cast back in Load fits what was stored even when two types
// share a path.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> c;
    return c;
}
}  // namespace

std::map<std::type_index, Assets::Loader>& Assets::Loaders() {
    static std::map<std::type_index, Loader> l;
    return l;
}

void Assets::ClearCache() { Cache().clear(); }

std::shared_ptr<void> Assets::LoadAny(std::type_index type, const std::string& path, std::string* error) {
    auto key = std::make_pair(type, path);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) {
        if (error) *error = std::string("no loader for asset type of '") + path + "'";
        return nullptr;
    }
    std::string err;
    auto asset = loader->second(path, &err);
    if (!asset) {
        if (error) *error = err.empty() ? "cannot load '" + path + "'" : err;
        return nullptr;
    }
    Cache()[key] = asset;
    return asset;
}
