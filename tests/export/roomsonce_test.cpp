// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Every output that shows rooms reads the building's own, found once; a plan without numbers finds none.
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "display/tileset.h"
#include "export/buildingreport.h"
#include "export/formats.h"
#include "export/roomkey.h"
#include "generator/building.h"
#include "generator/rooms.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;
using Export::Format;
using Generator::Building;
using Generator::roomSearchCount;

namespace {

// Fixed options, seed text included, give the tests below a building with four floors. The levels
// up to 4 that they ask for depend on FloorCount.
Building fourFloors()
{
    Generator::GenerationOptions options;
    options.SeedText = "4242";
    options.SizeClass = Generator::BuildingSize::Large;
    options.WallDensity = Generator::WallAmount::Lots;
    options.FloorCount = 4;
    return Generator::makeBuilding(options);
}

std::string pathIn(const QTemporaryDir &folder, const char *name)
{
    // exportBuilding() takes its path as bytes, so the name goes through QFile::encodeName() as Qt
    // itself does for file names.
    return QFile::encodeName(folder.filePath(QString::fromUtf8(name))).toStdString();
}

TEST(RoomsOnce, EveryOutputOfOneBuildingSharesOneSearch)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Building building = fourFloors();
    // Read after the building is made and used as a difference, because other tests in the same
    // process may have raised the counter before.
    const std::uint64_t before = roomSearchCount();

    Export::ExportSettings numbered;
    numbered.roomNumbers = true;
    struct Output
    {
        Format format;
        int level;
        const char *name;
    };
    // Formats and levels are mixed on purpose: a search made per format or per floor would raise
    // the counter by more than one.
    const Output outputs[] = {
        {Format::Json, 1, "plan.json"}, {Format::Key, 1, "plan.md"},  {Format::Png, 1, "plan1.png"},
        {Format::Png, 4, "plan4.png"},  {Format::Svg, 2, "plan.svg"}, {Format::Svg, 3, "plan3.svg"},
    };
    for (const Output &output : outputs) {
        SCOPED_TRACE(output.name);
        numbered.level = output.level;
        std::string error;
        // Each output gets a copy, as the plan window and the command line hand them on.
        const Building copy = building;
        // The copy dies at the end of each turn. A search result kept in the copy alone would die
        // with it and the next output would search again, so one search in total means that copies
        // share the result with the building.
        ASSERT_TRUE(Export::exportBuilding(copy, output.format, numbered, pathIn(folder, output.name), error)) << error;
    }
    (void)Export::buildingJson(building);
    (void)Export::roomKeyMarkdown(building);
    QImage picture = Display::DrawBuilding(building, 2, Display::TileSet::fromResources()).picture;
    Display::drawRoomLabels(picture, building, 2);
    // Exactly one more: no rise would mean that nothing looked for rooms, two or more that some
    // output searched on its own.
    EXPECT_EQ(roomSearchCount(), before + 1);
}

TEST(RoomsOnce, APlanWithoutNumbersFindsNoRooms)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Building building = fourFloors();
    const std::uint64_t before = roomSearchCount();
    Export::ExportSettings plain;
    // roomNumbers is not set, so the test also depends on ExportSettings leaving numbers out by
    // default.
    plain.level = 3;
    std::string error;
    // The four exports share one path, as the counter matters here and not the files.
    for (Format format : {Format::Png, Format::Svg, Format::Text, Format::Uvtt})
        ASSERT_TRUE(Export::exportBuilding(building, format, plain, pathIn(folder, "plan"), error)) << error;
    (void)Display::DrawBuilding(building, 1, Display::TileSet::fromResources());
    EXPECT_EQ(roomSearchCount(), before);
}

TEST(RoomsOnce, JsonCellsAreRunsAlongRowsThatGiveBackEveryCell)
{
    const Building building = fourFloors();
    const QJsonObject line =
        QJsonDocument::fromJson(QByteArray::fromStdString(Export::buildingJson(building))).object();
    const QJsonArray floors = line.value(QStringLiteral("floors")).toArray();
    ASSERT_EQ(floors.size(), 4);
    int checked = 0;
    for (int level = 1; level <= 4; ++level) {
        const QJsonArray rooms = floors[level - 1].toObject().value(QStringLiteral("rooms")).toArray();
        const auto &expected = building.rooms().floor(level).rooms;
        // An ASSERT, because r indexes both the JSON rooms and the expected ones below.
        ASSERT_EQ(rooms.size(), static_cast<qsizetype>(expected.size()));
        for (qsizetype r = 0; r < rooms.size(); ++r) {
            std::vector<Generator::Cell> cells;
            const QJsonArray runs = rooms[r].toObject().value(QStringLiteral("cells")).toArray();
            // Row -1 keeps the first run of a room from being compared with a run before it.
            Generator::Cell last{-1, -1};
            for (const QJsonValue &value : runs) {
                const QJsonArray run = value.toArray();
                ASSERT_EQ(run.size(), 3);
                const int x = run[0].toInt(), y = run[1].toInt(), length = run[2].toInt();
                // At least one cell per run also makes sure that cells.back() below has something
                // to return.
                ASSERT_GE(length, 1);
                // Runs are maximal: two in one row always leave a gap between them.
                if (last.y == y) {
                    // Example: the run [2, 5, 3] covers x 2 to 4 of row 5, so last is (4, 5). The
                    // next run in that row may start at 6, while one at 5 should have been part of
                    // the first.
                    ASSERT_GT(x, last.x + 1) << "runs " << last.x << " and " << x << " of row " << y << " touch";
                }
                for (int i = 0; i < length; ++i)
                    cells.push_back({x + i, y});
                last = cells.back();
            }
            // Vectors compare in order, so the runs must also follow the order in which the
            // building lists the cells.
            EXPECT_EQ(cells, expected[static_cast<std::size_t>(r)].cells) << "level " << level << " room " << r;
            EXPECT_EQ(rooms[r].toObject().value(QStringLiteral("area")).toInt(), static_cast<int>(cells.size()));
            ++checked;
        }
    }
    // Floors without rooms would pass the loops unchecked; more than eight rooms on four floors
    // shows that something was compared.
    EXPECT_GT(checked, 8);
}

} // namespace
