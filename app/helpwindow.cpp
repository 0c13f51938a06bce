// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "helpwindow.h"

#include "widgets/errorbox.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

namespace Plotwright::App {

namespace {

// The anchor of the contents page at the top of the help file.
constexpr auto ContentsAnchor = "contents";

} // namespace

// No parent window: a plan window is modal over the options window, and anything that belongs to the
// options window would be blocked with it; the help must stay usable beside a plan window.
HelpWindow::HelpWindow(QWidget *owner) : QMainWindow(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("%1 Help").arg(Widgets::applicationTitle()));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Open help alone does not keep the program running once the options window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    m_browser->document()->setDocumentMargin(12);
    setCentralWidget(m_browser);

    auto *bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("helpNavigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *contents = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Contents"), this,
                                       [this] { m_browser->setSource(m_contents, QTextDocument::HtmlResource); });
    contents->setObjectName(QStringLiteral("helpContents"));
    QAction *back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Back"), m_browser,
                                   &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("helpBack"));
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction *forward =
        bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Forward"), this, [this] {
            m_browser->forward();
            // Within one document Qt puts the text cursor back on the link that was followed, which scrolls the view
            // back to the link in the contents; Forward goes to the section.
            const QString section = m_browser->source().fragment();
            if (!section.isEmpty()) {
                m_browser->scrollToAnchor(section);
            }
        });
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto *close = new QAction(QStringLiteral("Close"), this);
    close->setShortcuts({QKeySequence::Close, QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    QSize size(640, 560);
    if (const QScreen *screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    resize(size);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::openContents(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = QStringLiteral("The help file \"%1\" could not be opened: %2")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        }
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (file.error() != QFileDevice::NoError || decode.hasError() ||
        !text.contains(QLatin1String("id=\"") + QLatin1String(ContentsAnchor) + QLatin1Char('"'))) {
        if (error != nullptr) {
            *error = QStringLiteral("The help file \"%1\" could not be read: it is not Plotwright's help")
                         .arg(QFileInfo(path).fileName());
        }
        return false;
    }

    const QUrl url = path.startsWith(QLatin1String(":/")) ? QUrl(QLatin1String("qrc") + path)
                                                          : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    m_contents = url;
    m_contents.setFragment(QLatin1String(ContentsAnchor));
    // The file's name ends in .HLP, so the browser must be told that it holds HTML.
    m_browser->setSource(m_contents, QTextDocument::HtmlResource);
    m_browser->clearHistory();
    m_browser->scrollToAnchor(QLatin1String(ContentsAnchor));
    return true;
}

} // namespace Plotwright::App
