// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "formats.h"

#include "buildingreport.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/plantiles.h"
#include "display/roomlabels.h"
#include "display/tileset.h"
#include "foundryscene.h"
#include "generator/furnishing.h"
#include "generator/secretdoors.h"
#include "leveldrawing.h"
#include "pdfexport.h"
#include "plan/planfile.h"
#include "plan/tabletop.h"
#include "pngstream.h"
#include "roomkey.h"
#include "svgexport.h"
#include "tablepicture.h"
#include "uvttcheck.h"
#include "uvttexport.h"

#include <QJsonDocument>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace Plotwright::Export {

using Generator::Building;

namespace {

/** @p produce, with what it throws (a picture too large, tiles missing) turned into a failure. */
FileProducer guarded(FileProducer produce)
{
    return [produce = std::move(produce)](QIODevice &out, QString &error) {
        try {
            return produce(out, error);
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
            return false;
        }
    };
}

/** A producer that writes the bytes @p make makes, when the file is written. */
FileProducer bytesProducer(std::function<QByteArray()> make)
{
    return guarded([make = std::move(make)](QIODevice &out, QString &error) {
        const QByteArray bytes = make();
        if (out.write(bytes) == bytes.size())
            return true;
        error = out.errorString();
        return false;
    });
}

std::vector<FileJob> jsonFiles(const Document::Plan &plan, const ExportSettings &, const std::string &path)
{
    return {{path, bytesProducer([&plan] { return QByteArray::fromStdString(buildingJson(plan) + "\n"); })}};
}

std::vector<FileJob> textFiles(const Document::Plan &plan, const ExportSettings &, const std::string &path)
{
    return {{path, bytesProducer([&plan] { return QByteArray::fromStdString(buildingText(plan)); })}};
}

/** What @p level of @p building shows to the audience @p settings name, with the numbers they ask for. */
Document::LevelMap mapOf(const Building &building, const ExportSettings &settings, int level)
{
    return Document::levelMap(building, level, settings.audience, settings.roomNumbers);
}

/** Whether the level's picture has anything drawn over its tiles for this audience: furniture, or secret door marks. */
bool hasOverlay(const Building &building, const Document::LevelMap &map)
{
    const Generator::Furnishing &furnishing = building.furnishing();
    return furnishing.furnished() || (map.audience == Display::Audience::GameMaster && furnishing.hasSecretDoors());
}

/**
 * The furniture, the secret door marks and the room numbers that @p map shows, at @p pixelsPerGrid,
 * for a streamed PNG.
 */
PngOverlay planOverlay(const Building &building, const Document::LevelMap &map, Display::PlanStyle style,
                       int pixelsPerGrid)
{
    const qreal scale = qreal(pixelsPerGrid) / Display::CellPixels;
    const QPointF origin = QPointF(Display::cellOrigin(0, 0)) * scale;
    auto shapes = std::make_shared<const std::vector<Display::FurnitureShape>>(
        Display::furnishingShapes(map, origin, pixelsPerGrid, style));
    const bool numbers = map.numbers;
    PngOverlay overlay;
    for (const Display::FurnitureShape &shape : *shapes)
        for (const QColor &colour : {shape.fill, shape.stroke})
            if (colour.alpha() != 0)
                overlay.colours.push_back(colour.rgb());
    if (numbers)
        for (const QColor &colour : {Display::RoomLabelText, Display::RoomLabelFill, Display::RoomLabelEdge})
            overlay.colours.push_back(colour.rgb());
    std::sort(overlay.colours.begin(), overlay.colours.end());
    overlay.colours.erase(std::unique(overlay.colours.begin(), overlay.colours.end()), overlay.colours.end());
    overlay.draw = [shapes, numbers, origin, pixelsPerGrid, &building, level = map.level](QPainter &painter,
                                                                                          const QRect &band) {
        Display::drawShapes(painter, *shapes, band);
        if (numbers)
            Display::drawRoomLabels(painter, building, building.rooms().floor(level), origin, pixelsPerGrid);
    };
    return overlay;
}

/** The table-style scene of the level @p map shows, with the grid @p settings ask for. */
std::shared_ptr<const Display::TableScene> tableSceneOf(const Building &building, const Document::LevelMap &map,
                                                        const ExportSettings &settings, bool secretMarks)
{
    return std::make_shared<const Display::TableScene>(
        Display::tableScene(building, map, Display::TableOptions{showsGrid(settings), secretMarks}));
}

/** The size in pixels of a level's picture of @p building at @p pixelsPerGrid: the plan picture's, scaled. */
QSize scaledPictureSize(const Building &building, int pixelsPerGrid)
{
    return Display::planPictureSize(building.GridWidth, building.GridHeight) * pixelsPerGrid / Display::CellPixels;
}

/**
 * The table-style picture of @p scene at @p pixelsPerGrid, as @p format: a PNG painted band by band, never whole,
 * or a WebP made whole (lossy: textures take a fraction of lossless's bytes).
 */
bool writeTablePicture(QIODevice &out, const Building &building, std::shared_ptr<const Display::TableScene> scene,
                       int pixelsPerGrid, PictureFormat format, QString &error)
{
    const QSize size = scaledPictureSize(building, pixelsPerGrid);
    const QPointF origin = -scene->bounds().topLeft() * double(pixelsPerGrid);
    const PngOverlay paint = tablePainter(std::move(scene), origin, pixelsPerGrid);
    if (format == PictureFormat::Webp)
        return writeWebp(out, paintedPicture(size, paint, true), false, &error);
    // Tagged as the plan picture is: a square of 25.6 mm when printed at its own size.
    const int dotsPerMeter =
        int(std::lround(double(Display::PlanDotsPerMeter) * pixelsPerGrid / double(Display::CellPixels)));
    return writePaintedPng(out, size, paint, &error, dotsPerMeter, tableBandRows(pixelsPerGrid));
}

/**
 * The plan- or ink-style picture @p picture scaled to @p size with @p overlay drawn over it, as WebP: made whole,
 * lossless, so that the tiles keep every pixel.
 */
bool writeTiledWebp(QIODevice &out, const QImage &picture, QSize size, const PngOverlay &overlay, QString &error)
{
    QImage scaled =
        picture.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull()) {
        error = QStringLiteral("Cannot make the picture: out of memory.");
        return false;
    }
    if (overlay) {
        QPainter painter(&scaled);
        const QRect all(QPoint(0, 0), size);
        painter.setClipRect(all);
        overlay.draw(painter, all);
    }
    return writeWebp(out, scaled, true, &error);
}

