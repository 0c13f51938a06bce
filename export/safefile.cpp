// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "safefile.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <pthread.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace Plotwright::Export {

namespace {

// Linux gives up after 40 links too (ELOOP).
constexpr int MaxLinkHops = 40;
constexpr std::size_t NameMax = 255;
// The longest path a system call takes, less its closing NUL.
constexpr std::size_t PathMax = PATH_MAX - 1;
// With O_EXCL and retries a short random part is enough, and keeps the hidden name short.
constexpr std::size_t RandomLength = 6;
// The longest wait PLOTWRIGHT_TEST_RENAME_PAUSE_MS may ask for before one rename.
constexpr long MaxRenamePauseMs = 10'000;
// How often a writer waiting for a set's lock tries again.
constexpr std::chrono::milliseconds LockRetry{50};

std::string reasonOf(int err)
{
    // errno 0 would read "Success" or "Unknown error"; a failure always has a cause.
    if (err == 0)
        err = EIO;
    char buffer[256];
    return strerror_r(err, buffer, sizeof buffer);
}

std::string messageFor(const std::string &path, const std::string &reason)
{
    return "cannot write " + path + ": " + reason;
}

/** Writes all @p size bytes; returns 0 or the errno of the write that failed. */
int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No progress and no error: retrying could spin for ever.
        if (written == 0)
            return EIO;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int syncDescriptor(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int closeDescriptor(int fd)
{
    // On Linux the descriptor is gone even when close() says EINTR, so that is not a failure.
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string &folder, const std::string &name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool isOnProcFileSystem(const std::string &folder)
{
    struct statfs info
    {
    };
    return ::statfs(folder.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

std::string randomText()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (std::size_t i = 0; i < RandomLength; ++i)
        text += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
    return text;
}

// What a signal removes before the program ends, in a fixed table that the handler reads
// without locks or allocation: temporaries being written, the lock file of a set and temporary
// folders. Backups need no place here: they live only inside a section with signals held.
enum SlotState : int
{
    FreeSlot = 0,
    FillingSlot = 1,
    FileSlot = 2,   // a file to unlink
    FolderSlot = 3, // a folder to remove with what it holds
};
constexpr std::size_t RemovalSlots = 64;
struct RemovalSlot
{
    std::atomic<int> state{FreeSlot};
    char path[PATH_MAX];
};
RemovalSlot removals[RemovalSlots];
static_assert(std::atomic<int>::is_always_lock_free);

// The signals whose default ends the program and that come from outside (a terminal, kill,
// timeout, a resource limit). Faults (SIGSEGV, SIGABRT, …) are left alone: a program that crashed
// cannot trust its own table of names.
constexpr std::array HandledSignals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1,
                                    SIGUSR2, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGVTALRM};

sigset_t handledSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : HandledSignals)
        sigaddset(&set, signal);
    return set;
}

// Sections that a handler must not cut into (a name made but not yet listed, a set half put in
// place). The thread inside one blocks the handled signals; a handler running meanwhile on another
// thread waits for the count to fall to zero, and once a handler has begun to end the program no
// new section starts.
std::atomic<int> heldSections{0};
std::atomic<bool> endingOnSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);

/** Holds the handled signals off this thread, and a handler on any other, for its lifetime. */
class SignalsHeld
{
public:
    SignalsHeld()
    {
        const sigset_t set = handledSignalSet();
        ::pthread_sigmask(SIG_BLOCK, &set, &m_saved);
        heldSections.fetch_add(1);
        if (endingOnSignal.load()) {
            // Another thread's handler is removing what is listed and ending the program: starting
            // anything now could leave a file it no longer sees.
            heldSections.fetch_sub(1);
            for (;;)
                ::pause();
        }
    }
    ~SignalsHeld()
    {
        heldSections.fetch_sub(1);
        ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_saved{};
};

/**
 * Lists @p path for removal on a signal as @p state; returns its slot, or -1 when the table is
 * full. Called inside a SignalsHeld section together with making the file.
 */
int rememberRemoval(const std::string &path, SlotState state)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < RemovalSlots; ++i) {
        int expected = FreeSlot;
        if (removals[i].state.compare_exchange_strong(expected, FillingSlot)) {
            std::memcpy(removals[i].path, path.c_str(), path.size() + 1);
            removals[i].state.store(state);
            return int(i);
        }
    }
    return -1;
}

