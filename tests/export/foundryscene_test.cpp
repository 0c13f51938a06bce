// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The Foundry VTT scene: every field as Foundry's data model declares it over a sweep of
// buildings, one level per floor at its elevation, secret doors of Foundry's secret type, the
// stairs as a region on every floor, and each floor's walls those of its Universal VTT file.

#include "export/formats.h"
#include "export/foundrycheck.h"
#include "export/foundryscene.h"
#include "exportsupport.h"
#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/plan.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Plotwright;
using Export::Format;
using Export::Testing::readJsonFile;
using Generator::BuildingShape;
using Generator::BuildingSize;
using Generator::Kind;
using Generator::SecretDoorAmount;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Margin = 2; // cells of ground round the building in every picture

struct Options
{
    std::string seed;
    BuildingSize size = BuildingSize::Small;
    int floors = 2;
    Kind kind = Kind::None;
    SecretDoorAmount secrets = SecretDoorAmount::None;
    BuildingShape shape = BuildingShape::Irregular;
};

Document::Plan planOf(const Options &options)
{
    Generator::GenerationOptions generation;
    generation.SeedText = options.seed;
    generation.SizeClass = options.size;
    generation.Shape = options.shape;
    generation.WallDensity = Generator::WallAmount::Lots;
    generation.FloorCount = options.floors;
    generation.EntranceCount = 3;
    generation.FurnishAs = options.kind;
    generation.SecretDoors = options.secrets;
    return Document::makePlan(generation);
}

/** A light in the first room square of each level, so the scene has some whatever the furnishing gives. */
void addLights(Document::Plan &plan)
{
    for (int level = 1; level <= plan.floorCount(); ++level)
        for (const Generator::Room &room : plan.rooms().floor(level).rooms)
            if (!room.cells.empty()) {
                plan.lights.push_back({.level = level,
                                       .at = room.cells.front(),
                                       .radius = 2 + level % 3,
                                       .bright = 1,
                                       .colour = 0xff40a0ffu,
                                       .shadows = level % 2 == 0,
                                       .piece = std::nullopt});
                break;
            }
}

/** The files of one export, written into a folder of their own. */
class Exported
{
public:
    Exported(const Document::Plan &plan, Format format, const Export::ExportSettings &settings)
        : m_prefix(m_folder.filePath(QStringLiteral("keep")))
    {
        std::string error;
        m_ok = Export::exportPlan(plan, format, settings, QFile::encodeName(m_prefix).toStdString(), error);
        m_error = error;
    }
    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] const std::string &error() const { return m_error; }
    [[nodiscard]] QString path(const QString &suffix) const { return m_prefix + suffix; }
    [[nodiscard]] QJsonObject scene() const { return readJsonFile(path(QStringLiteral(".json"))); }
    [[nodiscard]] QJsonObject uvtt(int level) const
    {
        return readJsonFile(path(QStringLiteral("-L%1.dd2vtt").arg(level)));
    }

private:
    QTemporaryDir m_folder;
    QString m_prefix;
    bool m_ok = false;
    std::string m_error;
};

Export::ExportSettings foundrySettings(int ppg = 100, int floorHeight = 10)
{
    Export::ExportSettings settings;
    settings.pixelsPerGrid = ppg;
    settings.floorHeightFt = floorHeight;
    return settings;
}

/** A wall as four pixel coordinates, the end nearer the top left first. */
using Segment = std::array<int, 4>;

Segment ordered(int x0, int y0, int x1, int y1)
{
    if (std::tie(x1, y1) < std::tie(x0, y0))
        return {x1, y1, x0, y0};
    return {x0, y0, x1, y1};
}

int toPixels(const QJsonValue &grid, int ppg)
{
    return static_cast<int>(std::lround(grid.toDouble() * ppg));
}

Segment segmentOf(const QJsonObject &from, const QJsonObject &to, int ppg)
{
    return ordered(toPixels(from.value(u"x"), ppg), toPixels(from.value(u"y"), ppg), toPixels(to.value(u"x"), ppg),
                   toPixels(to.value(u"y"), ppg));
}

