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
// hard links a file replaced before the failure cannot be put back. A crash while renaming can
// leave hidden backups and temporaries behind; it never leaves a target half written.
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

/** Writes one file whose contents @p produce makes; see writeFiles(). */
[[nodiscard]] bool writeFile(const std::string &path, const FileProducer &produce, std::string &error);

/** Writes one file that holds exactly @p bytes; see writeFiles(). */
[[nodiscard]] bool writeFile(const std::string &path, const QByteArray &bytes, std::string &error);

/**
 * Makes SIGINT, SIGTERM and SIGHUP remove the temporary files being written, then end the program
 * as the signal ends it (the handler is async-signal-safe: the names sit in a fixed table). For a
 * program with no handlers of its own for these signals; a signal that was ignored stays ignored.
 */
void removeTemporariesOnSignals();

/**
 * Writes @p text to file descriptor 1 with checked write() calls (retrying after EINTR and
 * short writes). Returns false with @p error = "cannot write standard output: <reason>".
 */
[[nodiscard]] bool writeStandardOutput(const std::string &text, std::string &error);

} // namespace Plotwright::Export
