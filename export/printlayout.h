// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QLocale>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Export {

/** Millimetres on paper per picture pixel at 25.6 mm per grid cell: 16 pixels a cell. */
inline constexpr double MillimetresPerPixel = 25.6 / 16.0;

/** The paper sizes of the PDF export. */
enum class Paper
{
    A4,
    Letter,
    Legal,
    A3,
    Tabloid
};

/** One paper size: its name as the command line spells it and its portrait size in millimetres. */
struct PaperInfo
{
    Paper paper;
    std::string_view name;
    double widthMm;
    double heightMm;
};

/** Every paper size, in the order of the enum. */
[[nodiscard]] const std::vector<PaperInfo> &papers();

/** The row of @p paper. */
[[nodiscard]] const PaperInfo &paperInfo(Paper paper);

/** The paper the command line calls @p name, if any. */
[[nodiscard]] std::optional<Paper> paperNamed(std::string_view name);

/** The papers' names for a message: "a4, letter, legal, a3 or tabloid". */
[[nodiscard]] std::string paperNames();

/** The paper people use in @p territory: Letter in the United States and Canada, A4 elsewhere. */
[[nodiscard]] Paper paperFor(QLocale::Territory territory);

/**
 * Checks a margin and an overlap (millimetres) on @p paper: neither negative, the margin leaving
 * a usable area, the overlap less than half of the usable page's shorter side. Returns an empty
 * string or the reason.
 */
[[nodiscard]] std::string checkPaperSettings(Paper paper, double marginMm, double overlapMm);

/**
 * The number of pages along one side that cover @p printed millimetres of plan with @p usable
 * millimetres a page, each page repeating the last @p overlap of the one before:
 * 1 + ceil((printed − usable) / (usable − overlap)) when the plan is longer than one page, else 1.
 */
[[nodiscard]] int pagesAlong(double printed, double usable, double overlap);

/** How a plan picture is cut into pages at 25.6 mm per grid cell. Lengths in millimetres. */
struct ScalePageGrid
{
    bool landscape = false;
    QSizeF paper;   ///< as printed, landscape or portrait
    QRectF usable;  ///< the paper less the margin on every side
    QSizeF printed; ///< the plan picture at scale
    double overlap = 0;
    int across = 1;
    int down = 1;

    /** The part of the printed plan that page (@p column, @p row), from (1, 1), shows in its usable area. */
    [[nodiscard]] QRectF window(int column, int row) const;
    /** The total number of pages. */
    [[nodiscard]] int pageCount() const { return across * down; }
};

/**
 * The pages for a @p picture of 16 pixels a cell on @p paper with @p marginMm and @p overlapMm:
 * the orientation that needs fewer pages (portrait on a tie) and the page count of each side.
 */
[[nodiscard]] ScalePageGrid scalePageGrid(QSize picture, Paper paper, double marginMm, double overlapMm);

/**
 * Where the fitted page puts a @p picture on a page @p page wide and high (in any unit): four
 * fifths of the width, a tenth from the left edge, its top three caption heights down. When it
 * would run past the footer it is shrunk, keeping its proportions, to fill the height between
 * that top and the footer, and centred across the page.
 */
[[nodiscard]] QRectF fitPictureRect(QSizeF page, QSize picture, double captionHeight, double footerHeight);

} // namespace Plotwright::Export
