// The progress store on a small scene: what a first launch writes, what a
// later launch reads, and how it copes with files that are missing, empty,
// damaged or of the wrong kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/GameTestKit.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/io/File.h"
#include "platform/serial/Nrbf.h"
#include "persistence/SaveBytes.h"

namespace {
using nlohmann::json;
using save_bytes::Bytes;
namespace fs = std::filesystem;

// A new save file has to be added here too: the stray-file check in the second-launch test fails
// on a name in the root that is neither in this list nor the data directory.
const std::array<std::string, 8> kFiles = {"BiomeLock.save", "EarthLock.save",  "DesertLock.save",
                                           "FossilLock.save", "CandyLock.save", "EgyptLock.save",
                                           "RacingLock.save", "UnlockedSkins.save"};
// These six share the 37-byte layout that LockFileBytes builds. The two list files are left out
// because their length depends on their content.
const std::array<std::string, 6> kLockFiles = {"EarthLock.save", "DesertLock.save", "FossilLock.save",
                                               "CandyLock.save", "EgyptLock.save",  "RacingLock.save"};

// The 37 bytes of a lock file, written out by hand from the format.
Bytes LockFileBytes(const std::array<bool, 9>& entries) {
    // The header takes 17 bytes and the array record 10 more, so entry i sits at offset 27 + i and
    // the closing 0x0B at offset 36. The array length 9 is the four bytes from offset 22. Tests
    // below index into these offsets directly, so a change here must be carried over to them.
    Bytes b = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // header
               0x0F, 1, 0, 0, 0, 9, 0, 0, 0, 0x01};                             // bool[9]
    // One byte per entry. A caller may name just the leading entries, since the rest of the array
    // is then false: {true} gives a 1 followed by eight zeros.
    for (bool e : entries) b.push_back(e ? 1 : 0);
    b.push_back(0x0B);
    return b;
}

using save_bytes::ReadAll;
using save_bytes::WriteAll;