/** The walls of @p level of @p scene that @p keep picks, as sorted segments. */
std::vector<Segment> wallsOf(const QJsonObject &scene, int level, const std::function<bool(const QJsonObject &)> &keep)
{
    const QString id = Export::foundryId("level", level);
    std::vector<Segment> walls;
    for (const QJsonValue &value : scene.value(u"walls").toArray()) {
        const QJsonObject wall = value.toObject();
        if (wall.value(u"levels").toArray() != QJsonArray{id} || !keep(wall))
            continue;
        const QJsonArray c = wall.value(u"c").toArray();
        walls.push_back(ordered(c[0].toInt(), c[1].toInt(), c[2].toInt(), c[3].toInt()));
    }
    std::ranges::sort(walls);
    return walls;
}

const Options SweepOptions[] = {
    {"1", BuildingSize::Tiny, 1},
    {"7", BuildingSize::Small, 2, Kind::House, SecretDoorAmount::Some},
    {"12", BuildingSize::Small, 2, Kind::House},
    {"31", BuildingSize::Medium, 3, Kind::Inn, SecretDoorAmount::Few, BuildingShape::Square},
    {"58", BuildingSize::Large, 4, Kind::None, SecretDoorAmount::Some, BuildingShape::Rectangular},
    {"77", BuildingSize::Huge, 5, Kind::Temple, SecretDoorAmount::Some},
    {"-40", BuildingSize::Medium, 2, Kind::Keep, SecretDoorAmount::Some, BuildingShape::Square},
};

TEST(FoundryScene, EveryFieldHasTheTypeAndRangeTheDataModelDeclaresOverASweep)
{
    for (const Options &options : SweepOptions)
        for (const int ppg : {100, 37}) {
            SCOPED_TRACE("seed " + options.seed + " at " + std::to_string(ppg) + " pixels per grid");
            Document::Plan plan = planOf(options);
            addLights(plan);
            const Exported files(plan, Format::Foundry, foundrySettings(ppg, 12));
            ASSERT_TRUE(files.ok()) << files.error();
            const QJsonObject scene = files.scene();
            ASSERT_FALSE(scene.isEmpty());
            EXPECT_EQ(Export::checkFoundryScene(scene), std::vector<std::string>{});
            // The furnishing's lights and one added on each floor.
            EXPECT_EQ(scene.value(u"lights").toArray().size(), static_cast<qsizetype>(plan.lights.size()));
            const QJsonObject grid = scene.value(u"grid").toObject();
            EXPECT_EQ(grid.value(u"size").toInt(), ppg);
            EXPECT_EQ(grid.value(u"distance").toInt(), 5);
        }
}

