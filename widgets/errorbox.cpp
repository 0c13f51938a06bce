// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "errorbox.h"

#include <QMessageBox>

namespace Plotwright::Widgets {

QString applicationTitle()
{
    return QStringLiteral("Plotwright");
}

void showStandardError(QWidget *parent, const QString &message)
{
    QString text = message;
    // Messages are written without their closing full stop; one that ends in a full stop or a
    // mark that sorts before it ("!", a closing quote) keeps its own ending.
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        text += QLatin1Char('.');
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

} // namespace Plotwright::Widgets
