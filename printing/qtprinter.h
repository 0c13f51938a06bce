// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/printer.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <functional>
#include <memory>

namespace Plotwright::Printing {

/**
 * A Printer on a QPrinter. The QPrinter is made afresh for every job by a maker function, so that a printer
 * installed while the program runs is found; the orientation is kept here and given to every job.
 */
class QtPrinter final : public Printer
{
public:
    /** Makes the QPrinter of one job, or returns null and says why. */
    using Maker = std::function<std::unique_ptr<QPrinter>(QString *error)>;

    explicit QtPrinter(Maker maker);
    ~QtPrinter() override;
    Q_DISABLE_COPY_MOVE(QtPrinter)

    /**
     * The user's default printer (CUPS), with no dialog. Fails with no printer installed: a default QPrinter would
     * silently turn into a PDF printer without a file then.
     */
    [[nodiscard]] static std::unique_ptr<QtPrinter> systemDefault();

    /** A printer that writes each job to the PDF file @p fileName, on @p pageSize at @p dotsPerInch. */
    [[nodiscard]] static std::unique_ptr<QtPrinter>
    pdfFile(const QString &fileName, const QPageSize &pageSize = QPageSize(QPageSize::A4), int dotsPerInch = 600);

    [[nodiscard]] bool isPrinting() const override;
    [[nodiscard]] bool isLandscape() const override { return m_landscape; }
    void setLandscape() override { m_landscape = true; }
    [[nodiscard]] bool beginDoc(QString *error) override;
    [[nodiscard]] bool newPage() override;
    [[nodiscard]] bool endDoc() override;
    void abortDoc() override;

    QPainter &canvas() override { return m_painter; }
    [[nodiscard]] DeviceCaps deviceCaps() const override;
    [[nodiscard]] bool outputFailed() const override;

    /** The QPrinter of the open job (null between jobs). */
    [[nodiscard]] QPrinter *qprinter() const { return m_printer.get(); }

private:
    Maker m_maker;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    bool m_landscape = false;
};

} // namespace Plotwright::Printing
