/*
 * Exercises whole-file writing and reading on a real file system, with attention to what an
 * unusual or failed write leaves behind. Each test sets up its own TempDir, makes the call, then
 * checks both the FileError and the state of the folder, where entry counts reveal stray temporary
 * files. Calls that might block or that need an ordinary user's rights run in a child process. The
 * child hands its FileError back as its exit status, and the parent then inspects the same folder.
 */
#include "core/FileAccess.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

using namespace orv;
using namespace orv::test;

namespace {

// Counts the names directly inside the folder; a link counts as one entry even when it dangles.
int entriesIn(const fs::path& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++n;
    return n;
}

// Uses lstat so that a link is not followed and the type bits are those of the name itself.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode;
}

// Runs a write as an ordinary user; its FileError, or a skip.
#define EXPECT_WRITE_AS_USER(path, text, expected)                                                 \
    do {                                                                                           \
        const std::string p_ = (path), t_ = (text);                                                \
        const ChildOutcome o_ =                                                                    \
            RunInChild([&] { return static_cast<int>(WriteWholeFile(p_, t_)); }, true);            \
        if (o_.Skipped)                                                                            \
            GTEST_SKIP() << "cannot run as an ordinary user";                                      \
        ASSERT_TRUE(o_.Exited);                                                                    \
        EXPECT_EQ(static_cast<FileError>(o_.Status), (expected)) << p_;                            \
    } while (0)

} // namespace

TEST(WriteWholeFile, WritesThroughSymbolicLinks) {
    TempDir dir;
    fs::create_directory(dir.path / "real");
    const fs::path file = dir.path / "real" / "est.rsk";
    WriteText(file, "old");
    // An absolute link, a relative link to it, and a link to a file not yet made.
    fs::create_symlink(file, dir.path / "abs.rsk");
    fs::create_symlink("abs.rsk", dir.path / "rel.rsk");
    fs::create_symlink("real/new.rsk", dir.path / "dangling.rsk");

    // The write has to pass through two links, rel.rsk to abs.rsk to real/est.rsk. Renaming a new
    // file over the given name would destroy the link and leave est.rsk old.
    ASSERT_EQ(WriteWholeFile((dir.path / "rel.rsk").string(), "new content"), FileError::None);
    EXPECT_EQ(ReadText(file), "new content");
    EXPECT_TRUE(fs::is_symlink(dir.path / "rel.rsk"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "abs.rsk"));

    ASSERT_EQ(WriteWholeFile((dir.path / "dangling.rsk").string(), "made"), FileError::None);
    EXPECT_TRUE(fs::is_symlink(dir.path / "dangling.rsk"));
    EXPECT_EQ(ReadText(dir.path / "real" / "new.rsk"), "made");
    // No temporary file is left in either folder.
    EXPECT_EQ(entriesIn(dir.path), 4);
    // These are est.rsk and new.rsk, the latter made through the dangling link.
    EXPECT_EQ(entriesIn(dir.path / "real"), 2);
}

TEST(WriteWholeFile, SymbolicLinkLoopsAreNamed) {
    TempDir dir;
    fs::create_symlink("b", dir.path / "a");
    fs::create_symlink("a", dir.path / "b");
    fs::create_symlink("self", dir.path / "self");
    // Starting at "a" the loop runs through two links, while "self" points straight back to
    // itself.
    for (const char* name : {"a", "self"}) {
        const std::string p = (dir.path / name).string();
        EXPECT_EQ(WriteWholeFile(p, "x"), FileError::LinkLoop) << name;
        std::string bytes;
        EXPECT_EQ(ReadWholeFile(p, bytes), FileError::LinkLoop) << name;
    }
    EXPECT_NE(FileErrorText(FileError::LinkLoop).find("symbolic links"), std::string::npos);
    EXPECT_EQ(entriesIn(dir.path), 3);
}

TEST(WriteWholeFile, HardLinkedFileIsWrittenInPlace) {
    TempDir dir;
    const fs::path a = dir.path / "a.rsk", b = dir.path / "b.rsk";
    WriteText(a, "a much longer old content");
    fs::create_hard_link(a, b);
    // Both names share one inode. Replacing a.rsk by a rename would leave b.rsk with the old text,
    // so the bytes must go into the existing file, which also has to be cut to the new, shorter
    // length.
    ASSERT_EQ(WriteWholeFile(a.string(), "short"), FileError::None);
    EXPECT_EQ(ReadText(a), "short");
    EXPECT_EQ(ReadText(b), "short");
    EXPECT_EQ(fs::hard_link_count(a), 2u);

    // A write that cannot fit is refused before the file is touched.
    FileError e;
    {
        const FileSizeLimit limit(100);
        // The 1000 bytes exceed the limit of 100. The inner block ends the limit before the checks
        // run, so that they work under the normal one.
        e = WriteWholeFile(b.string(), std::string(1000, 'x'));
    }
    EXPECT_EQ(e, FileError::DiskFull);
    EXPECT_EQ(ReadText(a), "short");
    EXPECT_EQ(entriesIn(dir.path), 2);
}