// What a file is on disk: changing any of these means it was written.
struct FileStamp {
    // Bytes alone would miss a rewrite with the same content. A file swapped in by rename shows in
    // the inode, and one rewritten in place shows in the modification time.
    Bytes bytes;
    ino_t inode = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// A path that can't be read by stat gives the default stamp, with no bytes, inode 0 and time 0, so
// two stamps of a missing file compare equal.
FileStamp Stamp(const std::string& path) {
    struct stat st {};
    FileStamp s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.bytes = ReadAll(path);
    s.inode = st.st_ino;
    s.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// The biome list file read record by record, independently of the engine's
// reader, so the records themselves are checked and not just their meaning.
struct BiomeFile {
    // The -1 values and the false flag remain if parsing stops early, so a half-read file can't
    // match the sizes a test expects.
    int32_t size = -1, version = -1, capacity = -1;
    std::vector<int32_t> objectIds;
    std::vector<std::string> names;
    std::vector<int> nullRuns;  // one entry per null record: 1 for ObjectNull, the count for a run
    bool endsWithMessageEnd = false;
    size_t bytesUsed = 0;
};
// A bounds-checked reader over little-endian data. Reading past the end never throws: it returns
// zeros and clears a flag that stays cleared, so a parser can read a whole group of fields and ask
// Ok() afterwards. It keeps a reference to the bytes, which must outlive it.
class Cursor {
public:
    explicit Cursor(const Bytes& b) : b_(b) {}
    // At the end the position stays put and the comma expression clears the flag before yielding
    // 0.
    uint8_t U8() { return at_ < b_.size() ? b_[at_++] : (ok_ = false, 0); }
    int32_t I32() {
        uint32_t v = 0;
        // The lowest byte comes first: 7, 0, 0, 0 reads as 7. The shift is done unsigned so that a
        // high top byte, as in -1, doesn't overflow a signed value.
        for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    std::string Str() {
        uint32_t len = 0;
        // The length prefix holds seven bits per byte, lowest group first, and a set top bit means
        // another byte follows. For example 0xC8 0x01 is 72 + (1 << 7) = 200. Stopping at shift 35
        // allows at most five bytes, so a damaged prefix can't loop on.
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t c = U8();
            len |= uint32_t(c & 0x7F) << shift;
            if (!(c & 0x80)) break;
        }
        // The length is compared with what is left, not added to the position first, so a huge
        // value can't wrap round. On failure the position stays just after the prefix and the
        // result is empty.
        if (len > b_.size() - std::min(at_, b_.size())) {
            ok_ = false;
            return {};
        }
        std::string s(b_.begin() + long(at_), b_.begin() + long(at_ + len));
        at_ += len;
        return s;
    }
    bool Ok() const { return ok_; }
    size_t At() const { return at_; }

private:
    const Bytes& b_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Walks the records in the exact order they are expected on disk: header, class record with its
// member names and types, member values, string array, end mark. The checks are EXPECT and not
// ASSERT because a fatal assertion can't be used in a function that returns a value, so after a
// mismatch the reading goes on.
BiomeFile ParseBiomeFile(const Bytes& bytes) {
    BiomeFile f;
    Cursor c(bytes);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::min<long>(17, long(bytes.size()))),
              Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}));
    // The header was compared as a block above, without the cursor, so it still has to be stepped
    // over here.
    for (int i = 0; i < 17; ++i) c.U8();
    EXPECT_EQ(c.U8(), 4);   // SystemClassWithMembersAndTypes
    EXPECT_EQ(c.I32(), 1);  // ObjectId
    EXPECT_EQ(c.Str(),
              "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
              "PublicKeyToken=b77a5c561934e089]]");
    EXPECT_EQ(c.I32(), 3);
    EXPECT_EQ(c.Str(), "_items");
    EXPECT_EQ(c.Str(), "_size");
    EXPECT_EQ(c.Str(), "_version");
    // The type codes follow member order, one for each of the three members, and then one more
    // byte for each of the two integer members.
    EXPECT_EQ(c.U8(), 6);
    EXPECT_EQ(c.U8(), 0);
    EXPECT_EQ(c.U8(), 0);
    EXPECT_EQ(c.U8(), 8);
    EXPECT_EQ(c.U8(), 8);
    // The list's array isn't stored in place. The first member is a reference to object 2, the two
    // integers follow directly, and the array record after them must carry that same id 2.
    EXPECT_EQ(c.U8(), 9);   // MemberReference
    EXPECT_EQ(c.I32(), 2);  // IdRef
    f.size = c.I32();
    f.version = c.I32();
    EXPECT_EQ(c.U8(), 17);  // ArraySingleString
    EXPECT_EQ(c.I32(), 2);
    f.capacity = c.I32();
    int slots = 0;
    // Counts array slots, not records, because one record can stand for several empty slots. With
    // "Earth" in a capacity of 4, the string fills one slot and a null run of 3 fills the others,
    // so the loop ends after two records.
    while (c.Ok() && slots < f.capacity) {
        const uint8_t type = c.U8();
        if (type == 6) {
            f.objectIds.push_back(c.I32());
            f.names.push_back(c.Str());
            ++slots;
        } else if (type == 10) {
            // A single null is kept as an entry of 1, so three separate nulls give {1, 1, 1} where
            // a run gives {3}, and a test can tell the two encodings apart.
            f.nullRuns.push_back(1);
            ++slots;
        } else if (type == 13) {
            // The count of this record is a single byte, so one run covers at most 255 slots.
            f.nullRuns.push_back(c.U8());
            slots += f.nullRuns.back();
        } else {
            // The type byte has already been consumed, hence the offset less one. An unknown
            // record has an unknown length, so nothing after it could be read in step and parsing
            // stops. A file cut off between records also lands here, as the cursor then returns
            // type 0.
            ADD_FAILURE() << "unexpected record type " << int(type) << " at offset " << c.At() - 1;
            return f;
        }
    }
    f.endsWithMessageEnd = c.U8() == 11;
    // Lets the caller compare with the file size and so detect bytes left over after the end mark.
    f.bytesUsed = c.At();
    EXPECT_TRUE(c.Ok()) << "the biome file is truncated";
    return f;
}

json StoreScene() {
    return {{"objects", json::array({{{"name", "Progress"}, {"components", json::array({{{"type", "DataStream"}}})}}})}};
}

class DataStreamTest : public ::testing::Test {
protected:
    // One launch of the game on the same data directory: a fresh scene whose
    // store is created as at start-up.
    DataStream& Launch() {
        // Cleared before the load, so the log checks after a launch see what this launch wrote and
        // not what an earlier one did.
        Log::Clear();
        world.Load(StoreScene());
        DataStream* ds = DataStream::Instance();
        EXPECT_NE(ds, nullptr);
        return *ds;
    }
    std::string Path(const std::string& file) const { return world.SavePath(file); }
    bool InfoLogged(const std::string& text) const { return Log::Contains(LogLevel::Info, text); }
    // The whole line has to match, so the spacing of the message is pinned down as well as the
    // file name.
    bool InfoLineIs(const std::string& text) const {
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Info && l.text == text) return true;
        return false;
    }
    bool AnyError() const {
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Error) return true;
        return false;
    }

    GameWorld world;
};

