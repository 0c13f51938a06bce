// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Paths that keep the bytes of names that are not UTF-8: reading and writing them, making them
// absolute, and finding the file Qt's file dialog lists with U+FFFD in its name.

#include "app/filenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Plotwright::App;

namespace {

/** Makes an empty file at the bytes @p path; returns whether it was made. */
bool touch(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

TEST(FileNames, EveryByteStringComesBackAndValidUtf8ReadsAsQtReadsIt)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"plain", QByteArrayLiteral("/home/gm/inn.plotwright"), true},
        {"letters of two, three and four bytes", QByteArrayLiteral("/caf\xc3\xa9/\xe5\x9f\x8e/\xf0\x9f\x8f\xb0"), true},
        {"byte 0xff", QByteArrayLiteral("/tmp/inn\xff.plotwright"), false},
        {"a continuation byte alone", QByteArrayLiteral("a\x80z"), false},
        {"a sequence cut short at the end", QByteArrayLiteral("a\xe2\x82"), false},
        {"a sequence cut short by ASCII", QByteArrayLiteral("\xe2\x82z"), false},
        {"an overlong slash", QByteArrayLiteral("\xc0\xaf"), false},
        {"an encoded surrogate", QByteArrayLiteral("\xed\xa0\x80"), false},
        {"past U+10FFFF", QByteArrayLiteral("\xf4\x90\x80\x80"), false},
        {"Latin-1", QByteArrayLiteral("Caf\xe9 \xabN\xbb"), false},
        {"every high byte",
         [] {
             QByteArray all;
             for (int b = 0x80; b <= 0xff; ++b)
                 all += static_cast<char>(b);
             return all;
         }(),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = filePathFromBytes(c.bytes);
        EXPECT_EQ(filePathBytes(path), c.bytes);
        if (c.utf8) {
            EXPECT_EQ(path, QString::fromUtf8(c.bytes));
            EXPECT_EQ(path, QFile::decodeName(c.bytes));
            EXPECT_EQ(shownPath(path), path);
        } else {
            EXPECT_NE(QFile::encodeName(QFile::decodeName(c.bytes)), c.bytes) << "Qt alone loses it";
            EXPECT_EQ(shownPath(path), QString::fromUtf8(c.bytes)) << "shown as Qt shows it";
        }
    }
    // A byte that is not UTF-8 becomes its own unit, so names that differ only there stay apart.
    EXPECT_NE(filePathFromBytes(QByteArrayLiteral("x\xfe")), filePathFromBytes(QByteArrayLiteral("x\xff")));
    EXPECT_EQ(filePathFromBytes(QByteArrayLiteral("x\xff")).size(), 2);
    // Arguments too, the program's name included.
    const char *const argv[] = {"plotwright", "/tmp/a\xff", "--help"};
    EXPECT_EQ(argumentsFromBytes(3, argv),
              (QStringList{QStringLiteral("plotwright"), filePathFromBytes(QByteArrayLiteral("/tmp/a\xff")),
                           QStringLiteral("--help")}));
}

TEST(FileNames, RelativePathsAreMadeAbsoluteWithoutLosingAByte)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray inner = QFile::encodeName(folder.path()) + QByteArrayLiteral("/d\xff");
    ASSERT_EQ(::mkdir(inner.constData(), 0700), 0);
    const std::string before(QDir::currentPath().toStdString());
    ASSERT_EQ(::chdir(inner.constData()), 0);
    const QString relative = filePathFromBytes(QByteArrayLiteral("./sub/../inn\xfe.plotwright"));
    const QString absolute = absoluteFilePath(relative);
    const QString folderOf = folderOfPath(relative);
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(filePathBytes(absolute), inner + QByteArrayLiteral("/inn\xfe.plotwright"));
    EXPECT_EQ(filePathBytes(folderOf), inner);
    EXPECT_EQ(folderOfPath(QStringLiteral("/inn.plotwright")), QStringLiteral("/"));
    EXPECT_TRUE(isFolderPath(filePathFromBytes(inner)));
    EXPECT_FALSE(pathExists(filePathFromBytes(inner + "/inn\xfe.plotwright")));
    // Qt's own removal of the folder would look for the names with U+FFFD in them.
    std::filesystem::remove_all(inner.toStdString());
}

TEST(FileNames, TheDialogsReadingOfANameFindsTheFileWhenOneNameMatches)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray root = QFile::encodeName(scratch.path());
    // A folder and a file in it, both not UTF-8; and two names that Qt reads alike.
    ASSERT_EQ(::mkdir((root + "/keep\xff").constData(), 0700), 0);
    ASSERT_TRUE(touch(root + "/keep\xff/inn\xfe.plotwright"));
    ASSERT_TRUE(touch(root + "/twin\xfe"));
    ASSERT_TRUE(touch(root + "/twin\xfd"));
    ASSERT_TRUE(touch(root + "/plain.plotwright"));
    struct Case
    {
        const char *what;
        QString listed; ///< as Qt's dialog gives it
        QByteArray found;
    };
    const Case cases[] = {
        {"a file in a folder, both not UTF-8", QFile::decodeName(root + "/keep\xff/inn\xfe.plotwright"),
         root + "/keep\xff/inn\xfe.plotwright"},
        {"a folder", QFile::decodeName(root + "/keep\xff"), root + "/keep\xff"},
        {"two names read alike: neither is taken", QFile::decodeName(root + "/twin\xfe"),
         QFile::encodeName(QFile::decodeName(root + "/twin\xfe"))},
        {"a name that is there as listed", QFile::decodeName(root + "/plain.plotwright"), root + "/plain.plotwright"},
        {"a name that is nowhere", QFile::decodeName(root + "/gone\xff"),
         QFile::encodeName(QFile::decodeName(root + "/gone\xff"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(filePathBytes(chosenFilePath(c.listed)), c.found);
    }
    std::error_code ignored;
    for (const char *name : {"/keep\xff", "/twin\xfe", "/twin\xfd"})
        std::filesystem::remove_all((root + name).toStdString(), ignored);
}
