// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "popplertools.h"
#include "printing/pagemetrics.h"
#include "printing/pageprint.h"
#include "printing/qtprinter.h"
#include "printing/rejigpallete.h"
#include "printing/scaleprint.h"
#include "testhost.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Plotwright::Printing;
using namespace Plotwright::Printing::Testing;

namespace {

class PdfPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(havePoppler()) << "poppler-utils is needed to read the PDF files back";
        ASSERT_TRUE(dir.isValid());
        // Keep the files for a look by hand when asked to.
        if (qEnvironmentVariableIsSet("PLOTWRIGHT_KEEP_PDF"))
            dir.setAutoRemove(false);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PdfPrint, FittedPageCarriesCaptionFooterAndPicture)
{
    const QString pdf = path("page.pdf");
    auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 600);
    Testing::TestHost host(*printer, Testing::planPicture({28, 38}));
    host.captionText = QStringLiteral("Plotwright - Level 1 - Untitled");
    host.generationOptions.Shape = Plotwright::Generator::BuildingShape::Irregular;
    Print1Click(host);
    ASSERT_TRUE(host.seen.empty()) << host.seen[0].text.toStdString();
    ASSERT_EQ(pageCount(pdf), 1);
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Title: +") + QRegularExpression::escape(host.captionText) + u'\n')))
        << "the document is named after the caption: " << info.toStdString();
    const QString words = text(pdf, 1).simplified();
    EXPECT_TRUE(words.contains(host.captionText)) << words.toStdString();
    EXPECT_TRUE(words.contains(FooterText(host.generationOptions, host.clock).simplified())) << words.toStdString();

    // The picture reaches the PDF exactly as the 8-bit print copy, stored losslessly at its own resolution.
    const QString images = QString::fromLatin1(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    EXPECT_FALSE(images.contains(QStringLiteral("jpeg"))) << images.toStdString();
    (void)run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, path("extracted")});
    const QImage extracted(path("extracted-000.png"));
    const QImage copy = host.printCopy();
    ASSERT_EQ(extracted.size(), copy.size());
    EXPECT_EQ(extracted.convertToFormat(QImage::Format_RGB32), copy.convertToFormat(QImage::Format_RGB32));

    // On the page it spans a tenth to nine tenths of the width, three caption heights down.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(23622); // 600 dots per inch
    probe.setDotsPerMeterY(23622);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    const int h = QFontMetrics(font, &probe).height();
    const PageLayoutValues values = ComputePageLayout(4961, host.printCopy().size()); // a PDF page is all printable
    const QImage page = render(pdf, 1, 100, path("page"));
    ASSERT_FALSE(page.isNull());
    const double scale = double(values.W) / copy.width();
    for (const QPoint cell : {QPoint(0, 0), QPoint(10, 10), QPoint(27, 37)}) {
        const QPoint pixel(32 + 16 * cell.x() + 8, 32 + 16 * cell.y() + 8);
        const QPoint onPage(int((values.L + pixel.x() * scale) / 6.0), int((3 * h + pixel.y() * scale) / 6.0));
        EXPECT_TRUE(similar(page.pixel(onPage), copy.pixel(pixel), 24)) << cell.x() << "," << cell.y();
    }
    EXPECT_TRUE(similar(page.pixel(int(values.L / 6.0) - 3, int((3 * h + 100 * scale) / 6.0)), qRgb(255, 255, 255), 8))
        << "nothing left of the picture";
}