TEST_F(DataStreamTest, FirstLaunchWritesTheEightFilesBesideThePersistentDataDirectory) {
    // The missing key is what makes the next launch a first one, so a preference left over from
    // elsewhere would void the test.
    ASSERT_FALSE(Prefs::HasKey(PrefKeys::FirstRun));
    DataStream& ds = Launch();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FirstRun), 1);
    for (const std::string& f : kFiles) {
        EXPECT_TRUE(fs::is_regular_file(Path(f))) << f;
        EXPECT_FALSE(fs::exists(world.Root() + "/files/" + f)) << f << " must not lie inside the data directory";
    }
    EXPECT_EQ(ReadAll(Path("EarthLock.save")), LockFileBytes({true}));
    const Bytes earth = ReadAll(Path("EarthLock.save"));
    ASSERT_EQ(earth.size(), 37u);
    // Offset 27 is the first entry, level 0, and 28 to 35 are the other eight. This repeats the
    // comparison above on the raw offsets, independently of how LockFileBytes puts them together.
    EXPECT_EQ(earth[27], 1);
    for (int i = 28; i <= 35; ++i) EXPECT_EQ(earth[i], 0) << "byte " << i;
    for (const std::string& f : kLockFiles)
        if (f != "EarthLock.save") {
            EXPECT_EQ(ReadAll(Path(f)), LockFileBytes({})) << f;
        }

    const BiomeFile biomes = ParseBiomeFile(ReadAll(Path("BiomeLock.save")));
    EXPECT_EQ(biomes.size, 1);
    // The version counts changes to the list: one Add gives 1. That first Add also takes the
    // capacity from 0 to 4.
    EXPECT_EQ(biomes.version, 1);
    EXPECT_EQ(biomes.capacity, 4);
    EXPECT_EQ(biomes.names, std::vector<std::string>{"Earth"});
    // Object ids are handed out in order. The list is 1 and its array 2, so the first string gets
    // 3.
    EXPECT_EQ(biomes.objectIds, std::vector<int32_t>{3});
    EXPECT_EQ(biomes.nullRuns, std::vector<int>{3});
    EXPECT_TRUE(biomes.endsWithMessageEnd);

    const Bytes skinBytes = ReadAll(Path("UnlockedSkins.save"));
    const NrbfValue skins = ReadNrbf(skinBytes);
    ASSERT_NE(skins.IntList(), nullptr);
    // The arguments after the items are capacity and version, so the skin list must have been
    // filled by a single Add too, just like the biomes.
    EXPECT_EQ(*skins.IntList(), NetList<int32_t>({0}, 4, 1));

    EXPECT_EQ(ds.biomeLock.Items(), std::vector<std::string>{"Earth"});
    EXPECT_EQ(ds.earthLevelLockData, (DataStream::LockArray{true}));
    EXPECT_EQ(ds.racingLevelLockData, DataStream::LockArray{});
    EXPECT_EQ(ds.unlockedSkins.Items(), std::vector<int32_t>{0});
    EXPECT_FALSE(AnyError());
}

TEST_F(DataStreamTest, SecondLaunchWritesNothingAndLogsEveryFile) {
    Launch();
    std::map<std::string, FileStamp> before;
    // Stamped after the first launch has finished writing. The second launch must leave content,
    // inode and time as they were.
    for (const std::string& f : kFiles) before[f] = Stamp(Path(f));
    DataStream& ds = Launch();
    for (const std::string& f : kFiles) {
        EXPECT_EQ(Stamp(Path(f)), before[f]) << f << " was written by a later launch";
        EXPECT_TRUE(InfoLineIs("file exists " + f)) << f;
    }
    EXPECT_FALSE(InfoLogged("file not exists"));
    EXPECT_FALSE(AnyError());
    // Nothing but the eight files and the data directory was made beside it.
    for (const auto& e : fs::directory_iterator(world.Root())) {
        const std::string name = e.path().filename().string();
        if (name == "files") continue;
        // Looking through the directory, and not just at the known names, also catches a temporary
        // file left behind by a save.
        EXPECT_NE(std::find(kFiles.begin(), kFiles.end(), name), kFiles.end()) << "stray file " << name;
    }
    EXPECT_EQ(ds.biomeLock.Items(), std::vector<std::string>{"Earth"});
    EXPECT_EQ(ds.earthLevelLockData, (DataStream::LockArray{true}));
    EXPECT_EQ(ds.unlockedSkins.Items(), std::vector<int32_t>{0});
}

