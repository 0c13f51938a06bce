// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/qtprinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinterInfo>

namespace Plotwright::Printing {

namespace {

// Qt puts margins of its own around the page; the device's real printable area starts at its minimum margins.
void useDeviceMargins(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    printer.setPageMargins(layout.minimumMargins(), QPageLayout::Point);
}

} // namespace

QtPrinter::QtPrinter(Maker maker) : m_maker(std::move(maker)) {}

QtPrinter::~QtPrinter()
{
    if (m_painter.isActive())
        abortDoc();
}

std::unique_ptr<QtPrinter> QtPrinter::systemDefault()
{
    return std::make_unique<QtPrinter>([](QString *error) -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            if (error)
                *error = QStringLiteral("There is no default printer");
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid()) {
            if (error)
                *error = QStringLiteral("The printer %1 cannot be used").arg(info.printerName());
            return nullptr;
        }
        return printer;
    });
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
    QString why;
    m_printer = m_maker(&why);
    if (!m_printer) {
        if (error)
            *error = why;
        return false;
    }
    // Landscape, once chosen, holds for the rest of the run; until then the printer keeps its own orientation.
    if (m_landscape)
        m_printer->setPageOrientation(QPageLayout::Landscape);
    useDeviceMargins(*m_printer);
    m_printer->setFullPage(false);
    m_printer->setDocName(QString());
    if (!m_painter.begin(m_printer.get())) {
        m_printer.reset();
        if (error)
            *error = QStringLiteral("The print job could not be started");
        return false;
    }
    return true;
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
    const bool ended = m_painter.end();
    m_printer.reset();
    return ended && !failed;
}

void QtPrinter::abortDoc()
{
    if (!m_painter.isActive())
        return;
    // Qt's PDF and CUPS engines cannot withdraw a job once begun: what they have is written out when the painter
    // ends. A job that writes to a file of our own is withdrawn by removing the file.
    const bool aborted = m_printer->abort();
    const QString file = m_printer->outputFileName();
    m_painter.end();
    if (!aborted && !file.isEmpty())
        QFile::remove(file);
    m_printer.reset();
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
