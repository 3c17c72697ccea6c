/*
 * Turns files of the content directory into engine objects and hooks the functions that do so into
 * Assets. Register stores the content directory and the headless flag in file-wide variables,
 * which the loaders read when they run, so it has to come before any load. A loader that fails
 * returns null and puts the reason in err. Loads can nest: a material asks Assets for its base
 * map, which leads back to the texture loader here. String tables and LoadSpriteFolder go round
 * that registry and report trouble in the log instead.
 */
#include "platform/app/ResourceLoaders.h"

#include <fstream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "platform/anim/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/io/Resources.h"
#include "platform/render/Font.h"
#include "platform/render/GltfLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"
#include "platform/core/ContentJson.h"

namespace {
std::string g_content;
bool g_headless = false;

// Cuts at the last dot only, so "ui/panel.big.png" gives "panel.big". The result is both the
// sprite's name and its key in slices.json, so renaming an image file means renaming its entry
// there.
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Dir(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Why an image file gave no picture: a missing file is not a bad image.
std::string ImageProblem(const std::string& file) {
    if (!File::Exists(file)) return file + ": no such file";
    std::string why;
    if (!File::ReadBytes(file, &why, 1)) {
        if (why.find("too large") == std::string::npos) return why;
    }
    return file + ": not a PNG image";
}

std::shared_ptr<Texture> LoadTextureFile(const std::string& file, std::string* err) {
    if (!g_headless) return Texture::LoadPng(file, err);
    // Without GL no pixel is ever drawn: keep the size, skip the decoding.
    int w = 0, h = 0, n = 0;
    // stbi_info reads just the header, so a missing file or one of an unknown format still fails
    // in a headless run, while damage further in goes unnoticed.
    if (!stbi_info(file.c_str(), &w, &h, &n)) {
        *err = ImageProblem(file);
        return nullptr;
    }
    return Texture::FromPixels(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
}

// Nine-slice borders from slices.json beside the sprite.
glm::vec4 BorderFor(const std::string& file) {
    // One parsed slices.json per directory, kept until the program ends. A missing or broken file
    // is kept too, as an empty object, so it is read once and not for every sprite; a later edit
    // is not seen.
    static std::map<std::string, nlohmann::json> cache;
    const std::string dir = Dir(file);
    auto it = cache.find(dir);
    if (it == cache.end()) {
        nlohmann::json j = nlohmann::json::object();
        if (auto text = File::ReadText(dir + "/slices.json")) {
            try {
                j = ContentJson::Parse(*text);
            } catch (const std::exception& e) {
                Log::Error(dir + "/slices.json: " + e.what());
            }
        }
        it = cache.emplace(dir, j).first;
    }
    const auto& j = it->second;
    const std::string stem = Stem(file);
    if (!j.contains(stem)) return glm::vec4(0);
    const auto& b = j[stem];
    // One number stands for all four sides: 12 becomes (12, 12, 12, 12). An array must hold
    // exactly four numbers, and any other shape means no border, without a message.
    if (b.is_number()) return glm::vec4(b.get<float>());
    if (b.is_array() && b.size() == 4 && b[0].is_number() && b[1].is_number() && b[2].is_number() && b[3].is_number())
        return {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
    return glm::vec4(0);
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& file, std::string* err) {
    int w = 0, h = 0, n = 0;
    // The size comes from the file's header and not from the texture, which is a single pixel in a
    // headless run, so the sprite's width and height are the same in both modes.
    if (!stbi_info(file.c_str(), &w, &h, &n)) {
        *err = ImageProblem(file);
        return nullptr;
    }
    auto tex = LoadTextureFile(file, err);
    if (!tex) return nullptr;
    tex->SetWrap(TextureWrap::Clamp);
    tex->SetMipmapsWhenMinified();
    auto s = std::make_shared<Sprite>();
    s->name = Stem(file);
    s->width = w;
    s->height = h;
    s->border = BorderFor(file);
    s->texture = tex;
    return s;
}

std::shared_ptr<Mesh> LoadBuiltinMesh(const std::string& name, std::string* err) {
    // Props are small on screen and come by the dozen: 24 segments keep a
    // round silhouette there with half the sphere's default triangles and a
    // quarter of the torus's, which a software renderer would otherwise set
    // up and bin every frame.
    if (name == "sphere") return Mesh::Create(MeshData::Sphere(0.5f, 24, 12));
    if (name == "cube") return Mesh::Create(MeshData::Box());
    if (name == "cylinder") return Mesh::Create(MeshData::Cylinder());
    if (name == "cone") return Mesh::Create(MeshData::Cone());
    if (name == "torus") return Mesh::Create(MeshData::Torus(0.5f, 0.15f, 24, 12));
    if (name == "capsule") return Mesh::Create(MeshData::Capsule(0.5f, 2.0f));
    if (name == "disc") return Mesh::Create(MeshData::Disc());
    if (name == "plane") return Mesh::Create(MeshData::Plane());
    *err = "no built-in mesh '" + name + "'";
    return nullptr;
}

// Starts from a default Material and overrides a field for each key present. One unknown key or
// bad value rejects the whole file, so a half-filled material is not returned; a "comment" key is
// let through unread.
std::shared_ptr<Material> LoadMaterialFile(const std::string& path, std::string* err) {
    auto text = File::ReadText(Paths::JoinPath(g_content, path), err);
    if (!text) return nullptr;
    nlohmann::json j;
    try {
        j = ContentJson::Parse(*text);
    } catch (const std::exception& e) {
        *err = path + ": not valid JSON: " + e.what();
        return nullptr;
    }
    if (!j.is_object()) {
        *err = path + ": a material is a JSON object";
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // The same colour notation as every other content file.
    auto colour = [&](const nlohmann::json& c, glm::vec4& out) -> bool {
        // The codec reports a bad colour by throwing; turning that into false lets it end in the
        // same bad-value message as the other keys. Exceptions of other types pass through.
        LoadContext ctx;
        ctx.file = path;
        try {
            Codec<glm::vec4>::Read(c, out, ctx);
            return true;
        } catch (const ContentError&) {
            return false;
        }
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        bool ok = true;
        if (k == "shader") {
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "lit") m->shader = ShaderKind::Lit;
            else if (s == "unlit") m->shader = ShaderKind::Unlit;
            else if (s == "lit_transparent") m->shader = ShaderKind::LitTransparent;
            else if (s == "unlit_transparent") m->shader = ShaderKind::UnlitTransparent;
            else ok = false;
        } else if (k == "color") {
            ok = colour(v, m->color);
        } else if (k == "emission" || k == "specular" || k == "shininess") {
            ok = v.is_number();
            // The nested choice yields the field itself, not a copy, so the assignment lands in
            // the material. That needs the three fields to share one type.
            if (ok) (k == "emission" ? m->emission : k == "specular" ? m->specular : m->shininess) = v.get<float>();
        } else if (k == "renderOrder") {
            ok = v.is_number_integer();
            if (ok) m->renderOrder = v.get<int>();
        } else if (k == "cull") {
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "back") m->cull = CullMode::Back;
            else if (s == "front") m->cull = CullMode::Front;
            else if (s == "off") m->cull = CullMode::Off;
            else ok = false;
        } else if (k == "baseMap") {
            ok = v.is_string();
            if (ok) {
                std::string e;
                // The texture loader joins this path to the content directory, so it is not
                // relative to the material's own folder. If the texture fails, the material fails
                // with it and passes on the reason.
                auto tex = Assets::Load<Texture>(v.get<std::string>(), &e);
                if (!tex) {
                    *err = path + ": baseMap: " + e;
                    return nullptr;
                }
                m->SetTexture(Material::kBaseMap, tex);
            }
        } else if (k == "tiling" || k == "offset") {
            ok = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
            if (ok) {
                const glm::vec2 x(v[0].get<float>(), v[1].get<float>());
                if (k == "tiling") m->SetTextureScale(Material::kBaseMap, x);
                else m->SetTextureOffset(Material::kBaseMap, x);
            }
        } else if (k == "comment") {
        } else {
            *err = path + ": unknown key \"" + k + "\"";
            return nullptr;
        }
        if (!ok) {
            *err = path + ": bad value for \"" + k + "\"";
            return nullptr;
        }
    }
    return m;
}
}  // namespace

void ResourceLoaders::Register(const std::string& contentDir, bool headless) {
    g_content = contentDir;
    g_headless = headless;
    Assets::RegisterLoader<AudioClip>([](const std::string& path, std::string* err) {
        return AudioClip::Load(Paths::JoinPath(g_content, path), err);
    });
    Assets::RegisterLoader<Texture>([](const std::string& path, std::string* err) {
        return LoadTextureFile(Paths::JoinPath(g_content, path), err);
    });
    Assets::RegisterLoader<Sprite>([](const std::string& path, std::string* err) {
        return LoadSpriteFile(Paths::JoinPath(g_content, path), err);
    });
    Assets::RegisterLoader<Mesh>([](const std::string& path, std::string* err) -> std::shared_ptr<Mesh> {
        // "builtin:" is 8 characters long, so "builtin:cube" passes "cube" on and touches no file.
        if (path.rfind("builtin:", 0) == 0) return LoadBuiltinMesh(path.substr(8), err);
        auto data = LoadGltf(Paths::JoinPath(g_content, path), err);
        return data ? Mesh::Create(std::move(*data)) : nullptr;
    });
    Assets::RegisterLoader<Material>(LoadMaterialFile);
    AnimationClip::SetContentRoot(contentDir);
    AnimationClip::RegisterLoader();
    Assets::RegisterLoader<Font>([](const std::string& path, std::string* err) {
        // The characters of the string tables beyond the font's usual blocks,
        // listed by the build (tools/fonts) beside the font.
        std::vector<uint32_t> extra;
        // The list is read anew for each font. Without it extra stays empty and the font is still
        // loaded.
        if (auto list = File::ReadText(Paths::JoinPath(g_content, "fonts/glyphs.txt"))) extra = Font::ParseCodepoints(*list);
        return Font::Load(Paths::JoinPath(g_content, path), err, 64.0f, extra);
    });
    LoadStrings(contentDir, "en");
}

namespace {
// An absent file and a broken one both give no table, but only the broken one is logged here.
// Entries that are not strings are left out.
std::optional<Strings::Table> ReadStringTable(const std::string& path) {
    const auto text = File::ReadText(path);
    if (!text) return std::nullopt;
    try {
        Strings::Table t;
        // j needs a name of its own: items() refers to the object it is called on, and a temporary
        // could be gone before the loop runs.
        const nlohmann::json j = ContentJson::Parse(*text);
        for (const auto& [k, v] : j.items())
            if (v.is_string()) t[k] = v.get<std::string>();
        return t;
    } catch (const std::exception& e) {
        Log::Error(path + ": " + e.what());
        return std::nullopt;
    }
}
}  // namespace

// Returns the language really in use, which is "en" when the one asked for has no readable table.
// The English table is read on every call and handed over beside the chosen one. A table that
// could not be read counts as empty, so Strings::Use is called even when there are no texts at
// all.
std::string ResourceLoaders::LoadStrings(const std::string& contentDir, const std::string& language) {
    auto english = ReadStringTable(Paths::JoinPath(contentDir, "strings/en.json"));
    if (!english) Log::Warning("no English string table in " + contentDir);
    std::string lang = language;
    std::optional<Strings::Table> table;
    if (lang != "en") {
        table = ReadStringTable(Paths::JoinPath(contentDir, "strings/" + lang + ".json"));
        if (!table) {
            Log::Info("no texts in '" + lang + "': English it is");
            lang = "en";
        }
    }
    Strings::Use(lang, table.value_or(Strings::Table{}), english.value_or(Strings::Table{}));
    return lang;
}

// Calls LoadSpriteFile directly, so each call builds new sprites rather than asking Assets for
// them. A file that fails is logged and left out: five files with one bad one give four sprites.
std::vector<std::shared_ptr<Sprite>> LoadSpriteFolder(const std::string& path) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& file : Resources::ListFolder(path, {".png"})) {
        std::string err;
        auto s = LoadSpriteFile(file, &err);
        if (s)
            out.push_back(s);
        else
            Log::Error(err);
    }
    return out;
}