TEST_F(DataStreamTest, BuyingBiomesGrowsTheStoredListAsDotNetDoes) {
    DataStream& ds = Launch();
    for (const char* b : {"Desert", "Fossil", "Candy"}) {
        // Saving after each purchase shows that a save itself doesn't count as a change: three
        // more Adds and three saves take the version from 1 to 4, not to 7.
        ds.biomeLock.Add(b);
        ds.SaveBiomeData();
    }
    BiomeFile f = ParseBiomeFile(ReadAll(Path("BiomeLock.save")));
    EXPECT_EQ(f.size, 4);
    EXPECT_EQ(f.capacity, 4);
    EXPECT_EQ(f.version, 4);
    EXPECT_EQ(f.names, (std::vector<std::string>{"Earth", "Desert", "Fossil", "Candy"}));
    EXPECT_EQ(f.objectIds, (std::vector<int32_t>{3, 4, 5, 6}));
    EXPECT_TRUE(f.nullRuns.empty()) << "a full list has no null slot";
    EXPECT_TRUE(f.endsWithMessageEnd);

    ds.biomeLock.Add("Egypt");
    ds.SaveBiomeData();
    const Bytes bytes = ReadAll(Path("BiomeLock.save"));
    f = ParseBiomeFile(bytes);
    EXPECT_EQ(f.size, 5);
    // The fifth item doesn't fit into 4 slots, so the capacity doubles to 8 and 8 - 5 = 3 empty
    // slots are written as one run.
    EXPECT_EQ(f.capacity, 8);
    EXPECT_EQ(f.version, 5);
    EXPECT_EQ(f.names, (std::vector<std::string>{"Earth", "Desert", "Fossil", "Candy", "Egypt"}));
    EXPECT_EQ(f.nullRuns, std::vector<int>{3});
    EXPECT_TRUE(f.endsWithMessageEnd);
    // The tail, byte for byte: "Egypt", a run of three nulls, MessageEnd.
    const Bytes tail = {6, 7, 0, 0, 0, 5, 'E', 'g', 'y', 'p', 't', 13, 3, 11};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);
    EXPECT_EQ(f.bytesUsed, bytes.size());

    // Capacity and version carry over to the next launch and keep growing from there.
    DataStream& again = Launch();
    EXPECT_EQ(again.biomeLock.Capacity(), 8);
    EXPECT_EQ(again.biomeLock.Version(), 5);
    EXPECT_TRUE(again.biomeLock.Contains("Egypt"));
    // Biome names are compared with regard to case, so a caller has to use the exact stored
    // spelling.
    EXPECT_FALSE(again.biomeLock.Contains("egypt"));
}

TEST_F(DataStreamTest, WonLevelSurvivesARelaunchButScoresAndStarsDoNot) {
    DataStream& ds = Launch();
    // What a won run of Candy level 2 leaves behind.
    ds.candyLevelScoreData[2] = 740;
    ds.candyLevelStarData[2] = 3;
    // Winning level 2 opens the next one, so the lock entry set is 3 while score and stars belong
    // to index 2.
    ds.candyLevelLockData[3] = true;
    ds.SaveCandyData();
    // The file has room for the nine lock flags and nothing else, which is why the score of 740
    // and the three stars are back at zero after the relaunch below.
    EXPECT_EQ(ReadAll(Path("CandyLock.save")), LockFileBytes({false, false, false, true}));

    DataStream& again = Launch();
    EXPECT_TRUE(again.candyLevelLockData[3]);
    EXPECT_EQ(again.candyLevelScoreData[2], 0);
    EXPECT_EQ(again.candyLevelStarData[2], 0);
    EXPECT_EQ(again.candyLevelScoreData, DataStream::IntArray{});
    EXPECT_EQ(again.candyLevelStarData, DataStream::IntArray{});
    // The other biomes are untouched by Candy's save.
    EXPECT_EQ(again.earthLevelLockData, (DataStream::LockArray{true}));
    EXPECT_EQ(again.egyptLevelLockData, DataStream::LockArray{});
}

