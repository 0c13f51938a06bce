// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "errorbox.h"

#include <QMessageBox>

namespace Plotwright::App {

QString applicationTitle()
{
    return QStringLiteral("Plotwright");
}

void showStandardError(QWidget *parent, const QString &message)
{
    QString text = message;
    // Messages are written without their closing full stop; one written with it keeps just the one.
    if (!text.endsWith(QLatin1Char('.'))) {
        text += QLatin1Char('.');
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

} // namespace Plotwright::App
