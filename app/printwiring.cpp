// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printwiring.h"

#include "app/errorbox.h"
#include "display/buildscr.h"

namespace Plotwright::App {

namespace {

void reportNotAvailable(Display::TBuildScr *plan)
{
    showInformation(plan, QStringLiteral("Printing is not yet available in this version of Plotwright."));
}

} // namespace

void wirePrintCommands(Display::TBuildScr &plan)
{
    Display::TBuildScr *window = &plan;
    QObject::connect(window, &Display::TBuildScr::printRequested, window, [window] { reportNotAvailable(window); });
    QObject::connect(window, &Display::TBuildScr::printScaleRequested, window,
                     [window] { reportNotAvailable(window); });
}

} // namespace Plotwright::App
