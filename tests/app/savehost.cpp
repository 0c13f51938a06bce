// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Stands in for the desktop program in a test that ends it during a save: set up as the program
// sets itself up, it saves a large plan from a plan window to the file named on its command line,
// again and again, until a signal ends it. It says "saving" on its standard output first.

#include "app/planfilecommands.h"
#include "app/planwindow.h"
#include "generator/generationoptions.h"
#include "plan/plan.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    using namespace Plotwright;
    App::removeSaveTemporariesOnSignals();
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: savehost FILE\n", stderr);
        return 2;
    }
    Generator::GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Huge;
    options.FloorCount = 5;
    options.FurnishAs = Generator::Kind::Keep;
    App::PlanWindow window(Document::makePlan(options), nullptr, QFile::decodeName(argv[1]));
    std::puts("saving");
    std::fflush(stdout);
    for (;;) {
        if (!App::savePlan(window, false))
            return 1;
    }
}