// Progress that differs from the starting objects in every file, so a file
// that fell back to its starting object shows, and one that loaded shows too.
void MarkEveryFile(DataStream& ds) {
    // Meant for a store fresh from its first launch. The result is the biomes Earth and Desert,
    // the skins 0 and 7, and flag 5 set in each lock array, which is what ExpectMarkedExcept looks
    // for.
    ds.biomeLock.Add("Desert");
    ds.SaveBiomeData();
    for (DataStream::LockArray* a : {&ds.earthLevelLockData, &ds.desertLevelLockData, &ds.fossilLevelLockData,
                                     &ds.candyLevelLockData, &ds.egyptLevelLockData, &ds.racingLevelLockData})
        (*a)[5] = true;
    ds.SaveEarthData();
    ds.SaveDesertData();
    ds.SaveFossilData();
    ds.SaveCandyData();
    ds.SaveEgyptData();
    ds.SaveRacingData();
    ds.unlockedSkins.Add(7);
    ds.SaveSkins();
}

// Checks each file's field: the starting object for `fallen`, the marked
// progress for every other file.
void ExpectMarkedExcept(const DataStream& ds, const std::string& fallen) {
    // The last argument says whether level 0 is open in the starting object, which holds for Earth
    // alone. Flag 5 is expected unless this file fell back: a lost Earth file gives just flag 0, a
    // loaded one flags 0 and 5, and a lost Desert file no flag at all.
    auto lock = [&](const std::string& file, const DataStream::LockArray& a, bool earth) {
        DataStream::LockArray expected{};
        expected[0] = earth;
        if (file != fallen) expected[5] = true;
        EXPECT_EQ(a, expected) << file;
    };
    const std::vector<std::string> biomes =
        fallen == "BiomeLock.save" ? std::vector<std::string>{"Earth"} : std::vector<std::string>{"Earth", "Desert"};
    EXPECT_EQ(ds.biomeLock.Items(), biomes);
    lock("EarthLock.save", ds.earthLevelLockData, true);
    lock("DesertLock.save", ds.desertLevelLockData, false);
    lock("FossilLock.save", ds.fossilLevelLockData, false);
    lock("CandyLock.save", ds.candyLevelLockData, false);
    lock("EgyptLock.save", ds.egyptLevelLockData, false);
    lock("RacingLock.save", ds.racingLevelLockData, false);
    const std::vector<int32_t> skins =
        fallen == "UnlockedSkins.save" ? std::vector<int32_t>{0} : std::vector<int32_t>{0, 7};
    EXPECT_EQ(ds.unlockedSkins.Items(), skins);
}

TEST_F(DataStreamTest, MissingFileIsLoggedAndTheOtherSevenStillLoad) {
    MarkEveryFile(Launch());
    // The removal is asserted because it returns false if there was no such file, and the test
    // would then start from the wrong state.
    ASSERT_TRUE(fs::remove(Path("EgyptLock.save")));
    DataStream& ds = Launch();
    // The missing-file message has no space before the name, unlike the one for a file that
    // exists. The exact comparison depends on that.
    EXPECT_TRUE(InfoLineIs("file not existsEgyptLock.save"));
    EXPECT_FALSE(InfoLogged("file exists EgyptLock.save"));
    for (const std::string& f : kFiles)
        if (f != "EgyptLock.save") {
            EXPECT_TRUE(InfoLineIs("file exists " + f)) << f;
        }
    ExpectMarkedExcept(ds, "EgyptLock.save");
    EXPECT_FALSE(AnyError());
    // A missing file is not made up on load.
    EXPECT_FALSE(fs::exists(Path("EgyptLock.save")));
}

class EmptyLockFile : public DataStreamTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EmptyLockFile, BecomesTheAllFalseLockFile) {
    MarkEveryFile(Launch());
    WriteAll(Path(GetParam()), {});
    ASSERT_EQ(File::Length(Path(GetParam())), 0);
    DataStream& ds = Launch();
    // For Earth the file and the field differ after this launch: the file is written all false,
    // while the field checked below keeps level 0 open.
    EXPECT_EQ(ReadAll(Path(GetParam())), LockFileBytes({}));
    EXPECT_TRUE(InfoLineIs("file exists " + GetParam()));
    EXPECT_FALSE(AnyError());
    // The field is the biome's fallback; Earth keeps level 0 open whatever happens.
    ExpectMarkedExcept(ds, GetParam());
    // And the next launch reads the default back as a normal file.
    Launch();
    EXPECT_FALSE(AnyError());
    EXPECT_EQ(ReadAll(Path(GetParam())), LockFileBytes({}));
}
INSTANTIATE_TEST_SUITE_P(DataStream, EmptyLockFile, ::testing::ValuesIn(kLockFiles));

