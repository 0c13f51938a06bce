// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "testhost.h"

#include "printing/dibblock.h"
#include "printing/rejigpallete.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace Plotwright::Printing::Testing {

namespace {

/** Keeps every caption the dialog shows. */
class CaptionWatcher final : public QObject
{
public:
    // The dialog owns the watcher as its child, so it goes when the dialog does; the caption list
    // is held by reference and must outlive both.
    CaptionWatcher(QWidget *dialog, QStringList &captions) : QObject(dialog), m_dialog(dialog), m_captions(captions)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends this event after the title has changed, so windowTitle() already gives the new
        // caption.
        if (watched == m_dialog && event->type() == QEvent::WindowTitleChange)
            m_captions << m_dialog->windowTitle();
        // False passes the event on, so the dialog behaves as if unwatched.
        return false;
    }

private:
    QWidget *m_dialog;
    QStringList &m_captions;
};

} // namespace

TestHost::TestHost(Printer &printer, QImage shown) : picture(std::move(shown)), m_printer(&printer) {}

TestHost::~TestHost() = default;

QImage TestHost::printCopy() const
{
    QImage copy;
    if (!ReJigPallete(picture, copy))
        return {};
    return copy;
}

TAbortDialog *TestHost::openAbortDialog()
{
    // Counted before the failDialog check, so a refused opening counts too.
    ++dialogsOpened;
    if (failDialog)
        return nullptr;
    TAbortDialog *dialog = PrintHost::openAbortDialog();
    if (dialog) {
        // The caption set during opening came before the watcher, so it is added by hand to keep
        // the list complete and in order.
        dialogCaptions << dialog->windowTitle();
        new CaptionWatcher(dialog, dialogCaptions);
    }
    return dialog;
}

void TestHost::record(bool error, const QString &text)
{
    SeenMessage message;
    message.error = error;
    message.text = text;
    // With no plan window, the message counts as seen with an enabled one.
    message.windowEnabled = window ? window->isEnabled() : true;
    message.liveBlocks = DibBlock::liveBlocks();
    message.printing = m_printer->isPrinting();
    message.abortDialogs = openAbortDialogs();
    message.busyCursor = QApplication::overrideCursor() != nullptr;
    seen.push_back(message);
}

int openAbortDialogs()
{
    int count = 0;
    // The list includes hidden top-level widgets, so a dialog counts until it is destroyed, not
    // just until it is hidden.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<TAbortDialog *>(widget))
            ++count;
    return count;
}

void pressCancel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<TAbortDialog *>(widget))
            dialog->cancelButton()->click();
}

QImage planPicture(QSize cells)
{
    // The 64 extra pixels are a 32-pixel margin on each side: 10 by 5 cells give 224 by 144
    // pixels.
    QImage image(cells.width() * 16 + 64, cells.height() * 16 + 64, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0x79, 0x05));
    QPainter painter(&image);
    // Cell (3, 2) starts at pixel (80, 64) with hue 111 + 22 = 133 and, as 3 + 2 is odd, value
    // 220; its right neighbour gets hue 170 and value 120.
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x)
            painter.fillRect(32 + 16 * x, 32 + 16 * y, 16, 16,
                             QColor::fromHsv((x * 37 + y * 11) % 360, 200, 120 + (x + y) % 2 * 100));
    return image;
}

} // namespace Plotwright::Printing::Testing