std::vector<FileJob> pngFiles(const Building &building, const ExportSettings &settings, const std::string &path)
{
    if (settings.style == Display::PlanStyle::Table) {
        FileProducer produce = [&building, settings](QIODevice &out, QString &error) {
            const Document::LevelMap map = mapOf(building, settings, settings.level);
            return writeTablePicture(out, building, tableSceneOf(building, map, settings, true), settings.pixelsPerGrid,
                                     PictureFormat::Png, error);
        };
        return {{path, guarded(std::move(produce))}};
    }
    FileProducer produce = [&building, settings](QIODevice &out, QString &error) {
        const Document::LevelMap map = mapOf(building, settings, settings.level);
        QImage picture =
            Display::DrawBuilding(building, settings.level,
                                  Display::TileSet::forStyle(settings.style, showsGrid(settings)), settings.audience)
                .picture;
        const QSize size = picture.size() * settings.pixelsPerGrid / Display::CellPixels;
        if (!hasOverlay(building, map)) {
            // The numbers go onto the plan's own 16 pixels per cell; a larger scale enlarges them with it.
            if (map.numbers)
                Display::drawRoomLabels(picture, building, settings.level);
            return writeScaledPng(out, picture, size, &error);
        }
        // Furniture and marks are drawn at the picture's own scale, and the numbers over them.
        return writeScaledPng(out, picture, size, &error,
                              planOverlay(building, map, settings.style, settings.pixelsPerGrid));
    };
    return {{path, guarded(std::move(produce))}};
}

