#pragma once
// A sound loaded into memory: 16-bit PCM frames, mono or stereo, at the
// file's own sample rate. 8-bit files are widened on load so every backend
// deals with one sample type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip {
public:
    // Largest WAV we accept; our longest sound (the music) is a few MB.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    // Reads a RIFF/WAVE file (PCM, 8 or 16 bit, 1 or 2 channels, any rate).
    // On failure returns null and, if error is given, a message naming the
    // file and the fault. The clip's name is the file name without folder
    // and extension ("Coin End" for "sounds/Coin End.wav").
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error);

    // The same from bytes already in memory; every length is checked
    // against the bytes there before anything is read or allocated.
    static std::shared_ptr<AudioClip> Parse(const std::string& name, const std::uint8_t* data,
                                            std::size_t size, std::string* error);

    // Builds a clip from interleaved samples (tools and tests).
    static std::shared_ptr<AudioClip> FromSamples(const std::string& name, int sampleRate, int channels,
                                                  std::vector<std::int16_t> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Bits per sample of the source file (8 or 16); Samples() are always 16-bit.
    int SourceBits() const { return sourceBits_; }
    std::size_t FrameCount() const;
    // Seconds at pitch 1.
    float Duration() const;
    // Interleaved (left, right, left, ...) signed 16-bit samples; read from
    // the file again if they were let go (empty if it is gone or changed).
    const std::vector<std::int16_t>& Samples() const;
    // A backend that keeps its own copy (an OpenAL buffer) lets the samples
    // go; length, rate and channels stay. Only for clips read from a file:
    // others keep theirs, having nowhere to read them from again.
    void ReleaseSamples() const;

private:
    std::string name_;
    std::string path_;  // the file it was read from, if any
    int sampleRate_ = 0;
    int channels_ = 0;
    int sourceBits_ = 16;
    std::size_t frames_ = 0;
    mutable std::vector<std::int16_t> samples_;
    mutable bool released_ = false;
};