TEST(FoundryScene, TheCheckFindsEachFieldOutOfItsTypeOrRange)
{
    Document::Plan plan = planOf({"7", BuildingSize::Small, 2, Kind::House, SecretDoorAmount::Some});
    addLights(plan);
    const QJsonObject good = Export::foundryScene(plan, foundrySettings(), "keep");
    ASSERT_EQ(Export::checkFoundryScene(good), std::vector<std::string>{});

    /** @p scene with the first element of @p array changed by @p change. */
    const auto changeFirst = [](QJsonObject scene, const QString &array,
                                const std::function<void(QJsonObject &)> &change) {
        QJsonArray elements = scene.value(array).toArray();
        QJsonObject first = elements.first().toObject();
        change(first);
        elements[0] = first;
        scene[array] = elements;
        return scene;
    };
    struct Case
    {
        const char *what;
        QJsonObject scene;
        std::string problemAt;
    };
    QJsonObject noName = good;
    noName.remove(u"name");
    QJsonObject smallGrid = good;
    smallGrid[u"grid"] = QJsonObject{{u"type"_s, 1}, {u"size"_s, 10}, {u"distance"_s, 5}};
    QJsonObject oddPadding = good;
    oddPadding[u"padding"] = 0.12;
    QJsonObject strangeField = good;
    strangeField[u"background"] = u"x.png"_s;
    QJsonObject lostLevel = good;
    lostLevel[u"initialLevel"] = u"level00000000009"_s;
    const Case cases[] = {
        {"a missing name", noName, "name"},
        {"a grid below 20 pixels", smallGrid, "grid.size"},
        {"padding off its steps", oddPadding, "padding"},
        {"a field of no data model", strangeField, "background"},
        {"a level the scene lacks", lostLevel, "initialLevel"},
        {"three wall coordinates",
         changeFirst(good, u"walls"_s,
                     [](QJsonObject &wall) {
                         wall[u"c"] = QJsonArray{1, 2, 3};
                     }),
         "walls[].c"},
        {"half a pixel",
         changeFirst(good, u"walls"_s,
                     [](QJsonObject &wall) {
                         wall[u"c"] = QJsonArray{1, 2, 3, 4.5};
                     }),
         "walls[].c"},
        {"a door type of none", changeFirst(good, u"walls"_s, [](QJsonObject &wall) { wall[u"door"] = 3; }),
         "walls[].door"},
        {"a sense between the types", changeFirst(good, u"walls"_s, [](QJsonObject &wall) { wall[u"sight"] = 15; }),
         "walls[].sight"},
        {"a wall on every level",
         changeFirst(good, u"walls"_s, [](QJsonObject &wall) { wall[u"levels"] = QJsonArray{}; }), "walls[].levels"},
        {"a short id", changeFirst(good, u"walls"_s, [](QJsonObject &wall) { wall[u"_id"] = u"wall1"_s; }),
         "walls[]._id"},
        {"an id twice",
         changeFirst(good, u"walls"_s, [](QJsonObject &wall) { wall[u"_id"] = Export::foundryId("level", 1); }),
         "walls[]._id"},
        {"a level upside down",
         changeFirst(good, u"levels"_s,
                     [](QJsonObject &level) {
                         level[u"elevation"] = QJsonObject{{u"bottom"_s, 10}, {u"top"_s, 0}};
                     }),
         "levels[].elevation"},
        {"a picture outside the user data",
         changeFirst(good, u"levels"_s,
                     [](QJsonObject &level) {
                         level[u"background"] = QJsonObject{{u"src"_s, u"../keep-L1.png"_s}};
                     }),
         "levels[].background.src"},
        {"a light too opaque",
         changeFirst(good, u"lights"_s,
                     [](QJsonObject &light) {
                         QJsonObject config = light.value(u"config").toObject();
                         config[u"alpha"] = 1.5;
                         light[u"config"] = config;
                     }),
         "lights[].config.alpha"},
        {"a colour by name",
         changeFirst(good, u"lights"_s,
                     [](QJsonObject &light) {
                         QJsonObject config = light.value(u"config").toObject();
                         config[u"color"] = u"orange"_s;
                         light[u"config"] = config;
                     }),
         "lights[].config.color"},
        {"a behaviour Foundry lacks",
         changeFirst(good, u"regions"_s,
                     [](QJsonObject &region) {
                         QJsonArray behaviors = region.value(u"behaviors").toArray();
                         QJsonObject behavior = behaviors.first().toObject();
                         behavior[u"type"] = u"teleport"_s;
                         behaviors[0] = behavior;
                         region[u"behaviors"] = behaviors;
                     }),
         "regions[].behaviors[].type"},
    };
    for (const Case &each : cases) {
        const std::vector<std::string> problems = Export::checkFoundryScene(each.scene);
        EXPECT_TRUE(std::ranges::any_of(problems, [&each](const std::string &problem) {
            return problem.starts_with(each.problemAt + ":");
        })) << each.what;
    }
}

TEST(FoundryScene, EveryFloorIsALevelAtItsElevationWithItsPicture)
{
    for (const int floors : {1, 3, 5})
        for (const int height : {10, 12}) {
            SCOPED_TRACE(std::to_string(floors) + " floors " + std::to_string(height) + " ft apart");
            const Document::Plan plan = planOf({"5", BuildingSize::Medium, floors, Kind::House});
            Export::ExportSettings settings = foundrySettings(40, height);
            settings.foundryFolder = "maps/inns";
            const Exported files(plan, Format::Foundry, settings);
            ASSERT_TRUE(files.ok()) << files.error();
            const QJsonObject scene = files.scene();
            const QJsonArray levels = scene.value(u"levels").toArray();
            ASSERT_EQ(levels.size(), floors);
            EXPECT_EQ(scene.value(u"initialLevel").toString(), Export::foundryId("level", 1));
            for (int level = 1; level <= floors; ++level) {
                const QJsonObject entry = levels[level - 1].toObject();
                EXPECT_EQ(entry.value(u"_id").toString(), Export::foundryId("level", level));
                const QJsonObject elevation = entry.value(u"elevation").toObject();
                EXPECT_EQ(elevation.value(u"bottom").toInt(), (level - 1) * height);
                EXPECT_EQ(elevation.value(u"top").toInt(), level * height);
                EXPECT_EQ(entry.value(u"background").toObject().value(u"src").toString(),
                          QStringLiteral("maps/inns/keep-L%1.png").arg(level));
                // The picture beside the scene is the size of the scene.
                const QImageReader picture(files.path(QStringLiteral("-L%1.png").arg(level)));
                EXPECT_EQ(picture.size(), QSize(scene.value(u"width").toInt(), scene.value(u"height").toInt()));
            }
            EXPECT_EQ(scene.value(u"width").toInt(), (plan.building.GridWidth + 2 * Margin) * 40);
            EXPECT_FALSE(QFile::exists(files.path(QStringLiteral("-L%1.png").arg(floors + 1))));
        }
}

