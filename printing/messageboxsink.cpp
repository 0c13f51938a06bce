// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/messageboxsink.h"

#include "widgets/errorbox.h"

#include <QMessageBox>

namespace Plotwright::Printing {

// Shows each message in a box parented to m_parent, a QPointer, so once that window is destroyed
// the parent passed is null rather than dangling.
void MessageBoxSink::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, Widgets::applicationTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void MessageBoxSink::showError(const QString &text)
{
    Widgets::showStandardError(m_parent, text);
}

} // namespace Plotwright::Printing
