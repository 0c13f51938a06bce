// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Furnished buildings in every format: what a kind adds, and that a bare plan stays as it was.

#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/buildingreport.h"
#include "export/formats.h"
#include "export/roomkey.h"
#include "export/uvttcheck.h"
#include "generator/building.h"
#include "generator/furnishing.h"
#include "plan/roomdescription.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace Plotwright;
using Generator::Kind;
using namespace Qt::Literals::StringLiterals;

namespace {

Generator::Building building(std::string seed, Kind kind,
                             Generator::BuildingSize size = Generator::BuildingSize::Medium, int floors = 2)
{
    Generator::GenerationOptions options;
    options.SeedText = std::move(seed);
    options.SizeClass = size;
    options.FloorCount = floors;
    options.FurnishAs = kind;
    return Generator::makeBuilding(options);
}

/** The bytes of the first file @p format makes of @p building with @p settings. */
QByteArray exported(const Generator::Building &building, Export::Format format, Export::ExportSettings settings)
{
    const Document::Plan plan = Document::planOf(building);
    const std::vector<Export::FileJob> jobs = Export::formatInfo(format).files(plan, settings, "unused");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(jobs.front().produce(buffer, error)) << error.toStdString();
    return bytes;
}

QImage exportedPng(const Generator::Building &building, int pixelsPerGrid, bool numbers = false)
{
    Export::ExportSettings settings;
    settings.pixelsPerGrid = pixelsPerGrid;
    settings.roomNumbers = numbers;
    return QImage::fromData(exported(building, Export::Format::Png, settings), "png")
        .convertToFormat(QImage::Format_RGB32);
}

/** @p object without the keys a kind adds, at any depth. */
QJsonValue bare(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(bare(item));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!QStringList{u"kind"_s, u"purpose"_s, u"description"_s, u"furniture"_s, u"lights"_s, u"windows"_s,
                         u"code"_s}
                 .contains(it.key()))
            out.insert(it.key(), bare(it.value()));
    return out;
}

} // namespace

TEST(FurnishedJson, AddsKindPurposesFurnitureAndWindowsAndChangesNothingElse)
{
    const Generator::Building plain = building("605", Kind::None);
    const Generator::Building inn = building("605", Kind::Inn);
    const std::string plainLine = Export::buildingJson(plain);
    const std::string innLine = Export::buildingJson(inn);
    // Without a kind, nothing of the kind's keys appears at all.
    for (const char *key : {"\"kind\"", "\"purpose\"", "\"description\"", "\"furniture\"", "\"windows\""})
        EXPECT_EQ(plainLine.find(key), std::string::npos) << key;

    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(innLine)).object();
    ASSERT_FALSE(object.isEmpty());
    EXPECT_EQ(object.value(u"kind"_s).toString(), u"inn"_s);
    EXPECT_EQ(object.value(u"code"_s).toString(), u"PW1-605-medium-rectangular-normal-1e-2f-inn"_s);
    EXPECT_LT(innLine.find("\"options\""), innLine.find("\"kind\""));
    EXPECT_LT(innLine.find("\"kind\""), innLine.find("\"code\""));
    EXPECT_EQ(bare(object), bare(QJsonDocument::fromJson(QByteArray::fromStdString(plainLine)).object()));

    const Generator::Furnishing &furnishing = inn.furnishing();
    // The descriptions tell of the lights of the furniture, as the building's plan has them.
    const std::vector<Document::Light> lights = Document::lightsOfPieces(inn, {});
    const std::vector<std::string> descriptions = Document::roomDescriptions(inn, lights);
    int pieces = 0;
    for (const QJsonValue &floor : object.value(u"floors"_s).toArray()) {
        const int level = floor.toObject().value(u"level"_s).toInt();
        const QJsonArray windows = floor.toObject().value(u"windows"_s).toArray();
        ASSERT_EQ(windows.size(), static_cast<qsizetype>(furnishing.windows(level).size()));
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const QJsonObject window = windows[i].toObject();
            EXPECT_EQ(window.value(u"at"_s).toArray(),
                      (QJsonArray{furnishing.windows(level)[i].at.x, furnishing.windows(level)[i].at.y}));
            EXPECT_EQ(window.value(u"side"_s).toString().toStdString(),
                      Generator::sideLetter(furnishing.windows(level)[i].side));
        }
        for (const QJsonValue &roomValue : floor.toObject().value(u"rooms"_s).toArray()) {
            const QJsonObject room = roomValue.toObject();
            const Generator::RoomFurnishing &furnished = furnishing.room(room.value(u"number"_s).toInt());
            EXPECT_EQ(room.value(u"purpose"_s).toString().toStdString(), furnished.purpose);
            EXPECT_EQ(room.value(u"description"_s).toString().toStdString(),
                      descriptions.at(static_cast<std::size_t>(room.value(u"number"_s).toInt() - 1)));
            const QJsonArray furniture = room.value(u"furniture"_s).toArray();
            ASSERT_EQ(furniture.size(), static_cast<qsizetype>(furnished.pieces.size()));
            for (qsizetype i = 0; i < furniture.size(); ++i) {
                const QJsonObject piece = furniture[i].toObject();
                const Generator::PlacedPiece &placed = furnished.pieces[static_cast<std::size_t>(i)];
                EXPECT_EQ(piece.value(u"piece"_s).toString().toStdString(), Generator::pieceName(placed.piece));
                EXPECT_EQ(piece.value(u"at"_s).toArray(), (QJsonArray{placed.at.x, placed.at.y}));
                EXPECT_EQ(piece.value(u"size"_s).toArray(), (QJsonArray{placed.width, placed.height}));
                EXPECT_EQ(piece.value(u"facing"_s).toString().toStdString(), Generator::sideLetter(placed.facing));
                ++pieces;
            }
        }
    }
    EXPECT_GT(pieces, 10);
    // The line names the furnished building again, and the same building and kind give the same line.
    const auto options = Export::optionsFromJson(innLine);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->FurnishAs, Kind::Inn);
    EXPECT_EQ(Export::buildingJson(Generator::makeBuilding(*options)), innLine);
}