TEST(FoundryScene, SecretDoorsAreFoundrysSecretDoorsClosedAndOrdinaryDoorsAreNot)
{
    int secretsSeen = 0;
    for (const char *seed : {"7", "31", "58", "77"}) {
        const Document::Plan plan = planOf({seed, BuildingSize::Large, 3, Kind::House, SecretDoorAmount::Some});
        const int ppg = 100;
        const QJsonObject scene = Export::foundryScene(plan, foundrySettings(ppg), "keep");
        for (int level = 1; level <= plan.floorCount(); ++level) {
            SCOPED_TRACE(std::string("seed ") + seed + " level " + std::to_string(level));
            // Each secret door's bar passes through the centre of its square.
            std::vector<std::array<int, 2>> expected;
            for (const Generator::Cell &cell : plan.furnishing().secretDoors(level))
                expected.push_back({(cell.x + Margin) * ppg + ppg / 2, (cell.y + Margin) * ppg + ppg / 2});
            std::ranges::sort(expected);
            std::vector<std::array<int, 2>> found;
            for (const Segment &wall :
                 wallsOf(scene, level, [](const QJsonObject &w) { return w.value(u"door").toInt() == 2; }))
                found.push_back({(wall[0] + wall[2]) / 2, (wall[1] + wall[3]) / 2});
            std::ranges::sort(found);
            EXPECT_EQ(found, expected);
            secretsSeen += static_cast<int>(found.size());
            for (const QJsonValue &value : scene.value(u"walls").toArray()) {
                const QJsonObject wall = value.toObject();
                if (wall.value(u"door").toInt() != 0) {
                    EXPECT_EQ(wall.value(u"ds").toInt(), 0) << "every door starts closed";
                    EXPECT_EQ(wall.value(u"sight").toInt(), 20);
                }
            }
        }
    }
    EXPECT_GT(secretsSeen, 4);
}

TEST(FoundryScene, TheStairsAreOneRegionOnEveryFloorAtTheStairSquareThatChangesLevel)
{
    struct Case
    {
        Options options;
        int ppg;
    };
    const Case cases[] = {
        {{"12", BuildingSize::Small, 2}, 100},
        {{"31", BuildingSize::Medium, 3, Kind::Inn}, 50},
        {{"77", BuildingSize::Huge, 5}, 70},
    };
    for (const Case &each : cases) {
        const Document::Plan plan = planOf(each.options);
        const QJsonObject scene = Export::foundryScene(plan, foundrySettings(each.ppg), "keep");
        const QJsonArray regions = scene.value(u"regions").toArray();
        ASSERT_EQ(regions.size(), 1);
        const QJsonObject stairs = regions.first().toObject();
        QJsonArray everyLevel;
        for (int level = 1; level <= plan.floorCount(); ++level)
            everyLevel.append(Export::foundryId("level", level));
        EXPECT_EQ(stairs.value(u"levels").toArray(), everyLevel);
        const QJsonObject square = stairs.value(u"shapes").toArray().first().toObject();
        EXPECT_EQ(square.value(u"type").toString(), u"rectangle");
        EXPECT_EQ(square.value(u"x").toInt(), (plan.building.stair.x + Margin) * each.ppg);
        EXPECT_EQ(square.value(u"y").toInt(), (plan.building.stair.y + Margin) * each.ppg);
        EXPECT_EQ(square.value(u"width").toInt(), each.ppg);
        EXPECT_EQ(square.value(u"height").toInt(), each.ppg);
        const QJsonArray behaviors = stairs.value(u"behaviors").toArray();
        ASSERT_EQ(behaviors.size(), 1);
        EXPECT_EQ(behaviors.first().toObject().value(u"type").toString(), u"changeLevel");
    }
    // One floor has no stairs to go anywhere.
    const QJsonObject oneFloor = Export::foundryScene(planOf({"12", BuildingSize::Small, 1}), foundrySettings(), "k");
    EXPECT_TRUE(oneFloor.value(u"regions").toArray().isEmpty());
}

