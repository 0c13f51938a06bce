// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "app/aboutwindow.h"
#include "app/application.h"
#include "app/filenames.h"
#include "app/optionswindow.h"
#include "app/planfilecommands.h"
#include "app/singleinstance.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    using Plotwright::App::SingleInstance;
    // Before Qt looks for the user's runtime folder, so that it finds a private one and does not warn.
    SingleInstance::useRuntimeFolder();
    // A save ended by kill or a closed terminal leaves no hidden temporary beside the plan.
    Plotwright::App::removeSaveTemporariesOnSignals();
    Plotwright::App::Application application(argc, argv);
    // Qt has taken its own options out of argv by now. Read from the bytes, not QApplication::arguments():
    // a file's name that is not UTF-8 must stay the name of that file.
    const Plotwright::App::StartArguments start =
        Plotwright::App::readStartArguments(Plotwright::App::argumentsFromBytes(argc, argv));
    if (start.exitCode) {
        return *start.exitCode;
    }

    // A second start brings the running copy forward, hands it the file to open, and ends without showing anything.
    SingleInstance instance(QStringLiteral("Plotwright"));
    if (instance.start(start.planFile) == SingleInstance::State::Secondary) {
        return 0;
    }
    Plotwright::App::initialiseApplication(application);

    Plotwright::App::OptionsWindow options;
    // Over the options window, so that it opens above it; declared after it, so it goes first.
    Plotwright::App::AboutWindow about(&options);
    options.setAboutWindow(&about);
    QObject::connect(&instance, &SingleInstance::activationRequested, &options,
                     &Plotwright::App::OptionsWindow::activateApplication);
    QObject::connect(&instance, &SingleInstance::openRequested, &options,
                     &Plotwright::App::OptionsWindow::openHandedFile);

    options.showNormal();
    if (!start.planFile.isEmpty()) {
        // From the event loop, once the options window is up: the plan window opens modally over it.
        QTimer::singleShot(0, &options, [&options, &start] { options.openPlanFile(start.planFile); });
    }
    return QApplication::exec();
}
