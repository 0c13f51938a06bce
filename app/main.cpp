// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "app/application.h"
#include "app/buildintro.h"
#include "app/buildsplash.h"
#include "generator/buildinggenerator.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Plotwright::App::initialiseApplication(application);

    // One generator for the whole run: every plan window draws on it, and it outlives them all.
    Plotwright::Generator::BuildingGenerator generator;
    Plotwright::App::TBuildIntro options(generator);
    // Over the options window, so that it opens above it; declared after it, so it goes first.
    Plotwright::App::TBuildSplash about(&options);
    options.setAboutWindow(&about);

    options.showNormal();
    return QApplication::exec();
}
