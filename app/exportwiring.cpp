// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "exportwiring.h"

#include "app/document/plandocument.h"
#include "app/exportdialog.h"
#include "app/filenames.h"
#include "app/planwindow.h"
#include "export/formats.h"
#include "widgets/busycursor.h"
#include "widgets/errorbox.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Plotwright::App {

QString exportShown(const PlanDocument &document, bool roomNumbersShown, QWidget *owner, ExportSession &session)
{
    // A copy: the plan written is the one shown when Export was chosen, whatever happens meanwhile.
    const Document::Plan shown = document.plan();
    const Generator::Building &building = shown.building;
    if (building.floorCount() == 0) {
        return {};
    }
    const QString &file = document.filePath();
    const QString planFolder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    ExportDialog dialog(building, document.level(), owner, document.audience(), planFolder);
    dialog.setRoomNumbers(session.roomNumbers.value_or(roomNumbersShown));
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    session.roomNumbers = dialog.roomNumbers();

    const Export::Format format = dialog.format();
    const std::string path = QFile::encodeName(dialog.exportPath()).toStdString();
    std::string error;
    bool written = false;
    try {
        const Widgets::BusyCursor busy;
        written = Export::exportPlan(shown, format, dialog.settings(), path, error);
    } catch (const std::exception &failure) {
        error = "cannot write " + path + ": " + failure.what();
    }
    // The folder is kept only once something was written there: a folder that refused the file
    // (a system folder, a device's) must not be where the next Export opens.
    dialog.remember(written ? ExportDialog::KeepFolder::Yes : ExportDialog::KeepFolder::No);
    if (!written) {
        Widgets::showStandardError(owner, errorText(error));
        return {};
    }

    const Export::ExportSettings chosen = dialog.settings();
    const std::vector<std::string> files = Export::exportPaths(building, format, chosen, path);
    // A file the tabletops will not take is said at once, in a box that waits to be read.
    for (const std::string &file : files) {
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(file)));
        if (const std::string warning = Export::fileSizeWarning(static_cast<std::uint64_t>(info.size()), format);
            !warning.empty()) {
            QMessageBox::warning(owner, Widgets::applicationTitle(),
                                 info.fileName() + QStringLiteral(": ") + QString::fromStdString(warning));
            break;
        }
    }
    auto nameOf = [](const std::string &file) {
        return QFileInfo(QFile::decodeName(QByteArray::fromStdString(file))).fileName();
    };
    QString note = QStringLiteral("Exported ") + nameOf(files.front());
    if (files.size() > 1) {
        note = QStringLiteral("Exported %1 files, %2 to %3")
                   .arg(files.size())
                   .arg(nameOf(files.front()), nameOf(files.back()));
    }
    return note;
}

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
