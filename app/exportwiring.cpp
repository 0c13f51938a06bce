// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "exportwiring.h"

#include "app/exportdialog.h"
#include "app/planwindow.h"

namespace Plotwright::App {

void wireExportCommand(PlanWindow &plan, ExportSession &session)
{
    PlanWindow *window = &plan;
    QObject::connect(window, &PlanWindow::exportRequested, window, [window, &session] {
        const QString note = exportShown(*window->document(), window->roomNumbersShown(), window, session);
        if (!note.isEmpty())
            window->showNote(note);
    });
}

} // namespace Plotwright::App
