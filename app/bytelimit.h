// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QString>
#include <QValidator>

namespace Plotwright::App {

/** The UTF-8 bytes of @p text from @p from up to @p to, a surrogate pair counted once as its four bytes. */
[[nodiscard]] qsizetype utf8Bytes(const QString &text, qsizetype from, qsizetype to);

/**
 * The start of the shortest stretch of @p text ending at @p end, starting no earlier than
 * @p earliest, whose bytes are at least @p excess; a surrogate pair is never split.
 */
[[nodiscard]] qsizetype cutFrom(const QString &text, qsizetype earliest, qsizetype end, qsizetype excess);

/**
 * Holds a line of text to the bytes the plan file takes for it, as a line edit's own length limit
 * holds it to UTF-16 units: what is typed or pasted at the cursor is cut so that it fits.
 */
class ByteLimit final : public QValidator
{
public:
    ByteLimit(qsizetype most, QObject *parent) : QValidator(parent), m_most(most) {}

    State validate(QString &input, int &pos) const override;

private:
    qsizetype m_most;
};

} // namespace Plotwright::App
