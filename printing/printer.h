// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/devicecontext.h"

#include <QString>

namespace Plotwright::Printing {

/**
 * The printer object as the print commands use it, the one way in to the printing service. One object serves the
 * whole run, so the orientation it holds and its job-in-progress flag outlast each command. The product uses
 * QtPrinter::systemDefault(); tests print into PDF files or use fakes that fail on purpose.
 */
class Printer : public DeviceContext
{
public:
    /** True between opening a job and ending or aborting it. */
    [[nodiscard]] virtual bool isPrinting() const = 0;
    /** True when pages print in landscape. */
    [[nodiscard]] virtual bool isLandscape() const = 0;
    /** Turns the pages to landscape for this and every later job. */
    virtual void setLandscape() = 0;
    /**
     * Names the jobs that follow, as the print queue and a PDF printer's files show them; the print commands name
     * each job after the plan window's caption.
     */
    void setJobName(const QString &name) { m_jobName = name; }
    /** The name of the jobs that follow; empty until set. */
    [[nodiscard]] const QString &jobName() const { return m_jobName; }
    /** Opens a job under jobName(); on failure returns false and says why in @p error. */
    [[nodiscard]] virtual bool beginDoc(QString *error) = 0;
    /** Starts a new page of the open job. */
    [[nodiscard]] virtual bool newPage() = 0;
    /** Ends the open job and sends it to the printer; false when that failed. */
    [[nodiscard]] virtual bool endDoc() = 0;
    /** Drops the open job: nothing more of it is printed. */
    virtual void abortDoc() = 0;
    /** Why the last job could not begin or end; empty when the printer gives no reason. */
    [[nodiscard]] virtual QString errorString() const { return {}; }
    /** Where the last job went, as the user knows it (a printer's name, a file's); empty when unknown. */
    [[nodiscard]] virtual QString destinationName() const { return {}; }
    /** How many copies of each job the print service makes; 1 unless a setup asked for more. */
    [[nodiscard]] virtual int copies() const { return 1; }

private:
    QString m_jobName;
};

} // namespace Plotwright::Printing
