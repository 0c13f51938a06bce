// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "application.h"

#include "app/viewsettings.h"
#include "assets/assetpaths.h"
#include "plotwright/version.h"
#include "widgets/errorbox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <sys/stat.h>

// Resources of a static library must be registered by name, outside any namespace.
static void registerHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace Plotwright::App {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

Application::~Application() = default;

bool Application::notify(QObject *receiver, QEvent *event)
{
    // The box is shown once the handler has been left: the fault's own object is gone by then.
    QString fault;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &thrown) {
        fault = QString::fromUtf8(thrown.what());
    } catch (...) {
        fault = QStringLiteral("an unknown fault");
    }
    reportFault(receiver, fault);
    return false;
}

QString Application::faultMessage(const QString &what)
{
    // A fault's text may quote a whole value; the box shows its start.
    constexpr qsizetype MaxWhat = 200;
    QString shown = what.trimmed();
    if (shown.size() > MaxWhat)
        shown = shown.left(MaxWhat) + QStringLiteral("\u2026");
    if (shown.isEmpty())
        shown = QStringLiteral("an unknown fault");
    return QStringLiteral("That command failed and was stopped: ") + shown +
           QStringLiteral(". The plan is still open; save it before you go on");
}

void Application::reportFault(QObject *receiver, const QString &what)
{
    std::fprintf(stderr, "plotwright: a command failed: %s\n", qPrintable(what));
    if (m_reporting)
        return;
    m_reporting = true;
    QWidget *over = activeModalWidget();
    if (over == nullptr)
        if (auto *widget = qobject_cast<QWidget *>(receiver); widget != nullptr && widget->window()->isVisible())
            over = widget->window();
    if (over == nullptr)
        over = activeWindow();
    try {
        Widgets::showStandardError(over, faultMessage(what));
    } catch (...) {
        // The box itself failed: standard error has the fault already.
    }
    m_reporting = false;
}

void initialiseApplication(QApplication &application)
{
    registerHelpResources();
    // The name only, not a display name: Qt would append a display name to every window caption.
    QApplication::setApplicationName(Widgets::applicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(PLOTWRIGHT_VERSION));
    // QSettings() files its values under the organisation: ~/.config/Plotwright/Plotwright.conf.
    QApplication::setOrganizationName(Widgets::applicationTitle());
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.plotwright.Plotwright"));

    QIcon icon;
    for (const int size : Assets::iconSizes()) {
        icon.addFile(Assets::iconPath(size), QSize(size, size));
    }
    application.setWindowIcon(icon);
    guardSettingsFile();
    // What an older version kept under other keys is found under today's from the start.
    ViewSettings::migrate();
}

bool guardSettingsFile()
{
    // Where QSettings() files them, worked out without a QSettings, which would read the file.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
                         QApplication::organizationName() + QLatin1Char('/') + QApplication::applicationName() +
                         QStringLiteral(".conf");
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return false;
    std::fprintf(stderr, "plotwright: %s is not a regular file; the settings are neither read nor kept this time\n",
                 qPrintable(path));
    static const QTemporaryDir own;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, own.path());
    return true;
}

StartArguments readStartArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Random floor plans of buildings for tabletop role-play."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A plan (.plotwright file) to open."),
                                 QStringLiteral("[file]"));
    StartArguments start;
    // Bad arguments end with 2, as the command line's do.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "plotwright: %s\n", qPrintable(parser.errorText()));
        start.exitCode = 2;
        return start;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        start.exitCode = 0;
        return start;
    }
    if (parser.isSet(version)) {
        std::printf("plotwright %s\n", PLOTWRIGHT_VERSION);
        start.exitCode = 0;
        return start;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("plotwright: one plan file at a time\n", stderr);
        start.exitCode = 2;
        return start;
    }
    start.planFile = files.value(0);
    return start;
}

} // namespace Plotwright::App
