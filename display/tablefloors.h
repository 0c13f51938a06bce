// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/furnishing.h"
#include "tablestyle.h"

#include <QColor>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Plotwright::Display {

/** What a square of a table-style picture is under its objects: open ground, a floor or a wall. */
enum class TableCell
{
    Ground,
    Floor,
    Wall
};

/**
 * What square (@p x, @p y) of @p map is, anywhere in the picture (the margin is ground). Above the
 * ground floor the entrances' squares are outer wall, as the plan draws them.
 */
[[nodiscard]] TableCell tableCell(const Document::LevelMap &map, int x, int y) noexcept;

/** A well-mixed hash of four numbers, the only source of variation in a table-style picture. */
[[nodiscard]] std::uint32_t tableHash(int a, int b, int c, int d = 0) noexcept;
/** Part @p part of @p hash as a number from 0 up to (not including) 1; each part varies apart from the others. */
[[nodiscard]] inline double tableUnit(std::uint32_t hash, int part = 0) noexcept
{
    std::uint32_t h = hash + static_cast<std::uint32_t>(part) * 0x9e3779b9u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return static_cast<double>(h >> 8) / static_cast<double>(1u << 24);
}

/** @p base made lighter or darker by @p amount (-1 to 1) of @p spread, in a few steps so shapes share colours. */
[[nodiscard]] QColor tableShade(const QColor &base, double amount, int spread);

/** The rows of cells a picture's shapes are gathered by, so a band of rows draws only what reaches into it. */
inline constexpr int TableChunkRows = 6;

/**
 * Shapes of one layer gathered by colour and by band of rows into few filled paths, so a picture holds a
 * few hundred shapes rather than one per square. The paths fill with the winding rule, so pieces that
 * touch show no seam between them. Lines are thin filled bars or wedges: no stroke, which a picture drawn
 * band by band would pay for again in every band.
 */
class TableShapeGroups
{
public:
    /** Adds @p path, which starts in row @p row, to the fill of @p colour. */
    void fill(double row, const QColor &colour, const QPainterPath &path);
    /**
     * Adds a line across the rows or up and down, from @p from to @p to, as a thin rectangle @p width wide
     * (reaching half its width past the ends when @p squareEnds): filled, it costs far less than a stroke.
     */
    void bar(const QColor &colour, double width, QPointF from, QPointF to, bool squareEnds = true);
    /** Adds every path to @p layer of @p scene, in a fixed order. */
    void addTo(TableScene &scene, TableLayer layer) const;

private:
    // By band, then colour.
    std::map<std::pair<int, QRgb>, QPainterPath> m_paths;
    QPainterPath &path(double row, const QColor &colour);
};

/**
 * What the floor of room @p room of @p building on @p level is drawn in: its purpose's material, but the
 * building's own floor for earth above the ground.
 */
[[nodiscard]] Generator::FloorMaterial tableFloorMaterial(const Generator::Building &building, int room, int level);

/** The colours a floor of @p material is drawn in, before each piece is made a little lighter or darker. */
[[nodiscard]] std::vector<QColor> tableFloorPalette(Generator::FloorMaterial material);

/**
 * Adds the ground around @p building on the level @p map shows: grass with cobbles before the main
 * entrance on the ground floor, the ground far below with the building's shadow on it above.
 */
void addTableGround(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map);

/**
 * Adds the floors of the level @p map shows, each room in its material, the doorways, entrances
 * and the stairs' square in the material of a room beside them.
 */
void addTableFloors(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map);

} // namespace Plotwright::Display
