// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "formats.h"

#include <QIODevice>
#include <QString>

namespace Plotwright::Export {

/**
 * Writes the PDF of @p building to @p out as @p settings ask: for the scale layout an assembly
 * page and then the level's pages at 25.6 mm per grid cell, in rows from the top, left to right;
 * for the fit layout one fitted page. With ExportSettings::everyLevel every floor follows the
 * one below it on the same page grid. The plan goes in as lossless pictures at 16 pixels a
 * cell, cut page by page from one level's picture at a time; the text stays text. Title
 * (the caption), subject (the options) and creator ("Plotwright <version>") are set.
 * Returns false with @p error saying why.
 */
[[nodiscard]] bool writePlanPdf(QIODevice &out, const Generator::Building &building, const ExportSettings &settings,
                                QString &error);

/** The neighbour's page name as a scale page shows it at each edge: "← 1:2", "2:1 ↑", "3:2 →", "2:3 ↓". */
[[nodiscard]] QString neighbourLabel(int column, int row, int dx, int dy);

/** The label of a scale page: "<title> - Level <level> - page <column>:<row> of <across> × <down>". */
[[nodiscard]] QString scalePageLabel(const std::string &title, int level, int column, int row, int across, int down);

/** The words beside the calibration bar. */
[[nodiscard]] QString calibrationText();

} // namespace Plotwright::Export
