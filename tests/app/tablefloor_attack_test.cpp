// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan window's table-style picture drawn in pieces at every zoom step and at odd zooms: painted in
// strips that cross the pieces' edges it is the picture painted whole, and after an edit, pieces drawn
// again only where the plan changed give the picture a floor drawn afresh gives.

#include "app/planview.h"
#include "app/tablefloor.h"
#include "apptesting.h"
#include "display/planrenderer.h"
#include "display/tablestyle.h"
#include "generator/rooms.h"
#include "plan/levelmap.h"
#include "plan/planedit.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;

namespace {

Display::TableScene sceneOf(const Document::Plan &plan, Display::Audience audience)
{
    const Document::LevelMap map = Document::levelMap(plan, 1, audience, true);
    return Display::tableScene(plan.building, map, {});
}

QSize viewSize(const Document::Plan &plan, int zoom)
{
    return Display::planPictureSize(plan.building.GridWidth, plan.building.GridHeight) * zoom / 100;
}

/** What @p floor paints at @p zoom, exposed through @p parts of the view. */
QImage painted(App::TableFloor &floor, QSize size, int zoom, const std::vector<QRect> &parts)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const QRect &part : parts) {
        painter.save();
        painter.setClipRect(part);
        floor.paint(painter, part, zoom);
        painter.restore();
    }
    painter.end();
    return image;
}

/** The view cut into strips @p width by @p height pixels that fall across the pieces' edges. */
std::vector<QRect> strips(QSize size, int width, int height)
{
    std::vector<QRect> parts;
    for (int y = 0; y < size.height(); y += height)
        for (int x = 0; x < size.width(); x += width)
            parts.emplace_back(x, y, width, height);
    return parts;
}

/** The pixels of @p a and @p b whose channels differ by more than @p tolerance; all when the sizes differ. */
int differing(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            count += most > tolerance ? 1 : 0;
        }
    return count;
}

/** The zoom steps and zooms the steps never give: a piece edge then falls inside a square. */
std::vector<int> zooms()
{
    const std::span<const int> steps = App::zoomSteps();
    std::vector<int> all(steps.begin(), steps.end());
    for (const int odd : {7, 33, 99, 101, 333})
        all.push_back(odd);
    return all;
}

// A tiny inn of one floor keeps each zoom's picture a few hundred thousand pixels (about 12 zooms × 2 audiences).
TEST(TableFloorAttack, PaintedInStripsAcrossThePiecesItIsThePicturePaintedWhole)
{
    AppTesting::testApplication();
    const Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-77-tiny-square-normal-1e-1f-inn-s2"));
    for (const Display::Audience audience : {Display::Audience::GameMaster, Display::Audience::Players})
        for (const int zoom : zooms()) {
            SCOPED_TRACE(zoom);
            const QSize size = viewSize(plan, zoom);
            ASSERT_FALSE(size.isEmpty());
            App::TableFloor whole;
            whole.setScene(sceneOf(plan, audience), std::nullopt);
            const QImage once = painted(whole, size, zoom, {QRect(QPoint(0, 0), size)});
            App::TableFloor pieces;
            pieces.setScene(sceneOf(plan, audience), std::nullopt);
            const QImage inStrips = painted(pieces, size, zoom, strips(size, 97, 61));
            EXPECT_EQ(differing(once, inStrips, 0), 0);
            // Nothing is left unpainted: the black under it shows nowhere.
            EXPECT_EQ(differing(once, painted(pieces, size, zoom, {QRect(QPoint(0, 0), size)}), 0), 0)
                << "painted again from the pieces kept";
        }
}

// Rooms walled up one after another, each edit drawn again only over the squares it changed, at odd zooms.
// A room's floor is laid over its squares and its doorways, so a room walled up to one square, numbered
// anew or beside a doorway gone is drawn again. Where a part of a piece drawn again meets the part kept,
// smoothing may differ from a fresh drawing in a few pixels; a stale room differs in more than two squares' worth.
TEST(TableFloorAttack, AfterEditsThePiecesKeptAreThoseDrawnAfresh)
{
    AppTesting::testApplication();
    Document::Plan plan = Document::makePlan(Generator::parseBuildingCode("PW1-78-tiny-square-normal-1e-1f-inn-s2"));
    const std::vector<Generator::Room> rooms = plan.rooms().floor(1).rooms;
    for (const int zoom : {33, 101, 333}) {
        SCOPED_TRACE(zoom);
        Document::Plan edited = plan;
        App::TableFloor floor;
        floor.setScene(sceneOf(edited, Display::Audience::GameMaster), std::nullopt);
        const QSize size = viewSize(edited, zoom);
        (void)painted(floor, size, zoom, {QRect(QPoint(0, 0), size)});
        int edits = 0;
        for (const Generator::Room &room : rooms) {
            if (room.cells.size() < 2)
                continue;
            const std::vector<Generator::Cell> cells(room.cells.begin() + 1, room.cells.end());
            Document::Plan next;
            try {
                next = Document::Edit::strokeWalls(edited, 1, cells, Document::WallStroke::Paint).plan;
            } catch (const Document::EditRefused &) {
                continue;
            }
            ++edits;
            const Document::LevelMap before = Document::levelMap(edited, 1, Display::Audience::GameMaster, true);
            const Document::LevelMap after = Document::levelMap(next, 1, Display::Audience::GameMaster, true);
            floor.setScene(sceneOf(next, Display::Audience::GameMaster),
                           App::changedSquares(before, after, App::roomPurposes(edited), App::roomPurposes(next),
                                               edited.rooms().floor(1), next.rooms().floor(1),
                                               QSize(next.building.GridWidth, next.building.GridHeight)));
            App::TableFloor fresh;
            fresh.setScene(sceneOf(next, Display::Audience::GameMaster), std::nullopt);
            const QRect all(QPoint(0, 0), size);
            // A level of a channel for a gradient cut at another place; a stale square differs by far more.
            const double square = Display::CellPixels * zoom / 100.0;
            EXPECT_LT(differing(painted(floor, size, zoom, {all}), painted(fresh, size, zoom, {all}), 2),
                      2 * square * square)
                << "after walling up room " << room.number;
            edited = std::move(next);
        }
        EXPECT_GT(edits, 0) << "every stroke was refused";
    }
}

} // namespace