std::vector<FileJob> svgFiles(const Building &building, const ExportSettings &settings, const std::string &path)
{
    return {{path, bytesProducer([&building, settings] {
                 const Document::LevelMap map = mapOf(building, settings, settings.level);
                 if (settings.style == Display::PlanStyle::Table)
                     return tableSvg(*tableSceneOf(building, map, settings, true),
                                     Display::planCaption(settings.level, building.title()));
                 std::vector<Display::RoomLabel> labels;
                 if (map.numbers)
                     labels = Display::roomLabels(building, building.rooms().floor(settings.level),
                                                  QPointF(Display::cellOrigin(0, 0)), Display::CellPixels);
                 return planSvg(Display::PlanTiles::of(building, map),
                                Display::planCaption(settings.level, building.title()), settings.style, labels,
                                Display::furnishingShapes(map, QPointF(Display::cellOrigin(0, 0)), Display::CellPixels,
                                                          settings.style),
                                showsGrid(settings));
             })}};
}

/**
 * What a Universal VTT file's picture shows of @p level: the players' map for the players; for the game
 * master the rooms behind secret doors as they are, each secret door drawn as the wall it looks like.
 */
Document::LevelMap uvttPictureMap(const Document::Plan &plan, int level, Display::Audience audience)
{
    Document::LevelMap map = Document::levelMap(plan, level, audience, false);
    map.secretMarks.clear();
    return map;
}

/**
 * The Universal VTT document whose picture is what @p pictured shows (uvttPictureMap()), its walls and portals from
 * @p tiles: the picture in the style @p settings ask, the plan style's tiles or the table style's scene with no
 * secret door marked, stored as they ask.
 */
UvttParts uvttLevelDocument(const Building &building, const Document::LevelMap &pictured, Display::PlanTiles tiles,
                            const std::vector<UvttWindow> &windows, const ExportSettings &settings)
{
    if (settings.style == Display::PlanStyle::Table)
        return uvttDocumentParts(*tableSceneOf(building, pictured, settings, false), std::move(tiles),
                                 settings.pixelsPerGrid, windows, settings.vttSquare, settings.picture);
    // The ink style is for paper: a tabletop takes the plan's own.
    const QImage picture =
        Display::DrawBuilding(building, pictured.level, Display::TileSet::fromResources(showsGrid(settings)),
                              pictured.audience)
            .picture;
    return {uvttDocument(picture, std::move(tiles), settings.pixelsPerGrid,
                         hasOverlay(building, pictured)
                             ? planOverlay(building, pictured, Display::PlanStyle::Plan, settings.pixelsPerGrid)
                             : PngOverlay(),
                         windows, settings.vttSquare, settings.picture),
            {}};
}

std::vector<FileJob> uvttFiles(const Document::Plan &plan, const ExportSettings &settings, const std::string &prefix)
{
    std::vector<FileJob> jobs;
    const Building &building = plan.building;
    for (int level = 1; level <= building.floorCount(); ++level) {
        jobs.push_back(
            {uvttLevelPath(prefix, level), bytesProducer([&plan, &building, settings, level] {
                 // Every tabletop shows the picture to the players: no S marks, secret doors as wall. The
                 // game master's keeps the hidden rooms, for when a door is found. The tabletop draws no
                 // numbers.
                 const Document::LevelMap pictured = uvttPictureMap(plan, level, settings.audience);
                 const Document::LevelMap shown = Document::levelMap(plan, level, Display::Audience::Players, false);
                 const Document::LevelMap map = Document::levelMap(plan, level, settings.audience, false);
                 std::vector<UvttWindow> windows;
                 if (settings.windowPortals)
                     for (const Generator::Window &window : Document::tabletopWindows(plan, level))
                         windows.push_back(
                             {window.at.x, window.at.y,
                              window.side == Generator::RoomSide::North || window.side == Generator::RoomSide::South});
                 // Both maps have the same size and origin; the game master's keeps each secret door
                 // as a closed portal under its wall, the players' walls it in with the rooms behind it.
                 UvttParts parts = uvttLevelDocument(building, pictured, Display::PlanTiles::of(building, map, true),
                                                     windows, settings);
                 // The players' map has no lights in the rooms they cannot find.
                 const QSize cells =
                     Display::planPictureSize(building.GridWidth, building.GridHeight) / Display::CellPixels;
                 if (settings.vttLights)
                     parts.document.insert(
                         QStringLiteral("lights"),
                         uvttLights(map.lights, uvttFrame(cells.width(), cells.height(), settings.vttSquare)));
                 return uvttJson(std::move(parts));
             })});
    }
    return jobs;
}

