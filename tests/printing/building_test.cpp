// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "generator/buildinggenerator.h"
#include "popplertools.h"
#include "printing/pagemetrics.h"
#include "printing/pageprint.h"
#include "printing/qtprinter.h"
#include "printing/scaleprint.h"
#include "testhost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Plotwright;
using namespace Plotwright::Printing;
using namespace Plotwright::Printing::Testing;

namespace {

/** A Huge building of two floors from the default seed, drawn by the renderer. */
class BuildingPrint : public ::testing::Test
{
protected:
    // A fatal failure in here makes gtest skip the test body, so both tests can count on a drawn
    // plan and a usable directory.
    void SetUp() override
    {
        ASSERT_TRUE(havePoppler()) << "poppler-utils is needed to read the PDF files back";
        ASSERT_TRUE(dir.isValid());
        // Being set is enough, whatever the value. The PDF files and page images then stay on disk
        // instead of going with the fixture.
        if (qEnvironmentVariableIsSet("PLOTWRIGHT_KEEP_PDF"))
            dir.setAutoRemove(false);
        options.SizeClass = Generator::BuildingSize::Huge;
        options.Shape = Generator::BuildingShape::Irregular;
        options.FloorCount = 2;
        generator.seed(68026724);
        generator.GenerateBuilding(options);
        plan = Display::DrawBuilding(Generator::takeBuilding(generator), 1, Display::TileSet::fromResources());
        ASSERT_FALSE(plan.picture.isNull());
        // Sixteen pixels per cell plus 64 overall. The scale factor in the multi-page test is
        // built on those sixteen pixels. GridWidth is read after takeBuilding, here and in the
        // fitted page test, so it must keep its value when the building is taken.
        ASSERT_EQ(plan.picture.width(), generator.GridWidth * 16 + 64);
    }

    QTemporaryDir dir;
    Generator::GenerationOptions options;
    Generator::BuildingGenerator generator;
    Display::PlanRender plan;
};

} // namespace

TEST_F(BuildingPrint, FittedPageShowsCaptionPictureAndFooter)
{
    const QString pdf = dir.filePath(QStringLiteral("fitted.pdf"));
    auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 600);
    TestHost host(*printer, plan.picture);
    host.captionText = plan.caption;
    host.generationOptions = options;
    Print1Click(host);
    ASSERT_TRUE(host.seen.empty());
    ASSERT_EQ(pageCount(pdf), 1);
    // Extracted text can hold line breaks and runs of spaces, so white space is collapsed before
    // searching for phrases.
    const QString words = text(pdf, 1).simplified();
    EXPECT_TRUE(words.contains(plan.caption)) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("IrregularHuge Building - Normal Internal Walls")))
        << words.toStdString();
    // A building wider than it is tall turns the page to landscape; a square one stays portrait.
    EXPECT_EQ(printer->isLandscape(), generator.GridWidth > generator.GridHeight);
    (void)render(pdf, 1, 60, dir.filePath(QStringLiteral("fitted")));
}

// Printed at 25.6 mm per cell on A4 at 600 dpi.
TEST_F(BuildingPrint, HugeBuildingPrintsAtScaleOnTheRightNumberOfPages)
{
    const QString pdf = dir.filePath(QStringLiteral("huge.pdf"));
    auto printer = QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 600);
    TestHost host(*printer, plan.picture);
    host.captionText = plan.caption;
    host.generationOptions = options;
    Print25mmScale1Click(host);
    ASSERT_EQ(host.seen.size(), 1u);
    ASSERT_EQ(host.seen[0].text, QStringLiteral("Printing Completed!"));

    // A PDF page has no unprintable edge: A4 at 600 dpi is 4961 × 7016 units, all of it usable.
    const ScaleLayout layout = ComputeScaleLayout(plan.picture.size(), 600, 600, {4961, 7016});
    ASSERT_EQ(pageCount(pdf), layout.PagesAcross * layout.PagesDown);

    const int dpi = 50;
    const double unitsPerPixel = 600.0 / dpi;
    const QImage copy = host.printCopy();
    // Samples the first page, one inside the grid and the last. Pages are numbered along each row:
    // with 5 across, number 7 is column 2 of row 2.
    for (int number : {1, layout.PagesAcross + 2, layout.PagesAcross * layout.PagesDown}) {
        const int column = (number - 1) % layout.PagesAcross + 1;
        const int row = (number - 1) / layout.PagesAcross + 1;
        SCOPED_TRACE(number);
        EXPECT_TRUE(text(pdf, number).contains(plan.caption + QStringLiteral(" Page %1 : %2").arg(column).arg(row)));
        const QImage page = render(pdf, number, dpi, dir.filePath(QStringLiteral("huge-%1").arg(number)));
        ASSERT_FALSE(page.isNull());
        int checked = 0;
        int matched = 0;
        for (int y = 30; y < page.height() - 2; y += 5)
            for (int x = 2; x < page.width() - 2; x += 5) {
                // Turns the centre of a page pixel into printer units, adds the pages to its left,
                // and converts to picture pixels. A cell of 16 pixels is 25.6 mm, so one unit is
                // 16 x 25.4 / (25.6 x 600) = 254 / 9600 pixel. For x = 2 that is 30 units: picture
                // pixel 0.79 in column 1, and 132.05 in column 2.
                const double pictureX = ((x + 0.5) * unitsPerPixel + (column - 1) * 4961.0) * 254.0 / 9600.0;
                const double pictureY = ((y + 0.5) * unitsPerPixel + (row - 1) * 7016.0) * 254.0 / 9600.0;
                // The last column and row of pages can reach past the picture. Blank paper there
                // is left out of both counts.
                if (pictureX >= copy.width() || pictureY >= copy.height())
                    continue;
                // A rendered page pixel covers about a third of a picture pixel: compare it with the
                // neighbourhood it may have been sampled from.
                const int px = int(pictureX);
                const int py = int(pictureY);
                ++checked;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = similar(page.pixel(x, y),
                                        copy.pixel(std::clamp(px + dx, 0, copy.width() - 1),
                                                   std::clamp(py + dy, 0, copy.height() - 1)),
                                        40);
                matched += found ? 1 : 0;
            }
        // Without this minimum, a page where no sample fell on the picture would pass the next
        // check as 0 >= 0.
        EXPECT_GT(checked, 100);
        // One sample in ten may miss, which leaves room for lettering and smoothing on the
        // rendered page. With 1000 samples, 900 must match.
        EXPECT_GE(matched, checked * 9 / 10) << matched << " of " << checked;
    }
}
