// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/messageboxsink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Plotwright::Printing;

namespace {

// Checks what MessageBoxSink shows by letting it open real modal boxes. The helper queues a reader
// on the event loop and then runs the call that opens the box; the reader copies title, text, icon
// and button count and presses OK, which lets the call return. The test sends each table row
// through it as a message or an error.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

/** Reads the box that @p show opens and presses its OK button. */
SeenBox watch(const std::function<void()> &show)
{
    SeenBox seen;
    // Queued before show() because that call blocks until the box closes. The timer fires once the
    // box's own event loop runs, while seen is still in scope for the capture by reference.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    show();
    return seen;
}

} // namespace

TEST(MessageBoxSink, ShowsMessagesAndErrorsTitledPlotwrightWithAnOkButton)
{
    QWidget parent;
    MessageBoxSink sink(&parent);
    struct Case
    {
        bool error;
        QString text;
        QString shown;
        QMessageBox::Icon icon;
    };
    // An error without closing punctuation gains a full stop; one ending in "!" or "." stays as it
    // is, and so do plain messages.
    const Case cases[] = {
        {false, QStringLiteral("Printing Completed!"), QStringLiteral("Printing Completed!"), QMessageBox::NoIcon},
        {false, QStringLiteral("Bitmap load error"), QStringLiteral("Bitmap load error"), QMessageBox::NoIcon},
        {true, QStringLiteral("Printer corrupt or not installed!"), QStringLiteral("Printer corrupt or not installed!"),
         QMessageBox::Critical},
        {true, QStringLiteral("JPEG compression failed"), QStringLiteral("JPEG compression failed."),
         QMessageBox::Critical},
        {true, QStringLiteral("Out of memory."), QStringLiteral("Out of memory."), QMessageBox::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const SeenBox seen = watch([&] { c.error ? sink.showError(c.text) : sink.showMessage(c.text); });
        EXPECT_EQ(seen.title, QStringLiteral("Plotwright"));
        EXPECT_EQ(seen.text, c.shown);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, 1);
    }
}
