// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pdfinformation.h"

#include "plotwright/version.h"

#include <QDateTime>
#include <QRegularExpression>

namespace Plotwright::Export::Pdf {

qint64 TrailerWatch::writeData(const char *data, qint64 length)
{
    const qint64 done = m_target.write(data, length);
    if (done <= 0)
        return done;
    m_written += done;
    m_tail.append(data, done);
    if (m_tail.size() > TailBytes)
        m_tail.remove(0, m_tail.size() - TailBytes);
    return done;
}

QByteArray pdfString(const QString &text)
{
    QByteArray bytes("<FEFF");
    for (const QChar c : text)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return bytes + '>';
}

bool appendInformation(TrailerWatch &file, const QString &title, const QString &subject, const QString &keywords,
                       QString &error)
{
    const QString tail = QString::fromLatin1(file.tail());
    const auto last = [&tail](const QString &pattern) {
        QRegularExpressionMatch found;
        auto matches = QRegularExpression(pattern).globalMatch(tail);
        while (matches.hasNext())
            found = matches.next();
        return found.hasMatch() ? found.captured(1).toLongLong() : -1;
    };
    const qint64 previous = last(QStringLiteral("startxref\\s+(\\d+)"));
    const qint64 size = last(QStringLiteral("/Size\\s+(\\d+)"));
    const qint64 root = last(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
    if (previous < 0 || size < 1 || root < 0) {
        error = QStringLiteral("the PDF writer left no trailer to extend");
        return false;
    }
    const qint64 object = size;
    const qint64 offset = file.written();
    const QString creator = QStringLiteral("Plotwright " PLOTWRIGHT_VERSION);
    QByteArray update =
        QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfString(title) + "\n/Subject " + pdfString(subject) +
        "\n/Keywords " + pdfString(keywords) + "\n/Creator " + pdfString(creator) + "\n/Producer " +
        pdfString(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) +
        "\n/CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() +
        "Z)\n>>\nendobj\n";
    const qint64 xref = offset + update.size();
    update += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
              " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " +
              QByteArray::number(root) + " 0 R\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " +
              QByteArray::number(previous) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    if (file.write(update) != update.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace Plotwright::Export::Pdf
