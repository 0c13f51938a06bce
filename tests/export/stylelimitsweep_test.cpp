// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The drawn formats at their limits, in every style: the smallest and largest picture scales, a
// building of one floor and the largest of five, a title far longer than any page, rooms walled up
// to their last square. Each file is checked, not only made: what a sanitizer build may show.

#include "../printing/popplertools.h"
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/formats.h"
#include "export/picturecheck.h"
#include "export/uvttcheck.h"
#include "generator/generationoptions.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"
#include "generator/tilegrid.h"
#include "plan/planedit.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Display::PlanStyle;

namespace {

void ensureApplication()
{
    if (QGuiApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "stylelimitsweep_test";
        static char *argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
}

Plan planOf(Generator::BuildingSize size, int floors, std::string seed, std::string title = {})
{
    Generator::GenerationOptions options;
    options.SeedText = std::move(seed);
    options.SizeClass = size;
    options.FloorCount = floors;
    options.FurnishAs = Generator::Kind::Inn;
    options.SecretDoors = Generator::SecretDoorAmount::Some;
    if (!title.empty())
        options.Title = std::move(title);
    return makePlan(options);
}

/** Every file of @p format made of @p plan with @p settings, checked; the first fault, or nothing. */
std::string fault(const Plan &plan, Export::Format format, const Export::ExportSettings &settings)
{
    const Export::FormatInfo &info = Export::formats()[static_cast<std::size_t>(format)];
    if (const std::string why = Export::checkSettings(plan.building, format, settings); !why.empty())
        return "refused: " + why;
    const std::vector<Export::FileJob> jobs = info.files(plan, settings, "limit");
    if (jobs.empty())
        return "no files";
    for (const Export::FileJob &job : jobs) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!job.produce(buffer, error))
            return job.path + ": " + error.toStdString();
        if (format == Export::Format::Png) {
            const Export::PictureReading read = Export::readPicture(bytes, 1 << 14);
            const QSize expected = Display::planPictureSize(plan.building.GridWidth, plan.building.GridHeight) *
                                   settings.pixelsPerGrid / Display::CellPixels;
            if (read.type != "png" || !read.fault.empty())
                return job.path + ": the PNG does not decode: " + read.fault;
            if (read.width != expected.width() || read.height != expected.height())
                return job.path + ": " + std::to_string(read.width) + " by " + std::to_string(read.height) +
                       " pixels rather than " + std::to_string(expected.width()) + " by " +
                       std::to_string(expected.height());
        } else if (format == Export::Format::Svg) {
            QXmlStreamReader xml(bytes);
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                return job.path + ": the SVG does not parse: " + xml.errorString().toStdString();
        } else if (format == Export::Format::Uvtt) {
            for (const Export::UvttFinding &finding : Export::checkUvtt(bytes, job.path))
                if (finding.severity == Export::UvttSeverity::Error)
                    return job.path + ": " + finding.message;
        } else if (format == Export::Format::Pdf) {
            if (!bytes.startsWith("%PDF-"))
                return job.path + ": not a PDF";
            if (Printing::Testing::havePoppler()) {
                QTemporaryDir folder;
                QFile file(folder.filePath(QStringLiteral("limit.pdf")));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return "the PDF could not be written for reading";
                file.close();
                if (Printing::Testing::pageCount(file.fileName()) < 1)
                    return job.path + ": a PDF of no pages";
            }
        }
    }
    return {};
}

constexpr PlanStyle Styles[] = {PlanStyle::Plan, PlanStyle::Ink, PlanStyle::Table};

std::string styleName(PlanStyle style)
{
    return style == PlanStyle::Plan ? "plan" : style == PlanStyle::Ink ? "ink" : "table";
}

// Each style at the smallest and the largest scale, with and without its grid, for both audiences:
// a tiny building of one floor, so that 256 pixels a square stays a few megapixels (3 × 2 × 2 × 2 PNGs).
TEST(StyleLimits, EveryStyleAtTheSmallestAndLargestScale)
{
    ensureApplication();
    const Plan plan = planOf(Generator::BuildingSize::Tiny, 1, "1701");
    for (const PlanStyle style : Styles)
        for (const int pixels : {Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid})
            for (const bool grid : {false, true})
                for (const Display::Audience audience : {Display::Audience::GameMaster, Display::Audience::Players}) {
                    Export::ExportSettings settings;
                    settings.style = style;
                    settings.pixelsPerGrid = pixels;
                    settings.grid = grid;
                    settings.audience = audience;
                    settings.roomNumbers = true;
                    EXPECT_EQ(fault(plan, Export::Format::Png, settings), "")
                        << styleName(style) << ", " << pixels << " px, grid " << grid;
                }
}

