/*
 * Exercises the preference store from two sides: through Preferences itself, and through a
 * separate sqlite3 connection that plants or reads rows in the same file. The fixture hands each
 * test a new temporary folder and an emptied log, but only a path for the store, so a test that
 * plants a file must first create the folder, while others rely on Open to make it. Persistence is
 * shown by letting one instance go and opening another on the same path. The log is shared state:
 * many tests count its lines to check that a problem was reported, and how often.
 */
#include "platform/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>

#include "../io/TempDir.h"
#include "platform/io/File.h"

namespace {

// A raw connection to the same file, to see exactly what landed on disk, as
// the sqlite3 shell would.
class RawDb {
public:
    // The create flag lets a test start from no file at all, but SQLite does not make parent
    // folders, so the folder must exist by now.
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
    }
    // SQLite usually hands out a handle even when opening fails, and that handle needs closing
    // too; a null one is accepted.
    ~RawDb() { sqlite3_close_v2(db_); }
    void Exec(const std::string& sql) {
        char* msg = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "") << "\n" << sql;
        // The message comes from SQLite's own allocator, so it must go back through sqlite3_free,
        // which accepts the null left by a success. It is freed only after the expectation above
        // has printed it.
        sqlite3_free(msg);
    }
    // Every row of a query, columns joined by '|', NULL as "NULL".
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        // If preparing fails, s stays null: the failure is recorded, the loop is skipped and the
        // result is empty.
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                if (i) row += "|";
                // SQLite converts each value to text here, so a real 0.5 reads as "0.5". The
                // pointer lasts only until the next step or finalize, hence the copy into row.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                row += t ? t : "NULL";
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// Compared character for character with the SQL kept in sqlite_master, so even a change of spacing
// matters. The value column has no declared type, so SQLite keeps integers, reals and text as they
// were given.
constexpr const char* kSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)";

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Log lines outlive a single test; without this, the exact counts below would include
        // lines from earlier tests.
        Log::Clear();
        path = dir / "files/prefs.sqlite";
    }
    // A fixture member outlives the locals of the test body, so stores and raw connections are
    // closed before the folder is removed.
    TempDir dir;
    std::string path;
};

const int kInts[] = {0, 1, -1, 42, -123456, INT_MIN, INT_MAX};
// Includes values that a detour through decimal text or a flush to zero could lose: negative zero,
// the smallest denormal, both infinities and the extremes of the range.
const float kFloats[] = {0.0f,    -0.0f,    1.5f,    0.1f,    -3.25e-7f, FLT_MIN, -FLT_MIN,
                         FLT_MAX, -FLT_MAX, FLT_EPSILON, std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
// The string with an embedded NUL needs its explicit length of 10, or it would be cut to "nul".
// The last entry would break a statement built by pasting values into SQL.
const std::string kStrings[] = {"", "hello", "Win Count", "Ünïcødé 🌍 日本",
                                std::string("nul\0inside", 10), std::string(100000, 'z'), "'); DROP TABLE prefs; --"};

TEST_F(PreferencesTest, EveryTypeRoundTripsExactlyAcrossReopen) {
    {
        // The inner scope ends this instance before the second one opens the file.
        Preferences p;
        ASSERT_TRUE(p.Open(path));
        EXPECT_FALSE(p.InMemory());
        for (int i = 0; i < static_cast<int>(std::size(kInts)); ++i) p.SetInt("int " + std::to_string(i), kInts[i]);
        for (int i = 0; i < static_cast<int>(std::size(kFloats)); ++i)
            p.SetFloat("float " + std::to_string(i), kFloats[i]);
        for (int i = 0; i < static_cast<int>(std::size(kStrings)); ++i)
            p.SetString("string " + std::to_string(i), kStrings[i]);
        p.SetInt("Win Count", 7);
        p.SetString("日 key", "unicode key");
    }
    Preferences p;  // a new instance sees only what reached the file
    ASSERT_TRUE(p.Open(path));
    for (int i = 0; i < static_cast<int>(std::size(kInts)); ++i)
        EXPECT_EQ(p.GetInt("int " + std::to_string(i)), kInts[i]);
    for (int i = 0; i < static_cast<int>(std::size(kFloats)); ++i) {
        // The default 99 is not among the tested values, so a key that went missing cannot pass
        // for a stored one.
        const float got = p.GetFloat("float " + std::to_string(i), 99.0f);
        // Bits are compared because == treats 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(kFloats[i])) << kFloats[i] << " read " << got;
    }
    for (int i = 0; i < static_cast<int>(std::size(kStrings)); ++i)
        EXPECT_EQ(p.GetString("string " + std::to_string(i)), kStrings[i]) << i;
    EXPECT_EQ(p.GetInt("Win Count"), 7);
    EXPECT_EQ(p.GetString("日 key"), "unicode key");
    EXPECT_FALSE(p.HasKey("Win"));
    EXPECT_FALSE(p.HasKey("win count")) << "keys are case sensitive";
    // An empty part is found in every text, so this counts all warnings, whatever they say.
    EXPECT_EQ(CountLog(LogLevel::Warning, ""), 0);
    EXPECT_EQ(CountLog(LogLevel::Error, ""), 0);
}

TEST_F(PreferencesTest, NanSurvivesAsNan) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetFloat("n", std::numeric_limits<float>::quiet_NaN());
    // NaN never equals itself, so only isnan can check it. SQLite turns a NaN bound as a double
    // into NULL, yet the key must still count as present and must not fall back to the default 1.
    EXPECT_TRUE(std::isnan(p.GetFloat("n", 1.0f)));
    EXPECT_TRUE(p.HasKey("n"));
}