TEST(WriteWholeFile, AFailedWriteLeavesNoPartialFile) {
    TempDir dir;
    const fs::path kept = dir.path / "kept.pdf", fresh = dir.path / "fresh.pdf";
    WriteText(kept, "old");
    FileError replacing, creating;
    {
        // Neither 10000-byte write fits in 4096 bytes. One has an old file to preserve, the other
        // has no file before it and must leave none.
        const FileSizeLimit limit(4096);
        replacing = WriteWholeFile(kept.string(), std::string(10000, 'x'));
        creating = WriteWholeFile(fresh.string(), std::string(10000, 'x'));
    }
    EXPECT_EQ(replacing, FileError::DiskFull);
    EXPECT_EQ(creating, FileError::DiskFull);
    EXPECT_EQ(ReadText(kept), "old");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(entriesIn(dir.path), 1);
}

TEST(WriteWholeFile, TargetsThatAreNotRegularFilesAreRefusedUntouched) {
    TempDir dir;
    const fs::path fifo = dir.path / "fifo", sock = dir.path / "sock", sub = dir.path / "sub";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_directory(sub);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array; the folder's 20 characters plus "/sock" make 25, which
    // fits. The bind below then creates the name in the folder.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink(fifo, dir.path / "to-fifo");

    const struct {
        fs::path path;
        FileError expected;
    } cases[] = {
        {fifo, FileError::NotRegularFile},
        {sock, FileError::NotRegularFile},
        {dir.path / "to-fifo", FileError::NotRegularFile},
        {sub, FileError::AccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Opening a FIFO for writing waits for a reader, and there is none here. In a child the
        // alarm ends such a wait, and Exited comes back false instead of the whole test run
        // hanging.
        const ChildOutcome o =
            RunInChild([&] { return static_cast<int>(WriteWholeFile(c.path.string(), "bytes")); });
        ASSERT_TRUE(o.Exited) << "the write blocked";
        EXPECT_EQ(static_cast<FileError>(o.Status), c.expected);
    }
    ::close(s);
    // A rename over these names would have put a regular file in their place, so their types are
    // checked as well as the error.
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_TRUE(S_ISSOCK(modeOf(sock)));
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(entriesIn(dir.path), 4);
}

TEST(WriteWholeFile, PermissionsAsAnOrdinaryUser) {
    TempDir dir;
    // A folder the user may not create files in (0555, whoever runs the
    // test), holding a file anyone may write ...
    const fs::path shared = dir.path / "shared.rsk";
    WriteText(shared, "old shared");
    fs::permissions(shared, fs::perms(0666));
    // ... and a folder anyone may write, holding a read-only file.
    fs::create_directory(dir.path / "open");
    fs::permissions(dir.path / "open", fs::perms(0777));
    const fs::path readOnly = dir.path / "open" / "ro.rsk";
    WriteText(readOnly, "keep me");
    fs::permissions(readOnly, fs::perms(0444));
    const fs::path theirs = dir.path / "open" / "theirs.rsk";
    WriteText(theirs, "theirs");
    fs::permissions(theirs, fs::perms(0666));
    // The folder is closed last because an ordinary user running the tests could not create the
    // entries above under mode 0555. TempDir gives the owner's rights back before it removes the
    // folder.
    fs::permissions(dir.path, fs::perms(0555));

    // The user may write the file but cannot add a temporary file beside it, so success depends on
    // writing into the existing file.
    EXPECT_WRITE_AS_USER(shared.string(), "new shared", FileError::None);
    EXPECT_EQ(ReadText(shared), "new shared");
    EXPECT_WRITE_AS_USER((dir.path / "new.rsk").string(), "x", FileError::AccessDenied);
    EXPECT_FALSE(fs::exists(dir.path / "new.rsk"));

    // The folder's mode would allow a rename over the read-only file; the file's own mode must
    // still decide.
    EXPECT_WRITE_AS_USER(readOnly.string(), "replaced", FileError::AccessDenied);
    EXPECT_EQ(ReadText(readOnly), "keep me");
    EXPECT_EQ(modeOf(readOnly) & 07777, 0444u);

    // A file of another owner that the user may write keeps its owner.
    struct stat before {};
    ASSERT_EQ(::stat(theirs.c_str(), &before), 0);
    // When the tests run as root, the file belongs to root and the child runs as another user. A
    // replacement made by the child would carry the child's uid and gid, which the comparison
    // below would show.
    EXPECT_WRITE_AS_USER(theirs.string(), "rewritten", FileError::None);
    struct stat after {};
    ASSERT_EQ(::stat(theirs.c_str(), &after), 0);
    EXPECT_EQ(ReadText(theirs), "rewritten");
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(entriesIn(dir.path / "open"), 2);
}

TEST(WriteWholeFile, ModesOfNewAndReplacedFiles) {
    TempDir dir;
    const fs::path kept = dir.path / "kept", fresh = dir.path / "fresh";
    WriteText(kept, "old");
    fs::permissions(kept, fs::perms(0604));
    // The umask belongs to the whole process and can be read only by setting it, so the call that
    // restores it below also tells what the write left in force.
    const mode_t before = ::umask(027);
    ASSERT_EQ(WriteWholeFile(kept.string(), "new"), FileError::None);
    ASSERT_EQ(WriteWholeFile(fresh.string(), "new"), FileError::None);
    const mode_t during = ::umask(before);
    EXPECT_EQ(during, 027u); // the write left the umask alone
    // The replaced file keeps its exact mode: applying the umask again would turn 0604 into 0600.
    EXPECT_EQ(modeOf(kept) & 07777, 0604u);
    // A new file starts from 0666, and removing the bits of 027 gives 0640.
    EXPECT_EQ(modeOf(fresh) & 07777, 0640u);
}

TEST(WriteWholeFile, CreateNewNeverReplaces) {
    TempDir dir;
    const fs::path existing = dir.path / "there.rsk";
    WriteText(existing, "old");
    fs::create_symlink("nowhere", dir.path / "dangling.rsk");
    EXPECT_EQ(WriteWholeFile(existing.string(), "new", WriteMode::CreateNew),
              FileError::FileExists);
    // A dangling link still occupies its name, so CreateNew must refuse it and must not create the
    // file it points to.
    EXPECT_EQ(WriteWholeFile((dir.path / "dangling.rsk").string(), "new", WriteMode::CreateNew),
              FileError::FileExists);
    EXPECT_EQ(ReadText(existing), "old");
    EXPECT_FALSE(fs::exists(dir.path / "nowhere"));

    // Writers racing for one new name: exactly one of them makes it.
    for (int round = 0; round < 20; ++round) {
        const fs::path target = dir.path / ("race" + std::to_string(round));
        constexpr int kWriters = 4;
        std::atomic<int> ready{0};
        FileError results[kWriters];
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                ++ready;
                // Each thread spins until all four have arrived, so that the writes start close
                // together and really compete.
                while (ready < kWriters) {
                }
                // Each writer has its own element of results, and these are read only after the
                // joins, so no lock is needed.
                results[w] = WriteWholeFile(target.string(), "writer " + std::to_string(w),
                                            WriteMode::CreateNew);
            });
        for (std::thread& t : writers)
            t.join();
        int winners = 0, winner = -1;
        for (int w = 0; w < kWriters; ++w) {
            if (results[w] == FileError::None) {
                ++winners;
                winner = w;
            } else {
                EXPECT_EQ(results[w], FileError::FileExists);
            }
        }
        // This has to stop the test on failure, since with no winner the index below would still
        // be -1. The content check then shows that no loser's text got into the file.
        ASSERT_EQ(winners, 1);
        EXPECT_EQ(ReadText(target), "writer " + std::to_string(winner));
    }
    // The 22 entries are there.rsk, the dangling link and one file for each of the 20 rounds.
    EXPECT_EQ(entriesIn(dir.path), 22);
}