void forgetRemoval(int &slot)
{
    if (slot >= 0)
        removals[static_cast<std::size_t>(slot)].state.store(FreeSlot);
    slot = -1;
}

// How deep a handler goes into a temporary folder; ours hold at most a level or two.
constexpr int MaxRemovalDepth = 8;

/** Removes @p name in @p parent with what it holds, using only async-signal-safe calls. */
void removeTreeAt(int parent, const char *name, int depth)
{
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    // Entries removed while the folder is read can hide others; a few passes find them all.
    for (int pass = 0; pass < 4 && depth < MaxRemovalDepth; ++pass) {
        bool found = false;
        ::lseek(folder, 0, SEEK_SET);
        alignas(8) char buffer[2048];
        for (;;) {
            const ssize_t length = ::getdents64(folder, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
                at += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                    continue;
                removeTreeAt(folder, entry->d_name, depth + 1);
                found = true;
            }
        }
        if (!found)
            break;
    }
    ::close(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

extern "C" void removeListedAndEnd(int signal)
{
    const int savedErrno = errno;
    endingOnSignal.store(true);
    // A section on another thread is a few system calls (a set's renames at most). The wait has a
    // bound all the same: that thread could be stuck on a lock that the thread this handler
    // interrupted holds (malloc's), and a minute is past any set's renames.
    for (int tick = 0; tick < 6000 && heldSections.load() > 0; ++tick) {
        const struct timespec tenMilliseconds
        {
            0, 10'000'000
        };
        ::nanosleep(&tenMilliseconds, nullptr);
    }
    for (RemovalSlot &slot : removals) {
        const int state = slot.state.load();
        if (state == FileSlot)
            ::unlink(slot.path);
        else if (state == FolderSlot)
            removeTreeAt(AT_FDCWD, slot.path, 0);
    }
    // Ended as the signal ends a program that does not catch it, with its usual status.
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    ::raise(signal);
}

/**
 * A hidden name beside @p file: ".<name>.<random><suffix>", the name cut where the whole would not
 * fit in NAME_MAX or the whole path in PATH_MAX, so that a path the system takes keeps a hidden
 * name it takes too (but for a name of a few characters at the very end of PATH_MAX).
 */
std::string hiddenNameBeside(const std::string &file, const std::string &suffix)
{
    const std::string folder = folderOf(file);
    const std::size_t extra = 2 + RandomLength + suffix.size();
    const std::size_t folderPart = inFolder(folder, "").size();
    std::size_t room = NameMax - extra;
    if (folderPart + extra < PathMax)
        room = std::min(room, PathMax - folderPart - extra);
    // Appended in place: GCC 12 at -O3 takes "." + std::string(...) for an overlapping copy (-Wrestrict).
    std::string name(1, '.');
    name.append(nameOf(file).substr(0, room)).append(1, '.').append(randomText()).append(suffix);
    return inFolder(folder, name);
}

enum class TargetKind
{
    Replace, // an existing regular file
    Create,  // nothing there yet
    Direct,  // a device, a FIFO or an open file reached through /proc
};

struct Target
{
    TargetKind kind = TargetKind::Create;
    std::string file;       // where the bytes go once every link is followed
    bool ownStream = false; // "-" or a /proc link: maybe a descriptor we already hold
    struct stat status
    {
    };
};

int readLink(const std::string &path, std::string &contents)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            contents.assign(buffer.data(), static_cast<std::size_t>(length));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int kindOfExisting(const struct stat &status, TargetKind &kind)
{
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    // A socket cannot be opened; ENXIO is what open() says about one.
    if (S_ISSOCK(status.st_mode))
        return ENXIO;
    kind = S_ISREG(status.st_mode) ? TargetKind::Replace : TargetKind::Direct;
    return 0;
}

/** Follows links from @p path to what is to be written; returns 0 or an errno. */
int resolve(const std::string &path, Target &target)
{
    if (path.empty())
        return ENOENT;
    if (path == "-") {
        if (::fstat(STDOUT_FILENO, &target.status) != 0)
            return errno;
        target.kind = TargetKind::Direct;
        target.file = path;
        target.ownStream = true;
        return 0;
    }
    if (path.back() == '/')
        return EISDIR;
    std::string current = path;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        if (::lstat(current.c_str(), &target.status) != 0) {
            if (errno != ENOENT)
                return errno;
            if (current.back() == '/')
                return EISDIR;
            target.kind = TargetKind::Create;
            target.file = current;
            return 0;
        }
        if (S_ISLNK(target.status.st_mode)) {
            // The links in /proc/<pid>/fd name open files, not paths; only open() follows them right.
            if (isOnProcFileSystem(folderOf(current))) {
                if (::stat(current.c_str(), &target.status) != 0)
                    return errno;
                TargetKind kind = TargetKind::Direct;
                if (const int err = kindOfExisting(target.status, kind))
                    return err;
                target.kind = TargetKind::Direct;
                target.file = current;
                target.ownStream = true;
                return 0;
            }
            std::string link;
            if (const int err = readLink(current, link))
                return err;
            if (link.empty())
                return ENOENT;
            current = link.front() == '/' ? link : inFolder(folderOf(current), link);
            continue;
        }
        if (const int err = kindOfExisting(target.status, target.kind))
            return err;
        target.file = current;
        return 0;
    }
    return ELOOP;
}

/** A QIODevice over a file descriptor whose every write is checked and whose first error is kept. */
class DescriptorDevice final : public QIODevice
{
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) {}

    bool isSequential() const override { return true; }
    /** The errno of the first failed write, or 0. */
    int failure() const { return m_failure; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failure != 0)
            return -1;
        if (const int err = writeAll(m_fd, data, static_cast<std::size_t>(size))) {
            m_failure = err;
            const std::string reason = reasonOf(err);
            setErrorString(QString::fromLocal8Bit(reason.data(), qsizetype(reason.size())));
            return -1;
        }
        return size;
    }

