#pragma once
// Sound through OpenAL Soft on the default output. Each clip is uploaded
// once into an AL buffer shared by every voice playing it; the buffer goes
// when the clip is no longer used by anyone.
#include <AL/alc.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Haptics.h"


class OpenAlDevice final : public AudioDevice {
public:
    // Null (with the reason logged) when there is no output to open.
    static std::unique_ptr<OpenAlDevice> Open();
    ~OpenAlDevice() override;

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void Update(float dt) override;
    void Vibrate() override;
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