TEST_F(PreferencesTest, AbsentKeysGiveTheTypedDefaults) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    EXPECT_FALSE(p.HasKey("missing"));
    EXPECT_EQ(p.GetInt("missing"), 0);
    // All bits zero means positive zero; -0.0 would have its sign bit set and fail.
    EXPECT_EQ(std::bit_cast<uint32_t>(p.GetFloat("missing")), 0u);
    EXPECT_EQ(p.GetString("missing"), "");
    EXPECT_EQ(p.GetInt("missing", -5), -5);
    EXPECT_EQ(p.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(p.HasKey("missing")) << "reading must not create the key";
    EXPECT_TRUE(p.All().empty());
    EXPECT_EQ(CountLog(LogLevel::Warning, ""), 0) << "absent keys are normal, not worth a warning";
}

TEST_F(PreferencesTest, ReadingAsAnotherTypeGivesTheDefaultAndWarnsOncePerKey) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetInt("i", 3);
    p.SetFloat("f", 1.25f);
    p.SetString("s", "12");
    EXPECT_EQ(p.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("i", "d"), "d");
    EXPECT_EQ(p.GetInt("f", -1), -1);
    EXPECT_EQ(p.GetString("f"), "");
    EXPECT_EQ(p.GetInt("s"), 0) << "a numeric-looking string is still a string";
    EXPECT_EQ(p.GetFloat("s"), 0.0f);
    // Each key was misread twice, as two different types, yet one warning is expected: the limit
    // is per key, not per read or per type. The quotes keep a bare letter from matching other
    // words in the log.
    for (const char* key : {"'i'", "'f'", "'s'"}) EXPECT_EQ(CountLog(LogLevel::Warning, key), 1) << key;
    // The stored value is untouched by the wrong-typed reads.
    EXPECT_EQ(p.GetInt("i"), 3);
    EXPECT_EQ(p.GetFloat("f"), 1.25f);
    EXPECT_EQ(p.GetString("s"), "12");
}

TEST_F(PreferencesTest, OverwritingChangesValueAndType) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetInt("k", 1);
    p.SetInt("k", 2);
    EXPECT_EQ(p.GetInt("k"), 2);
    p.SetString("k", "now text");
    EXPECT_EQ(p.GetString("k"), "now text");
    EXPECT_EQ(p.GetInt("k", -9), -9);
    p.SetFloat("k", 0.5f);
    EXPECT_EQ(p.GetFloat("k"), 0.5f);
    // A single row must remain after four writes under three types, showing that overwriting
    // replaces the row together with its type.
    RawDb raw(path);
    EXPECT_EQ(raw.Rows("SELECT key, type, typeof(value), value FROM prefs"),
              std::vector<std::string>{"k|float|real|0.5"});
}