TEST(FurnishedText, DrawsThePiecesByTheirLettersWithALegend)
{
    const Generator::Building plain = building("605", Kind::None);
    const Generator::Building house = building("605", Kind::House);
    const std::string plainText = Export::buildingText(plain);
    const std::string houseText = Export::buildingText(house);
    EXPECT_EQ(plainText.find("Furniture:"), std::string::npos);
    EXPECT_NE(houseText.find("Furniture: "), std::string::npos);
    EXPECT_NE(houseText.find("B bed"), std::string::npos);
    // A bed's letter stands on the square of every bed.
    const auto &rooms = house.rooms();
    for (const Generator::FloorRooms &floor : rooms.floors) {
        const std::string heading = "\nLevel " + std::to_string(floor.level) + "\n";
        const std::size_t start = houseText.find(heading);
        ASSERT_NE(start, std::string::npos);
        std::size_t rowsStart = houseText.find("; = window\n", start) + std::string("; = window\n").size();
        std::vector<std::string> lines;
        for (int y = 0; y < house.GridHeight; ++y) {
            const std::size_t end = houseText.find('\n', rowsStart);
            lines.push_back(houseText.substr(rowsStart, end - rowsStart));
            rowsStart = end + 1;
        }
        for (const Generator::Room &room : floor.rooms)
            for (const Generator::PlacedPiece &piece : house.furnishing().room(room.number).pieces)
                if (!Generator::isWalkable(piece.piece)) {
                    EXPECT_EQ(lines[static_cast<std::size_t>(piece.at.y)][static_cast<std::size_t>(piece.at.x)],
                              Generator::pieceLetter(piece.piece));
                }
        for (const Generator::Window &window : house.furnishing().windows(floor.level))
            EXPECT_EQ(lines[static_cast<std::size_t>(window.at.y)][static_cast<std::size_t>(window.at.x)], '=');
    }
}

// A 16-pixel drawing scaled up is made of blocks of one colour; furniture drawn at the picture's own
// scale has edges inside them.
TEST(FurnishedPng, DrawsTheFurnitureAtThePicturesOwnScale)
{
    constexpr int Scale = 4;
    const Generator::Building plain = building("42", Kind::None);
    const Generator::Building keep = building("42", Kind::Keep);
    const QImage bare = exportedPng(plain, 16 * Scale);
    const QImage furnished = exportedPng(keep, 16 * Scale);
    ASSERT_EQ(bare.size(), furnished.size());

    std::set<std::pair<int, int>> covered;
    for (const Generator::Room &room : keep.rooms().floor(1).rooms)
        for (const Generator::PlacedPiece &piece : keep.furnishing().room(room.number).pieces)
            for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
                for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
                    covered.insert({x, y});
    for (const Generator::Window &window : keep.furnishing().windows(1))
        covered.insert({window.at.x, window.at.y});
    if (keep.floorCount() >= 2) // the mark of which way the stairs go
        covered.insert({keep.stair.x, keep.stair.y});
    ASSERT_FALSE(covered.empty());

    int mixedBlocks = 0;
    for (int y = 0; y < furnished.height(); ++y)
        for (int x = 0; x < furnished.width(); ++x) {
            const QPoint cell((x / Scale - Display::MarginPixels) / Display::CellPixels,
                              (y / Scale - Display::MarginPixels) / Display::CellPixels);
            const bool inMargin = x / Scale < Display::MarginPixels || y / Scale < Display::MarginPixels;
            if (furnished.pixel(x, y) != bare.pixel(x, y)) {
                ASSERT_TRUE(!inMargin && covered.contains({cell.x(), cell.y()}))
                    << "pixel (" << x << ", " << y << ") changed outside every piece, window and the stairs";
            }
            if (x % Scale == 0 && y % Scale == 0) {
                const QRgb first = furnished.pixel(x, y);
                bool mixed = false;
                for (int dy = 0; dy < Scale && !mixed; ++dy)
                    for (int dx = 0; dx < Scale && !mixed; ++dx)
                        mixed = furnished.pixel(x + dx, y + dy) != first;
                mixedBlocks += mixed ? 1 : 0;
            }
        }
    EXPECT_GT(mixedBlocks, 100);
    // Room numbers stay above the furniture.
    const QImage numbered = exportedPng(keep, 16 * Scale, true);
    EXPECT_NE(numbered, furnished);
}

