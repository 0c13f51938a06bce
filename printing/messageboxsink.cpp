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
    // The standard error box adds a full stop, except after a full stop or a mark that sorts before it ("!").
    QString shown = text;
    if (!shown.isEmpty() && shown.back() > u'.')
        shown += u'.';
    QMessageBox box(QMessageBox::Critical, BoxTitle, shown, QMessageBox::Ok, m_parent);
    box.exec();
}

} // namespace Plotwright::Printing
