#pragma once
// What the game may ask about where it runs: the platform's identity and the
// application's data paths. The frame loop fills it from AppPaths.
#include <string>

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, WebGL };

struct Application {
    static inline RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    static inline std::string dataPath;
    static inline std::string persistentDataPath;
    // Set by the game's Quit button; the frame loop ends after this frame.
    static inline bool quitRequested = false;
    // Phones and browsers have their own way out: no Quit button there.
    static bool HasQuit() { return platform == RuntimePlatform::LinuxPlayer; }
};
