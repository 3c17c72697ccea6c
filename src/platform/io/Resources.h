#pragma once
// Content resources by path, relative to <content>/resources/. "Skins" names
// resources/Skins.json, "FBX/Full_uv_sphere" resources/FBX/Full_uv_sphere.gltf,
// "Sprites" the folder resources/Sprites/. Typed loaders (sprites, meshes,
// clips) are built on top of this elsewhere; this class only finds and reads
// files, so it stays free of render and audio types.
//
// Resource paths are content names, never file system paths: absolute paths,
// ".." components, backslashes and NUL bytes are refused, so a name can never
// reach outside the resources folder. Every miss is logged with Log::Error.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class Resources {
public:
    // contentDir is the content folder; resources live in its "resources" child.
    // An empty contentDir unsets the root: every lookup then fails with an error.
    static void SetRoot(const std::string& contentDir);
    // The resources folder (empty until SetRoot).
    static const std::string& Root();

    // The first existing regular file among path + ext for ext in exts, in the
    // given order (exts include the dot; "" means the bare name). nullopt, with
    // an error logged, when none exists or the path is refused.
    static std::optional<std::string> Find(const std::string& path, std::initializer_list<const char*> exts);

    // The text of path + ".json", else ".txt", else the bare name.
    static std::optional<std::string> LoadText(const std::string& path);

    // Full file paths of the regular files directly in folder path (not
    // recursive) whose names end with one of exts, the first matching ext
    // deciding the name's stem. Sorted byte-wise by the stem (then by the whole
    // name). Hidden files are skipped. "" lists the resources folder itself.
    // A missing folder logs an error and gives an empty list.
    static std::vector<std::string> ListFolder(const std::string& path, std::initializer_list<const char*> exts);

    // True if path is an acceptable resource name (see above).
    static bool IsSafePath(const std::string& path);
};
