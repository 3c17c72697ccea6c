#include "platform/app/EngineSystems.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/io/Paths.h"

namespace EngineSystems {

void RegisterTypes() { TypeRegistry::Register<AudioSource>("AudioSource"); }

void RegisterAssetLoaders(const std::string& contentDir) {
    Assets::RegisterLoader<AudioClip>([contentDir](const std::string& path, std::string* err) {
        return AudioClip::Load(Paths::JoinPath(contentDir, path), err);
    });
}

void SetScreen(Scene&, int, int) {}
void DispatchPointer(Scene&) {}
void StepPhysics(Scene&) {}
void FillUiDump(Scene&, nlohmann::json& dump) {
    dump["active"] = nlohmann::json::array();
    dump["labels"] = nlohmann::json::object();
    dump["buttons"] = nlohmann::json::object();
}
std::optional<glm::vec2> FindButton(Scene&, const std::string&) { return std::nullopt; }

}  // namespace EngineSystems
