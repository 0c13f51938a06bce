// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/buildinggenerator.h"
#include "tileset.h"

#include <QImage>
#include <QString>

namespace Plotwright::Display {

/** What one render makes: the plan picture of the current level and the window caption. */
struct PlanRender
{
    QImage picture; ///< true colour, GridWidth × 16 + 64 by GridHeight × 16 + 64 pixels
    QString caption;
};

/**
 * Draws the floor in @p generator's Grid (level CurrentLevel) with @p tiles.
 * With two or more floors in @p options it first writes the stair mark into Grid (never into a store).
 */
[[nodiscard]] PlanRender DrawBuilding(Generator::BuildingGenerator &generator,
                                      const Generator::GenerationOptions &options, const TileSet &tiles);

} // namespace Plotwright::Display