TEST_F(PreferencesTest, AllListsEveryKeyInByteOrderWithItsTypedValue) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetString("b", "two");
    p.SetInt("Win Count", 4);
    p.SetFloat("a", 0.25f);
    p.SetInt("B", -1);
    const auto all = p.All();
    // Stops the test here on a wrong size, since the lines below index four entries.
    ASSERT_EQ(all.size(), 4u);
    const std::vector<std::string> keys = {all[0].key, all[1].key, all[2].key, all[3].key};
    // Byte order puts capitals before small letters: B (0x42), W (0x57), a (0x61), b (0x62).
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "Win Count", "a", "b"}));
    EXPECT_EQ(all[0].type, Preferences::ValueType::Int);
    EXPECT_EQ(std::get<int>(all[0].value), -1);
    EXPECT_EQ(all[1].type, Preferences::ValueType::Int);
    EXPECT_EQ(std::get<int>(all[1].value), 4);
    EXPECT_EQ(all[2].type, Preferences::ValueType::Float);
    EXPECT_EQ(std::get<float>(all[2].value), 0.25f);
    EXPECT_EQ(all[3].type, Preferences::ValueType::String);
    EXPECT_EQ(std::get<std::string>(all[3].value), "two");
    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.All().size(), 3u);
}

TEST_F(PreferencesTest, TheFileHoldsExactlyOurTableInAPlainDurableFormat) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetInt("i", 5);
    p.SetFloat("f", 0.1f);
    p.SetString("s", "x");
    // Still open: every Set must already be committed for another reader.
    RawDb raw(path);
    // The text primary key also gives SQLite an automatic index, listed with type 'index', so the
    // filter leaves just the table.
    EXPECT_EQ(raw.Rows("SELECT type, name, sql FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{std::string("table|prefs|") + kSchema});
    EXPECT_EQ(raw.Rows("SELECT key, type, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"f|float|real", "i|int|integer", "s|string|text"}));
    // 0.1f widened to a double is about 0.100000001490116, not the double nearest 0.1, so the
    // comparison must give 0.
    EXPECT_EQ(raw.Rows("SELECT value = CAST(0.1 AS REAL) FROM prefs WHERE key = 'f'"), std::vector<std::string>{"0"})
        << "the float is stored as the float's own double, not rounded through text";
    // Write-ahead mode is recorded in the file itself, so this second connection would report it
    // if the store had switched it on.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    EXPECT_FALSE(File::Exists(path + "-wal"));
    EXPECT_FALSE(File::Exists(path + "-journal")) << "no transaction may be left open";
    // The signature is 15 characters plus a closing NUL, hence the explicit length of 16.
    EXPECT_EQ(ReadRaw(path).substr(0, 16), std::string("SQLite format 3\0", 16));
}

TEST_F(PreferencesTest, AnOlderTableWithoutTheTypeCheckIsKept) {
    std::filesystem::create_directories(dir / "files");
    {
        RawDb raw(path);
        // Column names and the unique key match, and only the constraints are missing; unlike the
        // NoUniqueKey case below, this must not be treated as damage.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT, value)");
        raw.Exec("INSERT INTO prefs VALUES ('coins', 'int', 250)");
    }
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    EXPECT_EQ(p.GetInt("coins"), 250);
    EXPECT_FALSE(File::Exists(path + ".damaged"));
}

TEST_F(PreferencesTest, HandEditedValuesThatDoNotFitTheirTypeReadAsAbsentAndTooBigIntsSaturate) {
    std::filesystem::create_directories(dir / "files");
    {
        RawDb raw(path);
        raw.Exec(kSchema);
        // The CHECK covers only the type column, so these mismatched values are accepted.
        // 1099511627776 is 2^40, far above INT_MAX, and 1e300 is far above FLT_MAX.
        raw.Exec("INSERT INTO prefs VALUES ('big', 'int', 1099511627776), ('text int', 'int', 'abc'), "
                 "('huge float', 'float', 1e300), ('int as float', 'float', 3), ('blob', 'string', x'00ff'), "
                 "('fine', 'string', 'ok')");
    }
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    EXPECT_EQ(p.GetInt("big", -1), INT_MAX) << "too big for an int: the nearest int, as additions stop there";
    EXPECT_EQ(p.GetInt("text int", -1), -1);
    EXPECT_EQ(p.GetFloat("huge float", -1.0f), -1.0f);
    EXPECT_EQ(p.GetFloat("int as float"), 3.0f) << "a whole number typed in by hand is still a fine float";
    EXPECT_EQ(p.GetString("blob", "d"), "d");
    EXPECT_EQ(p.GetString("fine"), "ok");
    const auto all = p.All();
    // Of the six rows, the text int, the huge float and the blob are left out, in line with the
    // getters that read them as absent; the saturated 'big' stays listed.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "big");
    EXPECT_EQ(all[1].key, "fine");
    EXPECT_EQ(all[2].key, "int as float");
    EXPECT_GE(CountLog(LogLevel::Warning, "'big'"), 1);
}

// Damaged stores: each is moved aside byte for byte and replaced by an empty one.
struct Damage {
    // Also used as the test name's suffix, so it may hold only letters, digits and underscores.
    const char* what;
    void (*make)(const std::string& path);
    friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.what; }
};

void Garbage(const std::string& path) { WriteRaw(path, "this is not a database, just some text that got here"); }
// Longer than SQLite's 100-byte file header, whereas the text in Garbage is shorter than it.
void LongGarbage(const std::string& path) { WriteRaw(path, std::string(8192, '\x5a')); }
// A valid database whose table has the right name but the wrong columns.
void WrongTable(const std::string& path) {
    RawDb raw(path);
    raw.Exec("CREATE TABLE prefs(a, b)");
    raw.Exec("INSERT INTO prefs VALUES (1, 2)");
}
// The columns fit, but nothing stops one key from having two rows.
void NoUniqueKey(const std::string& path) {
    RawDb raw(path);
    raw.Exec("CREATE TABLE prefs(key TEXT, type TEXT, value)");
}
// Offers the expected column names and a plausible row, but a view like this cannot be written to.
void ViewNotTable(const std::string& path) {
    RawDb raw(path);
    raw.Exec("CREATE VIEW prefs AS SELECT 1 AS key, 'int' AS type, 2 AS value");
}
void BrokenPage(const std::string& path) {
    {
        RawDb raw(path);
        raw.Exec(kSchema);
        for (int i = 0; i < 50; ++i) raw.Exec("INSERT INTO prefs VALUES ('k" + std::to_string(i) + "', 'int', 1)");
    }
    std::string bytes = ReadRaw(path);
    // Guards the overwrite below, which touches bytes 4096 to 4295. The header page, the table and
    // its key index take at least three pages of 4096 bytes.
    ASSERT_GT(bytes.size(), 8192u);
    // Trash the table's root page (page 2) behind an intact header.
    for (std::size_t i = 4096; i < 4096 + 200; ++i) bytes[i] = '\xff';
    WriteRaw(path, bytes);
}

class PreferencesDamageTest : public PreferencesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PreferencesDamageTest, IsMovedAsideLoggedAndReplacedByAnEmptyStore) {
    std::filesystem::create_directories(dir / "files");
    GetParam().make(path);
    // Must be read before Open, which moves the file away from this path.
    const std::string before = ReadRaw(path);
    Preferences p;
    EXPECT_TRUE(p.Open(path));
    EXPECT_FALSE(p.InMemory());
    EXPECT_EQ(ReadRaw(path + ".damaged"), before);
    EXPECT_GE(CountLog(LogLevel::Error, path + ".damaged"), 1);
    EXPECT_TRUE(p.All().empty());
    p.SetInt("after", 1);
    // Closing and opening again proves that the replacement store is on disk and not just in
    // memory.
    p.Close();
    Preferences again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("after"), 1);
    RawDb raw(path);
    EXPECT_EQ(raw.Rows("SELECT sql FROM sqlite_master WHERE type = 'table'"), std::vector<std::string>{kSchema});
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreferencesDamageTest,
                         ::testing::Values(Damage{"Garbage", Garbage}, Damage{"LongGarbage", LongGarbage},
                                           Damage{"WrongTable", WrongTable}, Damage{"NoUniqueKey", NoUniqueKey},
                                           Damage{"ViewNotTable", ViewNotTable}, Damage{"BrokenPage", BrokenPage}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PreferencesTest, ASecondDamagedFileGetsANumberedName) {
    std::filesystem::create_directories(dir / "files");
    WriteRaw(path + ".damaged", "an older casualty");
    WriteRaw(path + ".damaged.1", "and another");
    Garbage(path);
    Preferences p;
    EXPECT_TRUE(p.Open(path));
    EXPECT_EQ(ReadRaw(path + ".damaged"), "an older casualty");
    EXPECT_EQ(ReadRaw(path + ".damaged.1"), "and another");
    // With both ".damaged" and ".damaged.1" taken, the next free number is 2, and neither older
    // file may be overwritten.
    EXPECT_EQ(ReadRaw(path + ".damaged.2").substr(0, 12), "this is not ");
}

TEST_F(PreferencesTest, WithNowhereToWriteItKeepsValuesInMemoryForTheSession) {
    // A plain file in the folder's place makes both creating the folder and opening a path below
    // it fail, whatever rights the user running the test has.
    WriteRaw(dir / "files", "a file where the folder should be");
    Preferences p;
    EXPECT_FALSE(p.Open(path));
    EXPECT_TRUE(p.InMemory());
    EXPECT_GE(CountLog(LogLevel::Error, "memory"), 1);
    p.SetInt("coins", 10);
    p.SetString("name", "ball");
    EXPECT_EQ(p.GetInt("coins"), 10);
    EXPECT_EQ(p.GetString("name"), "ball");
    EXPECT_EQ(p.All().size(), 2u);
    EXPECT_EQ(ReadRaw(dir / "files"), "a file where the folder should be");
}

TEST_F(PreferencesTest, UseBeforeOpenWorksInMemoryWithAWarning) {
    Preferences p;
    EXPECT_EQ(p.GetInt("x", 4), 4);
    p.SetInt("x", 5);
    EXPECT_EQ(p.GetInt("x"), 5);
    EXPECT_TRUE(p.InMemory());
    // Three reads and writes came before any Open, but the warning is given once.
    EXPECT_EQ(CountLog(LogLevel::Warning, "before Open"), 1);
}

TEST_F(PreferencesTest, ReopeningAnotherPathSwitchesStores) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetInt("where", 1);
    // Opens a second store without closing the first, in a folder that does not exist yet.
    ASSERT_TRUE(p.Open(dir / "other/prefs.sqlite"));
    EXPECT_FALSE(p.HasKey("where"));
    p.SetInt("where", 2);
    ASSERT_TRUE(p.Open(path));
    EXPECT_EQ(p.GetInt("where"), 1);
    EXPECT_EQ(p.Path(), path);
}

}  // namespace

