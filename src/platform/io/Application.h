#pragma once
// What the game may ask about where it runs: the platform's identity and the
// application's data paths. The frame loop fills it from AppPaths.
#include <string>

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WebGL };

struct Application {
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline std::string dataPath;
    static inline std::string persistentDataPath;
};
