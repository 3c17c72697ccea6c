#pragma once
// JSON from content files, with a limit on how deeply arrays and objects nest.
// A parsed tree is copied recursively, so a file nested a million deep would
// overflow the stack long after parsing; such a file is refused at once.
#include <nlohmann/json.hpp>
#include <string_view>

namespace ContentJson {
// Far beyond what any scene, prefab or catalogue needs.
inline constexpr int kMaxDepth = 128;
// As nlohmann::json::parse, and its parse_error for deeper nesting too.
nlohmann::json Parse(std::string_view text);
}  // namespace ContentJson
