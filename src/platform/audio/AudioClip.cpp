/*
 * Turns WAV or Ogg Vorbis bytes into clips of interleaved 16-bit samples, and plays long ones
 * piece by piece from disk. Load and Parse tell the format by its first bytes, check the header,
 * then decode; Load leaves a long clip undecoded and keeps its path, file size and leading bytes
 * instead. The released_ flag ties the two classes together: while it is set, Samples() reads the
 * file again and ClipStream works from the file rather than from samples_. A ClipStream must be
 * opened before it gives frames, and Open compares the file with what the clip remembered.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

// Debian's libstb holds the decoder on the desktop; the web build compiles it
// in cmake/web/ThirdParty.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

// Little-endian whatever the host's byte order: 44 AC 00 00 (hex) gives 0xAC44, or 44100. Each
// byte is widened to unsigned first, since shifting a promoted int by 24 could reach its sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Returns false in every case so that a bool function can fail with "return SetError(...)". A null
// error pointer just drops the message.
bool SetError(std::string* error, const std::string& name, const std::string& text) {
    if (error) *error = "audio clip '" + name + "': " + text;
    return false;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

// Checks a fmt chunk body; returns false with the reason in *why.
bool ReadFormat(const std::uint8_t* p, std::uint32_t size, Format* out, std::string* why) {
    if (size < 16) {
        *why = "fmt chunk is " + std::to_string(size) + " bytes, needs at least 16";
        return false;
    }
    // Fields sit at fixed offsets in the chunk body; the byte rate at offset 8 is passed over and
    // not checked.
    std::uint16_t tag = ReadU16(p);
    const int channels = ReadU16(p + 2);
    const std::uint32_t rate = ReadU32(p + 4);
    const int blockAlign = ReadU16(p + 12);
    const int bits = ReadU16(p + 14);
    if (tag == kFormatExtensible) {
        // The sub-format GUID starts with the real format tag.
        if (size < 40) {
            *why = "extensible fmt chunk is " + std::to_string(size) + " bytes, needs 40";
            return false;
        }
        tag = ReadU16(p + 24);
    }
    if (tag != kFormatPcm) {
        *why = "format " + std::to_string(tag) + " is not PCM";
        return false;
    }
    if (channels != 1 && channels != 2) {
        *why = std::to_string(channels) + " channels (only mono and stereo are supported)";
        return false;
    }
    if (bits != 8 && bits != 16) {
        *why = std::to_string(bits) + " bits per sample (only 8 and 16 are supported)";
        return false;
    }
    if (rate == 0 || rate > std::uint32_t(kMaxSampleRate)) {
        *why = "sample rate " + std::to_string(rate) + " is out of range";
        return false;
    }
    // One frame holds a sample for each channel, so 16-bit stereo must give 2 * 16 / 8 = 4. The
    // frame arithmetic in ReadLayout counts on samples being packed this way.
    if (blockAlign != channels * bits / 8) {
        *why = "block align " + std::to_string(blockAlign) + " does not match " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    // Written only once every check has passed, so a caller never sees a half-filled Format.
    out->channels = channels;
    out->sampleRate = int(rate);
    out->bits = bits;
    return true;
}

// Where the samples lie, so that a caller can decode them at once or only note the place for
// streaming.
struct Layout {
    Format format;
    std::size_t pcmAt = 0;  // offset of the first sample
    std::size_t frames = 0;
};

// Here count is single samples, not frames, and pcm must hold count * bits / 8 bytes. 8-bit WAV is
// unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes 32512. 16-bit
// is already signed: the bytes FF FF come out as -1.
void Decode(const std::uint8_t* pcm, std::size_t count, int bits, std::int16_t* out) {
    if (bits == 8) {
        for (std::size_t i = 0; i < count; ++i) out[i] = std::int16_t((int(pcm[i]) - 128) * 256);
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = std::int16_t(ReadU16(pcm + 2 * i));
    }
}

// Walks the chunks and checks them; the samples themselves are not read.
std::optional<Layout> ReadLayout(const std::string& name, const std::uint8_t* data, std::size_t size,
                                 std::string* error) {
    // A null pointer with size 0 passes on to the next check and is reported as too short.
    if (!data && size > 0) {
        SetError(error, name, "no data");
        return std::nullopt;
    }
    if (size < 12) {
        SetError(error, name, "file is " + std::to_string(size) + " bytes, too short for a RIFF header");
        return std::nullopt;
    }
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        SetError(error, name, "not a RIFF/WAVE file");
        return std::nullopt;
    }
    // Writers often get the RIFF size wrong; trust it only to shorten the walk.
    std::size_t end = size;
    // The size field leaves out its own 8 header bytes: a field of 36 means a file of 44. The sum
    // is done in 64 bits so that a field near the 32-bit limit cannot wrap to a small number. A
    // result below 12 would end inside the RIFF header and is ignored.
    const std::uint64_t riffEnd = std::uint64_t(ReadU32(data + 4)) + 8;
    if (riffEnd >= 12 && riffEnd < end) end = std::size_t(riffEnd);

    std::optional<Format> format;
    std::size_t pcmAt = 0;
    bool pcm = false;
    std::size_t pcmBytes = 0;
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
    std::size_t pos = 12;
    while (pos < end) {
        if (end - pos < 8) {
            SetError(error, name, "truncated chunk header at byte " + std::to_string(pos));
            return std::nullopt;
        }
        const std::uint8_t* header = data + pos;
        const std::uint32_t chunkSize = ReadU32(header + 4);
        const std::size_t bodyAt = pos + 8;
        const std::string id(reinterpret_cast<const char*>(header), 4);
        // Compared with what remains rather than by adding chunkSize to bodyAt, a sum that could
        // wrap where size_t has 32 bits. The subtraction cannot go below zero, because 8 header
        // bytes were just found to be there.
        if (chunkSize > end - bodyAt) {
            SetError(error, name,
                     "chunk '" + id + "' claims " + std::to_string(chunkSize) + " bytes but only " +
                         std::to_string(end - bodyAt) + " remain");
            return std::nullopt;
        }
        // Chunks with other ids are stepped over without a look at their content, but their sizes
        // must still fit.
        if (id == "fmt ") {
            if (format) {
                SetError(error, name, "more than one fmt chunk");
                return std::nullopt;
            }
            Format f;
            std::string why;
            if (!ReadFormat(data + bodyAt, chunkSize, &f, &why)) {
                SetError(error, name, why);
                return std::nullopt;
            }
            format = f;
        } else if (id == "data") {
            if (pcm) {
                SetError(error, name, "more than one data chunk");
                return std::nullopt;
            }
            // The fmt chunk must come first; a file with the two the other way round is refused.
            if (!format) {
                SetError(error, name, "data chunk comes before the fmt chunk");
                return std::nullopt;
            }
            pcm = true;
            pcmAt = bodyAt;
            pcmBytes = chunkSize;
        }
        // Chunks are padded to an even length; a missing final pad byte is harmless.
        const std::size_t next = bodyAt + std::size_t(chunkSize) + (chunkSize & 1u);
        // A 5-byte body at offset 20 puts the next header at 26, not 25. The position is held at
        // end because a missing pad byte would carry it one past, and "end - pos" above would then
        // wrap. Each round moves on by at least the 8 header bytes, so even empty chunks cannot
        // stall the loop.
        pos = next < end ? next : end;
    }
    if (!format) {
        SetError(error, name, "no fmt chunk");
        return std::nullopt;
    }
    if (!pcm) {
        SetError(error, name, "no data chunk");
        return std::nullopt;
    }
    // Between 1 and 4, since ReadFormat lets through only 1 or 2 channels of 8 or 16 bits, so the
    // division below never meets zero. With 4-byte frames, 1003 bytes of data give 250 frames.
    const std::size_t frameBytes = std::size_t(format->channels * format->bits / 8);
    const std::size_t frames = pcmBytes / frameBytes;  // a trailing partial frame is dropped
    if (frames == 0) {
        SetError(error, name, "data chunk holds no complete sample frame");
        return std::nullopt;
    }
    return Layout{*format, pcmAt, frames};
}

// Looks at the container's mark only; whether there is Vorbis inside is for OpenVorbis to find
// out. The null check comes first because an empty vector may hand over a null pointer.
bool IsOgg(const std::uint8_t* data, std::size_t size) {
    return data && size >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

// Owns the decoder and closes it on every way out, early error returns included. It is passed by
// reference, since a copy would close the same decoder twice.
struct VorbisFile {
    stb_vorbis* v = nullptr;
    ~VorbisFile() {
        if (v) stb_vorbis_close(v);
    }
};

// Opens an Ogg Vorbis stream in memory and checks what it says of itself.
std::optional<Format> OpenVorbis(const std::string& name, const std::uint8_t* data, std::size_t size,
                                 VorbisFile& file, std::size_t* frames, std::string* error) {
    int code = 0;
    // The decoder reads from data in place and does not copy it, so the bytes must outlive the
    // VorbisFile.
    file.v = stb_vorbis_open_memory(data, int(size), &code, nullptr);
    if (!file.v) {
        SetError(error, name, "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")");
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(file.v);
    if (info.channels != 1 && info.channels != 2) {
        SetError(error, name, std::to_string(info.channels) + " channels (only mono and stereo are supported)");
        return std::nullopt;
    }
    if (info.sample_rate == 0 || info.sample_rate > unsigned(kMaxSampleRate)) {
        SetError(error, name, "sample rate " + std::to_string(info.sample_rate) + " is out of range");
        return std::nullopt;
    }
    *frames = stb_vorbis_stream_length_in_samples(file.v);
    // stb_vorbis gives 0 when it cannot work out the length, so this also catches a stream whose
    // end cannot be found.
    if (*frames == 0) {
        SetError(error, name, "the Ogg Vorbis stream holds no sample frame");
        return std::nullopt;
    }
    // Checked before DecodeVorbis allocates by this number. Dividing the limit avoids an overflow
    // in frames * channels; for stereo it comes to 33554432 frames.
    if (*frames > AudioClip::kMaxSamples / std::size_t(info.channels)) {
        SetError(error, name, "the Ogg Vorbis stream claims " + std::to_string(*frames) + " frames, more than allowed");
        return std::nullopt;
    }
    return Format{info.channels, int(info.sample_rate), 16};
}

// Up to `frames` frames from an open decoder; fewer where the stream ends early.
std::size_t ReadVorbis(stb_vorbis* v, int channels, std::int16_t* out, std::size_t frames) {
    std::size_t got = 0;
    while (got < frames) {
        // The decoder takes its room in single values but answers in frames, hence the factor of
        // channels here and in the output offset. Each call is capped at 1048576 values, which
        // also keeps the number within an int.
        const std::size_t left = (frames - got) * std::size_t(channels);
        const int n = stb_vorbis_get_samples_short_interleaved(
            v, channels, out + got * std::size_t(channels), int(std::min<std::size_t>(left, 1u << 20)));
        // Nothing more to decode, so the caller gets a count below what it asked for.
        if (n <= 0) break;
        got += std::size_t(n);
    }
    return got;
}

// Decodes a whole stream; the clip is as long as what could be decoded.
std::vector<std::int16_t> DecodeVorbis(stb_vorbis* v, const Format& f, std::size_t frames) {
    // Sized by the length the stream claims, then cut to what really came out; nothing decoded
    // leaves an empty vector, which callers treat as a failure.
    std::vector<std::int16_t> samples(frames * std::size_t(f.channels));
    const std::size_t got = ReadVorbis(v, f.channels, samples.data(), frames);
    samples.resize(got * std::size_t(f.channels));
    return samples;
}

// Bytes of an Ogg file's start kept to know it again: its first page (the
// stream's serial number and identification header) and more.
constexpr std::size_t kOggHeaderBytes = 256;

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

std::size_t AudioClip::FrameCount() const { return frames_; }

// Const to callers, yet it may fill samples_ from disk, which is why samples_ and released_ are
// mutable. The reference points into the clip, so a later ReleaseSamples empties what the caller
// is looking at.
const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (released_) {
        released_ = false;
        std::string error;
        // Asks for a full decode with streamLong false; otherwise a long clip would come back with
        // no samples again.
        auto again = Read(path_, false, &error);
        // The new samples are taken only if length, channels and rate still match, because callers
        // may already have relied on those values.
        if (again && again->frames_ == frames_ && again->channels_ == channels_ && again->sampleRate_ == sampleRate_)
            samples_ = std::move(again->samples_);
    }
    return samples_;
}

void AudioClip::ReleaseSamples() const {
    if (path_.empty() || released_) return;
    // clear() alone keeps the memory reserved; shrink_to_fit asks for it to be given back.
    samples_.clear();
    samples_.shrink_to_fit();
    released_ = true;
}

float AudioClip::Duration() const {
    return sampleRate_ > 0 ? float(double(FrameCount()) / sampleRate_) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, int sampleRate, int channels,
                                                  std::vector<std::int16_t> samples) {
    // The same limits that the file readers apply, so clips made from a checked file never get
    // null here and those callers use the result directly.
    if (sampleRate <= 0 || sampleRate > kMaxSampleRate || (channels != 1 && channels != 2)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    clip->samples_ = std::move(samples);
    // Cuts a last incomplete frame: 7 stereo values become 6, which is 3 frames. An empty vector
    // is accepted and gives a clip of length 0.
    clip->samples_.resize(clip->samples_.size() - clip->samples_.size() % std::size_t(channels));
    clip->frames_ = clip->samples_.size() / std::size_t(channels);
    return clip;
}

// The clip is always decoded whole, whatever its length, and path_ stays empty, so ReleaseSamples
// leaves its samples alone.
std::shared_ptr<AudioClip> AudioClip::Parse(const std::string& name, const std::uint8_t* data,
                                            std::size_t size, std::string* error) {
    if (IsOgg(data, size)) {
        VorbisFile file;
        std::size_t frames = 0;
        const auto f = OpenVorbis(name, data, size, file, &frames, error);
        if (!f) return nullptr;
        auto samples = DecodeVorbis(file.v, *f, frames);
        if (samples.empty()) {
            SetError(error, name, "the Ogg Vorbis stream could not be decoded");
            return nullptr;
        }
        auto clip = FromSamples(name, f->sampleRate, f->channels, std::move(samples));
        clip->vorbis_ = true;
        return clip;
    }
    const auto layout = ReadLayout(name, data, size, error);
    if (!layout) return nullptr;
    std::vector<std::int16_t> samples(layout->frames * std::size_t(layout->format.channels));
    Decode(data + layout->pcmAt, samples.size(), layout->format.bits, samples.data());
    auto clip = FromSamples(name, layout->format.sampleRate, layout->format.channels, std::move(samples));
    clip->sourceBits_ = layout->format.bits;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string* error) {
    return Read(path, true, error);
}

std::shared_ptr<AudioClip> AudioClip::Read(const std::string& path, bool streamLong, std::string* error) {
    const std::string name = StemOf(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, name, "cannot open '" + path + "'");
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length < 0) {
        SetError(error, name, "cannot read the size of '" + path + "'");
        return nullptr;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (std::uint64_t(length) > kMaxFileBytes) {
        SetError(error, name, "'" + path + "' is " + std::to_string(length) + " bytes, larger than the " +
                                  std::to_string(kMaxFileBytes) + " allowed");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // An empty file skips the read and fails later in ReadLayout as too short for a header.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        SetError(error, name, "cannot read '" + path + "'");
        return nullptr;
    }
    if (IsOgg(bytes.data(), bytes.size())) return ReadVorbisFile(name, path, bytes, streamLong, error);
    const auto layout = ReadLayout(name, bytes.data(), bytes.size(), error);
    if (!layout) return nullptr;
    const Format& f = layout->format;
    std::shared_ptr<AudioClip> clip;
    // The limit itself still counts as short: 220500 frames at 44100 Hz is exactly 5 seconds and
    // is decoded now, one frame more is streamed.
    if (streamLong && LongEnoughToStream(layout->frames, f.sampleRate)) {
        // Streamed: nothing decoded now; the samples are read as they play.
        clip = std::make_shared<AudioClip>();
        clip->name_ = name;
        clip->sampleRate_ = f.sampleRate;
        clip->channels_ = f.channels;
        clip->frames_ = layout->frames;
        // Marks the samples as not in memory, so Samples() and ClipStream both know to go to the
        // file.
        clip->released_ = true;
    } else {
        std::vector<std::int16_t> samples(layout->frames * std::size_t(f.channels));
        Decode(bytes.data() + layout->pcmAt, samples.size(), f.bits, samples.data());
        clip = FromSamples(name, f.sampleRate, f.channels, std::move(samples));
    }
    clip->sourceBits_ = f.bits;
    clip->path_ = path;
    clip->dataOffset_ = layout->pcmAt;
    clip->fileBytes_ = bytes.size();
    // Everything before the first sample is kept. Its length therefore equals dataOffset_, which
    // ClipStream::Open makes use of.
    clip->header_.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(layout->pcmAt));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::ReadVorbisFile(const std::string& name, const std::string& path,
                                                     const std::vector<std::uint8_t>& bytes, bool streamLong,
                                                     std::string* error) {
    VorbisFile file;
    std::size_t frames = 0;
    // The decoder borrows bytes from the caller, and file is destroyed on return, while they are
    // still alive.
    const auto f = OpenVorbis(name, bytes.data(), bytes.size(), file, &frames, error);
    if (!f) return nullptr;
    std::shared_ptr<AudioClip> clip;
    if (streamLong && LongEnoughToStream(frames, f->sampleRate)) {
        clip = std::make_shared<AudioClip>();
        clip->name_ = name;
        clip->sampleRate_ = f->sampleRate;
        clip->channels_ = f->channels;
        // The stream's own claim, as nothing has been decoded yet; ClipStream::Read copes with a
        // stream that ends sooner. A clip decoded below gets its length from the samples that came
        // out.
        clip->frames_ = frames;
        clip->released_ = true;
    } else {
        auto samples = DecodeVorbis(file.v, *f, frames);
        if (samples.empty()) {
            SetError(error, name, "'" + path + "' could not be decoded");
            return nullptr;
        }
        clip = FromSamples(name, f->sampleRate, f->channels, std::move(samples));
    }
    clip->vorbis_ = true;
    clip->path_ = path;
    clip->fileBytes_ = bytes.size();
    // A file shorter than 256 bytes is kept whole. dataOffset_ stays 0, since the decoder finds
    // its own place in the file.
    clip->header_.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), kOggHeaderBytes)));
    return clip;
}

void ClipStream::CloseVorbis::operator()(stb_vorbis* v) const { stb_vorbis_close(v); }

// open_ turns true only after every check has passed, and Read gives 0 frames until then. A clip
// that holds its samples needs no file at all.
bool ClipStream::Open(std::string* error) {
    position_ = 0;
    open_ = false;
    const AudioClip& c = *clip_;
    if (c.HoldsSamples()) {
        open_ = true;
        return true;
    }
    file_.close();
    // Closing a stream that has nothing open sets its fail flag, so the flags are wiped after the
    // close.
    file_.clear();
    file_.open(c.path_, std::ios::binary);
    if (!file_) return SetError(error, c.name_, "'" + c.path_ + "' is gone");
    file_.seekg(0, std::ios::end);
    const std::streamoff length = file_.tellg();
    std::vector<std::uint8_t> header(c.header_.size());
    file_.seekg(0, std::ios::beg);
    // Size first, then the leading bytes. For WAV this read also leaves the file exactly at the
    // first sample, because the header is dataOffset_ bytes long, so no seek is needed before
    // Read.
    if (length < 0 || std::uint64_t(length) != c.fileBytes_ ||
        !file_.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size())) || header != c.header_) {
        file_.close();
        return SetError(error, c.name_, "'" + c.path_ + "' has changed since it was loaded");
    }
    if (c.vorbis_) {
        // The decoder reads the file itself, a page at a time.
        file_.close();
        int code = 0;
        vorbis_.reset(stb_vorbis_open_filename(c.path_.c_str(), &code, nullptr));
        if (!vorbis_) return SetError(error, c.name_, "'" + c.path_ + "' cannot be decoded any more");
    }
    open_ = true;
    return true;
}

// Keeps the file or decoder open and does not repeat the checks in Open. After a failed Read has
// closed the file, only Open can start the stream again.
void ClipStream::Rewind() {
    position_ = 0;
    if (vorbis_) stb_vorbis_seek_start(vorbis_.get());
    if (file_.is_open()) {
        // A stream with its fail flag set refuses to seek, so the flags are cleared first.
        file_.clear();
        file_.seekg(std::streamoff(clip_->dataOffset_), std::ios::beg);
    }
}

std::size_t ClipStream::Read(std::int16_t* out, std::size_t frames, std::string* error) {
    const AudioClip& c = *clip_;
    if (!open_) return 0;
    // position_ never passes frames_, so the subtraction cannot wrap. At frame 900 of 1000, a
    // request for 256 gives 100, and the next one gives 0.
    const std::size_t n = std::min(frames, c.frames_ - position_);
    if (n == 0) return 0;
    const std::size_t count = n * std::size_t(c.channels_);
    if (c.HoldsSamples()) {
        std::copy_n(c.samples_.begin() + std::ptrdiff_t(position_ * std::size_t(c.channels_)), count, out);
    } else if (vorbis_) {
        // A stream that ends before the length it gave ends here.
        const std::size_t got = ReadVorbis(vorbis_.get(), c.channels_, out, n);
        // After a short decode the position jumps to the clip's end, so the next call returns 0
        // instead of asking the spent decoder again.
        position_ = got < n ? c.frames_ : position_ + n;
        return got;
    } else {
        // The buffer is a member so its memory is reused from call to call. 256 stereo frames need
        // 512 bytes at 8 bits and 1024 at 16.
        bytes_.resize(count * std::size_t(c.sourceBits_ / 8));
        if (!file_.read(reinterpret_cast<char*>(bytes_.data()), std::streamsize(bytes_.size()))) {
            // Later calls return 0 without a new error until Open succeeds; position_ stays where
            // the last good read left it.
            open_ = false;
            file_.close();
            SetError(error, c.name_, "cannot read '" + c.path_ + "' any more");
            return 0;
        }
        Decode(bytes_.data(), count, c.sourceBits_, out);
    }
    position_ += n;
    return n;
}
