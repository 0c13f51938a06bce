// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Safe writing of exported files: regular files replaced whole or not at all, devices and FIFOs
// written in place, several files all or nothing, and the operating system's reason in messages.

#include "export/safefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Plotwright::Export;

namespace {

using Names = std::set<std::string>;

// Callers pass errno straight in, before another call can change it.
std::string osReason(int err)
{
    return std::strerror(err);
}

/** Everything @p fd gives until its end. */
std::string readToEnd(int fd)
{
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no end of the data, so the read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file, or of a pipe whose write ends are closed. An error ends the
        // loop too, and the caller then compares the shorter contents.
        if (got <= 0)
            break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

// A file that cannot be opened gives a text with the reason instead of stopping the test. A
// comparison then fails and prints it, and a caller polling for certain contents, as
// signalledChild() does, simply sees something else.
std::string readAll(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<cannot open: " + osReason(errno) + ">";
    std::string contents = readToEnd(fd);
    ::close(fd);
    return contents;
}

/** Creates or overwrites @p path in place with @p contents and exactly @p mode. */
void put(const std::string &path, const std::string &contents, mode_t mode = 0644)
{
    // The mode given to open() is cut by the umask and ignored for a file that exists, so fchmod()
    // sets the exact one afterwards. Doing it after the write also lets a new file end up as 0444.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A failed ASSERT returns from put() alone; the calling test records the failure and goes on.
    ASSERT_GE(fd, 0) << path << ": " << osReason(errno);
    ASSERT_EQ(::write(fd, contents.data(), contents.size()), ssize_t(contents.size())) << osReason(errno);
    ASSERT_EQ(::fchmod(fd, mode), 0);
    ASSERT_EQ(::close(fd), 0);
}

/** Every name in @p folder, hidden ones included, so a left-over temporary shows. */
Names namesIn(const std::string &folder)
{
    // A set, so the order in which readdir() gives the names does not matter when tests compare
    // whole folders.
    Names names;
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return {"<cannot open: " + osReason(errno) + ">"};
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

// Uses lstat(), so a symbolic link is reported as itself and not as what it names. On failure the
// mode is 0, for which S_ISREG, S_ISDIR, S_ISLNK and the like are false, so callers need no
// separate error check.
struct stat statusOf(const std::string &path)
{
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0)
        status.st_mode = 0;
    return status;
}

// readlink() adds no terminating zero, hence the string is built from the returned length. A path
// that is missing or no link gives an empty string.
std::string linkTarget(const std::string &path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    return length < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(length));
}

/** Some bytes of every value, so that a shifted or dropped chunk shows. */
std::string patterned(std::size_t size, char seed = 0)
{
    std::string bytes(size, '\0');
    // Steps of 7 modulo the prime 251 run through 0 to 250 before they repeat: with seed 0 the
    // bytes are 0, 7, 14 and so on, and index 36 gives 252 % 251 = 1. The period does not divide
    // 4096, so data shifted by a page differs too. Another seed gives other contents of the same
    // size.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    return bytes;
}

// The size is passed along, because patterned() data contains zero bytes that would end a plain C
// string early.
QByteArray bytesOf(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The text is captured by value, so the producer can outlive the argument. A short write counts as
// a failure and hands on the device's own message, which the tests expect to find in the final
// error.
FileProducer producing(const std::string &text)
{
    return [text](QIODevice &out, QString &error) {
        if (out.write(text.data(), qint64(text.size())) == qint64(text.size()))
            return true;
        error = out.errorString();
        return false;
    };
}

/** A file's bytes and inode, to check that a failed write left it exactly as it was. */
struct Snapshot
{
    std::string path;
    std::string bytes;
    // The inode tells a file left alone from one replaced by another with equal bytes.
    ino_t inode = 0;
};

// Needs an existing file to be of use: for a missing one it records the error text and inode 0.
Snapshot snapshot(const std::string &path)
{
    return {path, readAll(path), statusOf(path).st_ino};
}

// Compares with the state now on disk. Equal bytes alone would also pass if the old file had been
// copied back, and the inode catches that.
void expectUnchanged(const Snapshot &before)
{
    EXPECT_EQ(readAll(before.path), before.bytes) << before.path;
    EXPECT_EQ(statusOf(before.path).st_ino, before.inode) << before.path << " was replaced";
}

// The effective user counts, as it is the one the kernel goes by. Root is needed here to mount a
// tmpfs and to make device nodes, while permission bits do not hold it back.
bool isRoot()
{
    return ::geteuid() == 0;
}

/** Sets the umask for one test and puts the old one back. */
class UmaskGuard
{
public:
    // umask() sets the new mask and returns the former one in the same call. The mask belongs to
    // the whole process, so it has to be put back before other tests make files.
    explicit UmaskGuard(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_old); }
    // A copy would restore the mask a second time, at a moment nobody expects.
    UmaskGuard(const UmaskGuard &) = delete;
    UmaskGuard &operator=(const UmaskGuard &) = delete;

private:
    mode_t m_old;
};

/** Ignores SIGPIPE for one test, so writing to a pipe without reader fails with EPIPE. */
class IgnoreSigpipe
{
public:
    // Without this the default action of SIGPIPE would end the whole test program at the first
    // write to a pipe without reader. signal() returns the former handler, which the destructor
    // sets again.
    IgnoreSigpipe() { m_old = std::signal(SIGPIPE, SIG_IGN); }
    ~IgnoreSigpipe() { std::signal(SIGPIPE, m_old); }
    IgnoreSigpipe(const IgnoreSigpipe &) = delete;
    IgnoreSigpipe &operator=(const IgnoreSigpipe &) = delete;

private:
    void (*m_old)(int) = SIG_DFL;
};

/** A small tmpfs mounted on a folder for one test; always unmounted again, also when the test fails. */
class TmpfsMount
{
public:
    // A constructor cannot skip a test, so a refused mount is only remembered. The caller must
    // look at mounted() before it uses the folder, or it would work on the file system beneath.
    TmpfsMount(const std::string &where, const char *options) : m_where(where)
    {
        if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0)
            m_mounted = true;
        else
            m_failure = osReason(errno);
    }
    ~TmpfsMount()
    {
        // umount() fails while something on the file system is still open. The detaching unmount
        // then takes it out of the folder tree at once, so that the temporary folder around it can
        // be removed.
        if (m_mounted && ::umount(m_where.c_str()) != 0)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    // Two owners would unmount the same folder twice.
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    const std::string &failure() const { return m_failure; }
    /** Makes the file system read-only; returns the errno or 0. */
    int makeReadOnly() const
    {
        // A remount replaces the mount flags, so those from the constructor are given again. Files
        // must be put in place before this call.
        return ::mount("tmpfs", m_where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0
                   ? 0
                   : errno;
    }

private:
    std::string m_where;
    bool m_mounted = false;
    std::string m_failure;
};

// Gives each test a fresh temporary folder of its own. Because nothing else writes there, the
// tests can compare namesIn(folder()) with an exact set of names, and a temporary file left behind
// shows up as a name too many.
class SafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    /** The test folder in bytes, as the POSIX calls see it. */
    std::string folder() const { return QFile::encodeName(m_dir.path()).toStdString(); }
    // Joins the parts as they are, without tidying the path, so names with odd bytes or slashes
    // reach the tested functions unchanged.
    std::string path(const std::string &name) const { return folder() + "/" + name; }

    std::string makeFolder(const std::string &name) const { return makeFolderIn(folder(), name); }

    // Static, so that the lambdas of the refused targets can call it without capturing the
    // fixture.
    static std::string makeFolderIn(const std::string &in, const std::string &name)
    {
        const std::string where = in + "/" + name;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_EQ(::mkdir(where.c_str(), 0755), 0) << osReason(errno);
        return where;
    }

    // Removes the folder and its contents when the fixture is destroyed. A file system mounted
    // inside has to be gone by then.
    QTemporaryDir m_dir;
};

// --- Regular files --------------------------------------------------------------------------

TEST_F(SafeFileTest, ReplacesARegularFileWholeAndKeepsItsModeBits)
{
    // A read-only file is replaced too: what counts is the folder, as with any editor's save.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755), mode_t(0444)}) {
        SCOPED_TRACE(mode);
        const std::string target = path("plan.png");
        put(target, "old plan contents", mode);
        const ino_t oldInode = statusOf(target).st_ino;
        // The mode serves as seed, so each turn writes other contents and a file left from an
        // earlier turn would not pass.
        const std::string contents = patterned(100000, char(mode));
        std::string error;
        EXPECT_TRUE(writeFile(target, bytesOf(contents), error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(readAll(target), contents);
        const struct stat status = statusOf(target);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // The mask 07777 drops the bits for the file type and keeps the permissions with setuid,
        // setgid and sticky.
        EXPECT_EQ(status.st_mode & 07777, mode);
        // A new inode shows the file was renamed into place, not rewritten where readers see it half done.
        EXPECT_NE(status.st_ino, oldInode);
        EXPECT_EQ(namesIn(folder()), Names{"plan.png"});
        ASSERT_EQ(::unlink(target.c_str()), 0);
    }
}

// A new file gets 0666 without the bits of the umask: 027 takes write from the group and
// everything from others, which leaves 0640. The last case has no contents and must still give a
// file.
TEST_F(SafeFileTest, CreatesANewFileWithTheUsualModeLessTheUmask)
{
    struct Case
    {
        mode_t umask;
        mode_t expected;
        std::string contents;
    };
    const Case cases[] = {
        {022, 0644, "a plan"},
        {027, 0640, patterned(70000)},
        {077, 0600, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.umask);
        // Lives for one turn, so the old umask is back before the next case sets its own.
        const UmaskGuard umask(c.umask);
        const std::string target = path("new.json");
        std::string error;
        EXPECT_TRUE(writeFile(target, bytesOf(c.contents), error)) << error;
        EXPECT_EQ(readAll(target), c.contents);
        EXPECT_EQ(statusOf(target).st_mode & 07777, c.expected);
        EXPECT_EQ(namesIn(folder()), Names{"new.json"});
        ASSERT_EQ(::unlink(target.c_str()), 0);
    }
}

TEST_F(SafeFileTest, LargeOutputFromAProducerArrivesWhole)
{
    // Many writes of odd sizes: a dropped, repeated or short-written chunk changes the file.
    const std::string contents = patterned(5 * 1024 * 1024 + 13);
    const std::string target = path("big.svg");
    std::string error;
    const bool written = writeFile(
        target,
        [&contents](QIODevice &out, QString &) {
            for (std::size_t at = 0; at < contents.size();) {
                // The chunk grows with the position: 1 byte at 0, 2 at 1, 4 at 3, 8 at 7, and from
                // there on irregular sizes up to 9973. min() cuts the last chunk to what is left.
                const std::size_t chunk = std::min<std::size_t>(contents.size() - at, 1 + at % 9973);
                if (out.write(contents.data() + at, qint64(chunk)) != qint64(chunk))
                    return false;
                at += chunk;
            }
            return true;
        },
        error);
    EXPECT_TRUE(written) << error;
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes when it fails.
    EXPECT_TRUE(readAll(target) == contents);
    EXPECT_EQ(namesIn(folder()), Names{"big.svg"});
}

TEST_F(SafeFileTest, FollowsSymbolicLinksAndReplacesTheFileTheyName)
{
    const std::string realFolder = makeFolder("real");
    struct Case
    {
        std::string name;
        std::function<void()> makeLinks; // makes "link" in the test folder
        bool existed;                    // whether real/plan.txt is there before
    };
    // The links name the target in different ways, and in the last case the target does not exist
    // yet and has to be created where the link points.
    const Case cases[] = {
        {"relative link", [&] { ASSERT_EQ(::symlink("real/plan.txt", path("link").c_str()), 0); }, true},
        {"absolute link", [&] { ASSERT_EQ(::symlink((realFolder + "/plan.txt").c_str(), path("link").c_str()), 0); },
         true},
        {"link to a link",
         [&] {
             // The inner link says "plan.txt", which counts from the folder real and not from the
             // folder of the outer link. Each link therefore has to be resolved against its own
             // place.
             ASSERT_EQ(::symlink("plan.txt", (realFolder + "/inner").c_str()), 0);
             ASSERT_EQ(::symlink("real/inner", path("link").c_str()), 0);
         },
         true},
        {"dangling link", [&] { ASSERT_EQ(::symlink("real/plan.txt", path("link").c_str()), 0); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existed)
            put(realFolder + "/plan.txt", "old", 0640);
        c.makeLinks();
        // Taken after the links are made, so it holds "inner" in the case with two links. For the
        // dangling link it lacks plan.txt, which is why that name is added below.
        const Names realNames = namesIn(realFolder);
        const std::string linkText = linkTarget(path("link"));

        std::string error;
        EXPECT_TRUE(writeFile(path("link"), QByteArray("new plan"), error)) << error;
        EXPECT_EQ(readAll(realFolder + "/plan.txt"), "new plan");
        EXPECT_TRUE(S_ISREG(statusOf(realFolder + "/plan.txt").st_mode));
        // A file that is newly created gets its mode from the umask, so the mode is compared only
        // where there was one to keep.
        if (c.existed) {
            EXPECT_EQ(statusOf(realFolder + "/plan.txt").st_mode & 07777, 0640u);
        }
        // Renaming over the link itself would leave a regular file here and the old contents
        // behind it.
        EXPECT_TRUE(S_ISLNK(statusOf(path("link")).st_mode));
        EXPECT_EQ(linkTarget(path("link")), linkText);
        EXPECT_EQ(namesIn(folder()), (Names{"link", "real"}));
        Names expectedReal = realNames;
        expectedReal.insert("plan.txt");
        EXPECT_EQ(namesIn(realFolder), expectedReal);

        ::unlink(path("link").c_str());
        ::unlink((realFolder + "/plan.txt").c_str());
        ::unlink((realFolder + "/inner").c_str());
    }
}

TEST_F(SafeFileTest, AFailingProducerLeavesTheOldFileAndNoTemporary)
{
    struct Case
    {
        std::string name;
        FileProducer produce;
        std::string reason;
    };
    // The first producer fails after handing over 70000 bytes, so there is something to clean up.
    // The other two give no message of their own, and there the reason has to come from
    // writeFile().
    const Case cases[] = {
        {"fails half way with a message",
         [](QIODevice &out, QString &error) {
             out.write(QByteArray(70000, 'x'));
             error = QStringLiteral("the picture could not be drawn");
             return false;
         },
         "the picture could not be drawn"},
        {"fails without a message", [](QIODevice &, QString &) { return false; }, "its contents could not be produced"},
        {"no producer", FileProducer(), "nothing produces its contents"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = path("plan.png");
        put(target, patterned(20000));
        const Snapshot before = snapshot(target);
        std::string error;
        EXPECT_FALSE(writeFile(target, c.produce, error));
        EXPECT_EQ(error, "cannot write " + target + ": " + c.reason);
        expectUnchanged(before);

        // Nothing is made under a new name either.
        const std::string fresh = path("fresh.png");
        // The same error string is passed again with the former message in it; the exact
        // comparison below shows that it is replaced and not added to.
        EXPECT_FALSE(writeFile(fresh, c.produce, error));
        EXPECT_EQ(error, "cannot write " + fresh + ": " + c.reason);
        EXPECT_EQ(namesIn(folder()), Names{"plan.png"});
    }
}

TEST_F(SafeFileTest, AProducerThatThrowsLeavesNoTemporary)
{
    const std::string target = path("plan.png");
    put(target, "old");
    const Snapshot before = snapshot(target);
    std::string error;
    // The exception has to come through to the caller as it is, neither swallowed nor turned into
    // false. The temporary must therefore be removed while the stack unwinds.
    EXPECT_THROW((void)writeFile(
                     target,
                     [](QIODevice &out, QString &) -> bool {
                         out.write("partial");
                         throw std::runtime_error("out of memory while drawing");
                     },
                     error),
                 std::runtime_error);
    expectUnchanged(before);
    EXPECT_EQ(namesIn(folder()), Names{"plan.png"});
}

TEST_F(SafeFileTest, NamesThatAreNotUtf8AreWrittenUnderTheirOwnBytes)
{
    // The bytes 0xff and 0xfe do not occur in UTF-8. A detour through decoded text could turn both
    // into the same replacement character, and the second file would then land on the first.
    const std::string first = "plan-\xff.png";
    const std::string second = "plan-\xfe.png";
    std::string error;
    EXPECT_TRUE(writeFile(path(first), QByteArray("first"), error)) << error;
    EXPECT_TRUE(writeFile(path(second), QByteArray("second"), error)) << error;
    EXPECT_EQ(namesIn(folder()), (Names{first, second}));
    EXPECT_EQ(readAll(path(first)), "first");
    EXPECT_EQ(readAll(path(second)), "second");

    // The message names the path byte for byte too.
    const std::string missing = path("gone-\xff/plan-\xfe.png");
    EXPECT_FALSE(writeFile(missing, QByteArray("x"), error));
    EXPECT_EQ(error, "cannot write " + missing + ": No such file or directory");

    // QTemporaryDir decodes names and cannot remove these itself.
    ::unlink(path(first).c_str());
    ::unlink(path(second).c_str());
}

// --- Targets that are refused -----------------------------------------------------------------

TEST_F(SafeFileTest, RefusesTargetsThatCannotHoldAFileWithTheSystemsReason)
{
    struct Case
    {
        std::string name;
        // Each function gets a folder of its own to work in, and what it makes there is recorded
        // only after it has returned.
        std::function<std::string(const std::string &)> setUp; // makes things in the folder, returns the target
        std::string reason;
    };
    const Case cases[] = {
        {"a folder", [](const std::string &in) { return makeFolderIn(in, "plans"); }, "Is a directory"},
        {"a link to a folder",
         [](const std::string &in) {
             makeFolderIn(in, "plans");
             EXPECT_EQ(::symlink("plans", (in + "/link").c_str()), 0);
             return in + "/link";
         },
         "Is a directory"},
        {"a path ending in a slash", [](const std::string &in) { return in + "/new/"; }, "Is a directory"},
        {"a missing parent folder", [](const std::string &in) { return in + "/missing/plan.png"; },
         "No such file or directory"},
        {"a file as parent folder",
         [](const std::string &in) {
             put(in + "/plan.png", "old");
             return in + "/plan.png/inner.png";
         },
         "Not a directory"},
        {"a loop of links",
         [](const std::string &in) {
             // a names b and b names a, so resolving either ends in ELOOP. symlink() does not ask
             // whether its target exists, which is why the first link can be made before the
             // second.
             EXPECT_EQ(::symlink("b", (in + "/a").c_str()), 0);
             EXPECT_EQ(::symlink("a", (in + "/b").c_str()), 0);
             return in + "/a";
         },
         "Too many levels of symbolic links"},
        {"a socket",
         [](const std::string &in) {
             const std::string where = in + "/socket";
             // bind() makes the socket file, and closing the descriptor leaves it in the folder
             // with nobody listening. Opening such a file gives ENXIO, the reason expected below.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a short fixed array, so a long path of the temporary folder would be
             // cut off and the socket made under another name.
             EXPECT_LT(where.size(), sizeof address.sun_path);
             std::strncpy(address.sun_path, where.c_str(), sizeof address.sun_path - 1);
             EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << osReason(errno);
             ::close(fd);
             return where;
         },
         "No such device or address"},
        {"an empty path", [](const std::string &) { return std::string(); }, "No such file or directory"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the things made by one case out of the comparison of names for
        // the next.
        const std::string in = makeFolder("case" + std::to_string(++number));
        const std::string target = c.setUp(in);
        const Names names = namesIn(in);
        // Filled in the sorted order of the set; the loop below walks the same set, so before[i]
        // belongs to the i-th name.
        std::vector<struct stat> before;
        for (const std::string &name : names)
            before.push_back(statusOf(in + "/" + name));

        std::string error;
        EXPECT_FALSE(writeFile(target, QByteArray("plan"), error));
        EXPECT_EQ(error, "cannot write " + target + ": " + c.reason);
        EXPECT_EQ(namesIn(in), names);
        std::size_t i = 0;
        for (const std::string &name : names) {
            EXPECT_EQ(statusOf(in + "/" + name).st_mode, before[i].st_mode) << name;
            EXPECT_EQ(statusOf(in + "/" + name).st_ino, before[i].st_ino) << name;
            ++i;
        }
        // Mode and inode of a folder stay the same when a file is put into it, so the inside is
        // looked at separately.
        if (names.count("plans") != 0) {
            EXPECT_EQ(namesIn(in + "/plans"), Names{});
        }
    }
}

TEST_F(SafeFileTest, AReadOnlyFolderKeepsItsFile)
{
    const std::string where = makeFolder("readonly");
    std::string reason;
    // Holds a mount only when run as root. As a local of the test it is destroyed before the
    // fixture, so the unmount comes before the temporary folder is removed.
    std::optional<TmpfsMount> mount;
    if (isRoot()) {
        // Permission bits do not stop root; a read-only file system does.
        mount.emplace(where, "size=64k");
        if (!mount->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs: " << mount->failure();
        // The old file has to be written before the file system turns read-only.
        put(where + "/plan.png", "old plan");
        ASSERT_EQ(mount->makeReadOnly(), 0);
        reason = "Read-only file system";
    } else {
        put(where + "/plan.png", "old plan");
        // Without write permission on the folder no name can be added or replaced in it, though
        // the file itself is writable. The mode is set back at the end of the test, or the
        // temporary folder could not be emptied.
        ASSERT_EQ(::chmod(where.c_str(), 0555), 0);
        reason = "Permission denied";
    }
    const Snapshot before = snapshot(where + "/plan.png");
    // One name exists and one does not; replacing and creating must both fail with the same
    // reason.
    for (const std::string name : {"plan.png", "new.png"}) {
        std::string error;
        EXPECT_FALSE(writeFile(where + "/" + name, QByteArray("new plan"), error));
        EXPECT_EQ(error, "cannot write " + where + "/" + name + ": " + reason);
    }
    expectUnchanged(before);
    EXPECT_EQ(namesIn(where), Names{"plan.png"});
    ::chmod(where.c_str(), 0755);
}

// --- A full file system -----------------------------------------------------------------------

class FullFileSystemTest : public SafeFileTest
{
protected:
    void SetUp() override
    {
        // The base class checks the temporary folder that makeFolder() below needs.
        SafeFileTest::SetUp();
        // A skip in SetUp() also keeps the test body from running.
        if (!isRoot())
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        m_where = makeFolder("full");
        // 64k is 16 pages of 4 KiB, little enough to fill quickly.
        m_mount.emplace(m_where, "size=64k");
        if (!m_mount->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs: " << m_mount->failure();
        // Written while there is still room. Its 3000 bytes take up one page.
        put(m_where + "/plan.png", patterned(3000));
        // Fill every page left.
        const int fd = ::open((m_where + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        int err = 0;
        // The bound of 1000 blocks, about 4 MB, ends the loop should the size limit not work; the
        // check for ENOSPC below then stops the test.
        for (int i = 0; i < 1000 && err == 0; ++i) {
            if (::write(fd, block.data(), block.size()) < 0)
                err = errno;
        }
        ::close(fd);
        // With room left, the writes in the tests would succeed and say nothing about a full file
        // system.
        ASSERT_EQ(err, ENOSPC) << "the tmpfs did not fill up";
    }

    std::string m_where;
    // A member of the derived class, so it is destroyed before m_dir of the base class and the
    // tmpfs is unmounted before its folder is removed.
    std::optional<TmpfsMount> m_mount;
};

TEST_F(FullFileSystemTest, FailsWithTheReasonAndKeepsTheOldFile)
{
    // Taken once for all turns: as no write may succeed, bytes and inode have to stay the same
    // throughout.
    const Snapshot before = snapshot(m_where + "/plan.png");
    const std::string target = m_where + "/plan.png";
    // One page and four pages, both more than the full file system has left.
    for (const std::size_t size : {std::size_t(4096), std::size_t(16384)}) {
        SCOPED_TRACE(size);
        const std::string contents = patterned(size, 1);
        struct Case
        {
            std::string name;
            std::function<bool(std::string &)> write;
            std::string failing; // the file named in the message
        };
        const Case cases[] = {
            {"bytes", [&](std::string &error) { return writeFile(target, bytesOf(contents), error); }, target},
            // A producer that ignores its write results must not turn a lost write into success.
            {"careless producer",
             [&](std::string &error) {
                 return writeFile(
                     target,
                     [&](QIODevice &out, QString &) {
                         // For 4096 bytes the pieces start at 0, 1000, 2000, 3000 and 4000, and
                         // min() cuts the last one to 96 bytes.
                         for (std::size_t at = 0; at < contents.size(); at += 1000)
                             out.write(contents.data() + at, qint64(std::min<std::size_t>(1000, size - at)));
                         return true;
                     },
                     error);
             },
             target},
            {"one of several files",
             [&](std::string &error) {
                 // The second file is tiny and in order by itself, but must not appear once the
                 // first has failed; the comparison of names below would show it.
                 return writeFiles({{target, producing(contents)}, {m_where + "/small.txt", producing("x")}}, error);
             },
             target},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            std::string error;
            EXPECT_FALSE(c.write(error));
            EXPECT_EQ(error, "cannot write " + c.failing + ": No space left on device");
            expectUnchanged(before);
            EXPECT_EQ(namesIn(m_where), (Names{"filler", "plan.png"}));
        }
    }
}

TEST_F(FullFileSystemTest, AWriteThatFitsOnlyPartlyFailsWhole)
{
    // With two pages free, a 16 KiB write() comes back short and the next one fails: the short
    // count must be neither taken for the whole nor retried for ever.
    ASSERT_EQ(::truncate((m_where + "/filler").c_str(), statusOf(m_where + "/filler").st_size - 8192), 0);
    const std::string target = m_where + "/plan.png";
    struct Case
    {
        std::size_t size;
        bool fits;
    };
    // The first case fits into one of the two free pages, and replacing plan.png gives its old
    // page back, so two are free again for the next case. 16384 bytes stop half way, and 8193 are
    // a single byte too many.
    for (const Case c : {Case{4096, true}, Case{16384, false}, Case{8193, false}}) {
        SCOPED_TRACE(c.size);
        // Taken anew in each turn, because the case that fits replaces the file and its inode.
        const Snapshot before = snapshot(target);
        const std::string contents = patterned(c.size, 2);
        std::string error;
        EXPECT_EQ(writeFile(target, bytesOf(contents), error), c.fits);
        if (c.fits) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(readAll(target), contents);
        } else {
            EXPECT_EQ(error, "cannot write " + target + ": No space left on device");
            expectUnchanged(before);
        }
        EXPECT_EQ(namesIn(m_where), (Names{"filler", "plan.png"}));
    }
}

// --- Devices, FIFOs and open files ------------------------------------------------------------

TEST_F(SafeFileTest, AFifoGetsTheBytesAndStaysAFifo)
{
    const std::string fifo = path("plan.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << osReason(errno);
    ASSERT_EQ(::symlink("plan.fifo", path("link").c_str()), 0);
    // More than a pipe holds, so the writer has to wait for the reader.
    const std::string contents = patterned(300000);
    for (const std::string &target : {fifo, path("link")}) {
        SCOPED_TRACE(target);
        // A second writer held by the test keeps the reader from seeing the end before the write
        // starts, and lets it see the end even when nothing is written.
        const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The read end is opened without blocking, as it would otherwise wait for a writer. With a
        // reader there, opening the keeper for writing returns at once as well.
        ASSERT_GE(readEnd, 0) << osReason(errno);
        const int keeper = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(keeper, 0) << osReason(errno);
        // Clears O_NONBLOCK again, so the reader thread waits for data. An empty pipe would
        // otherwise give EAGAIN, which the loop takes for the end.
        ASSERT_EQ(::fcntl(readEnd, F_SETFL, 0), 0);
        std::string received;
        // Runs beside writeFile(), which would block for good on a full pipe. read() returns 0
        // once both the writer under test and the keeper have closed their ends.
        std::thread reader([&] {
            char buffer[8192];
            for (;;) {
                const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                received.append(buffer, static_cast<std::size_t>(got));
            }
        });
        std::string error;
        // The keeper is closed right after this call and before join(), since the reader waits for
        // the end as long as a write end is open. For the same reason the result is checked only
        // after the thread is done.
        const bool written = writeFile(target, bytesOf(contents), error);
        ::close(keeper);
        reader.join();
        ::close(readEnd);
        EXPECT_TRUE(written) << error;
        EXPECT_TRUE(received == contents) << received.size() << " bytes arrived";
        EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
        EXPECT_TRUE(S_ISLNK(statusOf(path("link")).st_mode));
        EXPECT_EQ(namesIn(folder()), (Names{"link", "plan.fifo"}));
    }
}

TEST_F(SafeFileTest, AFifoWhoseReaderLeftFailsWithBrokenPipe)
{
    const IgnoreSigpipe ignore;
    const std::string fifo = path("plan.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << osReason(errno);
    // Opened first and without blocking, so that writeFile() finds a reader and its own open does
    // not wait for one.
    int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readEnd, 0);
    std::string error;
    // The reader leaves once the writer is open, before the first byte.
    EXPECT_FALSE(writeFile(
        fifo,
        [&](QIODevice &out, QString &message) {
            ::close(readEnd);
            // Marks the descriptor as closed, so it is not closed a second time after the call.
            readEnd = -1;
            // The write may report the failure at once or take the bytes and fail later. The first
            // way hands on the device's message, the second leaves it to writeFile(), and the
            // expected text is the same for both.
            if (out.write("plan") == 4)
                return true;
            message = out.errorString();
            return false;
        },
        error));
    // Still open only if the producer was not called.
    if (readEnd >= 0)
        ::close(readEnd);
    EXPECT_EQ(error, "cannot write " + fifo + ": Broken pipe");
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    EXPECT_EQ(namesIn(folder()), Names{"plan.fifo"});
}

TEST_F(SafeFileTest, CharacterDevicesAreWrittenInPlaceAndStayDevices)
{
    if (!isRoot())
        GTEST_SKIP() << "making a device node needs root";
    struct Case
    {
        std::string name;
        unsigned minor; // of the memory devices, major 1
        // Empty where the write is to succeed; the checks below derive the expected result from it
        // as well as the message.
        std::string reason;
    };
    const Case cases[] = {
        {"null device", 3, ""},
        {"full device", 7, "No space left on device"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string node = path("device");
        // Even root may be refused here, for instance in a container, so this skips and does not
        // fail.
        if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, c.minor)) != 0)
            GTEST_SKIP() << "cannot make a device node: " << osReason(errno);
        ASSERT_EQ(::symlink("device", path("link").c_str()), 0);
        // Both the node and a link to it are used, and neither may be replaced by a regular file.
        for (const std::string &target : {node, path("link")}) {
            std::string error;
            EXPECT_EQ(writeFile(target, bytesOf(patterned(20000)), error), c.reason.empty());
            EXPECT_EQ(error, c.reason.empty() ? "" : "cannot write " + target + ": " + c.reason);
            const struct stat status = statusOf(node);
            EXPECT_TRUE(S_ISCHR(status.st_mode));
            // The device number shows that it is still the same device and not another one made
            // under the name.
            EXPECT_EQ(status.st_rdev, makedev(1, c.minor));
            EXPECT_TRUE(S_ISLNK(statusOf(path("link")).st_mode));
            EXPECT_EQ(namesIn(folder()), (Names{"device", "link"}));
        }
        ASSERT_EQ(::unlink(node.c_str()), 0);
        ASSERT_EQ(::unlink(path("link").c_str()), 0);
    }
}

TEST_F(SafeFileTest, LinksThroughProcWriteIntoTheOpenFileInPlace)
{
    // Like /dev/stdout: a link to /proc/self/fd/<n>, here for a pipe and for a regular file.
    int pipeEnds[2];
    // The 16 bytes written below fit into the pipe, so unlike the FIFO test this one needs no
    // reader thread.
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    // /proc/self stands for whichever process follows the link, so the descriptor number is right
    // only because writeFile() runs in this process.
    ASSERT_EQ(::symlink(("/proc/self/fd/" + std::to_string(pipeEnds[1])).c_str(), path("to-pipe").c_str()), 0);
    std::string error;
    EXPECT_TRUE(writeFile(path("to-pipe"), QByteArray("through the pipe"), error)) << error;
    ::close(pipeEnds[1]);
    // The write end was closed just before; with it open, readToEnd() would wait for more.
    EXPECT_EQ(readToEnd(pipeEnds[0]), "through the pipe");
    ::close(pipeEnds[0]);

    // The file the descriptor holds is written where it is, not replaced by another.
    put(path("held.txt"), "an older and longer text");
    // The old text has 24 characters and the new one 8. If the file were written in place without
    // being cut first, 16 old characters would remain at its end.
    const ino_t heldInode = statusOf(path("held.txt")).st_ino;
    const int held = ::open(path("held.txt").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::symlink(("/proc/self/fd/" + std::to_string(held)).c_str(), path("to-file").c_str()), 0);
    EXPECT_TRUE(writeFile(path("to-file"), QByteArray("new text"), error)) << error;
    ::close(held);
    EXPECT_EQ(readAll(path("held.txt")), "new text");
    // The same inode shows that the open file itself was written. A replacement would have left
    // the descriptor with a file that no longer has a name.
    EXPECT_EQ(statusOf(path("held.txt")).st_ino, heldInode);
    EXPECT_TRUE(S_ISLNK(statusOf(path("to-file")).st_mode));
    EXPECT_TRUE(S_ISLNK(statusOf(path("to-pipe")).st_mode));
    EXPECT_EQ(namesIn(folder()), (Names{"held.txt", "to-file", "to-pipe"}));
}

// --- Several files ----------------------------------------------------------------------------

class SeveralFilesTest : public SafeFileTest
{
protected:
    /** Three floors, the first and third there already, the second new. */
    void SetUp() override
    {
        SafeFileTest::SetUp();
        put(path("floor1.png"), "old floor 1");
        put(path("floor3.png"), "old floor 3", 0600);
        // The tests rely on this order: m_before[0] is floor 1 and m_before[1] is floor 3.
        m_before = {snapshot(path("floor1.png")), snapshot(path("floor3.png"))};
    }

    // The exact set of names also shows that floor 2 was not created and that no temporary or
    // backup is left. Things a test adds to the folder have to be removed before this is called.
    void expectNothingChanged()
    {
        for (const Snapshot &before : m_before)
            expectUnchanged(before);
        EXPECT_EQ(namesIn(folder()), (Names{"floor1.png", "floor3.png"}));
    }

    std::vector<Snapshot> m_before;
};

TEST_F(SeveralFilesTest, AllSucceedAndAllAreReplaced)
{
    std::string error;
    EXPECT_TRUE(writeFiles({{path("floor1.png"), producing("new floor 1")},
                            {path("floor2.png"), producing("new floor 2")},
                            {path("floor3.png"), producing(patterned(50000))}},
                           error))
        << error;
    EXPECT_EQ(readAll(path("floor1.png")), "new floor 1");
    EXPECT_EQ(readAll(path("floor2.png")), "new floor 2");
    EXPECT_EQ(readAll(path("floor3.png")), patterned(50000));
    // Floor 3 had 0600 before, and a replaced file keeps its mode in a set as it does alone.
    EXPECT_EQ(statusOf(path("floor3.png")).st_mode & 07777, 0600u);
    EXPECT_EQ(namesIn(folder()), (Names{"floor1.png", "floor2.png", "floor3.png"}));
}

TEST_F(SeveralFilesTest, OneFailureChangesNoFile)
{
    struct Case
    {
        std::string name;
        FileJob third;
        std::string error;
    };
    // Fails after part of its output, when the contents of the two files before it may already be
    // complete. Those must be thrown away as well.
    const FileProducer failing = [](QIODevice &out, QString &error) {
        out.write(QByteArray(10000, 'x'));
        error = QStringLiteral("floor 3 could not be drawn");
        return false;
    };
    // The last case spells floor 1 with an extra "/./", so finding the duplicate takes more than
    // comparing the paths as text.
    const Case cases[] = {
        {"the third producer fails",
         {path("floor3.png"), failing},
         "cannot write " + path("floor3.png") + ": floor 3 could not be drawn"},
        {"the third target is a folder", {folder(), producing("x")}, "cannot write " + folder() + ": Is a directory"},
        {"the third target is the first again",
         {folder() + "/./floor1.png", producing("x")},
         "cannot write " + folder() + "/./floor1.png: the same file is written twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(writeFiles(
            {{path("floor1.png"), producing("new floor 1")}, {path("floor2.png"), producing("new floor 2")}, c.third},
            error));
        EXPECT_EQ(error, c.error);
        expectNothingChanged();
    }
}

TEST_F(SeveralFilesTest, ARenameFailingPartWayPutsTheEarlierFilesBack)
{
    // A producer that turns its own target into a folder makes that rename fail after the
    // earlier files were already renamed into place.
    for (const std::size_t failing : {std::size_t(1), std::size_t(2)}) {
        SCOPED_TRACE(failing);
        std::vector<FileJob> jobs = {{path("floor1.png"), producing("new floor 1")},
                                     {path("floor2.png"), producing("new floor 2")},
                                     {path("floor3.png"), producing("new floor 3")}};
        // Copied out of the job, because the lambda keeps it by value while the job itself is
        // being changed.
        const std::string sabotaged = jobs[failing].path;
        jobs[failing].produce = [sabotaged](QIODevice &out, QString &) {
            ::unlink(sabotaged.c_str());
            ::mkdir(sabotaged.c_str(), 0755);
            return out.write("new") == 3;
        };
        std::string error;
        EXPECT_FALSE(writeFiles(jobs, error));
        EXPECT_EQ(error, "cannot write " + sabotaged + ": Is a directory");
        // Floor 1 is back from its hard-link backup: its old inode under its name again.
        expectUnchanged(m_before[0]);
        // Floor 2 had been put in place as a new file, and undoing the set means removing it
        // again. The folder called floor3.png is the work of the producer, so the test replaces it
        // by a file and takes a new snapshot with the new inode.
        if (failing == 2) {
            EXPECT_EQ(namesIn(folder()), (Names{"floor1.png", "floor3.png"}));
            EXPECT_TRUE(S_ISDIR(statusOf(path("floor3.png")).st_mode));
            ASSERT_EQ(::rmdir(path("floor3.png").c_str()), 0);
            put(path("floor3.png"), "old floor 3", 0600);
            m_before[1] = snapshot(path("floor3.png"));
        } else {
            // The failure came before floor 3 had its turn, so its old file was not touched.
            expectUnchanged(m_before[1]);
            EXPECT_EQ(namesIn(folder()), (Names{"floor1.png", "floor2.png", "floor3.png"}));
            EXPECT_TRUE(S_ISDIR(statusOf(path("floor2.png")).st_mode));
            // Clears the name, so the next turn starts without a floor 2, as SetUp() left it.
            ASSERT_EQ(::rmdir(path("floor2.png").c_str()), 0);
        }
    }
}

TEST_F(SeveralFilesTest, AFailingDeviceChangesNoRegularFile)
{
    if (!isRoot())
        GTEST_SKIP() << "making a device node needs root";
    const std::string node = path("full-device");
    if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node: " << osReason(errno);
    std::string error;
    // The device stands between the regular files. What is written to a device cannot be taken
    // back, so its failure must be known before floor 1 is replaced.
    EXPECT_FALSE(writeFiles({{path("floor1.png"), producing("new floor 1")},
                             {node, producing("to the device")},
                             {path("floor2.png"), producing("new floor 2")}},
                            error));
    EXPECT_EQ(error, "cannot write " + node + ": No space left on device");
    // Removed first, because expectNothingChanged() compares the whole folder.
    ASSERT_EQ(::unlink(node.c_str()), 0);
    expectNothingChanged();
}

/**
 * Runs @p work in a child process with the signal handlers of removeTemporariesOnSignals(), and
 * sends @p signal to the whole process once @p ready is true. Returns the child's wait status.
 */
int signalledChild(const std::function<void()> &work, const std::function<bool()> &ready, int signal)
{
    const pid_t child = ::fork();
    // The child leaves through _exit() and does not return into the test. Its copy of the fixture
    // would otherwise remove the temporary folder that the parent is still using.
    if (child == 0) {
        removeTemporariesOnSignals();
        work();
        ::_exit(0);
    }
    // A bound against a hang, not a timing: the child is ready in moments.
    for (int wait = 0; wait < 12000 && !ready(); ++wait)
        ::usleep(5000);
    ::kill(child, signal);
    int status = 0;
    // Waits again when a signal interrupts the call, as the status is not filled in then.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST_F(SeveralFilesTest, ASignalOnAnotherThreadWaitsUntilTheSetIsWhole)
{
    // The thread putting the set in place holds the signals off itself; a process-wide signal then
    // lands on the other thread, whose handler must wait rather than remove temporaries mid-way.
    struct Case
    {
        std::string name;
        bool thirdRenameFails;
        // The names left when the child has ended. In the second case floor3.png is among them as
        // a folder made by its producer.
        Names after;
        std::string floor1;
    };
    const Case cases[] = {
        {"every rename succeeds", false, {"floor1.png", "floor2.png", "floor3.png"}, "new floor 1"},
        {"the third rename fails and the set is put back", true, {"floor1.png", "floor3.png"}, "old floor 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string third = path("floor3.png");
        FileProducer thirdProducer = producing("new floor 3");
        if (c.thirdRenameFails) {
            // The same trick as in the test for a failing rename: with a folder under the target's
            // name the rename cannot succeed, and the files already in place have to be put back.
            thirdProducer = [third](QIODevice &out, QString &) {
                ::unlink(third.c_str());
                ::mkdir(third.c_str(), 0755);
                return out.write("new") == 3;
            };
        }
        const std::vector<FileJob> jobs = {{path("floor1.png"), producing("new floor 1")},
                                           {path("floor2.png"), producing("new floor 2")},
                                           {third, thirdProducer}};
        // The set is written in the child, so the variable it sets stays out of the parent's
        // environment. The parent sends SIGTERM as soon as floor 1 shows its new contents, so the
        // signal is aimed at a set that is only partly in place.
        const int status = signalledChild(
            [&] {
                ::setenv("PLOTWRIGHT_TEST_RENAME_PAUSE_MS", "400", 1);
                std::atomic<bool> done{false};
                // Does nothing but stay alive as the thread that can receive the signal. The
                // atomic flag lets it end when the set is written.
                std::thread other([&done] {
                    while (!done)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                });
                std::string error;
                (void)writeFiles(jobs, error);
                done = true;
                other.join();
            },
            [&] { return readAll(path("floor1.png")) == "new floor 1"; }, SIGTERM);
        // The child has to die of SIGTERM itself: after waiting, the handler must still let the
        // signal have its effect. A plain exit would mean that the signal was lost.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        EXPECT_EQ(namesIn(folder()), c.after);
        EXPECT_EQ(readAll(path("floor1.png")), c.floor1);
        if (c.thirdRenameFails) {
            EXPECT_TRUE(S_ISDIR(statusOf(third).st_mode));
            ASSERT_EQ(::rmdir(third.c_str()), 0);
        } else {
            EXPECT_EQ(readAll(path("floor2.png")), "new floor 2");
            EXPECT_EQ(readAll(third), "new floor 3");
            ::unlink(path("floor2.png").c_str());
        }
        // Brings back the state that SetUp() made, so the second case starts like the first.
        put(path("floor1.png"), "old floor 1");
        put(third, "old floor 3", 0600);
    }
}

// --- Sets of files ----------------------------------------------------------------------------

TEST_F(SeveralFilesTest, ASecondWriterOfOneSetWaitsThenFailsAndWritesNothing)
{
    std::string secondError;
    // Starts as true, so the check below also fails if the second writer is not run at all.
    bool secondWritten = true;
    Names duringFirst;
    // The second writer starts while the first writes its first file, and names the set another way.
    const FileProducer startsASecond = [&](QIODevice &out, QString &) {
        // The lock file is there while the set is being written and gone afterwards, so it can be
        // seen only from inside a producer.
        duringFirst = namesIn(folder());
        // Runs on the same thread, inside the first writer's producer. The first cannot finish
        // before this returns, so waiting is bound to fail and the limit of 200 ms keeps it short.
        // The lock must hold against a second call from the same thread too.
        secondWritten = writeFileSet(folder() + "/./floor", {{path("floor2.png"), producing("second")}}, secondError,
                                     std::chrono::milliseconds(200));
        return out.write("first 1") == 7;
    };
    std::string error;
    EXPECT_TRUE(writeFileSet(path("floor"),
                             {{path("floor1.png"), startsASecond}, {path("floor2.png"), producing("first 2")}}, error))
        << error;
    EXPECT_FALSE(secondWritten);
    // The message repeats the set's name in the spelling that the second writer used.
    EXPECT_EQ(secondError, "cannot write " + folder() +
                               "/./floor: another export is writing these files; try again once it has finished");
    EXPECT_TRUE(duringFirst.contains(".floor.lock"));
    EXPECT_EQ(readAll(path("floor1.png")), "first 1");
    EXPECT_EQ(readAll(path("floor2.png")), "first 2");
    EXPECT_EQ(namesIn(folder()), (Names{"floor1.png", "floor2.png", "floor3.png"}));
}

TEST_F(SeveralFilesTest, ASecondWriterOfOneSetWritesOnceTheFirstIsDone)
{
    // Set from inside the first writer's producer, so the second call starts when the first one
    // has certainly taken the set.
    std::promise<void> firstHoldsTheSet;
    std::thread first([&] {
        const FileProducer slow = [&](QIODevice &out, QString &) {
            // A promise can be set only once, so this producer must not be called twice.
            firstHoldsTheSet.set_value();
            // Gives the main thread time to run into the lock. The second call passes no limit, so
            // the default wait has to be longer than this.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return out.write("first 1") == 7;
        };
        std::string error;
        EXPECT_TRUE(writeFileSet(path("floor"),
                                 {{path("floor1.png"), slow}, {path("floor3.png"), producing("first 3")}}, error))
            << error;
    });
    firstHoldsTheSet.get_future().wait();
    std::string error;
    const bool written =
        writeFileSet(path("floor"),
                     {{path("floor1.png"), producing("second 1")}, {path("floor3.png"), producing("second 3")}}, error);
    first.join();
    EXPECT_TRUE(written) << error;
    // The second writer comes last, so its contents remain in both files; a mixture would mean
    // that the two had overlapped.
    EXPECT_EQ(readAll(path("floor1.png")), "second 1");
    EXPECT_EQ(readAll(path("floor3.png")), "second 3");
    EXPECT_EQ(namesIn(folder()), (Names{"floor1.png", "floor3.png"}));
}

TEST_F(SeveralFilesTest, WhatStandsUnderTheLockFilesNameDoesNotStopTheSet)
{
    struct Case
    {
        std::string name;
        std::function<void(const std::string &)> make;
        bool stays; // somebody's own file, or no file at all, is never removed
    };
    const Case cases[] = {
        {"an empty lock file left by a writer that was killed", [](const std::string &at) { put(at, ""); }, false},
        {"a file of the same name that holds bytes", [](const std::string &at) { put(at, "notes"); }, true},
        {"a folder", [](const std::string &at) { ::mkdir(at.c_str(), 0755); }, true},
        {"a FIFO", [](const std::string &at) { ::mkfifo(at.c_str(), 0600); }, true},
        {"a dangling symbolic link", [](const std::string &at) { (void)::symlink("nowhere", at.c_str()); }, true},
    };
    const std::string lock = path(".floor.lock");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(lock);
        // The file type, read with lstat() so that the dangling link counts as a link. It is
        // compared afterwards to show that the thing was not replaced by a lock file.
        const mode_t kind = statusOf(lock).st_mode & S_IFMT;
        std::string error;
        EXPECT_TRUE(writeFileSet(
            path("floor"), {{path("floor1.png"), producing("new floor 1")}, {path("floor3.png"), producing("new 3")}},
            error, std::chrono::milliseconds(200)))
            << error;
        EXPECT_EQ(readAll(path("floor3.png")), "new 3");
        // The lock's name is expected only where something of somebody else's stood there. An
        // empty regular file counts as a left-over lock and is to be gone.
        Names expected{"floor1.png", "floor3.png"};
        if (c.stays) {
            expected.insert(".floor.lock");
            EXPECT_EQ(statusOf(lock).st_mode & S_IFMT, kind);
        }
        EXPECT_EQ(namesIn(folder()), expected);
        // A folder needs rmdir() and the rest unlink(). If nothing is left under the name,
        // unlink() fails without effect.
        if (S_ISDIR(statusOf(lock).st_mode))
            ::rmdir(lock.c_str());
        else
            ::unlink(lock.c_str());
    }
}

// --- Temporary folders ------------------------------------------------------------------------

TEST_F(SafeFileTest, ATemporaryFolderGoesWithWhatItHoldsOnASignalAndWhenRemoved)
{
    // A link out of the folder is removed, never followed: what it names stays.
    const std::string outside = makeFolder("outside");
    put(outside + "/kept", "kept");
    // Builds nested folders, files on two levels, an empty folder and a link leading outside, so
    // the removal has to go down into folders and tell links from them.
    const auto fill = [&outside](const std::string &made) {
        put(made + "/a", "a");
        ::mkdir((made + "/deeper").c_str(), 0700);
        put(made + "/deeper/b", "b");
        ::mkdir((made + "/deeper/deepest").c_str(), 0700);
        (void)::symlink(outside.c_str(), (made + "/deeper/out").c_str());
    };
    // On a signal, the handler removes it with only async-signal-safe calls.
    const std::string pattern = path("run-XXXXXX");
    const int status = signalledChild(
        [&] {
            const std::string made = makeTemporaryFolder(pattern);
            // A normal exit with 3 is no death by signal, so the check of the status fails and
            // prints it.
            if (made.empty())
                ::_exit(3);
            fill(made);
            // Made after the folder is filled, so the signal comes when there is a whole tree to
            // remove. The file lies outside that tree and stays.
            put(path("ready"), "");
            for (;;)
                ::pause();
        },
        [&] { return namesIn(folder()).contains("ready"); }, SIGHUP);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
    EXPECT_EQ(namesIn(folder()), (Names{"outside", "ready"}));
    EXPECT_EQ(readAll(outside + "/kept"), "kept");
    // Removed by the program itself.
    const std::string made = makeTemporaryFolder(pattern);
    ASSERT_FALSE(made.empty());
    // Only the owner may enter the folder; the mode is fixed and does not follow the umask of a
    // new ordinary folder.
    EXPECT_EQ(statusOf(made).st_mode & 0777, 0700u);
    fill(made);
    removeTemporaryFolder(made);
    EXPECT_EQ(namesIn(folder()), (Names{"outside", "ready"}));
    EXPECT_EQ(readAll(outside + "/kept"), "kept");
}

TEST(SignalHandlersTest, TakeOnlySignalsStillAtTheirDefault)
{
    // Handlers belong to the whole process, so they are installed in a child and the test program
    // keeps its own.
    const pid_t child = ::fork();
    if (child == 0) {
        // The program's own handler and an ignored signal stay as they are; the rest are taken.
        std::signal(SIGUSR1, SIG_IGN);
        void (*const own)(int) = [](int) {};
        // Kept in a variable, so the very same function pointer can be compared afterwards.
        std::signal(SIGUSR2, own);
        // Set explicitly, because a program started with SIGTERM ignored inherits that, and the
        // signal would then rightly not be taken.
        std::signal(SIGTERM, SIG_DFL);
        removeTemporariesOnSignals();
        // With a null pointer for the new action, sigaction() only reads the present one into
        // these structures.
        struct sigaction usr1
        {
        }, usr2{}, term{};
        ::sigaction(SIGUSR1, nullptr, &usr1);
        ::sigaction(SIGUSR2, nullptr, &usr2);
        ::sigaction(SIGTERM, nullptr, &term);
        const bool kept = usr1.sa_handler == SIG_IGN && usr2.sa_handler == own;
        const bool taken = term.sa_handler != SIG_DFL && term.sa_handler != SIG_IGN;
        ::_exit(kept && taken ? 0 : 1);
    }
    int status = 0;
    // The exit status is the child's one way to report, as an EXPECT failing in there would not
    // reach the parent's results.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// --- Standard output --------------------------------------------------------------------------

/** Points file descriptor 1 at @p fd for one test and puts the real one back. */
class StandardOutputRedirect
{
public:
    explicit StandardOutputRedirect(int fd)
    {
        // Text still in the buffer of stdout belongs to the real output; without the flush it
        // could come out later into the test's descriptor.
        std::fflush(stdout);
        // A second descriptor for the real output, which dup2() on the next line would otherwise
        // close.
        m_saved = ::dup(STDOUT_FILENO);
        m_ok = m_saved >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
    }
    ~StandardOutputRedirect()
    {
        // If saving failed, descriptor 1 was not redirected either and there is nothing to put
        // back.
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    StandardOutputRedirect(const StandardOutputRedirect &) = delete;
    StandardOutputRedirect &operator=(const StandardOutputRedirect &) = delete;

    // To be checked before writing, or the text could go to the real standard output.
    bool ok() const { return m_ok; }

private:
    int m_saved = -1;
    bool m_ok = false;
};

TEST(StandardOutputTest, TextArrivesThroughAPipe)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    std::string error;
    bool written = false;
    {
        // The inner block ends the redirection before the results are checked. Descriptor 1 is a
        // second write end of the pipe, so the reader sees the end only after it is restored and
        // ends[1] is closed. Messages from failed checks would also go into the pipe.
        const StandardOutputRedirect redirect(ends[1]);
        ASSERT_TRUE(redirect.ok());
        written = writeStandardOutput("line one\nline two\n", error);
    }
    ::close(ends[1]);
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(readToEnd(ends[0]), "line one\nline two\n");
    ::close(ends[0]);
}

TEST(StandardOutputTest, FailuresCarryTheSystemsReason)
{
    const IgnoreSigpipe ignore;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    std::string error;
    // Starts as true, so the test cannot pass on the initial value.
    bool written = true;
    {
        // The read end is closed already, so a write here gives EPIPE, provided that SIGPIPE is
        // ignored.
        const StandardOutputRedirect redirect(ends[1]);
        ASSERT_TRUE(redirect.ok());
        written = writeStandardOutput("nobody reads this\n", error);
    }
    ::close(ends[1]);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write standard output: Broken pipe");
}

TEST_F(SafeFileTest, StandardOutputOnAFullDeviceSaysSo)
{
    if (!isRoot())
        GTEST_SKIP() << "making a device node needs root";
    const std::string node = path("full-device");
    if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make a device node: " << osReason(errno);
    // The redirection duplicates this descriptor, so it stays the test's to close.
    const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string error;
    bool written = true;
    {
        const StandardOutputRedirect redirect(fd);
        ASSERT_TRUE(redirect.ok());
        written = writeStandardOutput("a plan", error);
    }
    ::close(fd);
    EXPECT_FALSE(written);
    // The full device accepts the open and refuses the write, so the reason must come from writing
    // and not from opening.
    EXPECT_EQ(error, "cannot write standard output: No space left on device");
    EXPECT_TRUE(S_ISCHR(statusOf(node).st_mode));
}

} // namespace
