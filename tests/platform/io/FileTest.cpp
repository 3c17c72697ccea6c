/*
 * Runs the File helpers against real files and checks results, error texts and what is left on
 * disk. Each test works in the fixture's own temporary folder, sets files up with WriteRaw and
 * looks at them with ReadRaw, so File is not used to check its own writes. Entries then shows
 * whether a failed or finished write left extra names behind. Two tests lean on the process
 * itself: one forks a child with a file size limit, the other arms an alarm against a hang.
 */
#include "platform/io/File.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

namespace {

// Every entry of a folder, to prove no temp file is left behind.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
}

class FileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(FileTest, ReadBytesReturnsEveryByteIncludingNulAndHighBytes) {
    // The length is passed because the data starts with a NUL, where a string built from the bare
    // literal would end.
    const std::string bytes("\0\x01\xff\xfe text\n\r\n\0", 12);
    WriteRaw(dir / "b.bin", bytes);
    std::string err;
    auto got = File::ReadBytes(dir / "b.bin", &err);
    ASSERT_TRUE(got) << err;
    EXPECT_EQ(std::string(got->begin(), got->end()), bytes);
    auto text = File::ReadText(dir / "b.bin", &err);
    ASSERT_TRUE(text) << err;
    EXPECT_EQ(*text, bytes);
}

TEST_F(FileTest, EmptyFileIsAnEmptyResultNotAFailure) {
    WriteRaw(dir / "empty", "");
    auto got = File::ReadBytes(dir / "empty");
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty());
    EXPECT_EQ(File::Length(dir / "empty"), 0);
}

TEST_F(FileTest, ReadsRefuseFilesOverTheLimitWithAReason) {
    WriteRaw(dir / "hundred", std::string(100, 'x'));
    std::string err;
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
    EXPECT_TRUE(File::ReadBytes(dir / "hundred", &err, 100));
    EXPECT_FALSE(File::ReadBytes(dir / "hundred", &err, 99));
    EXPECT_NE(err.find("too large"), std::string::npos) << err;
    EXPECT_FALSE(File::ReadText(dir / "hundred", &err, 10));
    EXPECT_NE(err.find("hundred"), std::string::npos) << err;
}

TEST_F(FileTest, ProcFilesThatClaimZeroSizeAreStillCappedByTheLimit) {
    // /proc files report a size of 0, so the cap has to hold while reading.
    std::string err;
    // The memory map of a running process is far longer than 16 bytes, so a check of the reported
    // size alone would let this through.
    auto small = File::ReadText("/proc/self/maps", &err, 16);
    EXPECT_FALSE(small);
    auto whole = File::ReadText("/proc/self/maps", &err);
    ASSERT_TRUE(whole) << err;
    EXPECT_FALSE(whole->empty());
}

TEST_F(FileTest, ReadsOfMissingFilesAndFoldersFailWithTheirPath) {
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {{"missing", dir / "nope.txt"}, {"folder", dir.Path()}, {"empty path", ""}};
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(File::ReadBytes(c.path, &err)) << c.what;
        EXPECT_FALSE(File::ReadText(c.path, nullptr)) << c.what;  // null err is allowed
        EXPECT_FALSE(err.empty()) << c.what;
        // Searching for an empty string matches at position 0 in any text, so for the empty path
        // this check would prove nothing.
        if (!c.path.empty()) {
            EXPECT_NE(err.find(c.path), std::string::npos) << c.what << ": " << err;
        }
    }
}

TEST_F(FileTest, ExistenceAndKindQueries) {
    WriteRaw(dir / "f.txt", "x");
    struct Case {
        std::string path;
        bool exists, isFile, isDir;
        // -1 stands for anything that is not a regular file, folders included, which keeps it
        // apart from the 0 of an empty file.
        long long length;
    } cases[] = {
        {dir / "f.txt", true, true, false, 1},
        {dir.Path(), true, false, true, -1},
        {dir / "missing", false, false, false, -1},
        {dir / "f.txt/below", false, false, false, -1},
        {"", false, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(File::Exists(c.path), c.exists);
        EXPECT_EQ(File::IsFile(c.path), c.isFile);
        EXPECT_EQ(File::IsDirectory(c.path), c.isDir);
        EXPECT_EQ(File::Length(c.path), c.length);
    }
}

TEST_F(FileTest, WriteAtomicCreatesAndReplacesLeavingNoTempFiles) {
    const std::string target = dir / "save.dat";
    std::string err;
    ASSERT_TRUE(File::WriteAtomic(target, std::string_view("first version"), &err)) << err;
    EXPECT_EQ(ReadRaw(target), "first version");
    const std::vector<uint8_t> bytes = {0, 1, 2, 255};
    ASSERT_TRUE(File::WriteAtomic(target, bytes, &err)) << err;
    // The explicit 4 keeps the leading NUL from ending the expected string at once.
    EXPECT_EQ(ReadRaw(target), std::string("\0\1\2\xff", 4));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"save.dat"});
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IRGRP) << "saves should not be left owner-only by the temp file";
}