// The largest building, five floors, at the smallest scale in every style: each floor's PNG and SVG, a PDF
// of every floor fitted to its pages, and its Universal VTT files (3 × 5 × 2 pictures, 3 PDFs).
TEST(StyleLimits, TheLargestBuildingInEveryStyle)
{
    ensureApplication();
    const Plan plan = planOf(Generator::BuildingSize::Huge, Generator::MaxFloors, "1702");
    ASSERT_EQ(plan.floorCount(), Generator::MaxFloors);
    for (const PlanStyle style : Styles) {
        for (int level = 1; level <= plan.floorCount(); ++level)
            for (const Export::Format format : {Export::Format::Png, Export::Format::Svg}) {
                Export::ExportSettings settings;
                settings.style = style;
                settings.level = level;
                settings.pixelsPerGrid = Export::MinPixelsPerGrid;
                settings.roomNumbers = true;
                EXPECT_EQ(fault(plan, format, settings), "") << styleName(style) << ", level " << level;
            }
        Export::ExportSettings pdf;
        pdf.style = style;
        pdf.everyLevel = true;
        pdf.layout = Export::PdfLayout::Fit;
        EXPECT_EQ(fault(plan, Export::Format::Pdf, pdf), "") << styleName(style);
    }
    Export::ExportSettings uvtt;
    uvtt.pixelsPerGrid = Export::minPixelsPerGrid(Export::Format::Uvtt);
    EXPECT_EQ(fault(plan, Export::Format::Uvtt, uvtt), "");
}

// A title of thousands of characters, words and one unbroken run, on every page of every layout.
TEST(StyleLimits, AHugeTitleOnEveryLayout)
{
    ensureApplication();
    std::string title;
    for (int i = 0; i < 300; ++i)
        title += "The Inn of the Prancing Griffon ";
    title += std::string(3000, 'W');
    const Plan plan = planOf(Generator::BuildingSize::Small, 2, "1703", title);
    ASSERT_EQ(plan.title(), title);
    for (const PlanStyle style : Styles)
        for (const Export::PdfLayoutInfo &layout : Export::pdfLayouts()) {
            Export::ExportSettings settings;
            settings.style = style;
            settings.layout = layout.layout;
            settings.everyLevel = true;
            EXPECT_EQ(fault(plan, Export::Format::Pdf, settings), "") << styleName(style) << ", " << layout.name;
        }
    for (const Export::Format format : {Export::Format::Png, Export::Format::Svg, Export::Format::Uvtt}) {
        Export::ExportSettings settings;
        settings.style = PlanStyle::Table;
        settings.pixelsPerGrid = Export::minPixelsPerGrid(format);
        EXPECT_EQ(fault(plan, format, settings), "");
    }
}

// Each room walled up to one square in one stroke, then the whole floor walled: after each room the
// table style's picture, papers and tabletop files, and at the end every style's.
TEST(StyleLimits, RoomsWalledUpToTheirLastSquare)
{
    ensureApplication();
    Plan plan = planOf(Generator::BuildingSize::Tiny, 1, "1704");
    int strokes = 0;
    // The rooms as generated: each edit makes a new plan.
    const std::vector<Generator::Room> rooms = plan.rooms().floor(1).rooms;
    for (const Generator::Room &room : rooms) {
        // Every square of the room but its first, in one stroke: a room of one square.
        std::vector<Generator::Cell> cells(room.cells.begin() + 1, room.cells.end());
        if (cells.empty())
            continue;
        try {
            plan = Edit::strokeWalls(plan, 1, cells, WallStroke::Paint).plan;
            ++strokes;
        } catch (const EditRefused &) {
            continue;
        }
        for (const Export::Format format : {Export::Format::Png, Export::Format::Pdf, Export::Format::Uvtt}) {
            Export::ExportSettings settings;
            settings.style = PlanStyle::Table;
            settings.pixelsPerGrid = Export::minPixelsPerGrid(format);
            settings.layout = Export::PdfLayout::Rooms;
            settings.roomNumbers = Export::formats()[static_cast<std::size_t>(format)].roomNumbers;
            EXPECT_EQ(fault(plan, format, settings), "") << "after stroke " << strokes;
        }
    }
    EXPECT_GT(strokes, 0) << "every stroke was refused";

    // Then every floor square of the building painted wall in one stroke, if the plan takes it.
    std::vector<Generator::Cell> floor;
    const Generator::TileGrid &cells = plan.building.floors().front().cells;
    for (int y = 0; y < Generator::GridSize; ++y)
        for (int x = 0; x < Generator::GridSize; ++x)
            if (Generator::isFloor(cells.at(x, y)))
                floor.push_back({x, y});
    try {
        plan = Edit::strokeWalls(plan, 1, floor, WallStroke::Paint).plan;
    } catch (const EditRefused &) {
        return;
    }
    for (const PlanStyle style : Styles)
        for (const Export::Format format : {Export::Format::Png, Export::Format::Svg, Export::Format::Pdf}) {
            Export::ExportSettings settings;
            settings.style = style;
            settings.pixelsPerGrid = Export::minPixelsPerGrid(format);
            settings.layout = Export::PdfLayout::Rooms;
            EXPECT_EQ(fault(plan, format, settings), "") << styleName(style) << ", all wall";
        }
}

} // namespace
