// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "filereading.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plotwright::Export {

namespace {

/** Closes the descriptor on every way out. */
class Descriptor
{
public:
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    ~Descriptor()
    {
        // A failed open leaves -1 here, and there is nothing to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, by then perhaps reused for another
    // file.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// Whole megabytes are shortened: 67108864 gives "64 MB", while 1000000 gives "1000000 bytes".
std::string sizeName(std::uint64_t bytes)
{
    constexpr std::uint64_t Megabyte = 1024 * 1024;
    if (bytes % Megabyte == 0)
        return std::to_string(bytes / Megabyte) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Called once S_ISREG has failed, so the last return covers types that no test above names.
std::string kindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

} // namespace

bool readRegularFile(const std::string &path, std::uint64_t limit, std::string &bytes, std::string &reason)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat status
    {
    };
    // Asks the open descriptor, not the path, so the file checked is the one read even if the path
    // is replaced meanwhile.
    if (::fstat(file.get(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = kindName(status.st_mode);
        return false;
    }
    // A size equal to the limit passes. This also bounds the reserve below.
    if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > limit) {
        reason = "it is larger than " + sizeName(limit);
        return false;
    }
    // Collected apart, so the caller's bytes stay untouched on failure.
    std::string read;
    read.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came: try again.
            if (errno == EINTR)
                continue;
            reason = std::strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        // The file may have grown since fstat. Tested before appending: with a limit of 100, 90
        // bytes held and 20 more read are refused.
        if (read.size() + static_cast<std::size_t>(got) > limit) {
            reason = "it is larger than " + sizeName(limit);
            return false;
        }
        read.append(buffer, static_cast<std::size_t>(got));
    }
    bytes = std::move(read);
    return true;
}

} // namespace Plotwright::Export
