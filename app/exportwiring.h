// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

namespace Plotwright::App {

class PlanWindow;
struct ExportSession;

/**
 * Connects the Export command of @p plan to the Export dialog and the export library: the building shown is
 * written, a failure reported in the standard error box and a success noted in the window for a moment. The
 * dialog keeps in @p session what lasts for the run only.
 */
void wireExportCommand(PlanWindow &plan, ExportSession &session);

} // namespace Plotwright::App