TEST_F(PdfPrint, HugeBuildingAtScaleFillsEveryPageEdgeToEdge)
{
    const QString pdf = path("scale.pdf");
    auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 600);
    Testing::TestHost host(*printer, Testing::planPicture({58, 58})); // 992 × 992, the largest building
    Print25mmScale1Click(host);
    ASSERT_EQ(host.seen.size(), 1u);
    ASSERT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));

    // A4 at 600 dpi is 4961 × 7016 units with no unprintable edge in a PDF.
    const ScaleLayout layout = ComputeScaleLayout({992, 992}, 600, 600, {4961, 7016});
    ASSERT_EQ(layout.PagesAcross, 8);
    ASSERT_EQ(layout.PagesDown, 6);
    ASSERT_EQ(pageCount(pdf), layout.PagesAcross * layout.PagesDown);
    const QString images = QString::fromLatin1(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    EXPECT_FALSE(images.contains(QStringLiteral("jpeg"))) << "bands are stored losslessly";

    const QImage copy = host.printCopy();
    const int dpi = 50;
    const double unitsPerPixel = 600.0 / dpi;
    struct PageCase
    {
        int column, row;
    };
    for (const PageCase p : {PageCase{1, 1}, PageCase{2, 1}, PageCase{8, 6}, PageCase{3, 4}}) {
        SCOPED_TRACE(std::to_string(p.column) + ":" + std::to_string(p.row));
        const int number = (p.row - 1) * layout.PagesAcross + p.column;
        EXPECT_TRUE(text(pdf, number).contains(QStringLiteral("Page %1 : %2").arg(p.column).arg(p.row)));
        const QImage page = render(pdf, number, dpi, path("scale-page"));
        ASSERT_FALSE(page.isNull());
        // The label stands on white at the page's top-left corner, over grass.
        int white = 0;
        const int labelRow = 3;
        for (int x = 0; x < 60; ++x)
            white += similar(page.pixel(x, labelRow), qRgb(255, 255, 255), 16) ? 1 : 0;
        EXPECT_GT(white, 10) << "the label's background is white, not grass";
        int checked = 0;
        int matched = 0;
        // Sample the middle of picture pixels all over the page, well below the label.
        for (int y = 30; y < page.height() - 2; y += 7)
            for (int x = 2; x < page.width() - 2; x += 7) {
                const double deviceX = (x + 0.5) * unitsPerPixel + (p.column - 1) * 4961.0;
                const double deviceY = (y + 0.5) * unitsPerPixel + (p.row - 1) * 7016.0;
                const double pictureX = deviceX * 254.0 / (16.0 * 600.0);
                const double pictureY = deviceY * 254.0 / (16.0 * 600.0);
                const QRgb seen = page.pixel(x, y);
                if (pictureX >= 992 || pictureY >= 992) {
                    EXPECT_TRUE(similar(seen, qRgb(255, 255, 255), 8)) << "past the picture the page stays blank";
                    continue;
                }
                // stay clear of cell edges, where the page samples two cells at once
                const double inCellX = std::fmod(pictureX, 16.0);
                const double inCellY = std::fmod(pictureY, 16.0);
                if (inCellX < 3 || inCellX > 13 || inCellY < 3 || inCellY > 13)
                    continue;
                ++checked;
                matched += similar(seen, copy.pixel(int(pictureX), int(pictureY)), 48) ? 1 : 0;
            }
        EXPECT_GT(checked, 20);
        EXPECT_GE(matched, checked * 95 / 100) << matched << " of " << checked;
        // The picture reaches the page's edges (no white strip) unless the picture ends on this page.
        const int row = 40; // below the label, inside the picture on every page
        if (p.column < layout.PagesAcross) {
            EXPECT_FALSE(similar(page.pixel(page.width() - 1, row), qRgb(255, 255, 255), 8));
        }
        EXPECT_FALSE(similar(page.pixel(0, row), qRgb(255, 255, 255), 8));
    }
}

TEST_F(PdfPrint, QtPrinterKeepsLandscapeAndDropsAnAbortedJob)
{
    const QString pdf = path("job.pdf");
    auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 300);
    EXPECT_FALSE(printer->isLandscape());
    EXPECT_FALSE(printer->isPrinting());
    ASSERT_TRUE(printer->beginDoc(nullptr));
    EXPECT_TRUE(printer->isPrinting());
    const DeviceCaps portrait = printer->deviceCaps();
    EXPECT_EQ(portrait.logPixelsY, 300);
    EXPECT_LT(portrait.physicalWidth, portrait.physicalHeight);
    EXPECT_EQ(portrait.horzRes, portrait.physicalWidth) << "a PDF page has no unprintable edge";
    ASSERT_TRUE(printer->endDoc());
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_TRUE(QFile::exists(pdf));

    // Landscape lasts for every later job.
    printer->setLandscape();
    for (int job = 0; job < 2; ++job) {
        ASSERT_TRUE(printer->beginDoc(nullptr));
        const DeviceCaps caps = printer->deviceCaps();
        EXPECT_GT(caps.physicalWidth, caps.physicalHeight);
        ASSERT_TRUE(printer->endDoc());
        EXPECT_TRUE(QString::fromLatin1(run(QStringLiteral("pdfinfo"), {pdf})).contains(QStringLiteral("842 x 595")));
    }

    // An aborted job leaves nothing behind, and the printer is free for the next one.
    QFile::remove(pdf);
    ASSERT_TRUE(printer->beginDoc(nullptr));
    printer->abortDoc();
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_TRUE(printer->beginDoc(nullptr));
    ASSERT_TRUE(printer->endDoc());
    EXPECT_EQ(pageCount(pdf), 1);
}

