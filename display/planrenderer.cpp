// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planrenderer.h"

#include "plantiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/mman.h>

namespace Plotwright::Display {

using namespace Generator;
using Tile = TileSet::Tile;

namespace {

/** The tiles converted once per render to the picture's own format, so drawing is a row copy. */
class TrueColourTiles
{
public:
    explicit TrueColourTiles(const TileSet &tiles) : m_tiles(tiles) {}

    const QImage &operator[](Tile tile)
    {
        QImage &converted = m_converted[static_cast<std::size_t>(tile)];
        if (converted.isNull()) {
            const QImage &picture = m_tiles.picture(tile);
            if (picture.width() != CellPixels || picture.height() != CellPixels)
                throw std::invalid_argument("the tile picture " + TileSet::name(tile).toStdString() +
                                            " is not 16 × 16 pixels");
            converted = picture.convertToFormat(QImage::Format_RGB32);
        }
        return converted;
    }

private:
    const TileSet &m_tiles;
    std::array<QImage, TileSet::Count> m_converted;
};

/**
 * A picture of @p size to draw the plan into. A large one asks for huge pages: the first touch of
 * each fresh page costs a fault, and at 4 KB a page a Huge plan of about 4 MB took a thousand of
 * them, more time than drawing it.
 */
QImage newPicture(QSize size)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(size.width()) * qsizetype(sizeof(QRgb));
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(std::max(size.height(), 0));
    if (bytes < HugePage)
        return QImage(size, QImage::Format_RGB32);
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void *memory = nullptr;
    if (posix_memalign(&memory, HugePage, rounded) != 0)
        return QImage(size, QImage::Format_RGB32);
    // Only advice: where the system has no huge pages the memory works as any other.
    (void)madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
        [](void *block) { std::free(block); }, memory);
}

/** Copies @p tile into @p plan with its top-left corner at (@p px, @p py), cut to the picture. */
void drawTile(QImage &plan, uchar *bits, qsizetype bytesPerLine, const QImage &tile, int px, int py)
{
    const int left = std::max(px, 0);
    const int right = std::min(px + CellPixels, plan.width());
    if (left >= right)
        return;
    for (int row = 0; row < CellPixels; ++row) {
        const int y = py + row;
        if (y < 0 || y >= plan.height())
            continue;
        const auto *source = reinterpret_cast<const QRgb *>(tile.constScanLine(row)) + (left - px);
        auto *target = reinterpret_cast<QRgb *>(bits + y * bytesPerLine) + left;
        std::memcpy(target, source, static_cast<std::size_t>(right - left) * sizeof(QRgb));
    }
}

} // namespace

QString planCaption(int level, const std::string &title)
{
    const QString prefix = QStringLiteral("Plotwright - Level ") + QString::number(level);
    if (title.empty())
        return prefix + QStringLiteral(" - Untitled");
    return prefix + QStringLiteral(" - ") + QString::fromStdString(title);
}

QString optionsText(const GenerationOptions &options)
{
    return QString::fromStdString(Generator::footerOptionsText(options));
}

Tile groundTile(int level)
{
    return level == 1 ? Tile::FieldS : Tile::ExtSky;
}

std::optional<Tile> cellTile(TileCode code, int x, int gridWidth, int level)
{
    const bool ground = level == 1;
    switch (code) {
    case tcExtWall:
    case tcReached:
        return Tile::ExtWall;
    case tcFloor:
        return Tile::IntFloor;
    case tcIntWall:
        return Tile::IntWall;
    case tcEntrance:
        // Only level 1 has the entrances; above it their cells are plain outer wall.
        if (!ground)
            return Tile::ExtWall;
        return (x == 0 || x == gridWidth - 1) ? Tile::IntDoorV : Tile::IntDoorH;
    case tcDoorV:
        return Tile::IntDoorV;
    case tcDoorH:
        return Tile::IntDoorH;
    case tcStairs:
        return Tile::IntStairs;
    case tcOutside:
        return groundTile(level);
    default:
        return std::nullopt;
    }
}

PlanRender DrawBuilding(const Building &building, int level, const TileSet &tiles)
{
    PlanRender result;
    result.caption = planCaption(level, building.title());
    const PlanTiles cells = PlanTiles::of(building, level);

    TrueColourTiles pictures(tiles);
    QImage plan = newPicture(planPictureSize(cells.width(), cells.height()));
    uchar *bits = plan.bits();
    const qsizetype bytesPerLine = plan.bytesPerLine();

    // The ground margin, two tiles wide, in four bands; the corners are drawn twice.
    const QImage &groundPicture = pictures[cells.ground()];
    for (int py : {0, CellPixels, plan.height() - 2 * CellPixels, plan.height() - CellPixels})
        for (int px = 0; px < plan.width(); px += CellPixels)
            drawTile(plan, bits, bytesPerLine, groundPicture, px, py);
    for (int px : {0, CellPixels, plan.width() - 2 * CellPixels, plan.width() - CellPixels})
        for (int py = 0; py < plan.height(); py += CellPixels)
            drawTile(plan, bits, bytesPerLine, groundPicture, px, py);

    for (int y = 0; y < cells.height(); ++y) {
        for (int x = 0; x < cells.width(); ++x) {
            const QPoint origin = cellOrigin(x, y);
            drawTile(plan, bits, bytesPerLine, pictures[cells.at(x, y)], origin.x(), origin.y());
        }
    }

    result.picture = std::move(plan);
    return result;
}

} // namespace Plotwright::Display