TEST_F(FileTest, WriteAtomicOfNothingGivesAnEmptyFile) {
    // A default string_view has a null data pointer and length 0, so the write has to cope with no
    // buffer at all.
    ASSERT_TRUE(File::WriteAtomic(dir / "e", std::string_view()));
    EXPECT_EQ(File::Length(dir / "e"), 0);
}

TEST_F(FileTest, WriteAtomicFailuresLeaveTheFolderAsItWas) {
    std::filesystem::create_directories(dir / "taken");
    WriteRaw(dir / "taken/inner", "keep");
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing folder", dir / "no/such/dir/f"},
        {"target is a folder", dir / "taken"},
        {"trailing slash", dir / "x/"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(File::WriteAtomic(c.path, std::string_view("data"), &err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
    // Entries lists the top level only, so the file inside the folder needs its own check below.
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(ReadRaw(dir / "taken/inner"), "keep");
}

TEST_F(FileTest, AWriteThatRunsOutOfSpaceKeepsTheOldFileWhole) {
    // A child process with a tiny file size limit stands in for a full disk:
    // the write fails halfway, and the old save must survive untouched.
    const std::string target = dir / "save.dat";
    WriteRaw(target, "old save");
    // The limit is set in a child because it holds for a whole process, and lowering the hard
    // limit cannot be undone without privileges.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal kills the process; ignored, it lets the write call return an
        // error that WriteAtomic can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        // 1 << 20 is 1048576 bytes, far beyond the 4096 allowed, so the write starts and then
        // fails. The exit code is turned round: 0 means the failure was reported. _exit skips the
        // destructors and exit handlers the child inherited from the test run.
        const bool ok = File::WriteAtomic(target, std::string(1 << 20, 'n'), nullptr);
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // False if a signal killed the child, so a crash is not mistaken for a reported failure.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the oversized write should have reported failure";
    EXPECT_EQ(ReadRaw(target), "old save");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"save.dat"});
}

TEST_F(FileTest, RenameReplacesTheTargetAndReportsMissingSources) {
    WriteRaw(dir / "a", "A");
    WriteRaw(dir / "b", "B");
    std::string err;
    ASSERT_TRUE(File::Rename(dir / "a", dir / "b", &err)) << err;
    EXPECT_FALSE(File::Exists(dir / "a"));
    EXPECT_EQ(ReadRaw(dir / "b"), "A");
    // The first rename used up the source, so the same path now serves as the missing one.
    EXPECT_FALSE(File::Rename(dir / "a", dir / "c", &err));
    EXPECT_NE(err.find(dir / "a"), std::string::npos) << err;
}

TEST_F(FileTest, MakeDirsCreatesEveryLevelAndFailsThroughAFile) {
    EXPECT_TRUE(File::MakeDirs(dir / "x/y/z"));
    EXPECT_TRUE(File::IsDirectory(dir / "x/y/z"));
    EXPECT_TRUE(File::MakeDirs(dir / "x/y/z")) << "an existing folder is success";
    EXPECT_TRUE(File::MakeDirs(dir / "t/u/"));
    EXPECT_TRUE(File::IsDirectory(dir / "t/u"));
    WriteRaw(dir / "plain", "x");
    // An existing name counts as success only when it is a folder; here it is a plain file.
    EXPECT_FALSE(File::MakeDirs(dir / "plain"));
    EXPECT_FALSE(File::MakeDirs(dir / "plain/sub"));
    EXPECT_FALSE(File::MakeDirs(""));
}

}  // namespace

namespace {
TEST_F(FileTest, ReadsOfAFifoFailAtOnceInsteadOfWaitingForAWriter) {
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(30);  // a blocking open would hang here
    // Opening a FIFO to read normally blocks until a writer comes. SIGALRM ends the whole test
    // process by default, so a hang stops after 30 seconds, and alarm(0) cancels the timer before
    // it can hit a later test.
    std::string err;
    EXPECT_FALSE(File::ReadBytes(fifo, &err));
    ::alarm(0);
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
}
}  // namespace