// Bytes no save file can hold, one kind of damage each.
struct Damage {
    const char* name;
    Bytes bytes;
};
// The test framework finds this by the argument's type and prints the short name in place of a
// dump of the bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
std::vector<Damage> Damages() {
    Bytes truncated = LockFileBytes({true});
    // Thirty bytes hold the header, the array record and three of the nine entries, so the data
    // ends in the middle of the array.
    truncated.resize(30);
    Bytes hugeLength = LockFileBytes({true});
    // Overwrites the array length with 0x7FFFFFFF, lowest byte first. The file then claims over
    // two billion entries with nine present, so a reader that trusted the length would try a huge
    // allocation.
    hugeLength[22] = 0xFF, hugeLength[23] = 0xFF, hugeLength[24] = 0xFF, hugeLength[25] = 0x7F;
    Bytes noEnd = LockFileBytes({true});
    // Everything up to the last byte is still correct, so this is caught only if the end mark
    // itself is checked.
    noEnd.back() = 0x42;
    // Garbage has to stay first, because the run over all eight files picks its damage by index 0.
    return {{"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e', 0x00, 0xFF, 0x13}},
            {"truncated", truncated},
            {"hugeLength", hugeLength},
            {"noMessageEnd", noEnd},
            {"headerOnly", {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}}};
}

class DamagedFile : public DataStreamTest, public ::testing::WithParamInterface<std::tuple<std::string, Damage>> {};

TEST_P(DamagedFile, IsKeptAsideAndTheStoreKeepsTheStartingObject) {
    const auto& [file, damage] = GetParam();
    MarkEveryFile(Launch());
    WriteAll(Path(file), damage.bytes);
    DataStream& ds = Launch();
    EXPECT_TRUE(AnyError()) << "damage must be logged as an error";
    EXPECT_TRUE(InfoLineIs("file exists " + file));
    EXPECT_FALSE(fs::exists(Path(file))) << "the damaged file must not stay where the next save overwrites it";
    // The original bytes must survive unchanged under the new name. The field meanwhile holds the
    // starting object, so a later save writes a fresh file without touching the kept one.
    EXPECT_EQ(ReadAll(Path(file) + ".damaged"), damage.bytes);
    ExpectMarkedExcept(ds, file);
    for (const std::string& f : kFiles)
        if (f != file) {
            EXPECT_TRUE(InfoLineIs("file exists " + f)) << f;
        }
}
std::string DamageName(const ::testing::TestParamInfo<std::tuple<std::string, Damage>>& info) {
    std::string file = std::get<0>(info.param);
    // Test names may not contain a dot, so the extension is cut off: CandyLock.save with garbage
    // becomes CandyLock_garbage.
    file = file.substr(0, file.find('.'));
    return file + "_" + std::get<1>(info.param).name;
}
// One kind of damage on each of the eight files shows that every loader handles it. The suite
// below runs the five kinds on one lock file. They need different prefixes because
// CandyLock_garbage occurs in both.
INSTANTIATE_TEST_SUITE_P(DataStream, DamagedFile,
                         ::testing::Combine(::testing::ValuesIn(kFiles), ::testing::Values(Damages()[0])), DamageName);
INSTANTIATE_TEST_SUITE_P(DataStreamKinds, DamagedFile,
                         ::testing::Combine(::testing::Values(std::string("CandyLock.save")),
                                            ::testing::ValuesIn(Damages())),
                         DamageName);

TEST_F(DataStreamTest, DamagedFilesAreNeverOverwrittenAside) {
    MarkEveryFile(Launch());
    WriteAll(Path("RacingLock.save"), {1, 2, 3});
    Launch();
    // The previous launch moved the first damaged file away, so this creates the file anew. The
    // second one must then get a numbered name, as the plain one is taken.
    WriteAll(Path("RacingLock.save"), {4, 5, 6});
    Launch();
    EXPECT_EQ(ReadAll(Path("RacingLock.save.damaged")), Bytes({1, 2, 3}));
    EXPECT_EQ(ReadAll(Path("RacingLock.save.damaged.1")), Bytes({4, 5, 6}));
}

// A valid message of the wrong shape is as unusable as garbage.
struct WrongKind {
    std::string file;
    Bytes bytes;
};
void PrintTo(const WrongKind& w, std::ostream* os) { *os << w.file; }
class WrongKindFile : public DataStreamTest, public ::testing::WithParamInterface<WrongKind> {};

TEST_P(WrongKindFile, IsTreatedAsDamaged) {
    const WrongKind& c = GetParam();
    MarkEveryFile(Launch());
    WriteAll(Path(c.file), c.bytes);
    DataStream& ds = Launch();
    EXPECT_TRUE(AnyError());
    EXPECT_FALSE(fs::exists(Path(c.file)));
    EXPECT_EQ(ReadAll(Path(c.file) + ".damaged"), c.bytes);
    ExpectMarkedExcept(ds, c.file);
}
// In order: flags where integers belong, integers where names belong, names where flags belong,
// and an array of the right type with 3 entries in place of 9. Each is written by a valid encoder,
// so decoding succeeds and the check of kind or length has to reject it.
INSTANTIATE_TEST_SUITE_P(DataStream, WrongKindFile,
                         ::testing::Values(WrongKind{"UnlockedSkins.save", LockFileBytes({true, true})},
                                           WrongKind{"BiomeLock.save", WriteIntList(NetList<int32_t>({0, 1}, 4, 2))},
                                           WrongKind{"EarthLock.save",
                                                     WriteStringList(NetList<std::string>({"Earth"}, 4, 1))},
                                           WrongKind{"DesertLock.save", WriteBoolArray(std::vector<bool>(3, true))}));

struct PathCase {
    const char* name;
    RuntimePlatform platform;
    std::string dataPath;
    std::string persistentDataPath;
    std::string expected;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
class DocumentsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(DocumentsPath, FollowsThePlatformsRule) {
    const PathCase& c = GetParam();
    // This overload takes the platform and both paths as arguments, so the phone rules can be
    // checked on any machine. The iOS case gives the two paths different containers, and the
    // result must come from the data path.
    EXPECT_EQ(DataStream::PathForDocumentsFile("BiomeLock.save", c.platform, c.dataPath, c.persistentDataPath),
              c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    DataStream, DocumentsPath,
    ::testing::Values(
        PathCase{"Android", RuntimePlatform::Android, "/data/app/app.id/base.apk", "/data/user/0/app.id/files",
                 "/data/user/0/app.id/BiomeLock.save"},
        PathCase{"iOS", RuntimePlatform::IPhonePlayer, "/var/containers/Bundle/Application/ABC/game.app/Data",
                 "/var/mobile/Containers/Data/Application/XYZ/Documents",
                 "/var/containers/Bundle/Application/ABC/Documents/BiomeLock.save"},
        PathCase{"Linux", RuntimePlatform::LinuxPlayer, "/home/pat/.local/share/globetrot/app/Data",
                 "/home/pat/.local/share/globetrot/files", "/home/pat/.local/share/globetrot/BiomeLock.save"},
        // A trailing slash is part of the text: the parent is what lies before the last one.
        PathCase{"LinuxTrailingSlash", RuntimePlatform::LinuxPlayer, "", "/home/pat/globetrot/files/",
                 "/home/pat/globetrot/files/BiomeLock.save"}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

TEST_F(DataStreamTest, SavesGoWhereTheRunningPlatformSays) {
    EXPECT_EQ(DataStream::PathForDocumentsFile("EarthLock.save"), world.Root() + "/EarthLock.save");
    // The platform is a global shared with the other tests in the process. It is put back before
    // the results are compared.
    const RuntimePlatform was = Application::platform;
    Application::platform = RuntimePlatform::Android;
    const std::string android = DataStream::PathForDocumentsFile("EarthLock.save");
    Application::platform = RuntimePlatform::IPhonePlayer;
    const std::string ios = DataStream::PathForDocumentsFile("EarthLock.save");
    Application::platform = was;
    EXPECT_EQ(android, world.Root() + "/EarthLock.save");
    // root + "/app/Data" less five characters is root + "/app", whose parent is root.
    EXPECT_EQ(ios, world.Root() + "/Documents/EarthLock.save");
}
}  // namespace
