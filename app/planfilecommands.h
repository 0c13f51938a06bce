// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "plan/plan.h"

#include <QString>

#include <optional>

class QWidget;

namespace Plotwright::App {

class PlanWindow;

/** The name filter of the plan file dialogs. */
[[nodiscard]] QString planFileFilter();

/**
 * Asks for a plan file to open, over @p parent, in the folder of the last plan opened or saved;
 * empty when the user cancels.
 */
[[nodiscard]] QString choosePlanToOpen(QWidget *parent);

/**
 * Reads the plan file @p path with every check. A file that cannot be read or is not a plan shows
 * the standard error box over @p parent with the one line that says why, and gives nothing.
 */
[[nodiscard]] std::optional<Document::Plan> readPlanOrSayWhy(QWidget *parent, const QString &path);

/** The plan file @p path is shown now: it goes first in Open Recent. */
void notePlanOpened(const QString &path);

/**
 * Saves the plan of @p window: to its file, or with @p chooseFile or when it has none, to a file
 * chosen in a dialog (the .plotwright extension added when missing, the title or "plan" suggested as
 * the name). A failure shows the standard error box; a success notes the file's name in the window,
 * marks the plan saved and puts the file first in Open Recent. Returns whether it was written.
 */
bool savePlan(PlanWindow &window, bool chooseFile);

/**
 * How the unsaved-changes box names the plan of @p window: its file's name, else its title in
 * quotes, else "Untitled".
 */
[[nodiscard]] QString unsavedPlanName(const PlanWindow &window);

/**
 * Whether the plan of @p window may be set aside (closed, or replaced by another): at once when it
 * has no unsaved changes, otherwise as the user answers Save (and the save succeeds), Discard or
 * Cancel in a message box.
 */
[[nodiscard]] bool maySetAside(PlanWindow &window);

/**
 * Opens the plan file @p path in @p window as File > Open does: a file that is not a plan shows the
 * error box and keeps the plan shown; otherwise unsaved changes are asked about before the plan is
 * replaced. Returns whether the file's plan is shown.
 */
bool openInto(PlanWindow &window, const QString &path);

/**
 * Makes the signals that end the program from outside (SIGTERM, SIGINT, SIGHUP and the others the
 * command line handles) remove the hidden temporary of a save under way before the program ends,
 * so that the old file stays alone beside it. Called once at start-up.
 */
void removeSaveTemporariesOnSignals();

/** Connects File > Open…, Open Recent, Save and Save As… of @p window, and asks about unsaved changes when it closes.
 */
void wirePlanFileCommands(PlanWindow &window);

} // namespace Plotwright::App
