// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace Plotwright::Export::Pdf {

/**
 * Passes everything through to the file and keeps the count of bytes and the last few of them,
 * so that the document's cross-reference can be extended after Qt has finished it.
 */
class TrailerWatch final : public QIODevice
{
public:
    explicit TrailerWatch(QIODevice &target) : m_target(target) { open(QIODevice::WriteOnly); }

    [[nodiscard]] qint64 written() const { return m_written; }
    [[nodiscard]] const QByteArray &tail() const { return m_tail; }
    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    static constexpr qsizetype TailBytes = 4096;
    QIODevice &m_target;
    qint64 m_written = 0;
    QByteArray m_tail;
};

/** @p text as a PDF text string: UTF-16 big-endian with its byte-order mark, in hexadecimal. */
[[nodiscard]] QByteArray pdfString(const QString &text);

/**
 * Appends an update of the document information: Qt's PDF writer sets no subject. The update is
 * the standard incremental kind (a new information object, a cross-reference section for it and
 * a trailer pointing back at Qt's), so the bytes Qt wrote stay as they are.
 */
[[nodiscard]] bool appendInformation(TrailerWatch &file, const QString &title, const QString &subject,
                                     const QString &keywords, QString &error);

} // namespace Plotwright::Export::Pdf
