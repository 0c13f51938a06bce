// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Secret doors in every format, and the players' map: the game master's map with its secret doors
// walled in, its numbers, key and marks left out, and nothing in its text that gives them away.

#include "../printing/popplertools.h"
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/buildingreport.h"
#include "export/formats.h"
#include "export/roomkey.h"
#include "exportsupport.h"
#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/secretdoors.h"
#include "generator/tilecodes.h"
#include "plan/plan.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Plotwright;
using Display::Audience;
using Generator::Kind;
using Generator::SecretDoorAmount;
using namespace Qt::Literals::StringLiterals;
namespace Poppler = Plotwright::Printing::Testing;

namespace {

Generator::Building building(std::string seed, Generator::BuildingSize size, int floors, Kind kind,
                             SecretDoorAmount secrets = SecretDoorAmount::Some)
{
    Generator::GenerationOptions options;
    options.SeedText = std::move(seed);
    options.SizeClass = size;
    options.WallDensity = Generator::WallAmount::Lots;
    options.FloorCount = floors;
    options.FurnishAs = kind;
    options.SecretDoors = secrets;
    return Generator::makeBuilding(options);
}

/** Whether room @p number of @p level is one the players must not see: only a secret door leads into it. */
bool hiddenFromPlayers(const Generator::Building &building, int level, int number)
{
    return std::ranges::binary_search(Generator::hiddenRooms(building, building.furnishing(), level), number);
}

/**
 * @p original as the players must see it: its secret doors made plain interior wall, the rooms only
 * they lead into open ground inside their walls; nothing furnished or hidden.
 */
Generator::Building walledIn(const Generator::Building &original)
{
    Generator::Building walled = original;
    std::vector<Generator::BuildingFloor> floors = original.floors();
    for (int level = 1; level <= original.floorCount(); ++level) {
        Generator::TileGrid &cells = floors[static_cast<std::size_t>(level - 1)].cells;
        for (const Generator::Cell &secret : original.furnishing().secretDoors(level))
            cells.at(secret.x, secret.y) = Generator::tcIntWall;
        for (const Generator::Room &room : original.rooms().floor(level).rooms)
            if (hiddenFromPlayers(original, level, room.number))
                for (const Generator::Cell &cell : room.cells)
                    cells.at(cell.x, cell.y) = Generator::tcOutside;
    }
    walled.options.SecretDoors = SecretDoorAmount::None;
    walled.options.FurnishAs = Kind::None;
    walled.setFloors(std::move(floors));
    return walled;
}

int secretCount(const Generator::Building &building)
{
    int count = 0;
    for (int level = 1; level <= building.floorCount(); ++level)
        count += static_cast<int>(building.furnishing().secretDoors(level).size());
    return count;
}

/** The bytes of file @p index of those @p format makes of @p building with @p settings. */
QByteArray exported(const Generator::Building &building, Export::Format format, const Export::ExportSettings &settings,
                    std::size_t index = 0)
{
    const Document::Plan plan = Document::planOf(building);
    const std::vector<Export::FileJob> jobs = Export::formatInfo(format).files(plan, settings, "unused");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(jobs.at(index).produce(buffer, error)) << error.toStdString();
    return bytes;
}

Export::ExportSettings settingsFor(Audience audience, Display::PlanStyle style, int level, bool numbers,
                                   int pixelsPerGrid = Export::DefaultPixelsPerGrid)
{
    Export::ExportSettings settings;
    settings.audience = audience;
    settings.style = style;
    settings.level = level;
    settings.roomNumbers = numbers;
    settings.pixelsPerGrid = pixelsPerGrid;
    return settings;
}

QImage png(const Generator::Building &building, const Export::ExportSettings &settings)
{
    return QImage::fromData(exported(building, Export::Format::Png, settings), "png")
        .convertToFormat(QImage::Format_RGB32);
}

/**
 * The cells the players see otherwise than the game master: the secret doors, the rooms only they
 * lead into and the windows beside those rooms.
 */
std::vector<Generator::Cell> cellsWalledForPlayers(const Generator::Building &building, int level)
{
    std::vector<Generator::Cell> cells = building.furnishing().secretDoors(level);
    for (const Generator::Room &room : building.rooms().floor(level).rooms)
        if (hiddenFromPlayers(building, level, room.number))
            cells.insert(cells.end(), room.cells.begin(), room.cells.end());
    for (const Generator::Window &window : building.furnishing().windows(level))
        if (hiddenFromPlayers(building, level, window.room))
            cells.push_back(window.at);
    return cells;
}

bool inCells(const std::vector<Generator::Cell> &cells, int px, int py, int pixelsPerGrid)
{
    for (const Generator::Cell &cell : cells) {
        const int left = (cell.x + 2) * pixelsPerGrid;
        const int top = (cell.y + 2) * pixelsPerGrid;
        if (px >= left && px < left + pixelsPerGrid && py >= top && py < top + pixelsPerGrid)
            return true;
    }
    return false;
}

struct Plan
{
    const char *seed;
    Generator::BuildingSize size;
    int floors;
    Kind kind;
};

const Plan Plans[] = {
    {"605", Generator::BuildingSize::Huge, 3, Kind::None},
    {"42", Generator::BuildingSize::Large, 2, Kind::None},
    {"7", Generator::BuildingSize::Large, 1, Kind::Keep},
    {"605", Generator::BuildingSize::Huge, 2, Kind::Temple},
};

} // namespace