TEST(FoundryScene, EachFloorsWallsDoorsAndWindowsAreThoseOfItsUniversalVttFile)
{
    for (const Options &options : SweepOptions) {
        const Document::Plan plan = planOf(options);
        const int ppg = 100;
        Export::ExportSettings uvttSettings;
        uvttSettings.pixelsPerGrid = ppg;
        uvttSettings.windowPortals = true;
        uvttSettings.vttSquare = false; // the scene is the pictures' own shape
        const Exported uvtt(plan, Format::Uvtt, uvttSettings);
        ASSERT_TRUE(uvtt.ok()) << uvtt.error();
        const QJsonObject scene = Export::foundryScene(plan, foundrySettings(ppg), "keep");
        for (int level = 1; level <= plan.floorCount(); ++level) {
            SCOPED_TRACE("seed " + options.seed + " level " + std::to_string(level));
            const QJsonObject file = uvtt.uvtt(level);
            std::vector<Segment> sight;
            for (const QJsonValue &run : file.value(u"line_of_sight").toArray()) {
                const QJsonArray points = run.toArray();
                for (qsizetype i = 0; i + 1 < points.size(); ++i)
                    sight.push_back(segmentOf(points[i].toObject(), points[i + 1].toObject(), ppg));
            }
            std::vector<Segment> doors;
            std::vector<Segment> windows;
            for (const QJsonValue &value : file.value(u"portals").toArray()) {
                const QJsonObject portal = value.toObject();
                const QJsonArray bounds = portal.value(u"bounds").toArray();
                (portal.value(u"closed").toBool() ? doors : windows)
                    .push_back(segmentOf(bounds[0].toObject(), bounds[1].toObject(), ppg));
            }
            for (std::vector<Segment> *list : {&sight, &doors, &windows})
                std::ranges::sort(*list);

            EXPECT_EQ(wallsOf(scene, level,
                              [](const QJsonObject &w) {
                                  return w.value(u"door").toInt() == 0 && w.value(u"sight").toInt() == 20;
                              }),
                      sight);
            EXPECT_EQ(wallsOf(scene, level, [](const QJsonObject &w) { return w.value(u"door").toInt() != 0; }), doors);
            // Windows: walls that sight and light pass and tokens do not.
            EXPECT_EQ(wallsOf(scene, level,
                              [](const QJsonObject &w) {
                                  return w.value(u"door").toInt() == 0 && w.value(u"sight").toInt() == 0 &&
                                         w.value(u"light").toInt() == 0 && w.value(u"move").toInt() == 20;
                              }),
                      windows);
        }
    }
}

TEST(FoundryScene, TheWayFromADoorsEndOntoStairsOverADoorIsADoorNotWall)
{
    // Level 3: the stairs at [6, 4] stand on a door that opens into the side of the door at [7, 4].
    Generator::GenerationOptions generation;
    generation.SeedText = "5115";
    generation.SizeClass = BuildingSize::Tiny;
    generation.Shape = BuildingShape::Square;
    generation.WallDensity = Generator::WallAmount::Lots;
    generation.EntranceCount = 6;
    generation.FloorCount = 5;
    generation.SecretDoors = SecretDoorAmount::Some;
    const Document::Plan plan = Document::makePlan(generation);
    ASSERT_EQ(plan.building.stair, (Generator::Cell{6, 4}));
    const int ppg = 50;
    const QJsonObject scene = Export::foundryScene(plan, foundrySettings(ppg), "keep");
    const int x = (7 + Margin) * ppg, y = (4 + Margin) * ppg;
    const Segment seal{x, y, x, y + ppg};
    const auto covers = [&](const Segment &wall) {
        return wall[0] == x && wall[2] == x && wall[1] <= y && wall[3] >= y + ppg;
    };
    EXPECT_TRUE(std::ranges::none_of(
        wallsOf(scene, 3, [](const QJsonObject &w) { return w.value(u"door").toInt() == 0; }), covers))
        << "a wall between the stairs and the door beside them";
    const std::vector<Segment> doors =
        wallsOf(scene, 3, [](const QJsonObject &w) { return w.value(u"door").toInt() != 0; });
    EXPECT_NE(std::ranges::find(doors, seal), doors.end()) << "no door between the stairs and the door beside them";
}

