// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "app/application.h"
#include "app/buildintro.h"
#include "app/buildsplash.h"
#include "app/singleinstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    using Plotwright::App::SingleInstance;
    // Before Qt looks for the user's runtime folder, so that it finds a private one and does not warn.
    SingleInstance::useRuntimeFolder();
    QApplication application(argc, argv);

    // A second start brings the running copy forward and ends without showing anything.
    SingleInstance instance(QStringLiteral("Plotwright"));
    if (instance.start() == SingleInstance::State::Secondary) {
        return 0;
    }
    Plotwright::App::initialiseApplication(application);

    Plotwright::App::TBuildIntro options;
    // Over the options window, so that it opens above it; declared after it, so it goes first.
    Plotwright::App::TBuildSplash about(&options);
    options.setAboutWindow(&about);
    QObject::connect(&instance, &SingleInstance::activationRequested, &options,
                     &Plotwright::App::TBuildIntro::activateApplication);

    options.showNormal();
    return QApplication::exec();
}