/** The name of the file @p path, without its folders. */
std::string fileName(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/**
 * The picture of @p level of a Foundry scene, as Foundry shows it to everyone: in the style @p settings ask (the
 * table style's with no secret door marked), stored as they ask.
 */
bool writeFoundryPicture(QIODevice &out, const Document::Plan &plan, const ExportSettings &settings, int level,
                         QString &error)
{
    const Building &building = plan.building;
    const Document::LevelMap map = foundryLevelMap(plan, level);
    if (settings.style == Display::PlanStyle::Table)
        return writeTablePicture(out, building, tableSceneOf(building, map, settings, false), settings.pixelsPerGrid,
                                 settings.picture, error);
    const QImage picture =
        Display::DrawBuilding(building, level, Display::TileSet::fromResources(showsGrid(settings)), map.audience)
            .picture;
    const QSize size = picture.size() * settings.pixelsPerGrid / Display::CellPixels;
    const PngOverlay overlay =
        map.hasOverlay() ? planOverlay(building, map, Display::PlanStyle::Plan, settings.pixelsPerGrid) : PngOverlay();
    if (settings.picture == PictureFormat::Webp)
        return writeTiledWebp(out, picture, size, overlay, error);
    return writeScaledPng(out, picture, size, &error, overlay);
}

std::vector<FileJob> foundryFiles(const Document::Plan &plan, const ExportSettings &settings, const std::string &prefix)
{
    std::vector<FileJob> jobs;
    jobs.push_back({foundryScenePath(prefix), bytesProducer([&plan, settings, stem = fileName(prefix)] {
                        return QJsonDocument(foundryScene(plan, settings, stem)).toJson(QJsonDocument::Indented);
                    })});
    // The game master's journal of who and what is in the rooms, beside the scene the players' tabletop loads.
    if (!plan.inhabitants.empty())
        jobs.push_back({foundryJournalPath(prefix), bytesProducer([&plan] {
                            return QJsonDocument(foundryJournal(plan)).toJson(QJsonDocument::Indented);
                        })});
    for (int level = 1; level <= plan.floorCount(); ++level) {
        FileProducer produce = [&plan, settings, level](QIODevice &out, QString &error) {
            return writeFoundryPicture(out, plan, settings, level, error);
        };
        jobs.push_back({foundryPicturePath(prefix, level, settings.picture), guarded(std::move(produce))});
    }
    return jobs;
}

std::vector<FileJob> keyFiles(const Document::Plan &plan, const ExportSettings &, const std::string &path)
{
    return {{path, bytesProducer([&plan] { return QByteArray::fromStdString(roomKeyMarkdown(plan)); })}};
}

std::vector<FileJob> planFiles(const Document::Plan &plan, const ExportSettings &, const std::string &path)
{
    return {{path, bytesProducer([&plan] { return QByteArray::fromStdString(Document::writePlan(plan)); })}};
}

/** A writer of the building alone, for the table: what it draws or lists all stands in the plan's building. */
template <std::vector<FileJob> (*files)(const Building &, const ExportSettings &, const std::string &)>
std::vector<FileJob> ofBuilding(const Document::Plan &plan, const ExportSettings &settings, const std::string &path)
{
    return files(plan.building, settings, path);
}

std::vector<FileJob> pdfFiles(const Document::Plan &plan, const ExportSettings &settings, const std::string &path)
{
    FileProducer produce = [&plan, settings](QIODevice &out, QString &error) {
        return writePlanPdf(out, plan, settings, error);
    };
    return {{path, guarded(std::move(produce))}};
}

} // namespace