TEST(FurnishedPng, ABarePlanKeepsItsPaletteAndPixels)
{
    const Generator::Building plain = building("42", Kind::None);
    const QImage picture = exportedPng(plain, 32);
    const QImage expected = Display::DrawBuilding(plain, 1, Display::TileSet::fromResources())
                                .picture.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture, expected);
}

TEST(FurnishedSvg, HoldsTheShapesInAGroupOfTheirOwn)
{
    Export::ExportSettings settings;
    const QString plain = QString::fromUtf8(exported(building("605", Kind::None), Export::Format::Svg, settings));
    const Generator::Building temple = building("605", Kind::Temple);
    const QString furnished = QString::fromUtf8(exported(temple, Export::Format::Svg, settings));
    EXPECT_FALSE(plain.contains(u"id=\"furniture\""_s));
    ASSERT_TRUE(furnished.contains(u"id=\"furniture\""_s));
    const auto shapes = Display::furnishingShapes(temple, 1, QPointF(Display::cellOrigin(0, 0)), Display::CellPixels,
                                                  Display::PlanStyle::Plan, Display::Audience::GameMaster);
    const qsizetype start = furnished.indexOf(u"id=\"furniture\""_s);
    const qsizetype end = furnished.indexOf(u"</g>"_s, start);
    EXPECT_EQ(furnished.mid(start, end - start).count(u"<path "_s), static_cast<qsizetype>(shapes.size()));
    // Curves stay curves: a barrel or a rug is no polygon of many points.
    EXPECT_TRUE(furnished.mid(start, end - start).contains(u" C"_s));
}

TEST(FurnishedUvtt, TheFurnitureIsInThePictureAndWindowsStayWall)
{
    Export::ExportSettings settings;
    settings.pixelsPerGrid = 70;
    const QJsonObject plain =
        QJsonDocument::fromJson(exported(building("605", Kind::None), Export::Format::Uvtt, settings)).object();
    const QJsonObject manor =
        QJsonDocument::fromJson(exported(building("605", Kind::Manor), Export::Format::Uvtt, settings)).object();
    EXPECT_EQ(manor.value(u"line_of_sight"_s), plain.value(u"line_of_sight"_s));
    EXPECT_EQ(manor.value(u"portals"_s), plain.value(u"portals"_s));
    EXPECT_EQ(manor.value(u"resolution"_s), plain.value(u"resolution"_s));
    const QImage plainPicture =
        QImage::fromData(QByteArray::fromBase64(plain.value(u"image"_s).toString().toLatin1()), "png");
    const QImage manorPicture =
        QImage::fromData(QByteArray::fromBase64(manor.value(u"image"_s).toString().toLatin1()), "png");
    ASSERT_EQ(plainPicture.size(), manorPicture.size());
    EXPECT_NE(plainPicture.convertToFormat(QImage::Format_RGB32), manorPicture.convertToFormat(QImage::Format_RGB32));
}

namespace {

struct KeyCase
{
    Kind kind;
    const char *seed;
    Generator::BuildingSize size;
    int floors;
};

QString goldenPath(const KeyCase &c)
{
    const std::string_view word = Generator::optionName(c.kind, Generator::Vocabulary::Word);
    return QStringLiteral(PLAN_EXPORT_GOLDEN_DIR "/key-") + QString::fromLatin1(word.data(), word.size()) +
           QStringLiteral(".md");
}

} // namespace

