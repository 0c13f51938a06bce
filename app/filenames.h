// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <string>

// Paths as QStrings that keep every byte of the system's name.
//
// A Unix file name is bytes, and Qt reads the bytes that are not UTF-8 as U+FFFD, so a name
// holding one cannot be opened again from its QString. Here each such byte is kept as the lone
// surrogate U+DC80 + byte instead, which no text read from valid UTF-8 holds: filePathBytes()
// gives the bytes back exactly. A path that is valid UTF-8 reads and writes as Qt's own
// QFile::decodeName() and encodeName() do. Qt's own file classes must not be handed such a path
// (they would turn those bytes into U+FFFD): the functions here stand in for what we need of them.

namespace Plotwright::App {

/** The path the system names with @p bytes. */
[[nodiscard]] QString filePathFromBytes(QByteArrayView bytes);

/** The bytes of @p path, as made by filePathFromBytes(); UTF-8 for any other text. */
[[nodiscard]] QByteArray filePathBytes(const QString &path);

/** The program's arguments after the program's name, each read as filePathFromBytes() reads a path. */
[[nodiscard]] QStringList argumentsFromBytes(int argc, const char *const *argv);

/** @p path made absolute against the working folder, with "." and ".." and doubled separators taken out. */
[[nodiscard]] QString absoluteFilePath(const QString &path);

/** The folder part of absoluteFilePath(@p path). */
[[nodiscard]] QString folderOfPath(const QString &path);

/** Whether something is at @p path (a dangling link is nothing). */
[[nodiscard]] bool pathExists(const QString &path);

/** Whether @p path is a folder. */
[[nodiscard]] bool isFolderPath(const QString &path);

/** @p path to show a person: each byte that is not UTF-8 as U+FFFD, as Qt shows it. */
[[nodiscard]] QString shownPath(const QString &path);

/**
 * The file meant by @p chosen, a path that Qt's file dialog gave: the dialog lists a name that is
 * not UTF-8 with U+FFFD in it, so a path that is not there is looked for, part by part, among
 * the names of the folders whose U+FFFD reading matches it, and taken when exactly one does.
 * Otherwise @p chosen as it is.
 */
[[nodiscard]] QString chosenFilePath(const QString &chosen);

/** The export and plan file libraries' message @p error (file names in the system's encoding) as a sentence for the
 * error box. */
[[nodiscard]] QString errorText(const std::string &error);

/**
 * The title @p title as part of a file name: no folder separators or control characters, not
 * hidden, short enough for a name; @p untitled for an empty one.
 */
[[nodiscard]] QString safeTitle(const std::string &title, const QString &untitled);

} // namespace Plotwright::App
