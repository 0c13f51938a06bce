// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "formats.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

namespace Plotwright::Export {

/**
 * Writes the PDF of @p plan to @p out as @p settings ask: for the scale layout an assembly
 * page and then the level's pages at ExportSettings::square per grid cell, in rows from the top,
 * left to right, covering the building and half a square around it, pages of only ground left
 * out; for the fit layout one fitted page. With ExportSettings::everyLevel every floor follows
 * the one below it on the same page grid. In the plan style the plan goes in as lossless pictures
 * at 16 pixels a cell, cut page by page from one level's picture at a time; the ink style is drawn
 * as vector shapes; the text stays text. Title
 * (the caption), subject (the options), keywords (the code the plan came from) and creator ("Plotwright <version>") are
 * set. Returns false with @p error saying why.
 */
[[nodiscard]] bool writePlanPdf(QIODevice &out, const Document::Plan &plan, const ExportSettings &settings,
                                QString &error);

/** writePlanPdf() of the plan of @p building (Document::planOf()). */
[[nodiscard]] bool writePlanPdf(QIODevice &out, const Generator::Building &building, const ExportSettings &settings,
                                QString &error);

/**
 * The pages @p level of @p building takes in the PDF @p settings ask for, its key aside: the
 * scale layout's whole page grid, the fitted page, or the room sheets with the game master's overview.
 */
[[nodiscard]] std::int64_t pdfLevelPages(const Generator::Building &building, const ExportSettings &settings,
                                         int level);

/** The neighbour's page name as a scale page shows it at each edge: "← 1:2", "2:1 ↑", "3:2 →", "2:3 ↓". */
[[nodiscard]] QString neighbourLabel(int column, int row, int dx, int dy);

/** The label of a scale page: "<title> - Level <level> - page <column>:<row> of <across> × <down>". */
[[nodiscard]] QString scalePageLabel(const std::string &title, int level, int column, int row, int across, int down);

/** The calibration bar of a scale page: its length, how many parts its ticks make, its name. */
struct Calibration
{
    double lengthMm;
    int ticks;
    QString words; ///< "50 mm" or "2 in"
};

/** The bar for squares of @p square: 2 in in quarters for inch squares, 50 mm in centimetres otherwise. */
[[nodiscard]] Calibration calibrationOf(Square square);

/** The words beside the calibration bar. */
[[nodiscard]] QString calibrationText(Square square = Square::Mm25_6);

} // namespace Plotwright::Export