TEST(PlayersMap, ThePictureIsTheGameMastersWithSecretDoorsWalledAndNoNumbers)
{
    for (const Plan &plan : Plans) {
        const Generator::Building original = building(plan.seed, plan.size, plan.floors, plan.kind);
        ASSERT_GT(secretCount(original), 0) << plan.seed << ": the table must have secret doors to hide";
        const Generator::Building walled = walledIn(original);
        for (Display::PlanStyle style : {Display::PlanStyle::Plan, Display::PlanStyle::Ink}) {
            for (int level = 1; level <= original.floorCount(); ++level) {
                const std::string where = std::string(plan.seed) + " level " + std::to_string(level) + " style " +
                                          std::to_string(static_cast<int>(style));
                const QImage players = png(original, settingsFor(Audience::Players, style, level, true));
                const QImage master = png(original, settingsFor(Audience::GameMaster, style, level, false));
                const QImage wall = png(walled, settingsFor(Audience::GameMaster, style, level, false));
                ASSERT_EQ(players.size(), wall.size()) << where;
                if (!original.furnishing().secretDoors(level).empty()) {
                    EXPECT_NE(players, master) << where << ": the game master's map marks its secret doors";
                }
                if (plan.kind == Kind::None) {
                    EXPECT_EQ(players, wall) << where;
                    // At a larger scale, and as SVG, the same holds.
                    EXPECT_EQ(png(original, settingsFor(Audience::Players, style, level, true, 40)),
                              png(walled, settingsFor(Audience::GameMaster, style, level, false, 40)))
                        << where;
                    EXPECT_EQ(
                        exported(original, Export::Format::Svg, settingsFor(Audience::Players, style, level, true)),
                        exported(walled, Export::Format::Svg, settingsFor(Audience::GameMaster, style, level, false)))
                        << where;
                    continue;
                }
                // Furnished: the furniture stays, so outside the secret doors and the rooms behind them the
                // players see what the game master sees, and on them the bare wall.
                const std::vector<Generator::Cell> walledCells = cellsWalledForPlayers(original, level);
                int differences = 0;
                for (int y = 0; y < players.height(); ++y)
                    for (int x = 0; x < players.width(); ++x) {
                        const QRgb expected = inCells(walledCells, x, y, Export::DefaultPixelsPerGrid)
                                                  ? wall.pixel(x, y)
                                                  : master.pixel(x, y);
                        differences += players.pixel(x, y) != expected ? 1 : 0;
                    }
                EXPECT_EQ(differences, 0) << where;
            }
        }
    }
}

TEST(PlayersMap, UniversalVttFilesWallSecretDoorsInForThePlayersAndKeepThemAsClosedDoorsForTheGameMaster)
{
    const Generator::Building original = building("605", Generator::BuildingSize::Huge, 2, Kind::None);
    const Generator::Building walled = walledIn(original);
    const Generator::Building plain =
        building("605", Generator::BuildingSize::Huge, 2, Kind::None, SecretDoorAmount::None);
    const auto document = [](const Generator::Building &b, Audience audience, int level) {
        Export::ExportSettings settings = settingsFor(audience, Display::PlanStyle::Plan, 1, false, 24);
        return QJsonDocument::fromJson(exported(b, Export::Format::Uvtt, settings, static_cast<std::size_t>(level - 1)))
            .object();
    };
    for (int level = 1; level <= original.floorCount(); ++level) {
        const QJsonObject master = document(original, Audience::GameMaster, level);
        const QJsonObject players = document(original, Audience::Players, level);
        const QJsonObject wall = document(walled, Audience::GameMaster, level);
        const QJsonObject bare = document(plain, Audience::GameMaster, level);
        const auto secrets = static_cast<qsizetype>(original.furnishing().secretDoors(level).size());
        // One size and origin, so that a table can hold both.
        EXPECT_EQ(master[u"resolution"_s], players[u"resolution"_s]) << level;
        // The players' walls and doors are those of the walled-in building, picture and all.
        EXPECT_EQ(players[u"line_of_sight"_s], wall[u"line_of_sight"_s]) << level;
        EXPECT_EQ(players[u"portals"_s], wall[u"portals"_s]) << level;
        EXPECT_EQ(players[u"image"_s], wall[u"image"_s]) << level;
        // The game master's keep each secret door as the closed door it was.
        EXPECT_EQ(master[u"line_of_sight"_s], bare[u"line_of_sight"_s]) << level;
        EXPECT_EQ(master[u"portals"_s], bare[u"portals"_s]) << level;
        EXPECT_EQ(master[u"portals"_s].toArray().size(), players[u"portals"_s].toArray().size() + secrets) << level;
        if (secrets > 0) {
            EXPECT_NE(master[u"image"_s], bare[u"image"_s]) << level << ": the secret doors are drawn as wall";
        }
    }
}

/**
 * @p text with the rooms' descriptions taken out, JSON fields and key rows alike: they speak of the doors the
 * players can see, so a secret door rightly changes them.
 */
