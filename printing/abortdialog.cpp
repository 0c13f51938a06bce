// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/abortdialog.h"

#include "display/layoutscale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <new>

namespace Plotwright::Printing {

namespace {

using Display::scaled;

constexpr int ClientWidth = 174;
constexpr int ClientHeight = 98;
constexpr int ButtonWidth = 94;
constexpr int ButtonHeight = 31;

} // namespace

// The dialog is a window of its own, without a QWidget parent: the scale print disables the plan window, and a
// child of a disabled widget is disabled with it, which would leave Cancel dead.
TAbortDialog::TAbortDialog(QWidget *owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    Q_UNUSED(owner);
    setObjectName(QStringLiteral("TAbortDialog"));
    setWindowTitle(QStringLiteral("Printing"));
    setModal(false);
    setFixedSize(scaled(ClientWidth), scaled(ClientHeight));

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    btnCancel->setAutoDefault(true);
    const QSize button(std::max(scaled(ButtonWidth), btnCancel->sizeHint().width()),
                       std::max(scaled(ButtonHeight), btnCancel->sizeHint().height()));
    btnCancel->setGeometry((width() - button.width()) / 2, (height() - button.height()) / 2, button.width(),
                           button.height());
    connect(btnCancel, &QPushButton::clicked, this, &TAbortDialog::btnCancelClick);
}

void TAbortDialog::btnCancelClick()
{
    m_cancelled = true;
}

void TAbortDialog::reject()
{
    btnCancelClick();
}

void TAbortDialog::closeEvent(QCloseEvent *event)
{
    // Only CloseAbortDialog ends the dialog; a close from the window manager counts as Cancel.
    btnCancelClick();
    event->ignore();
}

TAbortDialog *OpenAbortDialog(QWidget *applicationWindow, QWidget *owner)
{
    TAbortDialog *dialog = new (std::nothrow) TAbortDialog(owner);
    if (!dialog)
        return nullptr;
    QWidget *above = owner ? owner->window() : applicationWindow;
    if (above && above->windowHandle()) {
        dialog->winId(); // makes the native window, so that it can be tied to the one it stays above
        if (dialog->windowHandle())
            dialog->windowHandle()->setTransientParent(above->windowHandle());
    }
    QScreen *screen = above ? above->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->geometry().center());
        dialog->move(frame.topLeft());
    }
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

void ShowAbortStatus(TAbortDialog *dialog, const QString &text)
{
    if (!dialog)
        return;
    dialog->setWindowTitle(text);
    QCoreApplication::processEvents();
}

bool AbortRequested(TAbortDialog *dialog)
{
    if (!dialog)
        return false;
    QCoreApplication::processEvents();
    return dialog->cancelRequested();
}

void CloseAbortDialog(TAbortDialog *dialog)
{
    delete dialog;
}

} // namespace Plotwright::Printing