private:
    int m_fd;
    int m_failure = 0;
};

/** Runs @p produce into @p fd; returns false with @p reason when a write or the producer failed. */
bool produceInto(int fd, const FileProducer &produce, std::string &reason)
{
    DescriptorDevice device(fd);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QString producerError;
    const bool produced = produce ? produce(device, producerError) : false;
    device.close();
    // The OS error is the real cause even when the producer noticed it and said something vaguer.
    if (device.failure() != 0) {
        reason = reasonOf(device.failure());
        return false;
    }
    if (!produced) {
        reason = !produce                  ? std::string("nothing produces its contents")
                 : producerError.isEmpty() ? std::string("its contents could not be produced")
                                           : producerError.toStdString();
        return false;
    }
    return true;
}

/** One job on its way: the target, its temporary file and the backup of the old file. */
struct Pending
{
    const FileJob *job = nullptr;
    Target target;
    std::string temporary;
    int temporarySlot = -1; // where a signal finds the temporary
    std::string backup;     // not listed for a signal: the set is put in place with signals held
};

/** Removes @p file and stops listing it for a signal. */
void removeListed(std::string &file, int &slot)
{
    const SignalsHeld held;
    if (!file.empty())
        ::unlink(file.c_str());
    file.clear();
    forgetRemoval(slot);
}

/** Removes every temporary and backup still listed, also when a producer throws. */
class Cleanup
{
public:
    explicit Cleanup(std::vector<Pending> &pending) : m_pending(pending) {}
    ~Cleanup()
    {
        for (Pending &item : m_pending) {
            removeListed(item.temporary, item.temporarySlot);
            if (!item.backup.empty())
                ::unlink(item.backup.c_str());
        }
    }
    Cleanup(const Cleanup &) = delete;
    Cleanup &operator=(const Cleanup &) = delete;

private:
    std::vector<Pending> &m_pending;
};

/**
 * Fills @p fd from @p produce, syncs it and closes it; returns false with @p reason. A target that
 * cannot be synced (a pipe, a terminal) is no failure when @p mayNotSync.
 */
bool fillSyncAndClose(int fd, const FileProducer &produce, bool mayNotSync, std::string &reason)
{
    if (!produceInto(fd, produce, reason)) {
        ::close(fd);
        return false;
    }
    int err = syncDescriptor(fd);
    if (mayNotSync && (err == EINVAL || err == EROFS || err == ENOTSUP))
        err = 0;
    if (err != 0) {
        ::close(fd);
        reason = reasonOf(err);
        return false;
    }
    if (const int closeError = closeDescriptor(fd)) {
        reason = reasonOf(closeError);
        return false;
    }
    return true;
}

