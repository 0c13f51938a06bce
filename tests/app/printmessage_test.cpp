// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The print commands' message box is wide enough for its title: a window manager puts its icon
// and three buttons beside the title, and cut "Plotwright" to "Plo… ght" over "Printing Completed!".

#include "printing/messageboxsink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using Plotwright::Printing::MessageBoxSink;

TEST(PrintMessage, TheBoxOfAShortMessageLeavesRoomForItsWholeTitleBesideTheWindowButtons)
{
    int argc = 1;
    char name[] = "printmessage_test";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QWidget parent;
    MessageBoxSink sink(&parent);
    for (const QString &text : {QStringLiteral("Printing Completed!"), QStringLiteral("OK")}) {
        SCOPED_TRACE(text.toStdString());
        int width = 0;
        QString title;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            title = box->windowTitle();
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        sink.showMessage(text);
        EXPECT_EQ(title, QStringLiteral("Plotwright"));
        EXPECT_EQ(shown, text);
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The window's icon and its three buttons take some four to six lines' width of the title bar.
        EXPECT_GE(width, metrics.horizontalAdvance(title) + 6 * metrics.height()) << "the box is " << width << " wide";
    }
}
