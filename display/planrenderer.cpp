// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planrenderer.h"

#include "plantiles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <utility>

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

/**
 * Memory for pictures of 2 MB and more. A plan picture is megabytes written once; on fresh memory
 * every 4 KB page costs a fault at its first write, and on a virtual machine each fault is dear
 * (the largest plan's 4 MB took 11 ms, more than all the drawing). The blocks are therefore
 * aligned for huge pages, which the kernel may fault in 2 MB at a time, and the last block given
 * back is kept for the next picture, as the heap would have kept it, so a batch writes into
 * memory it has touched before.
 */
class PictureMemory
{
public:
    static constexpr std::size_t HugePage = std::size_t{2} << 20;

    struct Block
    {
        void *memory = nullptr;
        std::size_t size = 0;
    };

    /** A block of at least @p size bytes, a multiple of HugePage; no memory when none could be had. */
    static Block take(std::size_t size)
    {
        {
            const std::lock_guard lock(state().mutex);
            Block &spare = state().spare;
            if (spare.memory != nullptr && spare.size >= size)
                return std::exchange(spare, Block{});
        }
        Block block{std::aligned_alloc(HugePage, size), size};
#ifdef MADV_HUGEPAGE
        // Only a hint: without huge pages the picture works just the same.
        if (block.memory != nullptr)
            ::madvise(block.memory, size, MADV_HUGEPAGE);
#endif
        return block;
    }

    /** Gives @p block back: kept when it is the larger, else freed. */
    static void give(Block block)
    {
        {
            const std::lock_guard lock(state().mutex);
            Block &spare = state().spare;
            if (block.size > spare.size)
                std::swap(block, spare);
        }
        std::free(block.memory);
    }

private:
    struct State
    {
        std::mutex mutex;
        Block spare;
    };
    // Never destroyed: a picture may outlive every other static object.
    static State &state()
    {
        static State *const shared = new State;
        return *shared;
    }
};

/** A new true-colour picture of @p size, of PictureMemory when it is 2 MB or more. */
QImage newPicture(QSize size)
{
    const qsizetype bytesPerLine = qsizetype{size.width()} * 4;
    const auto bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    if (bytes < PictureMemory::HugePage)
        return QImage(size, QImage::Format_RGB32);
    const std::size_t rounded =
        (bytes + PictureMemory::HugePage - 1) / PictureMemory::HugePage * PictureMemory::HugePage;
    auto *block = new PictureMemory::Block(PictureMemory::take(rounded));
    if (block->memory == nullptr) {
        delete block;
        return QImage(size, QImage::Format_RGB32);
    }
    return QImage(
        static_cast<uchar *>(block->memory), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
        [](void *info) {
            auto *given = static_cast<PictureMemory::Block *>(info);
            PictureMemory::give(*given);
            delete given;
        },
        block);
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

PlanRender DrawBuilding(const Building &building, int level, const TileSet &tiles, Audience audience)
{
    PlanRender result;
    result.caption = planCaption(level, building.title());
    const PlanTiles cells = PlanTiles::of(building, level, audience);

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

    // Tagged here, once, so the desktop's and the command line's pictures say the same whatever screen made them.
    plan.setDotsPerMeterX(PlanDotsPerMeter);
    plan.setDotsPerMeterY(PlanDotsPerMeter);
    result.picture = std::move(plan);
    return result;
}

} // namespace Plotwright::Display