std::string withoutDescriptions(const std::string &text)
{
    QString out = QString::fromStdString(text);
    out.remove(QRegularExpression(uR"(, "description": "[^"]*")"_s));
    out.remove(QRegularExpression(uR"(^\| \| \*[^\n]*\* \| \| \| \|\n)"_s, QRegularExpression::MultilineOption));
    return out.toStdString();
}

TEST(SecretDoorExport, TheJsonAndTheKeyNameEachSecretDoorAndChangeNothingElse)
{
    for (Kind kind : {Kind::None, Kind::Keep}) {
        const Generator::Building secret = building("605", Generator::BuildingSize::Huge, 2, kind);
        Generator::Building plain = building("605", Generator::BuildingSize::Huge, 2, kind, SecretDoorAmount::None);
        // The rooms behind the secret doors are furnished as rooms worth hiding: the same rooms with the doors
        // left open are what the secret doors alone must not change.
        Generator::Furnishing open = secret.furnishing();
        for (Generator::FloorFurnishing &floor : open.floors)
            floor.secretDoors.clear();
        open.secretDoorAmount = SecretDoorAmount::None;
        plain.setFurnishing(std::move(open));
        const int secrets = secretCount(secret);
        ASSERT_GT(secrets, 0);

        std::string json = withoutDescriptions(Export::buildingJson(secret));
        std::string plainJson = withoutDescriptions(Export::buildingJson(plain));
        EXPECT_EQ(plainJson.find("secret"), std::string::npos);
        // Each secret door is a door of the two rooms on its sides.
        int marked = 0;
        for (std::size_t at = json.find(", \"secret\": true"); at != std::string::npos;
             at = json.find(", \"secret\": true")) {
            json.erase(at, std::string_view(", \"secret\": true").size());
            ++marked;
        }
        EXPECT_EQ(marked, 2 * secrets);
        const std::string option = ", \"secret-doors\": \"some\"";
        ASSERT_NE(json.find(option), std::string::npos);
        json.erase(json.find(option), option.size());
        const std::string code = Generator::formatBuildingCode(secret.options);
        const std::string plainCode = Generator::formatBuildingCode(plain.options);
        json.replace(json.find(code), code.size(), plainCode);
        EXPECT_EQ(json, plainJson) << "nothing but the secret doors may change";
        EXPECT_EQ(Export::optionsFromJson(Export::buildingJson(secret)), secret.options);

        std::string key = withoutDescriptions(Export::roomKeyMarkdown(secret));
        int named = 0;
        for (std::size_t at = key.find("secret door "); at != std::string::npos; at = key.find("secret door ")) {
            key.erase(at, std::string_view("secret ").size());
            ++named;
        }
        EXPECT_EQ(named, 2 * secrets);
        std::string plainKey = withoutDescriptions(Export::roomKeyMarkdown(plain));
        plainKey.replace(plainKey.find(plainCode), plainCode.size(), code);
        EXPECT_EQ(key, plainKey);
    }
}

TEST(PlayersMap, ThePdfTextNamesNoRoomPurposeOrSecret)
{
    if (!Poppler::havePoppler())
        GTEST_SKIP() << "the poppler tools are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Generator::Building keep = building("605", Generator::BuildingSize::Huge, 2, Kind::Keep);
    // Written by the command line: a PDF needs the fonts of an application, which this test has none of.
    const auto write = [&](const QString &audience) {
        const QString path = folder.filePath(audience + u".pdf"_s);
        const Export::Testing::CliRun run = Export::Testing::runCli({u"--seed"_s,
                                                                     u"605"_s,
                                                                     u"--size"_s,
                                                                     u"huge"_s,
                                                                     u"--walls"_s,
                                                                     u"lots"_s,
                                                                     u"--floors"_s,
                                                                     u"2"_s,
                                                                     u"--furnish"_s,
                                                                     u"keep"_s,
                                                                     u"--secret-doors"_s,
                                                                     u"some"_s,
                                                                     u"--format"_s,
                                                                     u"pdf"_s,
                                                                     u"--layout"_s,
                                                                     u"fit"_s,
                                                                     u"--level"_s,
                                                                     u"all"_s,
                                                                     u"--rooms"_s,
                                                                     u"--for"_s,
                                                                     audience,
                                                                     u"--output"_s,
                                                                     path});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QString text = QString::fromUtf8(Poppler::run(u"pdfinfo"_s, {path}));
        for (int page = 1; page <= Poppler::pageCount(path); ++page)
            text += Poppler::text(path, page);
        return std::pair{Poppler::pageCount(path), text};
    };
    const auto [masterPages, master] = write(u"gm"_s);
    const auto [playerPages, players] = write(u"players"_s);

    // What the players' text must not have, seen first in the game master's.
    QStringList giveaways{u"secret"_s, u"Purpose"_s,
                          QString::fromStdString(Generator::formatBuildingCode(keep.options))};
    // Purposes of one word: a longer one may be wrapped over two lines of a key page.
    for (const Generator::RoomFurnishing &room : keep.furnishing().rooms)
        if (room.purpose.find(' ') == std::string_view::npos)
            giveaways.append(QString::fromStdString(Generator::purposeTitle(room.purpose)));
    giveaways.removeDuplicates();
    for (const QString &word : giveaways) {
        EXPECT_TRUE(master.contains(word, Qt::CaseInsensitive)) << word.toStdString();
        EXPECT_FALSE(players.contains(word, Qt::CaseInsensitive)) << word.toStdString();
    }
    // One page a level, and no key pages after them.
    EXPECT_EQ(playerPages, keep.floorCount());
    EXPECT_GT(masterPages, playerPages);
}

namespace {

/** A keep of two floors whose secret doors hide furnished rooms: the players' rule must wall them in. */
Generator::GenerationOptions keepOptions()
{
    Generator::GenerationOptions options;
    options.SeedText = "4242";
    options.SizeClass = Generator::BuildingSize::Medium;
    options.FloorCount = 2;
    options.FurnishAs = Kind::Keep;
    options.SecretDoors = SecretDoorAmount::Some;
    return options;
}

const QStringList KeepArguments{u"--seed"_s, u"4242"_s,      u"--size"_s, u"medium"_s,         u"--floors"_s,
                                u"2"_s,      u"--furnish"_s, u"keep"_s,   u"--secret-doors"_s, u"some"_s};

/** The rooms of @p level the players must not see, by number. */
std::vector<int> hiddenOn(const Generator::Building &building, int level)
{
    return Generator::hiddenRooms(building, building.furnishing(), level);
}

/** The @p cell of a picture drawn at 16 pixels a cell. */
QImage cellOf(const QImage &picture, Generator::Cell cell)
{
    return picture.copy(QRect(Display::cellOrigin(cell.x, cell.y), QSize(Display::CellPixels, Display::CellPixels)));
}

/** The text of every page of @p pdf, after what its document information says of it. */
QString pdfWords(const QString &pdf)
{
    QString text;
    // Only the information's own lines: the file's size and dates could hold any digits.
    for (const QString &line : QString::fromUtf8(Poppler::run(u"pdfinfo"_s, {pdf})).split(u'\n'))
        for (const QString &field : {u"Title:"_s, u"Subject:"_s, u"Keywords:"_s, u"Author:"_s, u"Creator:"_s})
            if (line.startsWith(field))
                text += line + u'\n';
    for (int page = 1; page <= Poppler::pageCount(pdf); ++page)
        text += Poppler::text(pdf, page);
    return text;
}

/** The picture of a Universal VTT document, decoded. */
QImage uvttPicture(const QJsonObject &document)
{
    return QImage::fromData(QByteArray::fromBase64(document[u"image"_s].toString().toLatin1()), "png")
        .convertToFormat(QImage::Format_RGB32);
}

/** Whether @p document has a portal across @p cell of the building, and whether it is closed. */
std::optional<bool> portalAt(const QJsonObject &document, Generator::Cell cell)
{
    constexpr int Margin = 2;
    for (const QJsonValue &value : document[u"portals"_s].toArray()) {
        const QJsonObject position = value[u"position"_s].toObject();
        if (static_cast<int>(std::floor(position[u"x"_s].toDouble())) - Margin == cell.x &&
            static_cast<int>(std::floor(position[u"y"_s].toDouble())) - Margin == cell.y)
            return value[u"closed"_s].toBool(false);
    }
    return std::nullopt;
}

} // namespace

TEST(PlayersMap, UniversalVttPicturesShowThePlayersNothingAndOnlyTheGameMasterCanOpenASecretDoor)
{
    constexpr int PixelsPerGrid = 20;
    // A cell of a Universal VTT picture, whose margin is two cells.
    const auto cellPixels = [](const QImage &picture, Generator::Cell cell) {
        return picture.copy((cell.x + 2) * PixelsPerGrid, (cell.y + 2) * PixelsPerGrid, PixelsPerGrid, PixelsPerGrid);
    };
    const QImage wallTile = Display::TileSet::fromResources()
                                .picture(Display::TileSet::Tile::IntWall)
                                .scaled(PixelsPerGrid, PixelsPerGrid)
                                .convertToFormat(QImage::Format_RGB32);
    int hiddenCells = 0;
    int furnishedCells = 0;
    const Generator::Building plain = building("605", Generator::BuildingSize::Huge, 2, Kind::None);
    const Generator::Building keep = Generator::makeBuilding(keepOptions());
    for (const Generator::Building *b : {&plain, &keep}) {
        for (int level = 1; level <= b->floorCount(); ++level) {
            SCOPED_TRACE(::testing::Message() << "seed " << b->options.SeedText << ", level " << level);
            const auto document = [&](Audience audience) {
                Export::ExportSettings settings =
                    settingsFor(audience, Display::PlanStyle::Plan, 1, false, PixelsPerGrid);
                settings.windowPortals = true;
                settings.vttSquare = false; // the map's cells are the plan's
                return QJsonDocument::fromJson(
                           exported(*b, Export::Format::Uvtt, settings, static_cast<std::size_t>(level - 1)))
                    .object();
            };
            const QJsonObject master = document(Audience::GameMaster);
            const QJsonObject players = document(Audience::Players);
            // Every tabletop shows its picture to the players: no S. The game master's draws the rooms behind
            // the secret doors as they are, for when one is found; the players' shows nothing of them.
            const QImage masterPicture = uvttPicture(master);
            const QImage playersPicture = uvttPicture(players);
            ASSERT_FALSE(masterPicture.isNull());
            ASSERT_EQ(masterPicture.size(), playersPicture.size());
            QImage masterShown = masterPicture;
            QImage playersShown = playersPicture;
            const std::vector<int> hidden = hiddenOn(*b, level);
            for (const Generator::Room &room : b->rooms().floor(level).rooms) {
                if (!std::ranges::binary_search(hidden, room.number))
                    continue;
                const std::vector<Generator::PlacedPiece> pieces = b->furnishing().furnished()
                                                                       ? b->furnishing().room(room.number).pieces
                                                                       : std::vector<Generator::PlacedPiece>{};
                for (const Generator::Cell &cell : room.cells) {
                    const QImage inMaster = cellPixels(masterPicture, cell);
                    EXPECT_NE(inMaster, wallTile) << "room " << room.number;
                    EXPECT_NE(inMaster, cellPixels(playersPicture, cell)) << "room " << room.number;
                    const bool underPiece = std::ranges::any_of(pieces, [&](const Generator::PlacedPiece &p) {
                        return cell.x >= p.at.x && cell.x < p.at.x + p.width && cell.y >= p.at.y &&
                               cell.y < p.at.y + p.height;
                    });
                    furnishedCells += underPiece;
                    ++hiddenCells;
                    // Blanked in both, so that what is left must be alike.
                    for (QImage *picture : {&masterShown, &playersShown})
                        for (int y = 0; y < PixelsPerGrid; ++y)
                            for (int x = 0; x < PixelsPerGrid; ++x)
                                picture->setPixel((cell.x + 2) * PixelsPerGrid + x, (cell.y + 2) * PixelsPerGrid + y,
                                                  0xff000000);
                }
            }
            // Windows of a hidden room are drawn for the game master only; a secret door is wall in both.
            for (const Generator::Window &window : b->furnishing().windows(level))
                if (std::ranges::binary_search(hidden, window.room))
                    for (QImage *picture : {&masterShown, &playersShown})
                        for (int y = 0; y < PixelsPerGrid; ++y)
                            for (int x = 0; x < PixelsPerGrid; ++x)
                                picture->setPixel((window.at.x + 2) * PixelsPerGrid + x,
                                                  (window.at.y + 2) * PixelsPerGrid + y, 0xff000000);
            EXPECT_EQ(masterShown, playersShown) << "the pictures differ outside the hidden rooms";
            for (const Generator::Cell &secret : b->furnishing().secretDoors(level)) {
                EXPECT_EQ(portalAt(master, secret), std::optional(true)) << "[" << secret.x << ", " << secret.y << "]";
                EXPECT_EQ(portalAt(players, secret), std::nullopt) << "[" << secret.x << ", " << secret.y << "]";
            }
        }
    }
    EXPECT_GT(secretCount(plain), 0);
    EXPECT_GT(secretCount(keep), 0);
    EXPECT_GT(hiddenCells, 0);
    EXPECT_GT(furnishedCells, 0);
}

TEST(PlayersMap, TheKeepHasFurnishedRoomsOnlyASecretDoorLeadsInto)
{
    const Generator::Building keep = Generator::makeBuilding(keepOptions());
    int hidden = 0;
    int furnished = 0;
    for (int level = 1; level <= keep.floorCount(); ++level)
        for (int room : hiddenOn(keep, level)) {
            ++hidden;
            furnished += keep.furnishing().room(room).pieces.empty() ? 0 : 1;
        }
    // The tests below need both, or they would check nothing.
    EXPECT_GT(hidden, 0);
    EXPECT_GT(furnished, 0);
}

TEST(PlayersMap, NoPdfLayoutNamesTheSeedTheOptionsTheCodeThePurposesOrSecrets)
{
    if (!Poppler::havePoppler())
        GTEST_SKIP() << "the poppler tools are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Generator::Building keep = Generator::makeBuilding(keepOptions());
    // Written by the command line: a PDF needs the fonts of an application, which this test has none of.
    const auto write = [&](const QString &layout, const QString &audience) {
        const QString path = folder.filePath(layout + u'-' + audience + u".pdf"_s);
        const Export::Testing::CliRun run = Export::Testing::runCli(
            KeepArguments + QStringList{u"--format"_s, u"pdf"_s, u"--layout"_s, layout, u"--level"_s, u"all"_s,
                                        u"--rooms"_s, u"--for"_s, audience, u"--output"_s, path});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return pdfWords(path);
    };
    // The seed, the options and the building code, which would make the game master's map again.
    const QString code = QString::fromStdString(Generator::formatBuildingCode(keep.options));
    // Words both the footer's wording and the key's have; the seed itself is looked for on its own.
    const QStringList options{u"Entrance"_s, u"Floor"_s, u"Rectangular"_s, u"Medium"_s, u"Walls"_s, u"keep"_s, code};
    // What the game master's key says of the rooms: purposes of one word, as a longer one may be wrapped.
    QStringList rooms{u"secret"_s, u"Purpose"_s};
    for (const Generator::RoomFurnishing &room : keep.furnishing().rooms)
        if (room.purpose.find(' ') == std::string_view::npos)
            rooms.append(QString::fromStdString(Generator::purposeTitle(room.purpose)));
    rooms.removeDuplicates();
    const QRegularExpression seed(u"\\b4242\\b"_s);

    for (const QString &layout : {u"fit"_s, u"scale"_s, u"rooms"_s}) {
        const QString master = write(layout, u"gm"_s);
        const QString players = write(layout, u"players"_s);
        ASSERT_FALSE(players.isEmpty()) << layout.toStdString();
        EXPECT_TRUE(master.contains(seed)) << layout.toStdString();
        EXPECT_FALSE(players.contains(seed)) << layout.toStdString();
        for (const QString &word : options) {
            EXPECT_TRUE(master.contains(word, Qt::CaseInsensitive))
                << layout.toStdString() << ": " << word.toStdString();
            EXPECT_FALSE(players.contains(word, Qt::CaseInsensitive))
                << layout.toStdString() << ": " << word.toStdString();
        }
        // The room sheets' pages name no code, no purpose and no secret even for the game master; the
        // fitted and scale pages do, in their footers and key pages.
        for (const QString &word : rooms + QStringList{u"Building code"_s}) {
            if (layout != u"rooms"_s) {
                EXPECT_TRUE(master.contains(word, Qt::CaseInsensitive))
                    << layout.toStdString() << ": " << word.toStdString();
            }
            EXPECT_FALSE(players.contains(word, Qt::CaseInsensitive))
                << layout.toStdString() << ": " << word.toStdString();
        }
    }
}

TEST(PlayersMap, TheFittedPageOfATitledBuildingCarriesTheTitleAndNothingMore)
{
    if (!Poppler::havePoppler())
        GTEST_SKIP() << "the poppler tools are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const QStringList &title, const QString &audience) {
        const QString path = folder.filePath(audience + QString::number(title.size()) + u".pdf"_s);
        const Export::Testing::CliRun run = Export::Testing::runCli(
            KeepArguments + title +
            QStringList{u"--format"_s, u"pdf"_s, u"--layout"_s, u"fit"_s, u"--for"_s, audience, u"--output"_s, path});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QStringList lines = Poppler::text(path, 1).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        return lines;
    };
    const QStringList titled{u"--title"_s, u"The Old Tower"_s};
    // The caption above the plan, and the footer below it.
    EXPECT_EQ(write(titled, u"players"_s),
              QStringList({u"Plotwright - Level 1 - The Old Tower"_s, u"The Old Tower"_s}));
    EXPECT_EQ(write({}, u"players"_s), QStringList({u"Plotwright - Level 1 - Untitled"_s}));
    // The game master's footer names the options and the code.
    const QStringList master = write(titled, u"gm"_s);
    ASSERT_EQ(master.size(), 3);
    EXPECT_TRUE(master[1].startsWith(u"Random Seed - 4242"_s)) << master[1].toStdString();
    EXPECT_TRUE(master[2].startsWith(u"Building code"_s)) << master[2].toStdString();
}

TEST(PlayersMap, APngShowsARoomOnlyASecretDoorLeadsIntoAsOpenGroundWithNothingInIt)
{
    const Generator::Building keep = Generator::makeBuilding(keepOptions());
    int walled = 0;
    for (Display::PlanStyle style : {Display::PlanStyle::Plan, Display::PlanStyle::Ink}) {
        const Display::TileSet tiles = Display::TileSet::forStyle(style);
        const QImage outline = tiles.picture(Display::TileSet::Tile::ExtWall).convertToFormat(QImage::Format_RGB32);
        for (int level = 1; level <= keep.floorCount(); ++level) {
            // A court on the ground floor, a shaft open to the sky above it.
            const QImage ground =
                tiles.picture(level == 1 ? Display::TileSet::Tile::FieldS : Display::TileSet::Tile::ExtSky)
                    .convertToFormat(QImage::Format_RGB32);
            const std::vector<int> hidden = hiddenOn(keep, level);
            const QImage players = png(keep, settingsFor(Audience::Players, style, level, true));
            const QImage master = png(keep, settingsFor(Audience::GameMaster, style, level, false));
            for (const Generator::Room &room : keep.rooms().floor(level).rooms) {
                const bool isHidden = std::ranges::binary_search(hidden, room.number);
                for (const Generator::Cell &cell : room.cells) {
                    if (isHidden) {
                        EXPECT_EQ(cellOf(players, cell), ground) << "room " << room.number;
                        EXPECT_NE(cellOf(master, cell), ground) << "room " << room.number;
                        ++walled;
                    } else {
                        // Every other room as the game master sees it, furniture and all.
                        EXPECT_EQ(cellOf(players, cell), cellOf(master, cell)) << "room " << room.number;
                    }
                }
            }
            // No window gives the room away: the outline beside it is plain.
            for (const Generator::Window &window : keep.furnishing().windows(level))
                if (std::ranges::binary_search(hidden, window.room)) {
                    EXPECT_EQ(cellOf(players, window.at), outline) << "window of room " << window.room;
                    EXPECT_NE(cellOf(master, window.at), outline) << "window of room " << window.room;
                }
        }
    }
    EXPECT_GT(walled, 0);
}

TEST(PlayersMap, AnSvgDrawsARoomOnlyASecretDoorLeadsIntoAsOpenGroundWithNothingInIt)
{
    const Generator::Building keep = Generator::makeBuilding(keepOptions());
    int walled = 0;
    for (int level = 1; level <= keep.floorCount(); ++level) {
        const QString groundClass =
            Display::TileSet::name(level == 1 ? Display::TileSet::Tile::FieldS : Display::TileSet::Tile::ExtSky);
        const std::vector<int> hidden = hiddenOn(keep, level);
        std::vector<QRect> hiddenCells;
        for (const Generator::Room &room : keep.rooms().floor(level).rooms)
            if (std::ranges::binary_search(hidden, room.number))
                for (const Generator::Cell &cell : room.cells)
                    hiddenCells.push_back(
                        QRect(Display::cellOrigin(cell.x, cell.y), QSize(Display::CellPixels, Display::CellPixels)));
        // Each hidden cell's tile class, and how many points of the furniture's outlines lie inside one.
        const auto read = [&](Audience audience) {
            const QByteArray svg =
                exported(keep, Export::Format::Svg, settingsFor(audience, Display::PlanStyle::Plan, level, false));
            QXmlStreamReader xml(svg);
            QString group;
            std::vector<QString> classes(hiddenCells.size());
            int furnitureInside = 0;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                const QXmlStreamAttributes attributes = xml.attributes();
                if (xml.name() == u"g"_s) {
                    group = attributes.value(u"id"_s).toString();
                } else if (xml.name() == u"rect"_s && group == u"cells"_s) {
                    const QRect run(attributes.value(u"x"_s).toInt(), attributes.value(u"y"_s).toInt(),
                                    attributes.value(u"width"_s).toInt(), attributes.value(u"height"_s).toInt());
                    for (std::size_t i = 0; i < hiddenCells.size(); ++i)
                        if (run.contains(hiddenCells[i]))
                            classes[i] = attributes.value(u"class"_s).toString();
                } else if (xml.name() == u"path"_s && group == u"furniture"_s) {
                    const QStringList numbers = attributes.value(u"d"_s).toString().split(
                        QRegularExpression(u"[^-0-9.]+"_s), Qt::SkipEmptyParts);
                    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
                        const QPointF point(numbers[i].toDouble(), numbers[i + 1].toDouble());
                        for (const QRect &cell : hiddenCells)
                            furnitureInside += QRectF(cell).contains(point) ? 1 : 0;
                    }
                }
            }
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            return std::pair{classes, furnitureInside};
        };
        const auto [playerClasses, playerFurniture] = read(Audience::Players);
        const auto [masterClasses, masterFurniture] = read(Audience::GameMaster);
        for (std::size_t i = 0; i < hiddenCells.size(); ++i) {
            EXPECT_EQ(playerClasses[i], groundClass) << "level " << level << " cell " << i;
            EXPECT_NE(masterClasses[i], groundClass) << "level " << level << " cell " << i;
            ++walled;
        }
        EXPECT_EQ(playerFurniture, 0) << "level " << level;
        bool furnished = false;
        for (int room : hidden)
            furnished = furnished || !keep.furnishing().room(room).pieces.empty();
        if (furnished) {
            EXPECT_GT(masterFurniture, 0) << "level " << level;
        }
    }
    EXPECT_GT(walled, 0);
}

