// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QTextBrowser;

namespace Plotwright::App {

/** A window that shows the program's help file, HTML inside, with its links and a way back. */
class HelpWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    /**
     * Makes the window, hidden, sized for the screen of @p owner. It is a window of its own, never a child of
     * @p owner, so that a modal window over the owner does not block it; its maker deletes it.
     */
    explicit HelpWindow(QWidget *owner = nullptr);
    ~HelpWindow() override;

    /**
     * Loads the help file @p path (a file or a ":/" resource) and goes to its contents page.
     * Returns false and fills @p error, leaving the window as it was, when the file cannot be read.
     */
    bool openContents(const QString &path, QString *error);

    /** The text browser that shows the pages. */
    [[nodiscard]] QTextBrowser *browser() const noexcept { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
    QUrl m_contents;
};

} // namespace Plotwright::App