TEST(FoundryScene, LightsStandAtTheirSquaresOnTheirLevelWithTheirReachesColourAndShadows)
{
    Document::Plan plan = planOf({"31", BuildingSize::Medium, 3, Kind::Inn});
    addLights(plan);
    const int ppg = 60;
    const QJsonArray lights = Export::foundryScene(plan, foundrySettings(ppg, 12), "keep").value(u"lights").toArray();
    ASSERT_EQ(lights.size(), static_cast<qsizetype>(plan.lights.size()));
    // The scene writes them floor by floor; the added ones come last in the plan.
    std::vector<Document::Light> expected = plan.lights;
    std::ranges::stable_sort(expected, {}, &Document::Light::level);
    for (qsizetype i = 0; i < lights.size(); ++i) {
        const Document::Light &light = expected[static_cast<std::size_t>(i)];
        const QJsonObject written = lights[i].toObject();
        EXPECT_EQ(written.value(u"x").toInt(), (light.at.x + Margin) * ppg + ppg / 2);
        EXPECT_EQ(written.value(u"y").toInt(), (light.at.y + Margin) * ppg + ppg / 2);
        EXPECT_EQ(written.value(u"levels").toArray(), QJsonArray{Export::foundryId("level", light.level)});
        EXPECT_EQ(written.value(u"elevation").toInt(), (light.level - 1) * 12);
        const QJsonObject config = written.value(u"config").toObject();
        EXPECT_DOUBLE_EQ(config.value(u"dim").toDouble(), light.radius * 5.0);
        EXPECT_DOUBLE_EQ(config.value(u"bright").toDouble(), light.bright * 5.0);
        EXPECT_EQ(config.value(u"color").toString(),
                  QStringLiteral("#%1").arg(light.colour & 0xffffffu, 6, 16, QLatin1Char('0')));
        EXPECT_EQ(written.value(u"walls").toBool(), light.shadows);
    }
}

TEST(FoundryScene, TheUploadFolderIsASafeRelativeFolder)
{
    const std::pair<std::string, bool> cases[] = {
        {"plotwright", true},    {"maps/inns", true},  {"My Maps/keep_2.0", true}, {"", false},
        {"/srv/foundry", false}, {"../assets", false}, {"maps/../..", false},      {"maps//inns", false},
        {"maps/", false},        {"./maps", false},    {"maps\\inns", false},      {"maps?", false},
    };
    for (const auto &[folder, safe] : cases)
        EXPECT_EQ(Export::foundryFolderProblem(folder).empty(), safe) << folder;

    Export::ExportSettings settings = foundrySettings();
    settings.foundryFolder = "../up";
    const Exported refused(planOf({"1", BuildingSize::Tiny, 1}), Format::Foundry, settings);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("'../up'"), std::string::npos) << refused.error();
    EXPECT_FALSE(QFile::exists(refused.path(QStringLiteral(".json"))));
}