TEST(OpenInputFile, OnlyRegularFilesAndNeverBlocks) {
    TempDir dir;
    const fs::path fifo = dir.path / "fifo", file = dir.path / "file";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    WriteText(file, "content");
    const struct {
        fs::path path;
        FileError expected;
    } cases[] = {
        {fifo, FileError::NotRegularFile},
        {"/dev/null", FileError::NotRegularFile},
        {dir.path, FileError::AccessDenied},
        {dir.path / "missing", FileError::FileNotFound},
        {file, FileError::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const ChildOutcome o = RunInChild([&] {
            std::string bytes;
            const FileError e = ReadWholeFile(c.path.string(), bytes);
            // Only the exit status reaches the parent, so a read that succeeds with wrong bytes is
            // reported as 99 instead of None.
            return e == FileError::None && bytes != "content" ? 99 : static_cast<int>(e);
        });
        ASSERT_TRUE(o.Exited) << "the open blocked";
        EXPECT_EQ(static_cast<FileError>(o.Status), c.expected);
    }
    int fd = -1;
    ASSERT_EQ(OpenInputFile(file.string(), fd), FileError::None);
    // The descriptor, which the caller must close, may not leak into programs started later by
    // exec.
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    // However the open avoids waiting on a FIFO, the descriptor handed out must be in ordinary
    // blocking mode.
    EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    ::close(fd);
}
