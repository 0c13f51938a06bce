// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "printing/printer.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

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

    /** How the pages of a job reach the printer. */
    enum class Delivery
    {
        /** The QPrinter's own engine writes them, as for a PDF file. */
        Direct,
        /**
         * The QPrinter is bound to a CUPS printer; the pages are drawn with that printer's page layout and resolution
         * into a private spool file, which is sent to the printer when the job ends and deleted when it is aborted.
         */
        CupsSpool,
    };

    /** A printer whose jobs print on the QPrinter @p maker makes, delivered as @p delivery says. */
    explicit QtPrinter(Maker maker, Delivery delivery = Delivery::Direct);
    ~QtPrinter() override;
    Q_DISABLE_COPY_MOVE(QtPrinter)

    /**
     * The user's default printer (CUPS), with no dialog, delivered through a spool file so that an aborted job prints
     * nothing. Fails with no printer installed: a default QPrinter would silently turn into a PDF printer without a
     * file then.
     */
    [[nodiscard]] static std::unique_ptr<QtPrinter> systemDefault();

    /**
     * What a job takes from the user's choice of printer: the paper and orientation, colour and duplex, and the
     * options the print service applies to the finished document (copies, their order, pages per sheet, …).
     */
    struct JobSettings
    {
        QPageLayout layout;
        QPrinter::ColorMode colour = QPrinter::Color;
        QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
        /** CUPS job options, name and value in turn, such as "copies", "2". */
        QStringList jobOptions;
    };

    /**
     * The CUPS printer @p name, every job with @p settings, delivered as systemDefault()'s are. A job fails with a
     * message when the printer is no longer installed.
     */
    [[nodiscard]] static std::unique_ptr<QtPrinter> chosen(const QString &name, const JobSettings &settings);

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
    [[nodiscard]] QString errorString() const override { return m_error; }
    [[nodiscard]] QString destinationName() const override { return m_destinationName; }
    [[nodiscard]] int copies() const override;

    QPainter &canvas() override { return m_painter; }
    [[nodiscard]] DeviceCaps deviceCaps() const override;
    [[nodiscard]] bool outputFailed() const override;

    /** The QPrinter of the open job (null between jobs). */
    [[nodiscard]] QPrinter *qprinter() const { return m_printer.get(); }

    /** The CUPS id of the last job this printer sent, 0 while it has sent none. */
    [[nodiscard]] int lastJobId() const { return m_lastJobId; }

    /** The spool file of the open job; empty for a direct job or between jobs. */
    [[nodiscard]] QString spoolFile() const;

private:
    [[nodiscard]] bool redirectToSpool();
    [[nodiscard]] bool sendSpool();

    Maker m_maker;
    Delivery m_delivery;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    bool m_landscape = false;
    /** The spool folder of the open job and the CUPS destination it goes to. */
    std::unique_ptr<QTemporaryDir> m_spool;
    QString m_destination;
    QString m_media;
    QString m_error;
    QStringList m_jobOptions;
    QString m_destinationName;
    int m_lastJobId = 0;
};

} // namespace Plotwright::Printing
