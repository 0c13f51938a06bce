// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "application.h"

#include "assets/assetpaths.h"
#include "display/errorbox.h"
#include "plotwright/version.h"

#include <QApplication>
#include <QIcon>

// Resources of a static library must be registered by name, outside any namespace.
static void registerHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace Plotwright::App {

void initialiseApplication(QApplication &application)
{
    registerHelpResources();
    // The name only, not a display name: Qt would append a display name to every window caption.
    QApplication::setApplicationName(Display::applicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(PLOTWRIGHT_VERSION));
    // QSettings() files its values under the organisation: ~/.config/Plotwright/Plotwright.conf.
    QApplication::setOrganizationName(Display::applicationTitle());
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.plotwright.Plotwright"));

    QIcon icon;
    for (const int size : Assets::iconSizes()) {
        icon.addFile(Assets::iconPath(size), QSize(size, size));
    }
    application.setWindowIcon(icon);
}

} // namespace Plotwright::App
