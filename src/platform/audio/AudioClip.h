#pragma once
// A sound loaded into memory: 16-bit PCM frames, mono or stereo, at the
// file's own sample rate. 8-bit files are widened on load so every backend
// deals with one sample type. A long clip read from a file (the music) is
// not decoded on load: it is played a little at a time through a ClipStream.
// The game's own sounds are Ogg Vorbis (decoded by stb_vorbis); WAV is read
// too, for tools and tests.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

class AudioClip {
public:
    // Largest file we accept; our longest sound (the music) is a few MB.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;
    // Most samples a clip may decode to: a compressed file can claim far more
    // than it holds, and nothing is allocated past this.
    static constexpr std::size_t kMaxSamples = 64u * 1024u * 1024u;
    // Clips longer than this are streamed rather than held whole; every
    // effect is well under it, the music well over.
    static constexpr float kStreamAfterSeconds = 5.0f;

    // Reads an Ogg Vorbis or RIFF/WAVE file (WAVE: PCM, 8 or 16 bit; either:
    // 1 or 2 channels, any rate).
    // On failure returns null and, if error is given, a message naming the
    // file and the fault. The clip's name is the file name without folder
    // and extension ("Coin End" for "sounds/Coin End.wav").
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string* error);

    // The same from bytes already in memory (either format); every length is checked
    // against the bytes there before anything is read or allocated.
    static std::shared_ptr<AudioClip> Parse(const std::string& name, const std::uint8_t* data,
                                            std::size_t size, std::string* error);

    // Builds a clip from interleaved samples (tools and tests).
    static std::shared_ptr<AudioClip> FromSamples(const std::string& name, int sampleRate, int channels,
                                                  std::vector<std::int16_t> samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Bits per sample of the source file (8 or 16; 16 for Ogg Vorbis);
    // Samples() are always 16-bit.
    int SourceBits() const { return sourceBits_; }
    bool IsVorbis() const { return vorbis_; }
    std::size_t FrameCount() const;
    // Seconds at pitch 1.
    float Duration() const;
    bool Streamed() const { return LongEnoughToStream(frames_, sampleRate_); }
    // Interleaved (left, right, left, ...) signed 16-bit samples; read from
    // the file again if they were let go or never read, as for a streamed
    // clip (empty if it is gone or changed).
    const std::vector<std::int16_t>& Samples() const;
    // A backend that keeps its own copy (an OpenAL buffer) lets the samples
    // go; length, rate and channels stay. Only for clips read from a file:
    // others keep theirs, having nowhere to read them from again.
    void ReleaseSamples() const;

private:
    friend class ClipStream;
    // Load, with every sample decoded when !streamLong.
    static std::shared_ptr<AudioClip> Read(const std::string& path, bool streamLong, std::string* error);
    static std::shared_ptr<AudioClip> ReadVorbisFile(const std::string& name, const std::string& path,
                                                     const std::vector<std::uint8_t>& bytes, bool streamLong,
                                                     std::string* error);
    bool HoldsSamples() const { return !released_; }
    static bool LongEnoughToStream(std::size_t frames, int sampleRate) {
        return sampleRate > 0 && double(frames) / sampleRate > kStreamAfterSeconds;
    }

    std::string name_;
    std::string path_;  // the file it was read from, if any
    // Where the samples start in that file, and the bytes before them with
    // the file's size, by which a stream knows the file is still the same.
    std::size_t dataOffset_ = 0;
    std::uint64_t fileBytes_ = 0;
    std::vector<std::uint8_t> header_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int sourceBits_ = 16;
    bool vorbis_ = false;
    std::size_t frames_ = 0;
    mutable std::vector<std::int16_t> samples_;
    mutable bool released_ = false;
};

// Reads a clip's frames in order, from its samples while it holds them or
// else from its file, so a long clip plays without being decoded whole.
class ClipStream {
public:
    explicit ClipStream(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

    // To the first frame, opening the file again; false (the reason in
    // *error) when it is gone or no longer the file the clip was read from.
    bool Open(std::string* error);
    // To the first frame of what is open (a loop's wrap).
    void Rewind();
    // Up to `frames` frames, interleaved, from the read position on; fewer
    // at the clip's end, where it returns 0. A failed read (the file cut
    // short under us) returns 0 with *error set.
    std::size_t Read(std::int16_t* out, std::size_t frames, std::string* error);
    std::size_t Position() const { return position_; }
    const AudioClip& Clip() const { return *clip_; }

private:
    struct CloseVorbis {
        void operator()(stb_vorbis* v) const;
    };
    std::shared_ptr<const AudioClip> clip_;
    std::ifstream file_;
    std::unique_ptr<stb_vorbis, CloseVorbis> vorbis_;  // an Ogg Vorbis file's decoder
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool open_ = false;
};
