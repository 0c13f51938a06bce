// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "bytelimit.h"

#include <QStringView>

#include <algorithm>

namespace Plotwright::App {

qsizetype utf8Bytes(const QString &text, qsizetype from, qsizetype to)
{
    return QStringView(text).mid(from, to - from).toUtf8().size();
}

qsizetype cutFrom(const QString &text, qsizetype earliest, qsizetype end, qsizetype excess)
{
    qsizetype start = end;
    qsizetype cut = 0;
    while (start > earliest && cut < excess) {
        const qsizetype last = start;
        --start;
        if (start > earliest && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
            --start;
        cut += utf8Bytes(text, start, last);
    }
    return start;
}

QValidator::State ByteLimit::validate(QString &input, int &pos) const
{
    const qsizetype excess = input.toUtf8().size() - m_most;
    if (excess <= 0)
        return Acceptable;
    // What came last ends at the cursor; should that not be enough, the end goes.
    const qsizetype cursor = std::clamp<qsizetype>(pos, 0, input.size());
    const qsizetype start = cutFrom(input, 0, cursor, excess);
    input.remove(start, cursor - start);
    pos = static_cast<int>(start);
    if (const qsizetype left = input.toUtf8().size() - m_most; left > 0)
        input.truncate(cutFrom(input, 0, input.size(), left));
    return Acceptable;
}

} // namespace Plotwright::App
