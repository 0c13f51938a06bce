// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// View > Style in the plan window: the table style shown at the zoom, remembered, printed as shown, and
// after an edit drawn again only where the plan changed, to the same pixels as a picture drawn afresh.

#include "app/document/plandocument.h"
#include "app/planview.h"
#include "app/planwindow.h"
#include "app/viewsettings.h"
#include "apptesting.h"
#include "display/planrenderer.h"
#include "display/tablestyle.h"
#include "generator/tilecodes.h"
#include "plan/levelmap.h"
#include "plan/planedit.h"

#include <QAction>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace Plotwright;
using App::PlanWindow;

namespace {

class WindowStyle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTesting::testApplication();
        QSettings().clear();
        open();
    }
    void TearDown() override
    {
        window.reset();
        AppTesting::closeAllWindows();
        QSettings().clear();
    }

    void open()
    {
        window = std::make_unique<PlanWindow>(
            Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-2f-inn")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->findChild<App::PlanView *>(QStringLiteral("Image1"));
        ASSERT_NE(view, nullptr);
    }

    void choose(const char *name)
    {
        auto *item = window->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }

    /** The table picture of the level shown drawn afresh, whole, at @p zoom, as the view shows it. */
    [[nodiscard]] QImage drawnAfresh(int zoom) const
    {
        const Document::Plan &plan = window->plan();
        const Document::LevelMap map =
            Document::levelMap(plan, window->shownLevel(), window->shownAudience(), window->roomNumbersShown());
        Display::TableOptions options;
        options.grid = false;
        const Display::TableScene scene = Display::tableScene(plan.building, map, options);
        const QSize size = Display::planPictureSize(plan.building.GridWidth, plan.building.GridHeight) * zoom / 100;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(view->palette().window().color());
        QPainter painter(&image);
        const double scale = zoom / 100.0;
        scene.draw(painter, QPointF(Display::cellOrigin(0, 0)) * scale, Display::CellPixels * scale);
        painter.end();
        return image.convertToFormat(QImage::Format_RGB32);
    }

    [[nodiscard]] QImage shown() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    /**
     * The pixels of @p a and @p b that differ by more than the rounding of a gradient drawn from another origin
     * (a level of a channel); every pixel when the sizes differ. A piece drawn stale differs by far more.
     */
    [[nodiscard]] static int differing(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return a.width() * a.height() + 1;
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                const int most = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                           std::abs(qBlue(p[x]) - qBlue(q[x]))});
                count += most > 2 ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<PlanWindow> window;
    App::PlanView *view = nullptr;
};

} // namespace

TEST_F(WindowStyle, TilesAtFirstTheTableStyleWhenChosenAndRememberedForTheNextWindow)
{
    EXPECT_EQ(window->shownStyle(), App::WindowStyle::Tiles);
    const QImage tiles = window->shownPicture();
    choose("StyleTable");
    EXPECT_EQ(window->shownStyle(), App::WindowStyle::Table);
    EXPECT_EQ(App::ViewSettings::windowStyle(), App::WindowStyle::Table);
    EXPECT_EQ(window->shownPicture().size(), tiles.size()) << "the table picture takes the plan picture's place";
    EXPECT_NE(window->shownPicture(), tiles);

    window.reset();
    open();
    EXPECT_EQ(window->shownStyle(), App::WindowStyle::Table);
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("StyleTable"))->isChecked());
    choose("StyleTiles");
    EXPECT_EQ(App::ViewSettings::windowStyle(), App::WindowStyle::Tiles);
    EXPECT_EQ(window->shownPicture(), tiles) << "the tiles come back as they were";
}

// What prints and exports take is what the window shows at its own size.
TEST_F(WindowStyle, TheTablePictureShownIsDrawnAtTheZoomAndPrintedAsShown)
{
    choose("StyleTable");
    EXPECT_EQ(window->zoom(), 100);
    EXPECT_EQ(differing(shown(), drawnAfresh(100)), 0);
    EXPECT_EQ(differing(shown(), window->shownPicture().convertToFormat(QImage::Format_RGB32)), 0);
    for (const int zoom : {50, 300}) {
        SCOPED_TRACE(zoom);
        while (window->zoom() < zoom)
            window->zoomIn();
        while (window->zoom() > zoom)
            window->zoomOut();
        ASSERT_EQ(window->zoom(), zoom);
        EXPECT_EQ(differing(shown(), drawnAfresh(zoom)), 0) << "drawn at the zoom, not scaled";
    }
}

TEST_F(WindowStyle, AnEditDrawsAgainOnlyWhereThePlanChangedAndTheRestStaysTrue)
{
    choose("StyleTable");
    while (window->zoom() < 300)
        window->zoomIn();
    (void)shown();
    const std::size_t kept = window->tableFloor().keptPieces();
    ASSERT_GT(kept, 8U) << "enough pieces that an edit's few can be told from all of them";
    (void)window->tableFloor().takeDrawnCount();

    // Interior wall painted on the first floor square of the level shown.
    const Document::Plan plan = window->plan();
    std::optional<Generator::Cell> square;
    for (int x = 0; x < plan.building.GridWidth && !square; ++x)
        for (int y = 0; y < plan.building.GridHeight && !square; ++y)
            if (Generator::isFloor(plan.building.floor(1).cells[x][y]) && x > 1 && y > 1)
                square = Generator::Cell{x, y};
    ASSERT_TRUE(square.has_value());
    const std::vector<Generator::Cell> stroke{*square};
    ASSERT_TRUE(window->document()->tryEdit(QStringLiteral("Paint Walls"), [&] {
        return Document::Edit::strokeWalls(window->plan(), 1, stroke, Document::WallStroke::Paint);
    }));
    ASSERT_EQ(window->plan().building.floor(1).cells[square->x][square->y], Generator::tcIntWall);
    const std::size_t drawn = window->tableFloor().takeDrawnCount();
    EXPECT_GT(drawn, 0U);
    EXPECT_LE(drawn, 4U) << "only the pieces over the square and its shadow";
    EXPECT_EQ(differing(shown(), drawnAfresh(300)), 0) << "and nothing stale anywhere";

    // An undo, another level and back, the players' map: each shows the plan as a fresh picture would.
    window->undoStack()->undo();
    EXPECT_EQ(differing(shown(), drawnAfresh(300)), 0);
    window->showLevel(2);
    EXPECT_EQ(differing(shown(), drawnAfresh(300)), 0);
    window->showLevel(1);
    choose("PlayersMap1");
    EXPECT_EQ(differing(shown(), drawnAfresh(300)), 0);
}

// Another plan in the same window, larger than the one before: drawn whole, its margin of ground and all.
TEST_F(WindowStyle, AnotherPlanInTheWindowIsDrawnWhole)
{
    choose("StyleTable");
    (void)shown();
    window->setPlan(Document::makePlan(Generator::parseBuildingCode("PW1-605-huge-irregular-lots-6e-5f-keep-s2")),
                    QString());
    EXPECT_EQ(differing(shown(), drawnAfresh(100)), 0);
    window->setPlan(Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-2f-inn")),
                    QString());
    EXPECT_EQ(differing(shown(), drawnAfresh(100)), 0);
}
