// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/messageboxsink.h"

#include "widgets/errorbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace Plotwright::Printing {

namespace {

/**
 * Keeps @p box wide enough for its title: a short message makes a box so narrow that the window
 * manager cuts "Plotwright" to "Plo… ght" between its window icon and its three buttons. Qt
 * allows the title bar 50 pixels beside the title; here the bold title and room for four buttons'
 * worth (the icon, minimise, maximise, close) and their spacing, measured in lines of the font.
 */
void keepTitleWhole(QMessageBox &box)
{
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics title(bold);
    constexpr int ButtonLines = 9; // four buttons of about a line and a half, their spacing and margins
    const int width = title.horizontalAdvance(box.windowTitle()) + ButtonLines * title.height();
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()); grid != nullptr) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

} // namespace

void MessageBoxSink::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, Widgets::applicationTitle(), text, QMessageBox::Ok, m_parent);
    keepTitleWhole(box);
    box.exec();
}

void MessageBoxSink::showError(const QString &text)
{
    Widgets::showStandardError(m_parent, text);
}

} // namespace Plotwright::Printing