TEST(PlayersMap, APngOrAnSvgCarriesNoTextThatNamesTheBuilding)
{
    const Generator::Building keep = Generator::makeBuilding(keepOptions());
    for (int level = 1; level <= keep.floorCount(); ++level) {
        const Export::ExportSettings settings = settingsFor(Audience::Players, Display::PlanStyle::Plan, level, true);
        // The PNG's chunks, by name: no text chunk of any kind.
        const QByteArray png = exported(keep, Export::Format::Png, settings);
        QStringList chunks;
        for (qsizetype at = 8; at + 8 <= png.size();) {
            const auto length = qFromBigEndian<quint32>(png.constData() + at);
            chunks << QString::fromLatin1(png.mid(at + 4, 4));
            at += 12 + qsizetype(length);
        }
        ASSERT_EQ(chunks.value(0), u"IHDR"_s);
        EXPECT_EQ(chunks.last(), u"IEND"_s);
        for (const QString &text : {u"tEXt"_s, u"zTXt"_s, u"iTXt"_s})
            EXPECT_FALSE(chunks.contains(text)) << text.toStdString();
        // The SVG's words: its text and comments, and no element of metadata beside its title.
        QXmlStreamReader svg(exported(keep, Export::Format::Svg, settings));
        QStringList words;
        while (!svg.atEnd()) {
            const QXmlStreamReader::TokenType token = svg.readNext();
            if ((token == QXmlStreamReader::Characters && !svg.isWhitespace()) || token == QXmlStreamReader::Comment)
                words << svg.text().toString();
            if (token == QXmlStreamReader::StartElement) {
                EXPECT_NE(svg.name(), u"metadata"_s);
                EXPECT_NE(svg.name(), u"desc"_s);
                EXPECT_NE(svg.name(), u"text"_s);
            }
        }
        EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
        EXPECT_EQ(words, QStringList{u"Plotwright - Level %1 - Untitled"_s.arg(level)});
    }
}

