// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/audience.h"
#include "generator/generationoptions.h"
#include "printing/abortdialog.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>

namespace Plotwright::Printing {

class MessageSink;
class Printer;

/**
 * What the print commands need to print one level. Printing never names the plan window (the layers go app →
 * printing → display, and nothing outside app/ includes app/), and the window only asks for a print, so the desktop
 * program wires the two: it implements PrintHost over what one plan window (App::PlanWindow) shows when a print is
 * asked for and connects the window's "Print" and "Print 25mm Scale" items to Print1Click(host) and
 * Print25mmScale1Click(host). The host gives values, never the window's own state:
 *  - shownPicture(): the picture shown when the print was asked for (the level's plan picture);
 *  - caption(): the window caption that went with it, as the renderer set it;
 *  - options(): the GenerationOptions of its building;
 *  - audience(): whom the map shown is for, so that the players' page names no option;
 *  - planWindow(): the window, to be disabled during a scale print and to parent message boxes;
 *  - printer(): the program's one Printer, QtPrinter::systemDefault(), made once and kept for the whole run so
 *    that the orientation and the job-in-progress flag outlast each window;
 *  - messages(): a MessageBoxSink on the plan window.
 * The last two hooks have product defaults; tests override them to make the dialog fail or to fix the clock.
 */
class PrintHost
{
public:
    virtual ~PrintHost() = default;

    /** The picture the plan window shows now. */
    [[nodiscard]] virtual QImage shownPicture() const = 0;
    /** The plan window's caption, for example "Plotwright - Level 1 - Untitled". */
    [[nodiscard]] virtual QString caption() const = 0;
    /** The options of the building shown. */
    [[nodiscard]] virtual const Generator::GenerationOptions &options() const = 0;
    /** Whom the picture shown is for. */
    [[nodiscard]] virtual Display::Audience audience() const { return Display::Audience::GameMaster; }
    /** The plan window; may be null in tests. */
    [[nodiscard]] virtual QWidget *planWindow() const = 0;
    /** The program's printer. */
    [[nodiscard]] virtual Printer &printer() = 0;
    /** Where messages and errors go. */
    [[nodiscard]] virtual MessageSink &messages() = 0;

    /** Opens the abort dialog of a scale print over the plan window; null when it cannot be made. */
    [[nodiscard]] virtual TAbortDialog *openAbortDialog()
    {
        QWidget *window = planWindow();
        return OpenAbortDialog(window ? window->window() : nullptr, window);
    }

    /** The local date and time, for the footer of a page print. */
    [[nodiscard]] virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

} // namespace Plotwright::Printing