const std::vector<FormatInfo> &formats()
{
    using enum Destination;
    using enum Levels;
    // format, name, label, extension, destination, levels, default scale, styled, room numbers, audience, paper,
    // window portals, files
    static const std::vector<FormatInfo> table{
        {Format::Json, "json", "Building data", "json", StandardOutput, Every, 0, false, false, false, false, false,
         &jsonFiles},
        {Format::Text, "text", "Text plan", "txt", StandardOutput, Every, 0, false, false, false, false, false,
         &textFiles},
        {Format::Png, "png", "PNG picture of this level", "png", File, One, DefaultPixelsPerGrid, true, true, true,
         false, false, &ofBuilding<pngFiles>},
        {Format::Svg, "svg", "SVG drawing of this level", "svg", File, One, 0, true, true, true, false, false,
         &ofBuilding<svgFiles>},
        {Format::Uvtt, "uvtt", "Universal VTT, every floor", "dd2vtt", Prefix, FilePerFloor, DefaultVttPixelsPerGrid,
         true, false, true, false, true, &uvttFiles},
        {Format::Foundry, "foundry", "Foundry VTT scene, every floor", "json", Prefix, Every, DefaultVttPixelsPerGrid,
         true, false, false, false, false, &foundryFiles},
        {Format::Key, "key", "Game master's key (Markdown)", "md", FileOrStandardOutput, Every, 0, false, false, false,
         false, false, &keyFiles},
        {Format::Pdf, "pdf", "PDF", "pdf", File, OneOrEvery, 0, true, true, true, true, false, &pdfFiles},
        // Saved from the plan window's File > Save, not exported.
        {Format::Plan, "plan", "", "plotwright", FileOrStandardOutput, Every, 0, false, false, false, false, false,
         &planFiles},
    };
    return table;
}

const std::vector<PdfLayoutInfo> &pdfLayouts()
{
    static const std::vector<PdfLayoutInfo> table{
        {PdfLayout::Scale, "scale", "PDF, 25 mm scale", "pdf-scale"},
        {PdfLayout::Fit, "fit", "PDF, one page", "pdf-fit"},
        {PdfLayout::Rooms, "rooms", "PDF, room sheets", "pdf-rooms"},
    };
    return table;
}

std::optional<PdfLayout> pdfLayoutNamed(std::string_view name)
{
    for (const PdfLayoutInfo &info : pdfLayouts())
        if (info.name == name)
            return info.layout;
    return std::nullopt;
}

std::string pdfLayoutNames()
{
    std::string names;
    const auto &table = pdfLayouts();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0)
            names += ", ";
        names += table[i].name;
    }
    return names;
}

const FormatInfo &formatInfo(Format format)
{
    for (const FormatInfo &info : formats())
        if (info.format == format)
            return info;
    throw std::out_of_range("unknown export format");
}

std::optional<Format> formatNamed(std::string_view name)
{
    for (const FormatInfo &info : formats())
        if (info.name == name)
            return info.format;
    return std::nullopt;
}

std::string formatNames()
{
    std::string names;
    const auto &table = formats();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0)
            names += i + 1 == table.size() ? " or " : ", ";
        names += table[i].name;
    }
    return names;
}

int minPixelsPerGrid(Format format)
{
    return format == Format::Foundry ? FoundryMinGridPixels : MinPixelsPerGrid;
}

std::string checkSettings(int floorCount, Format format, const ExportSettings &settings)
{
    const FormatInfo &info = formatInfo(format);
    const bool oneLevel = info.levels == Levels::One || (info.levels == Levels::OneOrEvery && !settings.everyLevel);
    if (oneLevel && (settings.level < 1 || settings.level > floorCount))
        return "level " + std::to_string(settings.level) + " is not a floor of this building, which has " +
               std::to_string(floorCount) + (floorCount == 1 ? " floor" : " floors");
    if (info.scalable() && (settings.pixelsPerGrid < MinPixelsPerGrid || settings.pixelsPerGrid > MaxPixelsPerGrid))
        return "the pixels per grid cell must be from " + std::to_string(MinPixelsPerGrid) + " to " +
               std::to_string(MaxPixelsPerGrid) + ", not " + std::to_string(settings.pixelsPerGrid);
    if (info.paper)
        return checkPaperSettings(settings.paper, settings.marginMm, settings.overlapMm);
    if (format == Format::Foundry) {
        // A smaller grid would be refused by Foundry; pictures made larger than asked would surprise.
        if (settings.pixelsPerGrid < minPixelsPerGrid(format))
            return "a Foundry scene's grid is at least " + std::to_string(minPixelsPerGrid(format)) +
                   " pixels a square (Foundry's CONST.GRID_MIN_SIZE): give from " +
                   std::to_string(minPixelsPerGrid(format)) + " to " + std::to_string(MaxPixelsPerGrid) +
                   " pixels per grid cell, not " + std::to_string(settings.pixelsPerGrid);
        if (settings.floorHeightFt < MinFloorHeightFt || settings.floorHeightFt > MaxFloorHeightFt)
            return "the floor height must be from " + std::to_string(MinFloorHeightFt) + " to " +
                   std::to_string(MaxFloorHeightFt) + " feet, not " + std::to_string(settings.floorHeightFt);
        return foundryFolderProblem(settings.foundryFolder);
    }
    return {};
}

