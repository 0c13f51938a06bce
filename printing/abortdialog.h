// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace Plotwright::Printing {

/**
 * The modeless "Printing" dialog of a scale print: its caption shows the progress and its one button, btnCancel,
 * asks to stop. Cancel only sets the cancel flag: the dialog stays open until CloseAbortDialog. It has no close box,
 * stays on top and cannot be closed by the user.
 */
class TAbortDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAbortDialog)

public:
    /** Makes the dialog, hidden; @p owner is the window it belongs to (it is never parented to it, see the .cpp). */
    explicit TAbortDialog(QWidget *owner);

    /** True once Cancel has been pressed. */
    [[nodiscard]] bool cancelRequested() const { return m_cancelled; }

    /** The Cancel button, default button of the dialog. */
    [[nodiscard]] QPushButton *cancelButton() const { return btnCancel; }

    /** The status line in the dialog's body; it repeats the caption, which window managers shorten. */
    [[nodiscard]] QLabel *statusLabel() const { return m_status; }

    /** The line below it, "page k of N"; empty until the first page. */
    [[nodiscard]] QLabel *pageLabel() const { return m_page; }

    /** Escape counts as Cancel and leaves the dialog open. */
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void btnCancelClick();

    QPushButton *btnCancel = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_page = nullptr;
    bool m_cancelled = false;
};

/**
 * Makes, centres and shows the abort dialog for a job started from @p owner, then processes pending events so it is
 * painted. @p applicationWindow is the program's top-level window, used when there is no owner. Returns null when
 * the dialog cannot be made.
 */
[[nodiscard]] TAbortDialog *OpenAbortDialog(QWidget *applicationWindow, QWidget *owner);

/** Puts @p text in the dialog's caption and its body and processes pending events; a null dialog is ignored. */
void ShowAbortStatus(TAbortDialog *dialog, const QString &text);

/** Shows "page @p page of @p pages" below the status line; a null dialog is ignored. */
void ShowAbortPage(TAbortDialog *dialog, int page, int pages);

/** Processes pending events, then answers whether Cancel has been pressed (false for a null dialog). */
[[nodiscard]] bool AbortRequested(TAbortDialog *dialog);

/** Destroys the dialog; a null dialog is ignored. */
void CloseAbortDialog(TAbortDialog *dialog);

} // namespace Plotwright::Printing
