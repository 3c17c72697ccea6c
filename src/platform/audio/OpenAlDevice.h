#pragma once
// Sound through OpenAL Soft on the default output. Each short clip is
// uploaded once into an AL buffer shared by every voice playing it; the
// buffer goes when the clip is no longer used by anyone. Long clips are
// streamed by their voices (see OpenAlVoice), refilled in Update.
#include <AL/alc.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Haptics.h"


class OpenAlDevice final : public AudioDevice {
public:
    // Null (with the reason logged) when there is no output to open.
    static std::unique_ptr<OpenAlDevice> Open();
    // Over a device and its current context made elsewhere (a loopback
    // device that mixes on demand, say); both are closed with this one.
    static std::unique_ptr<OpenAlDevice> FromContext(ALCdevice* device, ALCcontext* context);
    ~OpenAlDevice() override;

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void Update(float dt) override;
    void Vibrate() override;
    void Vibrate(const std::string& name, const std::vector<unsigned>& pattern) override;
    const char* BackendName() const override { return "openal"; }

    // The AL buffer holding the clip's samples; 0 if the upload failed.
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);

private:
    OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    void DropUnusedBuffers();

    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key;
        unsigned id;
    };
    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Buffer> buffers_;
    Haptics haptics_;
    bool warnedNoSource_ = false;
};