namespace {

/** The keep's plan with people, things, locked doors and a hook of its own in every room of its ground floor. */
Document::Plan keepWithCast()
{
    Document::Plan plan = Document::makePlan(keepOptions());
    Generator::Inhabitants &cast = plan.inhabitants;
    for (const Generator::Room &room : plan.rooms().floor(1).rooms) {
        const std::string n = std::to_string(room.number);
        cast.people.push_back({"castellan" + n, "Zebulon" + n, room.number, room.cells.front(), "polishing" + n});
        cast.things.push_back({"goblet" + n, room.number, "under flagstone" + n, room.number % 2 == 0});
        for (const Generator::RoomDoor &door : room.doors)
            cast.locks.push_back({1, door.at, "holder" + n, "trap" + n});
    }
    cast.hooks.push_back({"A forged writ", plan.rooms().floor(1).rooms.front().number, 0});
    return plan;
}

/** Every file @p format makes of @p plan with @p settings, by path. */
std::map<std::string, QByteArray> files(const Document::Plan &plan, Export::Format format,
                                        const Export::ExportSettings &settings)
{
    std::map<std::string, QByteArray> made;
    for (const Export::FileJob &job : Export::formatInfo(format).files(plan, settings, "cast")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        EXPECT_TRUE(job.produce(buffer, error)) << job.path << ": " << error.toStdString();
        made[job.path] = bytes;
    }
    return made;
}

} // namespace

