// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/messageboxsink.h"

#include <QMessageBox>

namespace Plotwright::Printing {

namespace {
const QString BoxTitle = QStringLiteral("Plotwright");
}

void MessageBoxSink::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, BoxTitle, text, QMessageBox::Ok, m_parent);
    box.exec();
}

void MessageBoxSink::showError(const QString &text)
{
    QString shown = text;
    if (!shown.isEmpty() && !shown.endsWith(u'.') && !shown.endsWith(u'!') && !shown.endsWith(u'?'))
        shown += u'.';
    QMessageBox box(QMessageBox::Critical, BoxTitle, shown, QMessageBox::Ok, m_parent);
    box.exec();
}

} // namespace Plotwright::Printing
