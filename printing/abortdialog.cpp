// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/abortdialog.h"

#include "widgets/layoutscale.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <new>

namespace Plotwright::Printing {

namespace {

using Widgets::scaled;

constexpr int ClientWidth = 174;
constexpr int ClientHeight = 98;
constexpr int ButtonWidth = 94;
constexpr int ButtonHeight = 31;
constexpr int Margin = 6;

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
    btnCancel->setGeometry((width() - button.width()) / 2, height() - Margin - button.height(), button.width(),
                           button.height());

    // Window managers shorten a caption this narrow to a few letters, so the body says it again.
    m_status = new QLabel(QStringLiteral("Printing"), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("lblPage"));
    // The dialog keeps its size; the text gets smaller until the widest status of a big job fits whole.
    const QString widest = QStringLiteral("Printing Page 99:99 - 100%");
    QFont small = font();
    while (QFontMetrics(small).horizontalAdvance(widest) > width() - 4 && small.pointSizeF() > 5.0)
        small.setPointSizeF(small.pointSizeF() - 0.5);
    const int line = QFontMetrics(small).height();
    for (QLabel *label : {m_status, m_page}) {
        label->setFont(small);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setGeometry(2, Margin + (label == m_page ? line : 0), width() - 4, line);
    }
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
    dialog->statusLabel()->setText(text);
    QCoreApplication::processEvents();
}

void ShowAbortPage(TAbortDialog *dialog, int page, int pages)
{
    if (!dialog)
        return;
    dialog->pageLabel()->setText(QStringLiteral("page %1 of %2").arg(page).arg(pages));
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
