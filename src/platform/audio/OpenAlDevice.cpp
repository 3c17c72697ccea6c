#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#endif

#include <algorithm>

#include "platform/audio/OpenAlVoice.h"
#include "platform/core/Log.h"

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("audio: cannot open the default OpenAL device");
        return nullptr;
    }
    // No effect sends: the game uses no reverb or filters, and every voice
    // the context makes up front (256 of them) would carry send state.
#ifdef ALC_MAX_AUXILIARY_SENDS
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
    const ALCint* attributes = nullptr;  // the web's OpenAL has no effects to turn off
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        Log::Warning("audio: cannot create an OpenAL context (error " +
                     std::to_string(alcGetError(device)) + ")");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    Log::Info("audio: OpenAL device opened");
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::FromContext(ALCdevice* device, ALCcontext* context) {
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context));
}

OpenAlDevice::~OpenAlDevice() {
    // Sources first: a buffer still attached to a source can't be deleted.
    DetachAll();
    for (const Buffer& b : buffers_) {
        ALuint id = b.id;
        alDeleteBuffers(1, &id);
    }
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::unique_ptr<AudioVoice> OpenAlDevice::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        source = 0;
        if (!warnedNoSource_) Log::Warning("audio: out of OpenAL sources, new voices stay quiet");
        warnedNoSource_ = true;
    }
    auto voice = std::make_unique<OpenAlVoice>(this, source);
    Adopt(voice.get());
    return voice;
}

void OpenAlDevice::Update(float dt) {
    AudioDevice::Update(dt);
    // Every voice here was made by CreateVoice above.
    for (AudioVoice* v : Voices()) static_cast<OpenAlVoice*>(v)->Refill();
    haptics_.Update(dt);
    DropUnusedBuffers();
}

void OpenAlDevice::Vibrate(const std::string& name, const std::vector<unsigned>& pattern) {
    Record(name, "vibrate");
    if (!haptics_.Play(pattern, 0.7f)) Log::Info("vibrate " + name + " (no haptic device)");
}

void OpenAlDevice::Vibrate() {
    Record("", "vibrate");
    if (!haptics_.Rumble(0.6f, 150)) Log::Info("vibrate (no haptic device)");
}

void OpenAlDevice::DropUnusedBuffers() {
    // A clip nobody holds can't be attached to any source, so its buffer is free.
    auto unused = [](const Buffer& b) { return b.clip.expired(); };
    for (const Buffer& b : buffers_) {
        if (!unused(b)) continue;
        ALuint id = b.id;
        alDeleteBuffers(1, &id);
    }
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(), unused), buffers_.end());
}

unsigned OpenAlDevice::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return 0;
    DropUnusedBuffers();
    for (const Buffer& b : buffers_) {
        if (b.key == clip.get()) return b.id;
    }
    const auto& samples = clip->Samples();
    if (samples.empty()) return 0;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio: cannot create a buffer for '" + clip->Name() + "'");
        return 0;
    }
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, samples.data(), ALsizei(samples.size() * sizeof(samples[0])),
                 clip->SampleRate());
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Warning("audio: cannot upload '" + clip->Name() + "' (OpenAL error " + std::to_string(err) + ")");
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_.push_back(Buffer{clip, clip.get(), id});
    // OpenAL keeps its own copy: ours would only double the memory; the
    // file is read again if another device asks.
    clip->ReleaseSamples();
    return id;
}