namespace {
struct AddCase {
    int start, delta, expected;
    friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.start << " + " << c.delta; }
};
class PreferencesAddTest : public PreferencesTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(PreferencesAddTest, IntAdditionsStopAtTheEndsInsteadOfWrapping) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.SetInt("coins", GetParam().start);
    // Both the returned and the stored value must be limited: 2147483600 + 500 would be
    // 2147484100, above INT_MAX, so it stops at 2147483647.
    EXPECT_EQ(p.AddInt("coins", GetParam().delta), GetParam().expected);
    EXPECT_EQ(p.GetInt("coins"), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Ends, PreferencesAddTest,
                         ::testing::Values(AddCase{2147483600, 500, INT_MAX}, AddCase{INT_MAX, INT_MAX, INT_MAX},
                                           AddCase{INT_MAX, 1, INT_MAX}, AddCase{100, -30, 70},
                                           AddCase{INT_MIN + 5, -10, INT_MIN}, AddCase{0, 0, 0}));

TEST_F(PreferencesTest, AdditionsAndDefaultsOnAbsentKeys) {
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    // An absent key counts as 0, so the first addition yields the delta itself.
    EXPECT_EQ(p.AddInt("coins", 7), 7);
    EXPECT_FLOAT_EQ(p.AddFloat("distance", 2.5f), 2.5f);
    p.SetIntIfAbsent("skin", 3);
    // The second call must leave the 3 alone, as the key exists by then.
    p.SetIntIfAbsent("skin", 4);
    EXPECT_EQ(p.GetInt("skin"), 3);
}

TEST_F(PreferencesTest, ATransactionIsStoredWholeOrNotAtAll) {
    std::filesystem::create_directories(dir / "files");
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    p.Begin();
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    {
        // Not visible to another reader before the commit.
        RawDb raw(path);
        // The query itself must succeed, so the table has to be committed by Open already; only
        // the two rows wait for Commit.
        EXPECT_TRUE(raw.Rows("SELECT key FROM prefs").empty());
    }
    p.Commit();
    RawDb raw(path);
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"), (std::vector<std::string>{"a|1", "b|2"}));
}

TEST_F(PreferencesTest, AFifoInPlaceOfTheFileIsMovedAsideWithoutWaiting) {
    std::filesystem::create_directories(dir / "files");
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that simply
    // opened the path could hang here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    Preferences p;
    EXPECT_TRUE(p.Open(path));
    // Still a FIFO under its new name, so it was renamed and not read and copied.
    EXPECT_TRUE(std::filesystem::is_fifo(path + ".damaged"));
    EXPECT_EQ(CountLog(LogLevel::Error, path + ".damaged"), 1) << "said once";
    p.SetInt("x", 1);
    EXPECT_EQ(p.GetInt("x"), 1);
}
}  // namespace