/** Writes the whole temporary file of @p item, synced and closed; returns false with @p reason. */
bool writeTemporary(Pending &item, std::string &reason)
{
    const bool replacing = item.target.kind == TargetKind::Replace;
    // A new file is created like any other (0666 less the umask); a replacement is private until
    // it takes the old file's bits.
    const mode_t mode = replacing ? 0600 : 0666;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        const std::string candidate = hiddenNameBeside(item.target.file, ".tmp");
        // Made and listed in one go: a signal between the two would leave the file behind.
        const SignalsHeld held;
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            item.temporary = candidate;
            item.temporarySlot = rememberRemoval(candidate, FileSlot);
        } else if ((errno != EEXIST && errno != EINTR) || attempt >= 100) {
            reason = reasonOf(errno);
            return false;
        }
    }
    if (replacing) {
        const struct stat &old = item.target.status;
        // Keeping the owner works only with the right to give files away; the bits come after
        // because a change of owner clears set-user-ID.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Best effort: the file then belongs to whoever writes it, as any new file would.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            reason = reasonOf(errno);
            ::close(fd);
            return false;
        }
    }
    return fillSyncAndClose(fd, item.job->produce, false, reason);
}

/**
 * A descriptor of our own standard output or error when @p target is one of them ("-",
 * /dev/stdout, /proc/self/fd/2, …), so that it is written as the shell opened it: reopening
 * would truncate a file that ">>" opened for appending. -1 for anything else.
 */
int ownStreamDescriptor(const Target &target)
{
    if (!target.ownStream)
        return -1;
    for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status
        {
        };
        if (::fstat(own, &status) == 0 && status.st_dev == target.status.st_dev &&
            status.st_ino == target.status.st_ino)
            return ::fcntl(own, F_DUPFD_CLOEXEC, 3);
    }
    return -1;
}