TEST(PlayersCast, NoPictureOrSceneChangesForThePeopleAndThingsByAByteOrNamesThem)
{
    const Document::Plan withCast = keepWithCast();
    Document::Plan without = withCast;
    without.inhabitants = {};
    for (const Export::Format format :
         {Export::Format::Png, Export::Format::Svg, Export::Format::Uvtt, Export::Format::Foundry})
        for (const Audience audience : {Audience::Players, Audience::GameMaster}) {
            SCOPED_TRACE(std::string(Export::formatInfo(format).name) +
                         (audience == Audience::Players ? " for the players" : " for the game master"));
            Export::ExportSettings settings = settingsFor(audience, Display::PlanStyle::Plan, 1, true, 20);
            if (format == Export::Format::Foundry)
                settings.audience = Audience::GameMaster;
            std::map<std::string, QByteArray> cast = files(withCast, format, settings);
            const std::map<std::string, QByteArray> bare = files(without, format, settings);
            // The game master's journal goes beside the scene, which the players' tabletop loads.
            if (format == Export::Format::Foundry) {
                EXPECT_EQ(cast.erase("cast-journal.json"), 1u);
            }
            ASSERT_EQ(cast.size(), bare.size());
            for (const auto &[path, bytes] : bare) {
                ASSERT_TRUE(cast.contains(path)) << path;
                EXPECT_TRUE(cast.at(path) == bytes) << path << " differs with the people and things in it";
                for (const char *never : {"Zebulon", "castellan", "goblet", "flagstone", "holder", "writ"})
                    EXPECT_EQ(cast.at(path).indexOf(never), -1) << path << ": " << never;
            }
        }
}