TEST(FoundryScene, TheCommandLineWritesTheSceneAndItsPicturesAndRefusesWhatDoesNotFit)
{
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("inn"));
    const Export::Testing::CliRun written =
        Export::Testing::runCli({u"--seed"_s, u"3"_s, u"--floors"_s, u"2"_s, u"--format"_s, u"foundry"_s, u"--output"_s,
                                 prefix, u"--floor-height"_s, u"15"_s, u"--foundry-folder"_s, u"maps"_s});
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    const QJsonObject scene = readJsonFile(prefix + u".json"_s);
    EXPECT_EQ(
        scene.value(u"levels").toArray().last().toObject().value(u"elevation").toObject().value(u"bottom").toInt(), 15);
    EXPECT_EQ(scene.value(u"levels").toArray().first().toObject().value(u"background").toObject().value(u"src"),
              u"maps/inn-L1.png"_s);
    EXPECT_TRUE(QFile::exists(prefix + u"-L1.png"_s));
    EXPECT_TRUE(QFile::exists(prefix + u"-L2.png"_s));

    struct Refused
    {
        QStringList arguments;
        const char *message;
    };
    const Refused refused[] = {
        {{u"--format"_s, u"uvtt"_s, u"--output"_s, prefix, u"--floor-height"_s, u"12"_s},
         "--floor-height goes with --format foundry"},
        {{u"--format"_s, u"png"_s, u"--output"_s, prefix, u"--foundry-folder"_s, u"x"_s},
         "--foundry-folder goes with --format foundry"},
        {{u"--format"_s, u"foundry"_s, u"--output"_s, prefix, u"--floor-height"_s, u"0"_s},
         "--floor-height takes a whole number from 1 to 100"},
        {{u"--format"_s, u"foundry"_s, u"--output"_s, prefix, u"--foundry-folder"_s, u"/abs"_s}, "is absolute"},
        {{u"--format"_s, u"foundry"_s}, "--format foundry needs --output PREFIX"},
        {{u"--format"_s, u"foundry"_s, u"--output"_s, prefix, u"--ppg"_s, u"19"_s},
         "a Foundry scene's grid is at least 20 pixels a square (Foundry's CONST.GRID_MIN_SIZE): give from 20 to 256 "
         "pixels per grid cell, not 19"},
        {{u"--format"_s, u"foundry"_s, u"--output"_s, u"-"_s}, "--output - writes to standard output"},
        {{u"--format"_s, u"uvtt"_s, u"--output"_s, u"-"_s}, "--format uvtt writes several"},
        {{u"--format"_s, u"foundry"_s, u"--output"_s, folder.filePath(u"keep #2"_s)},
         "the Foundry pictures' name 'keep #2' may hold only"},
    };
    for (const Refused &each : refused) {
        const Export::Testing::CliRun run = Export::Testing::runCli(each.arguments);
        EXPECT_EQ(run.exitCode, 2) << each.message;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(each.message))) << run.errors.toStdString();
    }
    // Nothing of the refused ones was written: neither "-" files nor the unsafe name's.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3)
        << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(u"--L1.dd2vtt"_s));
    EXPECT_FALSE(QFile::exists(u"-.json"_s));

    // Foundry's smallest grid is written as asked.
    const QString smallest = folder.filePath(u"small"_s);
    const Export::Testing::CliRun twenty = Export::Testing::runCli(
        {u"--seed"_s, u"3"_s, u"--format"_s, u"foundry"_s, u"--output"_s, smallest, u"--ppg"_s, u"20"_s});
    ASSERT_EQ(twenty.exitCode, 0) << twenty.errors.toStdString();
    EXPECT_EQ(readJsonFile(smallest + u".json"_s).value(u"grid").toObject().value(u"size").toInt(), 20);
}

TEST(FoundryScene, ThePicturesNameAndABlankTitleAreWhatFoundryTakes)
{
    const std::pair<std::string, bool> stems[] = {
        {"keep", true},       {"St. Mary's", false},  {"keep #2", false}, {"inn-42", true},
        {"Old Mill_2", true}, {"caf\xc3\xa9", false}, {"a?b", false},     {"50%", false},
    };
    for (const auto &[stem, safe] : stems)
        EXPECT_EQ(Export::foundryPictureStemProblem(stem).empty(), safe) << stem;
    const Document::Plan plan = planOf({"1", BuildingSize::Tiny, 1});
    {
        QTemporaryDir folder;
        const std::string path = QFile::encodeName(folder.filePath(u"keep #2"_s)).toStdString();
        std::string error;
        EXPECT_FALSE(Export::exportPlan(plan, Format::Foundry, foundrySettings(), path, error));
        EXPECT_NE(error.find("'keep #2'"), std::string::npos) << error;
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
    }
    for (const int ppg : {16, 19}) {
        std::string error;
        EXPECT_FALSE(Export::exportPlan(plan, Format::Foundry, foundrySettings(ppg), "unused", error)) << ppg;
        EXPECT_NE(error.find("CONST.GRID_MIN_SIZE"), std::string::npos) << error;
    }
    EXPECT_EQ(Export::minPixelsPerGrid(Format::Foundry), 20);
    EXPECT_EQ(Export::minPixelsPerGrid(Format::Uvtt), Export::MinPixelsPerGrid);

    // Foundry trims a scene's name and refuses an empty one.
    for (const std::string title : {"", " ", "\t \u3000", "  The Stag  "}) {
        Document::Plan titled = plan;
        titled.building.options.Title = title;
        const QString name = Export::foundryScene(titled, foundrySettings(), "keep").value(u"name").toString();
        if (QString::fromStdString(title).trimmed().isEmpty())
            EXPECT_EQ(name, u"Plotwright building %1"_s.arg(plan.building.seed)) << title;
        else
            EXPECT_EQ(name, QString::fromStdString(title));
    }
}

} // namespace

