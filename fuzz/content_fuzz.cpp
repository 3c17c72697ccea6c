// libFuzzer target for the content loader: the first byte picks what the
// rest is read as (a scene file, a prefab, the skin catalogue, the world
// registry). A
// ContentError (or a reported content fault) is the loader doing its job;
// a crash, a sanitizer report or any other exception is a bug.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "common/Worlds.h"
#include "platform/core/ContentError.h"
#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "skins/SkinDatabase.h"

namespace {
// A component with a field of every kind the codecs read.
class Probe final : public Component {
public:
    static void Describe(TypeInfo<Probe>& t) {
        t.Field("flag", &Probe::flag);
        t.Field("count", &Probe::count);
        t.Field("speed", &Probe::speed);
        t.Field("name", &Probe::name);
        t.Field("offset", &Probe::offset);
        t.Field("turn", &Probe::turn);
        t.Field("values", &Probe::values);
        t.Field("target", &Probe::target);
        t.Field("peer", &Probe::peer);
        t.Field("peers", &Probe::peers);
        t.Handler("Ping", &Probe::Ping);
        t.Handler("Say", &Probe::Say);
    }
    void Ping() {}
    void Say(std::string) {}
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string name;
    glm::vec3 offset{};
    glm::quat turn{};
    std::vector<int> values;
    Ref<SceneObject> target;
    Ref<Probe> peer;
    std::vector<Ref<SceneObject>> peers;
};

const std::string& Dir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/content_fuzz_XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        if (!d) std::abort();
        std::string s = d;
        ::mkdir((s + "/prefabs").c_str(), 0755);
        return s;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    TypeRegistry::Register<Probe>("Probe");
    TypeRegistry::Register<SkinDatabase>("SkinDatabase");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        if (mode == 0) {
            nlohmann::json doc;
            try {
                doc = ContentJson::Parse(text);  // as the scene loader reads a file
            } catch (const nlohmann::json::exception&) {
                return 0;
            }
            Scene scene;
            scene.LoadJson(doc, "fuzz.scene.json", Dir());
        } else if (mode == 1) {
            {
                std::ofstream out(Dir() + "/prefabs/fuzz.json", std::ios::binary | std::ios::trunc);
                out << text;
            }
            Scene scene;
            const Template t = scene.LoadTemplate("prefabs/fuzz");
            scene.Instantiate(t, nullptr);
        } else if (mode == 3) {
            std::vector<World> worlds;
            (void)Worlds::Parse(text, Dir(), {"BiomeLock.save", "UnlockedSkins.save"}, worlds, false);
        } else {
            SkinDatabase db;
            db.LoadFrom(text);
            for (const auto& s : db.Skins()) (void)db.FetchSkinByID(s.ID());
        }
    } catch (const ContentError&) {
    }
    ContentFaults::Clear();
    Log::Clear();
    return 0;
}