// One building of each kind, its key read by eye against its picture when the golden file was made.
TEST(FurnishedKey, MatchesTheGoldenKeyOfEachKind)
{
    using Generator::BuildingSize;
    const KeyCase cases[] = {
        {Kind::House, "1207", BuildingSize::Small, 2},  {Kind::Inn, "4417", BuildingSize::Medium, 2},
        {Kind::Temple, "812", BuildingSize::Medium, 1}, {Kind::Keep, "3301", BuildingSize::Medium, 3},
        {Kind::Shop, "77", BuildingSize::Small, 2},     {Kind::Manor, "605", BuildingSize::Large, 2},
    };
    for (const KeyCase &c : cases) {
        const std::string key = Export::roomKeyMarkdown(building(c.seed, c.kind, c.size, c.floors));
        QFile golden(goldenPath(c));
        if (qEnvironmentVariableIsSet("PLAN_WRITE_GOLDEN")) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(QByteArray::fromStdString(key));
            continue;
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
        EXPECT_EQ(key, golden.readAll().toStdString()) << golden.fileName().toStdString();
    }
}

TEST(FurnishedKey, ListsPurposeContentsAndWindows)
{
    const Generator::Building inn = building("605", Kind::Inn, Generator::BuildingSize::Huge, 3);
    const Export::RoomKey key = Export::roomKey(inn);
    EXPECT_TRUE(key.furnished);
    EXPECT_EQ(Export::roomKeyColumns(true)[1], "Purpose");
    int windows = 0;
    for (const Export::RoomKeyFloor &floor : key.floors)
        for (const Export::RoomKeyRow &row : floor.rows) {
            const Generator::RoomFurnishing &furnished = inn.furnishing().room(row.number);
            EXPECT_EQ(row.purpose.rfind(Generator::purposeTitle(furnished.purpose), 0), 0u) << row.purpose;
            for (const Generator::PlacedPiece &piece : furnished.pieces)
                EXPECT_TRUE(row.purpose.find(Generator::pieceName(piece.piece)) != std::string::npos ||
                            row.purpose.find(Generator::piecePlural(piece.piece)) != std::string::npos)
                    << row.purpose << " lacks " << Generator::pieceName(piece.piece);
            std::map<Generator::RoomSide, int> sides;
            for (const Generator::Window &window : inn.furnishing().windows(floor.level))
                if (window.room == row.number)
                    ++sides[window.side];
            for (const auto &[side, count] : sides) {
                const std::string letter(Generator::sideLetter(side));
                const std::string said = count == 1 ? "window " + letter : std::to_string(count) + " windows " + letter;
                EXPECT_NE(row.exits.find(said), std::string::npos) << row.exits << " lacks " << said;
                windows += count;
            }
        }
    EXPECT_GT(windows, 0);
    EXPECT_FALSE(Export::roomKey(building("605", Kind::None)).furnished);
}

// Windows asked for as portals: each an open portal across its wall, where sight passes; the
// walls of the file otherwise as with windows of wall.
TEST(FurnishedUvtt, WindowsAsPortalsAreOpenPortalsInTheirWalls)
{
    const Generator::Building house = building("605", Kind::House);
    Export::ExportSettings settings;
    settings.pixelsPerGrid = 16;
    settings.vttSquare = false; // the cells of the plan are the cells of the map
    const QJsonObject walled = QJsonDocument::fromJson(exported(house, Export::Format::Uvtt, settings)).object();
    settings.windowPortals = true;
    const QJsonObject open = QJsonDocument::fromJson(exported(house, Export::Format::Uvtt, settings)).object();
    const auto &windows = house.furnishing().windows(1);
    ASSERT_FALSE(windows.empty());
    const QJsonArray walledPortals = walled.value(u"portals"_s).toArray();
    const QJsonArray openPortals = open.value(u"portals"_s).toArray();
    ASSERT_EQ(openPortals.size(), walledPortals.size() + static_cast<qsizetype>(windows.size()));
    int seen = 0;
    for (const QJsonValue &value : openPortals) {
        const QJsonObject portal = value.toObject();
        if (portal.value(u"closed"_s).toBool())
            continue;
        ++seen;
        // Its centre is the centre of a window's cell, in grid units of the whole picture.
        const QJsonObject centre = portal.value(u"position"_s).toObject();
        const double x = centre.value(u"x"_s).toDouble() - 2 - 0.5;
        const double y = centre.value(u"y"_s).toDouble() - 2 - 0.5;
        EXPECT_TRUE(std::any_of(windows.begin(), windows.end(),
                                [&](const Generator::Window &w) { return w.at.x == x && w.at.y == y; }))
            << x << ", " << y;
    }
    EXPECT_EQ(seen, static_cast<int>(windows.size()));
    EXPECT_NE(open.value(u"line_of_sight"_s), walled.value(u"line_of_sight"_s));
    // At 16 pixels per grid the only findings are that Foundry's importers make a grid of 100 or 20 pixels.
    for (const Export::UvttFinding &finding : Export::checkUvttDocument(open))
        EXPECT_TRUE(finding.message.find("makes a 100-pixel grid") != std::string::npos ||
                    finding.message.find("makes a 20-pixel grid") != std::string::npos)
            << finding.message;
}