namespace {

/** Why a tabletop's WebP picture of @p building cannot be made as @p settings ask (WebP's own largest side), or empty.
 */
std::string webpPictureProblem(const Building &building, Format format, const ExportSettings &settings)
{
    if (settings.picture != PictureFormat::Webp)
        return {};
    const QSize cells = Display::planPictureSize(building.GridWidth, building.GridHeight) / Display::CellPixels;
    const UvttFrame frame = uvttFrame(cells.width(), cells.height(), format == Format::Uvtt && settings.vttSquare);
    const int side = std::max(frame.columns, frame.rows);
    if (std::int64_t{side} * settings.pixelsPerGrid <= WebpMaxSide)
        return {};
    return "a WebP picture is at most " + std::to_string(WebpMaxSide) + " pixels a side, and this one would be " +
           std::to_string(std::int64_t{side} * settings.pixelsPerGrid) + "; give at most " +
           std::to_string(WebpMaxSide / side) + " pixels per grid cell, or --picture png";
}

} // namespace

std::string checkSettings(const Building &building, Format format, const ExportSettings &settings)
{
    if (std::string reason = checkSettings(building.floorCount(), format, settings); !reason.empty())
        return reason;
    // How many pages a level takes at scale depends on the building's own size.
    if (format == Format::Pdf && settings.layout == PdfLayout::Scale)
        return checkLevelPages(scaleGridOf(building, settings).pageCount(), "one level", settings.paper,
                               settings.marginMm, settings.overlapMm);
    // The other layouts keep the same limit: room sheets grow with the margin and the overlap as the pages do.
    if (format == Format::Pdf) {
        for (const int level : exportedLevels(building, settings)) {
            const std::string what = settings.layout == PdfLayout::Rooms
                                         ? "room sheets of level " + std::to_string(level)
                                         : "level " + std::to_string(level);
            if (std::string reason = checkLevelPages(pdfLevelPages(building, settings, level), what, settings.paper,
                                                     settings.marginMm, settings.overlapMm);
                !reason.empty())
                return reason;
        }
    }
    // So does the side of a Universal VTT picture: refused here, before any file is made.
    if (format == Format::Uvtt || format == Format::Foundry) {
        const QSize cells = Display::planPictureSize(building.GridWidth, building.GridHeight) / Display::CellPixels;
        // Foundry draws its levels' pictures as textures of the same largest side.
        if (std::string reason =
                uvttPictureProblem(cells.width(), cells.height(), settings.pixelsPerGrid,
                                   format == Format::Foundry ? "a Foundry level picture" : "a Universal VTT picture");
            !reason.empty())
            return reason;
        return webpPictureProblem(building, format, settings);
    }
    return {};
}

std::vector<int> exportedLevels(const Building &building, const ExportSettings &settings)
{
    if (!settings.everyLevel)
        return {settings.level};
    std::vector<int> levels;
    for (int level = 1; level <= building.floorCount(); ++level)
        levels.push_back(level);
    return levels;
}

ScalePageGrid scaleGridOf(const Building &building, const ExportSettings &settings)
{
    const QRectF cells = printedCells(building, exportedLevels(building, settings));
    // The half square around the building may go where that saves a row or column of pages.
    const double square = squareInfo(settings.square).mm;
    return scalePageGrid(cells.size() * square, settings.paper, settings.marginMm, settings.overlapMm, square / 2);
}

bool exportPlan(const Document::Plan &plan, Format format, const ExportSettings &settings, const std::string &path,
                std::string &error)
{
    if (const std::string reason = checkSettings(plan.building, format, settings); !reason.empty()) {
        error = "cannot export " + path + ": " + reason;
        return false;
    }
    if (format == Format::Foundry) {
        if (const std::string reason = foundryPictureStemProblem(fileName(path)); !reason.empty()) {
            error = "cannot export " + path + ": " + reason;
            return false;
        }
    }
    const FormatInfo &info = formatInfo(format);
    // Two exports to one prefix at once would mix their floors: they take turns.
    if (info.destination == Destination::Prefix)
        return writeFileSet(path, info.files(plan, settings, path), error);
    return writeFiles(info.files(plan, settings, path), error);
}