/** Opens @p target for writing straight into it; returns the descriptor, or -1 with @p reason. */
int openDirect(const Target &target, std::string &reason)
{
    if (const int fd = ownStreamDescriptor(target); fd >= 0)
        return fd;
    if (target.file == "-") {
        reason = reasonOf(EBADF);
        return -1;
    }
    // Without a reader, opening a FIFO would wait for one for ever: ask without waiting.
    const bool fifo = S_ISFIFO(target.status.st_mode);
    const int flags =
        O_WRONLY | O_CLOEXEC | O_NOCTTY | (S_ISREG(target.status.st_mode) ? O_TRUNC : 0) | (fifo ? O_NONBLOCK : 0);
    int fd = -1;
    do {
        fd = ::open(target.file.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = fifo && errno == ENXIO ? std::string("no process is reading this pipe") : reasonOf(errno);
        return -1;
    }
    // Once a reader is there, writes wait for it as they would on any pipe.
    if (fifo && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        reason = reasonOf(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

/** Writes straight into a device, FIFO or /proc link; returns false with @p reason. */
bool writeDirect(const Pending &item, std::string &reason)
{
    const int fd = openDirect(item.target, reason);
    if (fd < 0)
        return false;
    // Pipes and terminals cannot be synced; that is no failure.
    return fillSyncAndClose(fd, item.job->produce, true, reason);
}

/** Makes a hard link to the old file under a hidden name; leaves @p item.backup empty when it cannot. */
void makeBackup(Pending &item)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = hiddenNameBeside(item.target.file, ".bak");
        if (::link(item.target.file.c_str(), candidate.c_str()) == 0) {
            item.backup = candidate;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

/** How long to wait before each rename after the first; see the notes in the header. */
std::chrono::milliseconds pauseBetweenRenames()
{
    const char *text = std::getenv("PLOTWRIGHT_TEST_RENAME_PAUSE_MS");
    if (text == nullptr || *text == '\0')
        return {};
    char *end = nullptr;
    errno = 0;
    const long milliseconds = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || milliseconds <= 0)
        return {};
    return std::chrono::milliseconds(std::min(milliseconds, MaxRenamePauseMs));
}

/**
 * Renames every temporary of @p renames over its target, or none: when a rename fails, the files
 * already renamed are put back and the one that failed comes back with @p reason; nullptr when all
 * are in place. Signals are held meanwhile, so a signal ends the program only once the set is whole,
 * old or new, and no backup is left.
 */
const Pending *putInPlace(std::vector<Pending *> &renames, std::string &reason)
{
    const SignalsHeld held;
    // A single rename is atomic by itself; only several need a way back.
    if (renames.size() > 1) {
        for (Pending *item : renames) {
            if (item->target.kind == TargetKind::Replace)
                makeBackup(*item);
        }
    }
    const std::chrono::milliseconds pause = pauseBetweenRenames();
    const Pending *failed = nullptr;
    for (std::size_t i = 0; i < renames.size(); ++i) {
        Pending &item = *renames[i];
        if (i > 0 && pause.count() > 0)
            std::this_thread::sleep_for(pause);
        if (::rename(item.temporary.c_str(), item.target.file.c_str()) == 0) {
            item.temporary.clear();
            forgetRemoval(item.temporarySlot);
            continue;
        }
        reason = reasonOf(errno);
        failed = &item;
        for (std::size_t j = 0; j < i; ++j) {
            Pending &done = *renames[j];
            if (!done.backup.empty()) {
                // A backup that cannot be put back is the only copy of the old bytes: it stays.
                ::rename(done.backup.c_str(), done.target.file.c_str());
                done.backup.clear();
            } else if (done.target.kind == TargetKind::Create) {
                ::unlink(done.target.file.c_str());
            }
        }
        break;
    }
    for (Pending *item : renames) {
        if (!item->backup.empty())
            ::unlink(item->backup.c_str());
        item->backup.clear();
    }
    return failed;
}

/** Folder and name of a file, by the folder's identity, so that two spellings of one file match. */
struct FileKey
{
    dev_t device;
    ino_t inode;
    std::string name;
    auto operator<=>(const FileKey &) const = default;
};

void syncFolder(const std::string &folder)
{
    // Makes the renames themselves durable; a file system that cannot sync a folder loses nothing here.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncDescriptor(fd);
        ::close(fd);
    }
}

/** The lock file of the set named @p name: ".<name>.lock" beside it; empty for a name that has none. */
std::string lockPathOf(const std::string &name)
{
    const std::string last = nameOf(name);
    if (last.empty() || name == "-")
        return {};
    return inFolder(folderOf(name), "." + last + ".lock");
}

/**
 * The lock of one set of files: an flock() on its lock file, taken in the constructor (waiting up to
 * a given time for another writer) and let go in the destructor. The holder removes the file
 * before it lets go, so a writer that got the lock on a file no longer under that name tries again.
 */
class SetLock
{
public:
    SetLock(std::string path, std::chrono::milliseconds wait) : m_path(std::move(path))
    {
        if (m_path.empty())
            return;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const Attempt attempt = tryOnce();
            if (attempt == Attempt::Held || attempt == Attempt::Unlocked)
                return;
            if (std::chrono::steady_clock::now() >= deadline) {
                m_busy = true;
                return;
            }
            if (attempt == Attempt::Busy)
                std::this_thread::sleep_for(LockRetry);
        }
    }
    ~SetLock()
    {
        if (m_fd < 0)
            return;
        const SignalsHeld held;
        forgetRemoval(m_slot);
        if (m_remove)
            ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    SetLock(const SetLock &) = delete;
    SetLock &operator=(const SetLock &) = delete;

    /** Whether another writer held the lock for the whole wait. */
    bool busy() const { return m_busy; }

private:
    enum class Attempt
    {
        Held,
        Busy,     // another writer holds it
        Again,    // the file changed under us; try at once
        Unlocked, // the folder takes no lock file: the writes say what is wrong with it, if anything
    };

    Attempt tryOnce()
    {
        // Made, locked and listed in one go, so a signal never leaves a lock file of ours behind.
        const SignalsHeld held;
        // O_NONBLOCK: a FIFO under that name would otherwise wait for a writer.
        const int fd =
            ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
        if (fd < 0)
            return errno == EINTR ? Attempt::Again : Attempt::Unlocked;
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return Attempt::Unlocked;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? Attempt::Busy : err == EINTR ? Attempt::Again : Attempt::Unlocked;
        }
        struct stat named
        {
        };
        if (::lstat(m_path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
            ::close(fd);
            return Attempt::Again;
        }
        m_fd = fd;
        // An empty file is a lock file, ours or left by a writer that was killed; one with contents
        // is somebody's own file that happens to have the name, and stays.
        m_remove = named.st_size == 0;
        if (m_remove)
            m_slot = rememberRemoval(m_path, FileSlot);
        return Attempt::Held;
    }

    std::string m_path;
    int m_fd = -1;
    int m_slot = -1;
    bool m_remove = false;
    bool m_busy = false;
};

} // namespace

// The phases (check, write, rename, roll back) share one list of pending files and its cleanup,
// so they stay in one function.
bool writeFiles(const std::vector<FileJob> &jobs, std::string &error)
{
    std::vector<Pending> pending(jobs.size());
    Cleanup cleanup(pending);
    auto fail = [&](const Pending &item, const std::string &reason) {
        error = messageFor(item.job->path, reason);
        return false;
    };

    std::set<FileKey> seen;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        Pending &item = pending[i];
        item.job = &jobs[i];
        if (const int err = resolve(item.job->path, item.target))
            return fail(item, reasonOf(err));
        if (item.target.kind == TargetKind::Direct)
            continue;
        // Renaming over a file needs only the folder's permission; a file the user may not write
        // is refused as the shell's ">" refuses it.
        if (item.target.kind == TargetKind::Replace &&
            ::faccessat(AT_FDCWD, item.target.file.c_str(), W_OK, AT_EACCESS) != 0)
            return fail(item, reasonOf(errno));
        // The second rename would replace the first file and a rollback could not tell them apart.
        struct stat folder
        {
        };
        if (::stat(folderOf(item.target.file).c_str(), &folder) == 0 &&
            !seen.insert(FileKey{folder.st_dev, folder.st_ino, nameOf(item.target.file)}).second)
            return fail(item, "the same file is written twice");
    }

    std::string reason;
    for (Pending &item : pending) {
        if (item.target.kind != TargetKind::Direct && !writeTemporary(item, reason))
            return fail(item, reason);
    }
    for (Pending &item : pending) {
        if (item.target.kind == TargetKind::Direct && !writeDirect(item, reason))
            return fail(item, reason);
    }

    std::vector<Pending *> renames;
    for (Pending &item : pending) {
        if (item.target.kind != TargetKind::Direct)
            renames.push_back(&item);
    }
    if (const Pending *failed = putInPlace(renames, reason))
        return fail(*failed, reason);

    std::set<std::string> folders;
    for (Pending *item : renames)
        folders.insert(folderOf(item->target.file));
    for (const std::string &folder : folders)
        syncFolder(folder);
    return true;
}

bool writeFile(const std::string &path, const FileProducer &produce, std::string &error)
{
    return writeFiles({FileJob{path, produce}}, error);
}

bool writeFile(const std::string &path, const QByteArray &bytes, std::string &error)
{
    return writeFile(
        path,
        [&bytes](QIODevice &out, QString &producerError) {
            if (out.write(bytes) == bytes.size())
                return true;
            producerError = out.errorString();
            return false;
        },
        error);
}

bool writeFileSet(const std::string &name, const std::vector<FileJob> &jobs, std::string &error,
                  std::chrono::milliseconds wait)
{
    const SetLock lock(lockPathOf(name), wait);
    if (lock.busy()) {
        error = messageFor(name, "another export is writing these files; try again once it has finished");
        return false;
    }
    return writeFiles(jobs, error);
}

std::string makeTemporaryFolder(std::string pattern)
{
    // Made and listed in one go, so a signal never leaves it behind.
    const SignalsHeld held;
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    if (rememberRemoval(pattern, FolderSlot) < 0) {
        ::rmdir(pattern.c_str());
        return {};
    }
    return pattern;
}

void removeTemporaryFolder(const std::string &folder)
{
    const SignalsHeld held;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    for (RemovalSlot &slot : removals) {
        if (slot.state.load() == FolderSlot && folder == slot.path)
            slot.state.store(FreeSlot);
    }
}

void removeTemporariesOnSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = removeListedAndEnd;
    // One handler at a time: a second signal waits until the first has cleaned up and ends the program.
    action.sa_mask = handledSignalSet();
    for (const int signal : HandledSignals) {
        // Only a signal still at its default: one the caller's parent set to be ignored (nohup, a
        // background shell) stays ignored, and one that the program or a tool handles stays theirs.
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
            current.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}

bool writeStandardOutput(const std::string &text, std::string &error)
{
    if (const int err = writeAll(STDOUT_FILENO, text.data(), text.size())) {
        error = "cannot write standard output: " + reasonOf(err);
        return false;
    }
    return true;
}

} // namespace Plotwright::Export
