// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "popplertools.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <gtest/gtest.h>

namespace Plotwright::Printing::Testing {

/** Runs a poppler tool and gives its standard output. */
QByteArray run(const QString &program, const QStringList &arguments)
{
    // EXPECT is used because ASSERT cannot leave a function that returns a value, so after a
    // failure the caller still gets whatever output there is. The wait ends after 120000 ms, two
    // minutes.
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

int pageCount(const QString &pdf)
{
    // A line such as "Pages:          48" loses its six-character key, then its padding, and gives
    // 48. Without that line the result is -1, which no expected page count can equal.
    const QByteArray info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QByteArray &line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString text(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to one page, and the final "-"
    // sends it to standard output, where run() collects it.
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
}

QImage render(const QString &pdf, int page, int dpi, const QString &prefix)
{
    (void)run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                           QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                           QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    // With -singlefile the tool adds no page number to the name, so the file is exactly the prefix
    // plus ".png". Reusing a prefix overwrites the earlier picture.
    return QImage(prefix + QStringLiteral(".png"));
}

bool similar(QRgb a, QRgb b, int tolerance)
{
    // Alpha is not compared.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

bool havePoppler()
{
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

} // namespace Plotwright::Printing::Testing