TEST_F(PdfPrint, WideBuildingPrintsItsFittedPageInLandscape)
{
    const QString pdf = path("wide.pdf");
    auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 600);
    Testing::TestHost host(*printer, Testing::planPicture({40, 12}));
    Print1Click(host);
    ASSERT_TRUE(host.seen.empty());
    EXPECT_TRUE(QString::fromLatin1(run(QStringLiteral("pdfinfo"), {pdf})).contains(QStringLiteral("842 x 595")));
}

TEST(QtPrinterDefault, RefusesToOpenAJobWhenNoPrinterIsInstalled)
{
    // A real printer must never get a test job, so this only runs where none is installed.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed";
    auto printer = QtPrinter::systemDefault();
    QString error;
    EXPECT_FALSE(printer->beginDoc(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(printer->isPrinting());
}

TEST_F(PdfPrint, TallPicturesOnALandscapePageArePrintedWholeAboveTheFooter)
{
    struct Case
    {
        const char *name;
        std::vector<QSize> buildings; ///< printed one after the other to the same printer; the last is checked
    };
    const Case cases[] = {
        {"Huge building", {{58, 50}}},
        {"tall building after a landscape print", {{30, 20}, {28, 38}}},
    };
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(23622); // 600 dots per inch
    probe.setDotsPerMeterY(23622);
    QFont caption(QStringLiteral("Arial"));
    caption.setPointSize(12);
    QFont footer(QStringLiteral("Arial"));
    footer.setPointSize(8);
    const int h = QFontMetrics(caption, &probe).height();
    const int footerHeight = QFontMetrics(footer, &probe).height();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = path("tall.pdf");
        auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 600);
        QImage bitmap;
        QImage shown;
        for (QSize cells : c.buildings) {
            Testing::TestHost host(*printer, Testing::planPicture(cells));
            Print1Click(host);
            ASSERT_TRUE(host.seen.empty()) << host.seen[0].text.toStdString();
            bitmap = host.printCopy();
            shown = host.picture;
        }
        ASSERT_EQ(pageCount(pdf), 1);
        const QImage page = render(pdf, 1, 100, path("tall-page"));
        ASSERT_FALSE(page.isNull());
        ASSERT_GT(page.width(), page.height()) << "landscape";

        // A landscape A4 page at 600 dpi is 7016 × 4961 units, all printable; the render has 6 units a pixel.
        const int footerTop = 4961 - footerHeight;
        const QRect target = FittedPictureRect(7016, bitmap.size(), 3 * h, footerTop - footerHeight);
        ASSERT_LT(target.bottom(), footerTop);
        const double scale = double(target.width()) / bitmap.width();
        const QSize cells((bitmap.width() - 64) / 16, (bitmap.height() - 64) / 16);
        for (const QPoint cell : {QPoint(0, 0), QPoint(cells.width() - 1, 0), QPoint(0, cells.height() - 1),
                                  QPoint(cells.width() - 1, cells.height() - 1)}) {
            const QPoint pixel(32 + 16 * cell.x() + 8, 32 + 16 * cell.y() + 8);
            const QPoint onPage(int((target.left() + pixel.x() * scale) / 6.0),
                                int((target.top() + pixel.y() * scale) / 6.0));
            // Against the flat colour of the cell: the 8-bit print copy dithers some colours.
            EXPECT_TRUE(similar(page.pixel(onPage), shown.pixel(pixel), 24)) << cell.x() << "," << cell.y();
        }
        // Between the picture's last row and the footer the page is blank: nothing is cut, nothing written over.
        for (int y = (target.bottom() + 1) / 6 + 2; y < footerTop / 6 - 1; ++y)
            for (int x = target.left() / 6; x < (target.right() + 1) / 6; x += 3)
                ASSERT_TRUE(similar(page.pixel(x, y), qRgb(255, 255, 255), 8)) << x << "," << y;
        EXPECT_TRUE(text(pdf, 1).contains(QStringLiteral("Random Seed - "))) << "the footer is on the page";
    }
}
