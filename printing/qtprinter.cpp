// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/qtprinter.h"

#include "printing/cupsjob.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinterInfo>

#include <algorithm>

namespace Plotwright::Printing {

namespace {

// Qt puts margins of its own around the page; the device's real printable area starts at its minimum margins.
void useDeviceMargins(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    printer.setPageMargins(layout.minimumMargins(), QPageLayout::Point);
}

// The QPrinter of one job on the CUPS printer @p info, or null with the reason in @p error.
std::unique_ptr<QPrinter> jobPrinter(const QPrinterInfo &info, QString *error)
{
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid()) {
        if (error)
            *error = QStringLiteral("The printer %1 cannot be used").arg(info.printerName());
        return nullptr;
    }
    return printer;
}

} // namespace

QtPrinter::QtPrinter(Maker maker, Delivery delivery) : m_maker(std::move(maker)), m_delivery(delivery) {}

QtPrinter::~QtPrinter()
{
    if (m_painter.isActive())
        abortDoc();
}

std::unique_ptr<QtPrinter> QtPrinter::systemDefault()
{
    auto maker = [](QString *error) -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            if (error)
                *error = QStringLiteral("There is no default printer");
            return nullptr;
        }
        return jobPrinter(info, error);
    };
    return std::make_unique<QtPrinter>(maker, Delivery::CupsSpool);
}

std::unique_ptr<QtPrinter> QtPrinter::chosen(const QString &name, const JobSettings &settings)
{
    auto maker = [name, settings](QString *error) -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            if (error)
                *error = QStringLiteral("The printer %1 is no longer installed").arg(name);
            return nullptr;
        }
        auto printer = jobPrinter(info, error);
        if (printer) {
            printer->setPageLayout(settings.layout);
            printer->setColorMode(settings.colour);
            printer->setDuplex(settings.duplex);
        }
        return printer;
    };
    auto printer = std::make_unique<QtPrinter>(maker, Delivery::CupsSpool);
    printer->m_jobOptions = settings.jobOptions;
    return printer;
}

std::unique_ptr<QtPrinter> QtPrinter::pdfFile(const QString &fileName, const QPageSize &pageSize, int dotsPerInch)
{
    return std::make_unique<QtPrinter>([=](QString *) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fileName);
        printer->setResolution(dotsPerInch);
        printer->setPageSize(pageSize);
        return printer;
    });
}

int QtPrinter::copies() const
{
    // The options go in pairs, name then value.
    for (qsizetype i = 0; i + 1 < m_jobOptions.size(); i += 2) {
        if (m_jobOptions.at(i) == QLatin1String("copies"))
            return std::max(m_jobOptions.at(i + 1).toInt(), 1);
    }
    return 1;
}

bool QtPrinter::isPrinting() const
{
    return m_painter.isActive();
}

bool QtPrinter::beginDoc(QString *error)
{
    if (m_painter.isActive()) {
        if (error)
            *error = QStringLiteral("A print job is already open");
        return false;
    }
    m_error.clear();
    m_printer = m_maker(&m_error);
    if (!m_printer) {
        if (error)
            *error = m_error;
        return false;
    }
    m_destinationName = m_delivery == Delivery::CupsSpool ? m_printer->printerName()
                                                          : QFileInfo(m_printer->outputFileName()).fileName();
    // Landscape, once chosen, holds for the rest of the run; until then the printer keeps its own orientation.
    if (m_landscape)
        m_printer->setPageOrientation(QPageLayout::Landscape);
    useDeviceMargins(*m_printer);
    m_printer->setFullPage(false);
    m_printer->setDocName(jobName());
    if (m_delivery == Delivery::CupsSpool && !redirectToSpool()) {
        m_printer.reset();
        if (error)
            *error = m_error;
        return false;
    }
    if (!m_painter.begin(m_printer.get())) {
        m_printer.reset();
        m_spool.reset();
        m_error = QStringLiteral("The print job could not be started");
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

bool QtPrinter::redirectToSpool()
{
    // Qt's CUPS engine sends whatever was drawn as soon as the painter ends, so an aborted job would still print its
    // finished pages. Drawn into a file of ours instead, a job reaches the printer only when it ends.
    const QString destination = m_printer->printerName();
    const QPageLayout layout = m_printer->pageLayout();
    const int resolution = m_printer->resolution();
    if (destination.isEmpty()) {
        m_error = QStringLiteral("The printer has no name to send the job to");
        return false;
    }
    // The folder is made readable by this user only, so no one else sees the pages before they print.
    auto spool = std::make_unique<QTemporaryDir>();
    if (!spool->isValid()) {
        m_error = QStringLiteral("No spool file for the print job: %1").arg(spool->errorString());
        return false;
    }
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(spool->filePath(QStringLiteral("job.pdf")));
    // The document holds one copy; the print service makes the copies asked for.
    m_printer->setCopyCount(1);
    // The PDF engine starts from its own defaults: give it the printer's, so the pages have the printer's metrics.
    m_printer->setResolution(resolution);
    if (!m_printer->setPageLayout(layout)) {
        m_error = QStringLiteral("The spool file cannot take the page layout of %1").arg(destination);
        return false;
    }
    m_printer->setFullPage(false);
    m_printer->setDocName(jobName());
    m_destination = destination;
    m_media = layout.pageSize().key();
    m_spool = std::move(spool);
    return true;
}

bool QtPrinter::sendSpool()
{
    const QString file = spoolFile();
    const int job = SubmitCupsJob(m_destination, file, m_media, jobName(), &m_error, m_jobOptions);
    if (job <= 0)
        return false;
    m_lastJobId = job;
    return true;
}

QString QtPrinter::spoolFile() const
{
    return m_spool && m_printer ? m_printer->outputFileName() : QString();
}

bool QtPrinter::newPage()
{
    if (!m_painter.isActive())
        return false;
    return m_printer->newPage();
}

bool QtPrinter::endDoc()
{
    if (!m_painter.isActive())
        return false;
    const bool failed = outputFailed();
    bool sent = m_painter.end() && !failed;
    if (!sent)
        m_error = QStringLiteral("The printer refused the pages");
    // A spool file that could not be finished is not sent: a half-written document would waste paper.
    if (sent && m_spool)
        sent = sendSpool();
    m_printer.reset();
    m_spool.reset();
    return sent;
}

void QtPrinter::abortDoc()
{
    if (!m_painter.isActive())
        return;
    // Qt's PDF and CUPS engines cannot withdraw a job once begun: what they have is written out when the painter
    // ends. A job that writes to a file of our own, spool file or PDF, is withdrawn by removing the file.
    const bool aborted = m_printer->abort();
    const QString file = m_printer->outputFileName();
    m_painter.end();
    if (!aborted && !file.isEmpty())
        QFile::remove(file);
    m_printer.reset();
    m_spool.reset();
}

DeviceCaps QtPrinter::deviceCaps() const
{
    DeviceCaps caps;
    if (!m_printer)
        return caps;
    const QRect paper = m_printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = m_printer->pageRect(QPrinter::DevicePixel).toRect();
    caps.physicalOffsetX = page.left() - paper.left();
    caps.physicalOffsetY = page.top() - paper.top();
    caps.physicalWidth = paper.width();
    caps.physicalHeight = paper.height();
    caps.horzRes = page.width();
    caps.vertRes = page.height();
    caps.logPixelsX = m_printer->resolution();
    caps.logPixelsY = m_printer->resolution();
    return caps;
}

bool QtPrinter::outputFailed() const
{
    return m_printer && m_printer->printerState() == QPrinter::Error;
}

} // namespace Plotwright::Printing