bool exportBuilding(const Building &building, Format format, const ExportSettings &settings, const std::string &path,
                    std::string &error)
{
    return exportPlan(Document::planOf(building), format, settings, path, error);
}

std::vector<std::string> exportPaths(const Building &building, Format format, const std::string &path)
{
    return exportPaths(building, format, ExportSettings{}, path);
}

std::vector<std::string> exportPaths(const Building &building, Format format, const ExportSettings &settings,
                                     const std::string &path)
{
    std::vector<std::string> paths;
    const Document::Plan plan = Document::planOf(building);
    for (const FileJob &job : formatInfo(format).files(plan, settings, path))
        paths.push_back(job.path);
    return paths;
}

std::string seriesOutputPath(const std::string &output, std::int32_t seed, bool prefix)
{
    // Standard output takes every building of the series in turn.
    if (output == "-")
        return output;
    // The extension is the last dot after the last folder separator, unless the name starts with it;
    // a prefix has none, its files add theirs.
    const std::size_t slash = output.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = prefix ? std::string::npos : output.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = output.size();
    // Importers take a name up to its first dot (Foundry's names the picture so): none is left before the extension.
    std::string name = output.substr(nameStart, dot - nameStart);
    std::replace(name.begin(), name.end(), '.', '-');
    return output.substr(0, nameStart) + name + "-" + std::to_string(seed) + output.substr(dot);
}

std::string uvttLevelPath(const std::string &prefix, int level)
{
    return prefix + "-L" + std::to_string(level) + ".dd2vtt";
}

std::string foundryScenePath(const std::string &prefix)
{
    return prefix + ".json";
}

std::string foundryPicturePath(const std::string &prefix, int level, PictureFormat picture)
{
    return prefix + "-L" + std::to_string(level) + "." + pictureExtension(picture);
}

Display::PlanStyle defaultStyle(Format format) noexcept
{
    return format == Format::Uvtt || format == Format::Foundry ? Display::PlanStyle::Table : Display::PlanStyle::Plan;
}

namespace {

/** Whether @p format writes pictures of a tabletop's size: the ones made at a scale. */
bool makesScaledPictures(Format format)
{
    return format == Format::Png || format == Format::Uvtt || format == Format::Foundry;
}

} // namespace

std::string pictureSizeWarning(const Building &building, Format format, const ExportSettings &settings)
{
    if (!makesScaledPictures(format))
        return {};
    const QSize cells = Display::planPictureSize(building.GridWidth, building.GridHeight) / Display::CellPixels;
    const UvttFrame frame = uvttFrame(cells.width(), cells.height(), format == Format::Uvtt && settings.vttSquare);
    const std::int64_t width = std::int64_t{frame.columns} * settings.pixelsPerGrid;
    const std::int64_t height = std::int64_t{frame.rows} * settings.pixelsPerGrid;
    if (std::max(width, height) <= WarnPictureSide)
        return {};
    const int side = std::max(frame.columns, frame.rows);
    const int fits = std::max(1, WarnPictureSide / side);
    std::string warning = "the picture is " + std::to_string(width) + " × " + std::to_string(height) +
                          " pixels, over the " + std::to_string(WarnPictureSide) +
                          " a side that many graphics cards and Foundry load (" + std::to_string(MaxGpuPictureSide) +
                          " at most); ";
    if (fits >= MinPixelsPerGrid)
        warning += "--ppg " + std::to_string(fits) + " or less keeps it within";
    else
        warning += "no scale keeps this building within it; export it at a lower --ppg";
    return warning;
}

std::string fileSizeWarning(std::uint64_t bytes, Format format)
{
    if (!makesScaledPictures(format) || bytes <= WarnFileBytes)
        return {};
    const auto tenths = static_cast<unsigned long long>((bytes + 50'000) / 100'000);
    std::string warning = "the file is " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
                          " MB, over the 10 MB that Roll20 takes on a free account; a lower --ppg";
    if (format != Format::Png)
        warning += " or --picture webp";
    warning += " makes it smaller";
    return warning;
}

} // namespace Plotwright::Export