namespace {

/** A furnished plan with hand-made people and things in its first room, and a locked, trapped door there. */
Document::Plan castPlan()
{
    Document::Plan plan = planOf({"77", BuildingSize::Medium, 2, Kind::Inn, SecretDoorAmount::Some});
    const Generator::Room &room = plan.rooms().floor(1).rooms.front();
    // Hand-made, in place of the building's own cast.
    Generator::Inhabitants &cast = plan.inhabitants;
    cast = {};
    cast.people.push_back({"cook", "Marta", room.number, room.cells.front(), "chopping onions <fast> & well"});
    cast.things.push_back({"a purse of twelve silver coins", room.number, "under a loose stone", true});
    if (!room.doors.empty())
        cast.locks.push_back({1, room.doors.front().at, "the innkeeper, Oswin", "a poisoned needle in the lock"});
    cast.hooks.push_back({"A ledger with a page torn out", room.number, 0});
    plan.roomTexts.resize(static_cast<std::size_t>(room.number));
    plan.roomTexts.back() = {"Kitchen of Marta", "Smells of onions.\nMind the cat."};
    return plan;
}

} // namespace

TEST(FoundryJournal, ThePagesHoldEachRoomsPeopleThingsLocksAndHooksForTheGameMasterAlone)
{
    const Document::Plan plan = castPlan();
    const Generator::Room &room = plan.rooms().floor(1).rooms.front();
    const QJsonObject journal = Export::foundryJournal(plan);
    EXPECT_EQ(journal.value(u"ownership").toObject().value(u"default").toInt(-1), 0) << "NONE: hidden from players";
    const QJsonArray pages = journal.value(u"pages").toArray();
    int rooms = 0;
    for (const Generator::FloorRooms &floor : plan.rooms().floors)
        rooms += static_cast<int>(floor.rooms.size());
    ASSERT_EQ(pages.size(), rooms + 1) << "a page for the building, then one a room";
    std::set<QString> ids;
    for (const QJsonValue &value : pages) {
        const QJsonObject page = value.toObject();
        ids.insert(page.value(u"_id").toString());
        EXPECT_EQ(page.value(u"_id").toString().size(), 16);
        EXPECT_EQ(page.value(u"type").toString(), u"text"_s);
        EXPECT_EQ(page.value(u"text").toObject().value(u"format").toInt(), 1) << "HTML";
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(pages.size()));
    const QString building = pages[0].toObject().value(u"text").toObject().value(u"content").toString();
    EXPECT_NE(
        building.indexOf(u"<p>Building code <code>"_s + QString::fromStdString(plan.origin.code) + u"</code></p>"_s),
        -1)
        << building.toStdString();
    EXPECT_NE(
        building.indexOf(u"<li>A ledger with a page torn out (room "_s + QString::number(room.number) + u")</li>"_s),
        -1);
    const QJsonObject first = pages[1].toObject();
    EXPECT_EQ(first.value(u"name").toString(), u"Room "_s + QString::number(room.number) + u": Kitchen of Marta"_s);
    const QString html = first.value(u"text").toObject().value(u"content").toString();
    for (const QString &part : {u"<h3>People</h3><ul><li>Marta, the cook: chopping onions &lt;fast&gt; &amp; well"_s,
                                u"<li>a purse of twelve silver coins, under a loose stone (hidden)</li>"_s,
                                u"<h3>Hooks</h3><ul><li>A ledger with a page torn out (Marta, the cook)</li>"_s,
                                u"<h3>Notes</h3><p>Smells of onions.<br>Mind the cat.</p>"_s, u"<blockquote><p>"_s})
        EXPECT_NE(html.indexOf(part), -1) << part.toStdString() << "\nin " << html.toStdString();
    if (!room.doors.empty()) {
        EXPECT_NE(html.indexOf(u": the key with the innkeeper, Oswin; trap: a poisoned needle in the lock</li>"), -1)
            << html.toStdString();
    }
    // The scene, which the players' tabletop loads, names none of it.
    const QByteArray scene = QJsonDocument(Export::foundryScene(plan, foundrySettings(50, 10), "keep")).toJson();
    for (const char *never : {"Marta", "Oswin", "purse", "needle", "ledger", "cook", "Kitchen"})
        EXPECT_EQ(scene.indexOf(never), -1) << never;
}
