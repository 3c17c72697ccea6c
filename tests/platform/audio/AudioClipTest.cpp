/*
 * Checks how AudioClip turns WAV and Ogg Vorbis bytes into 16-bit samples, and how it refuses
 * damaged ones. WavBytes assembles a valid WAV in memory; the parse tests alter its fields or
 * patch the built bytes, then go through ParseBytes. The AudioClipLoad tests write files to a
 * temporary folder of their own, because releasing, rereading and streaming samples depend on a
 * file that can be removed or replaced. The Ogg tests start from the sounds in the content folder,
 * so that folder must be there when they run.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// A WAV file assembled field by field, so a case can break exactly one thing.
struct WavBytes {
    // Format 1 is plain PCM. With the other defaults this describes 16-bit mono, so a test sets
    // just the fields it cares about.
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    // Raw little-endian sample bytes, copied as they are. The length need not be a whole number of
    // frames, which is how the partial-frame case is made.
    std::vector<std::uint8_t> pcm;
    std::vector<std::uint8_t> extraBefore;  // whole chunks placed between fmt and data

    // Low byte first, as RIFF stores numbers: 0x1234 becomes 0x34, 0x12. Bits above the low
    // sixteen are dropped.
    static void U16(std::vector<std::uint8_t>& out, std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    }
    static void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        U16(out, v & 0xFFFF);
        U16(out, v >> 16);
    }
    // Copies exactly four bytes, so the text must have at least four characters; "fmt " needs its
    // trailing space.
    static void Tag(std::vector<std::uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }

    // Lays out the 12-byte RIFF header, the 24-byte fmt chunk, extraBefore and then the data
    // chunk. While extraBefore is empty, the fixed offsets that other tests patch hold; adding a
    // field or chunk here would shift them all.
    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> out;
        Tag(out, "RIFF");
        // A placeholder: the total is known only once the samples and padding are in, and is
        // written over these four bytes at the end.
        U32(out, 0);
        Tag(out, "WAVE");
        Tag(out, "fmt ");
        U32(out, 16);
        U16(out, format);
        U16(out, channels);
        U32(out, rate);
        // Bytes per second, worked out from the fields so they agree by default: 22050 * 1 * 16 /
        // 8 = 44100.
        U32(out, rate * channels * bits / 8);
        U16(out, std::uint16_t(channels * bits / 8));
        U16(out, bits);
        out.insert(out.end(), extraBefore.begin(), extraBefore.end());
        Tag(out, "data");
        U32(out, std::uint32_t(pcm.size()));
        out.insert(out.end(), pcm.begin(), pcm.end());
        // RIFF chunks start on even offsets, so an odd data chunk gets a pad byte that its own
        // size leaves out. One sample byte gives a data size of 1 in a 46-byte file.
        if (pcm.size() & 1) out.push_back(0);
        // The RIFF size leaves out the tag and the size field itself, hence the 8; the 46-byte
        // file above stores 38.
        const std::uint32_t riff = std::uint32_t(out.size() - 8);
        for (int i = 0; i < 4; ++i) out[4 + i] = std::uint8_t(riff >> (8 * i));
        return out;
    }
};

// Gives each clip the name 'test', which the damage cases look for in the error message. A null
// error is passed on when a test doesn't need the text.
std::shared_ptr<AudioClip> ParseBytes(const std::vector<std::uint8_t>& b, std::string* error) {
    return AudioClip::Parse("test", b.data(), b.size(), error);
}

// Overwrites four bytes in place, low byte first, and doesn't grow the vector, so at + 3 must lie
// inside it.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

// One layout and its decoded result. The expected samples are interleaved by channel and already
// widened to 16 bits.
struct ValidCase {
    const char* label;
    std::uint16_t channels;
    std::uint16_t bits;
    std::uint32_t rate;
    std::vector<std::uint8_t> pcm;
    std::vector<std::int16_t> expected;
};

TEST(AudioClipParse, DecodesEveryPcmLayout) {
    // An 8-bit sample b is expected as (b - 128) * 256, so 255 gives 32512 and 0 gives -32768. The
    // top value therefore falls short of 32767.
    const std::vector<ValidCase> cases = {
        {"16-bit mono", 1, 16, 44100, {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12},
         {0, 32767, -32768, 0x1234}},
        {"16-bit stereo", 2, 16, 22050, {0x01, 0x00, 0xFF, 0xFF, 0x10, 0x00, 0xF0, 0xFF}, {1, -1, 16, -16}},
        // 8-bit is unsigned around 128.
        {"8-bit mono", 1, 8, 8000, {128, 255, 0, 129}, {0, 127 * 256, -32768, 256}},
        {"8-bit stereo", 2, 8, 11025, {128, 0, 255, 128}, {0, -32768, 127 * 256, 0}},
        // A trailing half frame is dropped, not read past.
        {"16-bit stereo with partial frame", 2, 16, 48000, {0x02, 0x00, 0x03, 0x00, 0x04, 0x00}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WavBytes w;
        w.channels = c.channels;
        w.bits = c.bits;
        w.rate = c.rate;
        w.pcm = c.pcm;
        std::string error;
        auto clip = ParseBytes(w.Build(), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), int(c.rate));
        EXPECT_EQ(clip->SourceBits(), c.bits);
        EXPECT_EQ(clip->Samples(), c.expected);
        // A frame holds one sample per channel. In the partial-frame case, six bytes at four per
        // frame leave one frame, so two samples over two channels.
        EXPECT_EQ(clip->FrameCount(), c.expected.size() / c.channels);
    }
}

// The 1000 bytes hold 500 samples but 250 frames, and 250 / 1000 Hz is 0.25 s. Dividing samples by
// the rate would give 0.5 s, which is why this case is stereo.
TEST(AudioClipParse, DurationFollowsFramesNotBytes) {
    WavBytes w;
    w.channels = 2;
    w.rate = 1000;
    w.pcm.assign(250 * 2 * 2, 0);  // 250 stereo 16-bit frames
    auto clip = ParseBytes(w.Build(), nullptr);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->Duration(), 0.25f);
}

// The odd size matters: a parser that steps over 3 bytes and forgets the pad reads the next header
// one byte early and loses the data chunk. The empty chunk checks that a size of 0 still moves on
// past its header.
TEST(AudioClipParse, SkipsUnknownChunksIncludingOddSizedOnes) {
    WavBytes w;
    w.pcm = {0x10, 0x00};
    // "LIST" of 3 bytes plus its pad byte, then an empty "junk" chunk.
    w.extraBefore = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0, 'j', 'u', 'n', 'k', 0, 0, 0, 0};
    std::string error;
    auto clip = ParseBytes(w.Build(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Samples(), std::vector<std::int16_t>{16});
}

TEST(AudioClipParse, AcceptsExtensiblePcm) {
    WavBytes w;
    w.pcm = {0x05, 0x00};
    auto b = w.Build();
    // Rewrite fmt as the 40-byte extensible form with the PCM sub-format.
    std::vector<std::uint8_t> ext(b.begin() + 20, b.begin() + 36);
    // Replaces the format tag with 0xFFFE, low byte first, which marks the extensible form.
    ext[0] = 0xFE;
    ext[1] = 0xFF;
    // These 24 bytes extend the 16 copied above to the 40 that the new chunk size states.
    std::vector<std::uint8_t> tail = {22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    ext.insert(ext.end(), tail.begin(), tail.end());
    // The file is put together again around the longer chunk: the RIFF header, the new fmt, then
    // everything from the old data header on.
    std::vector<std::uint8_t> file(b.begin(), b.begin() + 12);
    WavBytes::Tag(file, "fmt ");
    WavBytes::U32(file, std::uint32_t(ext.size()));
    file.insert(file.end(), ext.begin(), ext.end());
    file.insert(file.end(), b.begin() + 36, b.end());
    // The chunk grew by 24 bytes, so the RIFF size copied from the old header has to be written
    // anew.
    Put32(file, 4, std::uint32_t(file.size() - 8));
    std::string error;
    auto clip = ParseBytes(file, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Samples(), std::vector<std::int16_t>{5});
}

// The damage function edits a private copy of a valid file in place and may also resize it.
struct HostileCase {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* expected;  // part of the error message
};

TEST(AudioClipParse, RejectsDamagedFilesWithAClearMessage) {
    // Offsets in the file WavBytes builds: fmt body at 20, data header at 36, samples at 44.
    const std::vector<HostileCase> cases = {
        {"empty", [](auto& b) { b.clear(); }, "too short"},
        {"cut inside the header", [](auto& b) { b.resize(10); }, "too short"},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, "not a RIFF/WAVE"},
        {"not WAVE", [](auto& b) { b[8] = 'A'; }, "not a RIFF/WAVE"},
        {"data cut short", [](auto& b) { b.resize(b.size() - 6); }, "claims"},
        {"data size huge", [](auto& b) { Put32(b, 40, 0xFFFFFFF0u); }, "claims"},
        {"fmt size huge", [](auto& b) { Put32(b, 16, 0x7FFFFFFFu); }, "claims"},
        {"fmt too small", [](auto& b) { Put32(b, 16, 8); }, "needs at least 16"},
        {"cut inside a chunk header", [](auto& b) { b.resize(40); }, "truncated chunk header"},
        {"compressed format", [](auto& b) { b[20] = 2; }, "not PCM"},
        {"no channels", [](auto& b) { b[22] = 0; }, "channels"},
        {"six channels", [](auto& b) { b[22] = 6; }, "channels"},
        {"24-bit", [](auto& b) { b[34] = 24; }, "bits per sample"},
        {"zero rate", [](auto& b) { Put32(b, 24, 0); }, "sample rate"},
        {"absurd rate", [](auto& b) { Put32(b, 24, 0xFFFFFFFFu); }, "sample rate"},
        {"wrong block align", [](auto& b) { b[32] = 7; }, "block align"},
        {"no data chunk", [](auto& b) { b.resize(36); Put32(b, 4, 28); }, "no data chunk"},
        {"no fmt chunk", [](auto& b) { b[12] = 'x'; }, "before the fmt chunk"},
        {"empty data", [](auto& b) { Put32(b, 40, 0); b.resize(44); Put32(b, 4, 36); }, "no complete sample frame"},
        {"data before fmt",
         [](auto& b) {
             // Moves the 24-byte fmt chunk behind the data. The total length stays the same, so
             // the RIFF size still fits and the order is the one thing wrong.
             std::vector<std::uint8_t> fmt(b.begin() + 12, b.begin() + 36);
             b.erase(b.begin() + 12, b.begin() + 36);
             b.insert(b.end(), fmt.begin(), fmt.end());
         },
         "before the fmt chunk"},
        {"two fmt chunks",
         [](auto& b) {
             // Copied out first, because inserting into a vector from its own range isn't allowed.
             std::vector<std::uint8_t> fmt(b.begin() + 12, b.begin() + 36);
             b.insert(b.begin() + 36, fmt.begin(), fmt.end());
             // Keeps the RIFF size in step with the 24 added bytes, so the second fmt chunk is the
             // sole fault.
             Put32(b, 4, std::uint32_t(b.size() - 8));
         },
         "more than one fmt"},
    };
    WavBytes w;
    w.pcm = {1, 0, 2, 0, 3, 0, 4, 0};
    const auto good = w.Build();
    // The undamaged file has to parse, or the rejections below could come from a fault all the
    // cases share.
    ASSERT_TRUE(ParseBytes(good, nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = good;
        c.damage(b);
        std::string error;
        EXPECT_FALSE(ParseBytes(b, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("'test'"), std::string::npos) << "the message names the clip: " << error;
    }
}

TEST(AudioClipParse, NeverReadsPastAnyTruncation) {
    // Every prefix of a valid file either parses or fails cleanly; run under
    // the sanitizer build this also proves no read goes out of bounds.
    WavBytes w;
    w.channels = 2;
    w.pcm.assign(64, 0x11);
    w.extraBefore = {'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0};
    const auto good = w.Build();
    // Starts at the empty file and stops one byte short of the whole, so the cuts fall inside
    // headers, the padded chunk and the samples alike.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> prefix(good.begin(), good.begin() + long(n));
        std::string error;
        auto clip = ParseBytes(prefix, &error);
        if (clip) {
            // Each 16-bit sample takes two bytes of the file, so a clip from n bytes can't hold
            // more than n / 2 of them.
            EXPECT_LE(clip->Samples().size() * 2, n);
        } else {
            EXPECT_FALSE(error.empty()) << n;
        }
    }
}

TEST(AudioClipParse, ToleratesAWrongRiffSize) {
    WavBytes w;
    w.pcm = {7, 0};
    auto b = w.Build();
    Put32(b, 4, 0xFFFFFFF0u);  // larger than the file: the file's end wins
    auto clip = ParseBytes(b, nullptr);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), std::vector<std::int16_t>{7});
}

// Gives each test a folder named after it, so tests running side by side don't overwrite one
// another's files.
class AudioClipLoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("gt_audio_clip_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Replaces a file of the same name, which the Ogg test relies on to swap the music. The stream
    // is a temporary that closes at the end of its statement, so the bytes are written out before
    // the path is returned.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(AudioClipLoad, NamesTheClipAfterTheFile) {
    WavBytes w;
    w.pcm = {0, 1};
    std::string error;
    auto clip = AudioClip::Load(Write("Coin End.wav", w.Build()), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Name(), "Coin End");
    EXPECT_EQ(clip->Samples(), std::vector<std::int16_t>{256});
}

// A backend with its own copy lets the samples go; they come back from the
// file when asked for, and a clip made in memory keeps its own.
TEST_F(AudioClipLoad, ReleasedSamplesAreReadAgainFromTheFile) {
    WavBytes w;
    w.pcm = {0, 1, 0, 2, 0, 3};
    std::string error;
    const std::string path = Write("Tap.wav", w.Build());
    auto clip = AudioClip::Load(path, &error);
    ASSERT_TRUE(clip) << error;
    // A copy, not a reference: the clip's own samples are about to be released, and the comparison
    // needs the old values.
    const std::vector<std::int16_t> before = clip->Samples();
    const float duration = clip->Duration();
    clip->ReleaseSamples();
    // Frame count and duration are asked for before Samples(), so they must hold without the
    // samples in memory.
    EXPECT_EQ(clip->FrameCount(), before.size());
    EXPECT_FLOAT_EQ(clip->Duration(), duration);
    EXPECT_EQ(clip->Samples(), before) << "read again";

    // The previous check brought the samples back, so they have to be released again before the
    // file goes; otherwise the clip could answer from memory.
    clip->ReleaseSamples();
    std::filesystem::remove(path);
    EXPECT_TRUE(clip->Samples().empty()) << "the file is gone: nothing to play, no crash";
    EXPECT_EQ(clip->FrameCount(), before.size());

    auto made = AudioClip::FromSamples("Beep", 8000, 1, {1, 2, 3});
    made->ReleaseSamples();
    EXPECT_EQ(made->Samples(), (std::vector<std::int16_t>{1, 2, 3}));
}

// A long clip is not decoded on load (it is streamed as it plays), yet its
// samples are there whole for whoever asks.
TEST_F(AudioClipLoad, ALongClipIsReadAsItIsPlayed) {
    WavBytes w;
    // The low rate makes a small file long: 6000 frames at 1000 Hz last six seconds.
    w.rate = 1000;
    for (int i = 0; i < 6000; ++i) {
        // Each sample equals its frame number, so a skipped or repeated frame shows up as a wrong
        // value. Frame 5999 is stored as 0x6F, 0x17.
        w.pcm.push_back(std::uint8_t(i));
        w.pcm.push_back(std::uint8_t(i >> 8));
    }
    std::string error;
    auto clip = AudioClip::Load(Write("Music.wav", w.Build()), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->Streamed());
    EXPECT_EQ(clip->FrameCount(), 6000u);
    ClipStream stream(clip);
    ASSERT_TRUE(stream.Open(&error)) << error;
    // Room for 1000 frames more than the clip has, so the second read can ask past the end: 6000 -
    // 3500 leaves 2500.
    std::vector<std::int16_t> read(7000);
    EXPECT_EQ(stream.Read(read.data(), 3500, &error), 3500u);
    EXPECT_EQ(stream.Read(read.data() + 3500, 3500, &error), 2500u) << "up to the end";
    EXPECT_EQ(stream.Read(read.data(), 1, &error), 0u);
    read.resize(6000);
    EXPECT_EQ(clip->Samples(), read);
    EXPECT_EQ(read[5999], 5999);
}

TEST_F(AudioClipLoad, ReportsMissingAndDamagedFiles) {
    std::string error;
    EXPECT_FALSE(AudioClip::Load((dir_ / "Nothing.wav").string(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    // Four bytes are too few for a header. The message must carry the file's name without its
    // extension, as a loaded clip does.
    EXPECT_FALSE(AudioClip::Load(Write("Broken.wav", {'R', 'I', 'F', 'F'}), &error));
    EXPECT_NE(error.find("'Broken'"), std::string::npos) << error;

    // A folder is not a file, whatever its name.
    std::filesystem::create_directories(dir_ / "Folder.wav");
    EXPECT_FALSE(AudioClip::Load((dir_ / "Folder.wav").string(), &error));
    EXPECT_FALSE(error.empty());
}

// ---- Ogg Vorbis: the game's own sounds, as the build encodes them ---------

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GT_CONTENT_DIR has to be defined by the build. The closing slash lets tests append a bare file
// name.
const std::string kSounds = std::string(GT_CONTENT_DIR) + "/sounds/";

// A short effect is decoded whole, the music streamed; both give every frame
// the stream says it has, and a stream starts over when rewound.
TEST_F(AudioClipLoad, OggVorbisEffectsDecodeAndTheMusicStreams) {
    std::string error;
    auto tap = AudioClip::Load(kSounds + "Tap.ogg", &error);
    ASSERT_TRUE(tap) << error;
    EXPECT_TRUE(tap->IsVorbis());
    EXPECT_FALSE(tap->Streamed());
    EXPECT_EQ(tap->SampleRate(), 44100);
    EXPECT_GT(tap->Duration(), 0.03f);
    EXPECT_EQ(tap->Samples().size(), tap->FrameCount() * std::size_t(tap->Channels()));

    // The music, copied so the test can change the file under the stream.
    const std::string music = Write("Music.ogg", ReadAll(kSounds + "Music.ogg"));
    auto clip = AudioClip::Load(music, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip->Streamed());
    EXPECT_GT(clip->Duration(), 16.0f);
    ClipStream stream(clip);
    ASSERT_TRUE(stream.Open(&error)) << error;
    // Read counts frames but fills samples, so the buffer needs 4096 times the channel count;
    // stereo takes 8192 values.
    std::vector<std::int16_t> first(4096 * std::size_t(clip->Channels()));
    ASSERT_EQ(stream.Read(first.data(), 4096, &error), 4096u);
    // Starts at 4096 because the read above already took those frames; the loop adds the rest
    // until a read returns 0.
    std::size_t total = 4096;
    std::vector<std::int16_t> buf(first.size());
    while (std::size_t n = stream.Read(buf.data(), 4096, &error)) total += n;
    EXPECT_EQ(total, clip->FrameCount()) << error;
    stream.Rewind();
    ASSERT_EQ(stream.Read(buf.data(), 4096, &error), 4096u);
    EXPECT_EQ(buf, first) << "rewound to the first frame";
    // Whole on request, the same frames the stream gave.
    ASSERT_EQ(clip->Samples().size(), clip->FrameCount() * std::size_t(clip->Channels()));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), clip->Samples().begin()));

    // With the samples released, the path now gets another sound's bytes. A new stream must notice
    // that the file no longer matches the clip and refuse to open, rather than play the wrong
    // sound.
    clip->ReleaseSamples();
    Write("Music.ogg", ReadAll(kSounds + "Tap.ogg"));
    ClipStream again(clip);
    EXPECT_FALSE(again.Open(&error));
    EXPECT_NE(error.find("has changed"), std::string::npos) << error;
}

// Damaged Ogg files: each is refused with a message, or (cut short) plays
// what it holds; nothing is read past the bytes there.
TEST(AudioClipParse, DamagedOggVorbisIsRefusedOrCutShort) {
    const std::vector<std::uint8_t> good = ReadAll(kSounds + "Win.ogg");
    // Guards the cuts below, which would be out of range if the file were missing or tiny.
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> noise = good;
    // Keeps the first 40 bytes and fills the rest with a fixed pattern, so a failure repeats
    // exactly from run to run.
    for (std::size_t i = 40; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 131u);
    const std::vector<Case> refused = {
        {"the capture pattern alone", {'O', 'g', 'g', 'S'}},
        {"the first page cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"garbage after the first header bytes", noise},
    };
    for (const Case& c : refused) {
        std::string error;
        EXPECT_FALSE(AudioClip::Parse("Bad", c.bytes.data(), c.bytes.size(), &error)) << c.what;
        EXPECT_NE(error.find("'Bad'"), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    auto whole = AudioClip::Parse("Win", good.data(), good.size(), &error);
    ASSERT_TRUE(whole) << error;
    const std::vector<std::uint8_t> half(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    auto cut = AudioClip::Parse("Win", half.data(), half.size(), &error);
    // Half a file may go either way: a clip with fewer frames than the whole, or no clip and a
    // message. A clip claiming the full length would fail.
    if (cut) EXPECT_LT(cut->FrameCount(), whole->FrameCount());
    else EXPECT_FALSE(error.empty());
}
