// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planfilecommands.h"

#include "app/exportdialog.h"
#include "app/filenames.h"
#include "app/planwindow.h"
#include "app/recentfiles.h"
#include "app/viewsettings.h"
#include "export/formats.h"
#include "export/planfiles.h"
#include "export/safefile.h"
#include "plan/planfile.h"
#include "widgets/busycursor.h"
#include "widgets/errorbox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

#include <exception>
#include <string>

namespace Plotwright::App {

namespace {

QString extension()
{
    return QLatin1Char('.') + QString::fromLatin1(Document::PlanFileExtension.data(),
                                                  static_cast<qsizetype>(Document::PlanFileExtension.size()));
}

/** Where the dialogs open: the folder of the plan last opened or saved, else the user's documents. */
QString startFolder()
{
    const QString kept = ViewSettings::planFolder();
    if (isFolderPath(kept)) {
        return kept;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void keepFolderOf(const QString &file)
{
    ViewSettings::setPlanFolder(folderOfPath(file));
}

/** The name's own bytes, for the plan file library: a name that is not UTF-8 names its own file. */
std::string encoded(const QString &path)
{
    return filePathBytes(path).toStdString();
}

/**
 * The Open dialog, which also opens a file whose name is not UTF-8: Qt's dialog lists it with
 * U+FFFD in its name, finds no such file and keeps Open greyed for it, so the dialog takes any
 * name and looks for the file itself.
 */
class PlanOpenDialog final : public QFileDialog
{
public:
    PlanOpenDialog(QWidget *parent, const QString &folder)
        : QFileDialog(parent, QStringLiteral("Open Plan"), folder, planFileFilter())
    {
        setObjectName(QStringLiteral("OpenPlanDialog"));
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);
    }

    /** The file chosen, with its name's own bytes. */
    [[nodiscard]] QString chosen() const { return m_chosen; }

    void accept() override
    {
        const QString listed = selectedFiles().value(0);
        const QString file = chosenFilePath(listed);
        // A folder is opened in the dialog, as Qt's own does.
        if (listed.isEmpty() || isFolderPath(file)) {
            QFileDialog::accept();
            return;
        }
        if (!pathExists(file)) {
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1\nThere is no such file.").arg(QFileInfo(shownPath(file)).fileName()));
            return;
        }
        m_chosen = file;
        QDialog::accept();
    }

private:
    QString m_chosen;
};

/** Whether the user lets @p file be replaced, asked over @p window. */
bool mayReplace(QWidget *window, const QString &file)
{
    return QMessageBox::question(
               window, Widgets::applicationTitle(),
               QStringLiteral("%1 already exists. Replace it?").arg(QFileInfo(shownPath(file)).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

/** A file to save @p window's plan to, chosen in a dialog; empty when the user cancels. */
QString choosePlanToSave(PlanWindow &window)
{
    const QString suggested = window.filePath().isEmpty()
                                  ? safeTitle(window.plan().title(), QStringLiteral("plan")) + extension()
                                  : QFileInfo(shownPath(window.filePath())).fileName();
    const QString folder = window.filePath().isEmpty() ? startFolder() : folderOfPath(window.filePath());
    QFileDialog dialog(&window, QStringLiteral("Save Plan As"), QDir(folder).filePath(suggested), planFileFilter());
    dialog.setObjectName(QStringLiteral("SavePlanDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog adds it before it asks whether to replace a file, so that it asks about the file written.
    dialog.setDefaultSuffix(extension().mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString listed = dialog.selectedFiles().constFirst();
    QString file = chosenFilePath(listed);
    // The dialog asked about the name it lists, which is not there when the name is not UTF-8.
    if (file != listed && pathExists(file) && !mayReplace(&window, file)) {
        return {};
    }
    // A dialog of the desktop's own may leave the suffix off; the file is still a plan file.
    if (!file.endsWith(extension(), Qt::CaseInsensitive)) {
        file += extension();
        if (pathExists(file) && !mayReplace(&window, file)) {
            return {};
        }
    }
    return file;
}

} // namespace

QString unsavedPlanName(const PlanWindow &window)
{
    if (!window.filePath().isEmpty()) {
        return QFileInfo(shownPath(window.filePath())).fileName();
    }
    const std::string &title = window.plan().title();
    // A title of blanks would read as no name at all.
    if (QString::fromStdString(title).trimmed().isEmpty()) {
        return QStringLiteral("Untitled");
    }
    return QLatin1Char('"') + QString::fromStdString(title) + QLatin1Char('"');
}

void removeSaveTemporariesOnSignals()
{
    Export::removeTemporariesOnSignals();
}

QString planFileFilter()
{
    return QStringLiteral("Plotwright plans (*") + extension() + QLatin1Char(')');
}

QString choosePlanToOpen(QWidget *parent)
{
    PlanOpenDialog dialog(parent, startFolder());
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.chosen();
}

std::optional<Document::Plan> readPlanOrSayWhy(QWidget *parent, const QString &path)
{
    std::string error;
    std::optional<Document::Plan> plan;
    {
        const Widgets::BusyCursor busy;
        plan = Export::readPlanFile(encoded(path), error);
    }
    if (!plan) {
        Widgets::showStandardError(parent, errorText(error));
        return std::nullopt;
    }
    keepFolderOf(path);
    return plan;
}

void notePlanOpened(const QString &path)
{
    addRecentFile(path);
}

bool savePlan(PlanWindow &window, bool chooseFile)
{
    QString file = window.filePath();
    if (chooseFile || file.isEmpty()) {
        file = choosePlanToSave(window);
        if (file.isEmpty()) {
            return false;
        }
    }
    std::string error;
    bool written = false;
    try {
        const Widgets::BusyCursor busy;
        written =
            Export::exportPlan(window.plan(), Export::Format::Plan, Export::ExportSettings{}, encoded(file), error);
    } catch (const std::exception &failure) {
        error = "cannot write " + encoded(file) + ": " + failure.what();
    }
    if (!written) {
        Widgets::showStandardError(&window, errorText(error));
        return false;
    }
    const QString absolute = absoluteFilePath(file);
    window.setFilePath(absolute);
    keepFolderOf(absolute);
    addRecentFile(absolute);
    window.showNote(QStringLiteral("Saved ") + QFileInfo(shownPath(absolute)).fileName());
    return true;
}

bool maySetAside(PlanWindow &window)
{
    if (!window.hasUnsavedChanges()) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, Widgets::applicationTitle(),
                    QStringLiteral("Save the changes to %1?").arg(unsavedPlanName(window)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window);
    box.setObjectName(QStringLiteral("UnsavedChangesBox"));
    box.setInformativeText(QStringLiteral("Unless they are saved, the changes are lost."));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return savePlan(window, false);
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool openInto(PlanWindow &window, const QString &path)
{
    // Read first: a file that is no plan leaves the plan shown as it was, with nothing to ask.
    std::optional<Document::Plan> plan = readPlanOrSayWhy(&window, path);
    if (!plan || !maySetAside(window)) {
        return false;
    }
    const QString absolute = absoluteFilePath(path);
    window.setPlan(std::move(*plan), absolute);
    notePlanOpened(absolute);
    return true;
}

void wirePlanFileCommands(PlanWindow &window)
{
    PlanWindow *plan = &window;
    QObject::connect(plan, &PlanWindow::openRequested, plan, [plan] {
        if (const QString file = choosePlanToOpen(plan); !file.isEmpty()) {
            openInto(*plan, file);
        }
    });
    QObject::connect(plan, &PlanWindow::saveRequested, plan, [plan] { savePlan(*plan, false); });
    QObject::connect(plan, &PlanWindow::saveAsRequested, plan, [plan] { savePlan(*plan, true); });
    QMenu *recent = plan->recentFilesMenu();
    QObject::connect(recent, &QMenu::aboutToShow, plan, [plan, recent] {
        fillRecentMenu(
            *recent, [plan](const QString &file) { openInto(*plan, file); },
            [plan](const QStringList &dropped) {
                QStringList names;
                for (const QString &file : dropped) {
                    names.append(QFileInfo(shownPath(file)).fileName());
                }
                plan->showNote(QStringLiteral("No longer there, so dropped from Open Recent: ") +
                               names.join(QStringLiteral(", ")));
            });
    });
    plan->setCloseGuard([plan] { return maySetAside(*plan); });
}

} // namespace Plotwright::App
