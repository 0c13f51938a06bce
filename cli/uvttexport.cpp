// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "uvttexport.h"

#include "display/planrenderer.h"
#include "filewriting.h"
#include "pngexport.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace Plotwright::Cli {

namespace {

// Turns the floors of a building into Universal VTT files, each a JSON document holding walls,
// doors and the picture itself. For each level the export loads the generator, draws the plan,
// then reads the tiles from the same grid, so picture and vectors describe the same floor.
// Exceptions from drawing or encoding end in the export's catch block, while a failed file write
// comes back as a plain false.
QJsonObject jsonPoint(const GridPoint &point)
{
    return {{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null picture has no size, so its message reads 0 × 0 pixels.
    if (picture.isNull() || !picture.save(&buffer, "png"))
        throw std::runtime_error("cannot make a PNG picture of " + std::to_string(picture.width()) + " × " +
                                 std::to_string(picture.height()) + " pixels");
    return bytes;
}

} // namespace

QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid)
{
    // The margin lies on both sides: a building 20 cells wide gives 20 + 2 * 2 = 24 columns.
    const int columns = tiles.width() + 2 * MarginCells;
    const int rows = tiles.height() + 2 * MarginCells;

    QJsonArray lineOfSight;
    // Run ends already count the margin, so they go in without an offset, each run as its own
    // two-point line.
    for (const WallRun &run : wallRuns(tiles))
        lineOfSight.append(QJsonArray{jsonPoint(run.from), jsonPoint(run.to)});

    QJsonArray doors;
    for (const Portal &portal : portals(tiles)) {
        doors.append(QJsonObject{
            {QStringLiteral("position"), jsonPoint(portal.centre)},
            {QStringLiteral("bounds"), QJsonArray{jsonPoint(portal.boundsFrom), jsonPoint(portal.boundsTo)}},
            {QStringLiteral("rotation"), portal.rotation},
            {QStringLiteral("closed"), true},
            {QStringLiteral("freestanding"), false},
        });
    }

    // The target size is computed from the cell counts, so that the scaled picture matches
    // map_size times pixels_per_grid: 24 columns at 64 pixels make it 1536 wide.
    const QImage image = pixelsPerGrid == Display::CellPixels
                             ? picture
                             : picture.scaled(columns * pixelsPerGrid, rows * pixelsPerGrid, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation);

    return {
        {QStringLiteral("format"), 0.3},
        {QStringLiteral("resolution"),
         QJsonObject{{QStringLiteral("map_origin"), jsonPoint({0, 0})},
                     {QStringLiteral("map_size"), jsonPoint({static_cast<double>(columns), static_cast<double>(rows)})},
                     {QStringLiteral("pixels_per_grid"), pixelsPerGrid}}},
        {QStringLiteral("line_of_sight"), lineOfSight},
        {QStringLiteral("objects_line_of_sight"), QJsonArray{}},
        {QStringLiteral("portals"), doors},
        // The picture carries no shading, so the tabletop lights the whole map evenly.
        {QStringLiteral("environment"), QJsonObject{{QStringLiteral("baked_lighting"), false},
                                                    {QStringLiteral("ambient_light"), QStringLiteral("ffffffff")}}},
        {QStringLiteral("lights"), QJsonArray{}},
        {QStringLiteral("image"), QString::fromLatin1(pngBytes(image).toBase64())},
    };
}

std::string uvttLevelPath(const std::string &prefix, int level)
{
    // The prefix is used as it stands, with no extension taken off: "keep" and level 2 give
    // "keep-L2.dd2vtt".
    return prefix + "-L" + std::to_string(level) + ".dd2vtt";
}

int exportUvtt(Generator::BuildingGenerator &generator, const Generator::GenerationOptions &options,
               const std::string &prefix, int pixelsPerGrid, std::string &error)
{
    // Checked before a level is loaded, so a refused value leaves the generator and the disk
    // untouched.
    if (pixelsPerGrid < MinPixelsPerGrid || pixelsPerGrid > MaxPixelsPerGrid) {
        error = "--ppg takes a whole number from " + std::to_string(MinPixelsPerGrid) + " to " +
                std::to_string(MaxPixelsPerGrid) + ", not " + std::to_string(pixelsPerGrid);
        return ExportBadRequest;
    }
    try {
        // One tile set serves all levels; it is loaded inside the try so that a throw here also
        // becomes an error message.
        const Display::TileSet tileSet = Display::TileSet::fromResources();
        for (int level = 1; level <= options.FloorCount; ++level) {
            generator.loadLevel(level);
            const Display::PlanRender render = Display::DrawBuilding(generator, options, tileSet);
            const QJsonObject document = uvttDocument(render.picture, PlanTiles::fromGrid(generator), pixelsPerGrid);
            // The first file that fails ends the export, with the error text already set by
            // writeWholeFile.
            if (!writeWholeFile(uvttLevelPath(prefix, level), QJsonDocument(document).toJson(QJsonDocument::Compact),
                                error))
                return ExportWriteFailed;
        }
    } catch (const std::exception &failure) {
        // Out of memory for a large picture, or tiles missing from the resources.
        error = "cannot export " + prefix + ": " + failure.what();
        return ExportWriteFailed;
    }
    return ExportOk;
}

} // namespace Plotwright::Cli
