// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/messageboxsink.h"

#include "display/errorbox.h"

#include <QMessageBox>

namespace Plotwright::Printing {

void MessageBoxSink::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, Display::applicationTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void MessageBoxSink::showError(const QString &text)
{
    Display::showStandardError(m_parent, text);
}

} // namespace Plotwright::Printing
