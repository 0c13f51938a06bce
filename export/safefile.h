// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// Safe writing of exported files.
//
// Paths are byte strings, passed unchanged to the POSIX calls, so a name that is not valid
// UTF-8 is written under exactly its own bytes.
//
// What each kind of target gets:
// - A regular file, or a name that does not exist yet: the contents go to a hidden temporary
//   file beside the target (".<name>.<random>.tmp", created with O_EXCL, the name cut short when
//   the path would not fit in PATH_MAX), every write() is
//   checked, the file is fsync()ed and close()d, and only then renamed over the target. On any
//   failure the temporary file is removed and the old file keeps its bytes and its inode. A
//   replaced file keeps its permission bits (and its owner when the process may set it); a new
//   file gets 0666 less the umask, like any other created file. A file the user may not write
//   (as access(2) tells for the effective user) is refused with "Permission denied", as the
//   shell's ">" refuses it, although renaming over it would succeed. Extended attributes and ACLs
//   of a replaced file are not carried over, and a replaced file loses its other hard links.
// - A symbolic link: followed to the end. The file it names is replaced (or created when the
//   link dangles); the link itself stays.
// - A character or block device, a FIFO, or a link through /proc such as /dev/stdout or
//   /dev/fd/63: written straight through (opened O_WRONLY, O_TRUNC only when it is a regular
//   file), never renamed over and never removed. A FIFO with no process reading it fails at
//   once with "no process is reading this pipe" instead of waiting for a reader. "-", and a
//   /proc link to the program's own standard output or error, is written through the
//   descriptor the program already has, never reopened: a file opened by ">>" stays in append
//   mode and is not truncated. Bytes written to such a target cannot be taken back when a later
//   step fails.
// - A directory, a path ending in '/', or a socket: refused.
//
// writeFiles() is all or nothing for regular files: every temporary file is written and
// fsync()ed before the first rename, so a failed or refused file changes none of the targets.
// Non-regular targets are written after every temporary file succeeded and before any rename;
// when one fails, no regular file is replaced. Should a rename fail part way (the folder
// changed under us), the files already renamed are put back from hard-link backups taken
// before the first rename (".<name>.<random>.bak", removed on success); on a file system without
// hard links a file replaced before the failure cannot be put back. The handled signals (see
// removeTemporariesOnSignals()) are held while the files are put in place, so a signal then ends
// the program only once every file is in place, or every one put back, and the backups are gone.
// A crash or SIGKILL while renaming can leave hidden backups and temporaries behind; it never
// leaves a target half written.
//
// writeFileSet() also keeps two programs from writing one set of files at once: it holds an
// flock() on ".<name>.lock" beside the set's name for the whole write.
//
// A seam for tests, inert unless set: PLOTWRIGHT_TEST_RENAME_PAUSE_MS=<n> (a whole number of
// milliseconds, at most 10000) makes writeFiles() wait that long before each rename after the
// first, so a test can send a signal or start a second writer while a set is half in place
// (signals are held meanwhile, as always). Empty, zero or not a number, it changes nothing.
//
// Writing to a pipe whose reader is gone raises SIGPIPE; a program that wants the
// "Broken pipe" message instead of being killed ignores SIGPIPE.
//
// Failures read "cannot write <path>: <reason>", with the path as given and the reason the
// operating system's text for the error ("No space left on device", "Permission denied"), or
// the producer's own message when the producer failed without a write error.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Plotwright::Export {

/**
 * Produces the contents of one file into @p out; returns false and sets @p error to say why it
 * could not. Any buffering layer the producer puts on top of @p out must be flushed before it
 * returns. A failed write to @p out fails the file even when the producer returns true.
 */
using FileProducer = std::function<bool(QIODevice &out, QString &error)>;

/** One file of an export: where it goes and what produces its contents. */
struct FileJob
{
    std::string path;
    FileProducer produce;
};

/**
 * Writes every job's file, all or nothing for regular files (see the notes at the top of this
 * header). Returns false with @p error = "cannot write <path>: <reason>" for the first file
 * that failed. Two jobs naming the same file are refused before anything is written.
 */
[[nodiscard]] bool writeFiles(const std::vector<FileJob> &jobs, std::string &error);

/** How long writeFileSet() waits for another writer of the same set unless told otherwise. */
inline constexpr std::chrono::milliseconds DefaultSetLockWait{5000};

/**
 * Writes the files of the set named @p name (the prefix their names are made from) as
 * writeFiles() does, holding the lock file ".<name>.lock" beside @p name the whole time. While
 * another writer holds it, waits up to @p wait, then fails with "cannot write <name>: another
 * export is writing these files; try again once it has finished" and writes nothing. The lock
 * file is removed when the write ends and on a handled signal; one left behind by a program that
 * was killed is taken over (one that holds bytes is somebody's own file and is never removed). A
 * folder where no lock file can be made is written without one.
 */
[[nodiscard]] bool writeFileSet(const std::string &name, const std::vector<FileJob> &jobs, std::string &error,
                                std::chrono::milliseconds wait = DefaultSetLockWait);

/** Writes one file whose contents @p produce makes; see writeFiles(). */
[[nodiscard]] bool writeFile(const std::string &path, const FileProducer &produce, std::string &error);

/** Writes one file that holds exactly @p bytes; see writeFiles(). */
[[nodiscard]] bool writeFile(const std::string &path, const QByteArray &bytes, std::string &error);

/**
 * Makes the signals that end a program by default and come from outside (SIGINT, SIGTERM,
 * SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR) remove
 * the hidden temporaries being written, the lock file of a set and the folders of
 * makeTemporaryFolder(), then end the program as the signal ends it (with its usual status, and
 * a core for SIGQUIT where cores are kept). The handler is async-signal-safe: the names sit in a
 * fixed table. It may run on any thread; one that lands while another thread puts a set in place
 * waits until that is done (for a minute at most). Only signals still at their default are taken: one that was ignored
 * stays ignored, one with a handler keeps it. Faults (SIGSEGV, SIGABRT, …) are not taken.
 */
void removeTemporariesOnSignals();

/**
 * Makes a folder from @p pattern (ending in "XXXXXX", as mkdtemp(3) takes it), private to the
 * user, that a signal handled by removeTemporariesOnSignals() removes with what it holds. Empty
 * when it cannot be made.
 */
[[nodiscard]] std::string makeTemporaryFolder(std::string pattern);

/** Removes @p folder, made by makeTemporaryFolder(), with what it holds. */
void removeTemporaryFolder(const std::string &folder);

/**
 * Writes @p text to file descriptor 1 with checked write() calls (retrying after EINTR and
 * short writes). Returns false with @p error = "cannot write standard output: <reason>".
 */
[[nodiscard]] bool writeStandardOutput(const std::string &text, std::string &error);

} // namespace Plotwright::Export