TEST(PlayersCast, NoPlayersPdfNamesAPersonAThingALockOrAHookWhereTheGameMastersDoes)
{
    if (!Poppler::havePoppler())
        GTEST_SKIP() << "the poppler tools are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The keep's own cast at night, as the command line makes it.
    Generator::GenerationOptions options = keepOptions();
    options.Time = Generator::TimeOfDay::Night;
    const Document::Plan plan = Document::makePlan(options);
    QStringList never;
    for (const Generator::Person &person : plan.inhabitants.people)
        never.append(QString::fromStdString(person.name));
    for (const Generator::Thing &thing : plan.inhabitants.things)
        never.append(QString::fromStdString(thing.what).section(u' ', 0, 2));
    for (const Generator::Lock &lock : plan.inhabitants.locks)
        if (!lock.trap.empty())
            never.append(QString::fromStdString(lock.trap).section(u' ', 0, 2));
    for (const Generator::Hook &hook : plan.inhabitants.hooks)
        never.append(QString::fromStdString(hook.text).section(u' ', 0, 2));
    never.append({u"People:"_s, u"Things:"_s, u"Locked:"_s, u"Hooks:"_s});
    never.removeAll(QString());
    ASSERT_GT(never.size(), 8) << "the keep has no cast to look for";
    const auto words = [&](const QString &layout, const QString &audience) {
        const QString path = folder.filePath(layout + u'-' + audience + u".pdf"_s);
        const Export::Testing::CliRun run = Export::Testing::runCli(
            KeepArguments + QStringList{u"--time"_s, u"night"_s, u"--format"_s, u"pdf"_s, u"--layout"_s, layout,
                                        u"--level"_s, u"all"_s, u"--rooms"_s, u"--for"_s, audience, u"--output"_s,
                                        path});
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        // Joined into one line: a long entry may be wrapped.
        return pdfWords(path).simplified();
    };
    const QString master = words(u"fit"_s, u"gm"_s);
    EXPECT_TRUE(master.contains(u"People:"_s)) << "the game master's key lists the people";
    for (const QString &layout : {u"fit"_s, u"scale"_s, u"rooms"_s}) {
        const QString players = words(layout, u"players"_s);
        ASSERT_FALSE(players.isEmpty()) << layout.toStdString();
        for (const QString &word : never)
            EXPECT_FALSE(players.contains(word)) << layout.toStdString() << ": " << word.toStdString();
    }
}
