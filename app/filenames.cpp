// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "filenames.h"

#include "plan/json.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Plotwright::App {

namespace {

/** Where a byte that is not UTF-8 goes: U+DC80 + byte, for bytes 0x80 to 0xFF. */
constexpr char16_t KeptByteBase = 0xDC00;
constexpr char16_t FirstKeptByte = 0xDC80;
constexpr char16_t LastKeptByte = 0xDCFF;

/** The names in the folder @p folder (bytes), as the system gives them; empty when it cannot be listed. */
std::vector<QByteArray> namesIn(const QByteArray &folder)
{
    std::vector<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.isEmpty() ? "/" : folder.constData()),
                                                       ::closedir);
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

// Leaves room in a file name of 255 bytes for the seed, the level and the extension; counted in
// the bytes of the file name, where a character of CJK takes three.
constexpr qsizetype MaxTitleBytes = 150;

} // namespace

QString filePathFromBytes(QByteArrayView bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const std::size_t length = Document::utf8SequenceLength(
            std::string_view(bytes.data() + at, static_cast<std::size_t>(bytes.size() - at)));
        if (length > 0) {
            path += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
            at += static_cast<qsizetype>(length);
        } else {
            path += QChar(static_cast<char16_t>(KeptByteBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return path;
}

QByteArray filePathBytes(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (unit >= FirstKeptByte && unit <= LastKeptByte) {
            bytes += static_cast<char>(unit - KeptByteBase);
            continue;
        }
        // A pair, or any other single unit, is plain UTF-8.
        const qsizetype units =
            QChar::isHighSurrogate(unit) && i + 1 < path.size() && path.at(i + 1).isLowSurrogate() ? 2 : 1;
        bytes += QStringView(path).mid(i, units).toUtf8();
        i += units - 1;
    }
    return bytes;
}

QStringList argumentsFromBytes(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(filePathFromBytes(QByteArrayView(argv[i])));
    return arguments;
}

QString absoluteFilePath(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // The working folder's own bytes too, not Qt's reading of them.
    std::string folder(4096, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr && errno == ERANGE)
        folder.resize(folder.size() * 2);
    const QString here = filePathFromBytes(QByteArrayView(folder.c_str()));
    return QDir::cleanPath(here + QLatin1Char('/') + path);
}

QString folderOfPath(const QString &path)
{
    const QString absolute = absoluteFilePath(path);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

bool pathExists(const QString &path)
{
    struct stat status
    {
    };
    return !path.isEmpty() && ::stat(filePathBytes(path).constData(), &status) == 0;
}

bool isFolderPath(const QString &path)
{
    struct stat status
    {
    };
    return !path.isEmpty() && ::stat(filePathBytes(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString shownPath(const QString &path)
{
    QString shown = path;
    for (QChar &unit : shown) {
        if (unit.unicode() >= FirstKeptByte && unit.unicode() <= LastKeptByte)
            unit = QChar::ReplacementCharacter;
    }
    return shown;
}

QString chosenFilePath(const QString &chosen)
{
    if (chosen.isEmpty() || pathExists(chosen) || !chosen.contains(QChar::ReplacementCharacter))
        return chosen;
    const QString absolute = absoluteFilePath(chosen);
    QString found;
    for (const QString &part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString next = found + QLatin1Char('/') + part;
        if (!part.contains(QChar::ReplacementCharacter) || pathExists(next)) {
            found = next;
            continue;
        }
        QString match;
        int matches = 0;
        for (const QByteArray &name : namesIn(filePathBytes(found))) {
            if (QFile::decodeName(name) == part) {
                match = filePathFromBytes(name);
                ++matches;
            }
        }
        if (matches != 1)
            return chosen;
        found += QLatin1Char('/') + match;
    }
    return found;
}

QString errorText(const std::string &error)
{
    QString text = QFile::decodeName(QByteArray::fromStdString(error));
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString safeTitle(const std::string &title, const QString &untitled)
{
    QString safe = QString::fromStdString(title).trimmed();
    for (QChar &c : safe) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    if (safe.startsWith(QLatin1Char('.'))) {
        safe[0] = QLatin1Char('_');
    }
    // Cut at whole characters (never inside a surrogate pair) until the name's bytes fit; no more
    // characters than bytes can fit, so a long title is cut to that first.
    if (safe.size() > MaxTitleBytes) {
        safe.truncate(MaxTitleBytes);
        if (safe.back().isHighSurrogate()) {
            safe.chop(1);
        }
    }
    while (QFile::encodeName(safe).size() > MaxTitleBytes) {
        safe.chop(safe.size() >= 2 && safe.back().isLowSurrogate() && safe.at(safe.size() - 2).isHighSurrogate() ? 2
                                                                                                                 : 1);
    }
    return safe.isEmpty() ? untitled : safe;
}

} // namespace Plotwright::App
