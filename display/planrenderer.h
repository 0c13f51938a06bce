// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "audience.h"
#include "generator/building.h"
#include "tileset.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

namespace Plotwright::Display {

/** Pixels per side of one cell of the plan picture. */
inline constexpr int CellPixels = 16;
/** The ground margin around the cells: two tiles on every side. */
inline constexpr int MarginPixels = 32;
/**
 * The resolution every plan picture is tagged with, in dots per metre: a cell at 25.6 mm, the scale of the scale
 * print, so a picture printed at its own size is a map at tabletop scale. A picture scaled for export keeps that
 * scale: its tag grows with it.
 */
inline constexpr int PlanDotsPerMeter = 625; // 16 pixels in 25.6 mm

/** What one render makes: the plan picture of one level and the window caption. */
struct PlanRender
{
    QImage picture; ///< true colour, GridWidth × 16 + 64 by GridHeight × 16 + 64 pixels
    QString caption;
};

/**
 * Draws @p level of @p building with @p tiles, as the plan window shows it to @p audience (the stair
 * mark on buildings of two or more floors; for the players, no room only a secret door leads into). Writes into
 * nothing. Throws std::out_of_range for a level the building does not have, or when the extents or the stair cell lie
 * outside the grid, and std::invalid_argument when a tile it needs is not a 16 × 16 picture.
 */
[[nodiscard]] PlanRender DrawBuilding(const Generator::Building &building, int level, const TileSet &tiles,
                                      Audience audience = Audience::GameMaster);

/** The size of the plan picture of a building @p gridWidth cells wide and @p gridHeight high. */
[[nodiscard]] constexpr QSize planPictureSize(int gridWidth, int gridHeight)
{
    return {gridWidth * CellPixels + 2 * MarginPixels, gridHeight * CellPixels + 2 * MarginPixels};
}

/** The top-left pixel of cell (@p x, @p y) in the plan picture. */
[[nodiscard]] constexpr QPoint cellOrigin(int x, int y)
{
    return {MarginPixels + CellPixels * x, MarginPixels + CellPixels * y};
}

/** The window caption for @p level and @p title (UTF-8); only an empty title counts as untitled. */
[[nodiscard]] QString planCaption(int level, const std::string &title);

/**
 * The options as the printed page's footer words them, up to and without the credit and the date:
 * "Random Seed - 605 Entrances - 6 Floors - 5 Irregular Huge Building - Lots of Internal Walls".
 */
[[nodiscard]] QString optionsText(const Generator::GenerationOptions &options);

/** The open ground around the building on @p level: grass on level 1, sky above it. */
[[nodiscard]] TileSet::Tile groundTile(int level);

/**
 * The picture of a cell holding @p code in column @p x of a building @p gridWidth wide on
 * @p level, or nothing for a code the plan does not know (the cell then repeats the picture drawn before it).
 */
[[nodiscard]] std::optional<TileSet::Tile> cellTile(Generator::TileCode code, int x, int gridWidth, int level);

} // namespace Plotwright::Display
