// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/generationoptions.h"

#include <QFont>
#include <QLocale>
#include <QPageSize>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class QPaintDevice;

namespace Plotwright::Export {

/**
 * The size of a grid square on paper: 25.6 mm (sixteen pixels of the plan at 1.6 mm, for 25 mm
 * miniatures), one inch (battle mats and most miniatures' bases) or exactly 25 mm.
 */
enum class Square
{
    Mm25_6,
    Inch,
    Mm25
};

/** One square size: its name as the command line spells it, its length and how the page texts write it. */
struct SquareInfo
{
    Square square;
    std::string_view name;
    double mm;
    std::string_view words; ///< "25.6 mm", "1 in", "25 mm"
};

/** Every square size, in the order of the enum. */
[[nodiscard]] const std::vector<SquareInfo> &squares();

/** The row of @p square. */
[[nodiscard]] const SquareInfo &squareInfo(Square square);

/** The square the command line calls @p name, if any. */
[[nodiscard]] std::optional<Square> squareNamed(std::string_view name);

/** The squares' names for a message: "25.6mm, 1in or 25mm". */
[[nodiscard]] std::string squareNames();

/** Millimetres on paper per picture pixel with squares of @p square: 16 pixels a square. */
[[nodiscard]] double millimetresPerPixel(Square square);

/** The paper sizes of the PDF export. */
enum class Paper
{
    A4,
    Letter,
    Legal,
    A3,
    Tabloid
};

/**
 * One paper size: its name as the command line spells it, as people read it ("Letter"), its
 * portrait size in millimetres, and the page size a PDF writer knows it by.
 */
struct PaperInfo
{
    Paper paper;
    std::string_view name;
    std::string_view label;
    double widthMm;
    double heightMm;
    QPageSize::PageSizeId pageSize;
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

/** The least usable paper, each way, that a margin may leave: less is no page to print on. */
inline constexpr double MinUsableMm = 20.0;

/** The most pages one level may take at scale: more is a mistake in the margin or the overlap, not a plan. */
inline constexpr std::int64_t MaxPagesPerLevel = 2000;

/**
 * Checks a margin and an overlap (millimetres) on @p paper: both finite and not negative, the
 * margin leaving at least MinUsableMm of paper each way, the overlap less than half of the usable
 * page's shorter side. Returns an empty string or the reason.
 */
[[nodiscard]] std::string checkPaperSettings(Paper paper, double marginMm, double overlapMm);

/**
 * Checks that @p pages of @p what ("one level", "room sheets of level 3"), with settings that
 * checkPaperSettings() takes, are at most MaxPagesPerLevel. Returns an empty string or the reason.
 */
[[nodiscard]] std::string checkLevelPages(std::int64_t pages, std::string_view what, Paper paper, double marginMm,
                                          double overlapMm);

/**
 * Checks that a plan @p printed millimetres wide and high, at scale on @p paper with settings that
 * checkPaperSettings() takes, needs at most MaxPagesPerLevel pages. Returns an empty string or the reason.
 */
[[nodiscard]] std::string checkScalePages(QSizeF printed, Paper paper, double marginMm, double overlapMm,
                                          double trimMm = 0);

/**
 * The number of pages along one side that cover @p printed millimetres of plan with @p usable
 * millimetres a page, each page repeating the last @p overlap of the one before:
 * 1 + ceil((printed − usable) / (usable − overlap)) when the plan is longer than one page, else 1.
 * Counted in whole micrometres, so no rounding adds a page; a page with no room past its overlap
 * gives the largest count there is.
 */
[[nodiscard]] std::int64_t pagesAlong(double printed, double usable, double overlap);

/** How a printed plan is cut into pages at scale. Lengths in millimetres. */
struct ScalePageGrid
{
    bool landscape = false;
    QSizeF paper;   ///< as printed, landscape or portrait
    QRectF usable;  ///< the paper less the margin on every side
    QSizeF printed; ///< the printed area of the plan at scale
    /** Where page 1:1 starts in the printed area: past as much of its edge as saves a row or column of pages. */
    QPointF origin;
    double overlap = 0;
    std::int64_t across = 1;
    std::int64_t down = 1;

    /** The part of the printed plan that page (@p column, @p row), from (1, 1), shows in its usable area. */
    [[nodiscard]] QRectF window(int column, int row) const;
    /** The part of the printed plan that the pages show, all together. */
    [[nodiscard]] QRectF covered() const;
    /** The total number of pages; checked settings keep it at most MaxPagesPerLevel. */
    [[nodiscard]] std::int64_t pageCount() const;
};

/**
 * The pages for a plan @p printed millimetres wide and high on @p paper with @p marginMm and
 * @p overlapMm: the orientation that needs fewer pages (portrait on a tie) and the page count of
 * each side. Up to @p trimMm of each edge of the printed area may be left off where that saves a
 * row or column of pages; the pages then sit centred on the area, and keep all of it otherwise.
 */
[[nodiscard]] ScalePageGrid scalePageGrid(QSizeF printed, Paper paper, double marginMm, double overlapMm,
                                          double trimMm = 0);

/** A picture's place on a fitted page: left, top, width and height in the page's unit. */
template <typename Length> struct FittedRect
{
    Length left{};
    Length top{};
    Length width{};
    Length height{};
};

namespace LayoutArithmetic {

/** @p percent of @p whole: rounded half away from zero for device units, exact for millimetres or points. */
[[nodiscard]] constexpr std::int64_t percentOf(std::int64_t whole, std::int64_t percent) noexcept
{
    const std::int64_t product = whole * percent;
    std::int64_t quotient = product / 100;
    const std::int64_t remainder = product % 100;
    if (2 * (remainder < 0 ? -remainder : remainder) >= 100)
        quotient += product < 0 ? -1 : 1;
    return quotient;
}
[[nodiscard]] constexpr double percentOf(double whole, double percent) noexcept
{
    return whole * percent / 100.0;
}

/** @p a × @p b / @p c: the integer product divided once, the remainder dropped, for device units; exact otherwise. */
[[nodiscard]] constexpr std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t c) noexcept
{
    return a * b / c;
}
[[nodiscard]] constexpr double scaled(double a, double b, double c) noexcept
{
    return a * b / c;
}

} // namespace LayoutArithmetic

/**
 * The fitted page's one rule, for the printer (whole device units) and the PDF (points): the picture
 * spans four fifths of @p pageWidth from a tenth of it, its top at @p top. When that would run below
 * @p bottom it is shrunk, keeping its proportions, to the height between @p top and @p bottom, and
 * centred across the page.
 */
template <typename Length>
[[nodiscard]] constexpr FittedRect<Length> fittedPictureRect(Length pageWidth, Length pictureWidth,
                                                             Length pictureHeight, Length top, Length bottom) noexcept
{
    static_assert(std::is_same_v<Length, std::int64_t> || std::is_same_v<Length, double>);
    using namespace LayoutArithmetic;
    const Length left = percentOf(pageWidth, Length(10));
    const Length width = percentOf(pageWidth, Length(80));
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {left, top, width, Length(0)};
    const Length height = scaled(pictureHeight, width, pictureWidth);
    if (top + height <= bottom)
        return {left, top, width, height};
    const Length shrunkHeight = std::max(bottom - top, Length(0));
    const Length shrunkWidth = scaled(pictureWidth, shrunkHeight, pictureHeight);
    return {(pageWidth - shrunkWidth) / 2, top, shrunkWidth, shrunkHeight};
}

/**
 * Where the fitted PDF page puts a @p picture on a page @p page wide and high, in points: the
 * fitted rule with its top three caption heights and @p extraTop down and its foot at the footer.
 */
[[nodiscard]] QRectF fitPictureRect(QSizeF page, QSize picture, double captionHeight, double footerHeight,
                                    double extraTop = 0);

/** The smallest size a page's caption is shrunk to before it wraps. */
inline constexpr double SmallestCaptionPoints = 6.0;

/** A caption fitted to the width of a page. */
struct FittedCaption
{
    /** The font to draw it in: the full size, or smaller, down to SmallestCaptionPoints. */
    QFont font;
    /** Its lines, each at most the width: one, or two at the smallest size, the second cut with an ellipsis. */
    QStringList lines;
    /** The height of one line in @p font, in the device's units. */
    double lineHeight = 0;
    /** How much taller than one line of the full size the caption is (0 when not): the picture moves down by it. */
    double extraHeight = 0;
};

/**
 * Fits @p text, drawn in @p font on @p device, to @p width device units: shrunk by half points
 * until it fits, and below SmallestCaptionPoints wrapped at that size onto a second line. The
 * printer and the PDF share this rule, so a long title is never cut at the page's edges.
 */
[[nodiscard]] FittedCaption fitCaption(const QString &text, const QFont &font, double width,
                                       const QPaintDevice *device);

/**
 * @p text in @p font on @p device broken at word boundaries (or anywhere, for a word too long)
 * into at most two lines of @p width device units, the second cut with an ellipsis when it
 * would not hold the rest.
 */
[[nodiscard]] QStringList atMostTwoLines(const QString &text, const QFont &font, double width,
                                         const QPaintDevice *device);

/** The credit in the footer, with its separating blanks and dashes at both ends. */
[[nodiscard]] QString creditText();

/**
 * The footer line of a fitted page: @p options as the footer words them, the credit, then @p when
 * (the printed page's date and time). Without a date, as in a PDF, it ends at the credit's name.
 */
[[nodiscard]] QString footerText(const Generator::GenerationOptions &options, const QString &when = {});

/**
 * The footer line of a fitted page of the players' map: the building's title alone, empty for an
 * untitled one. The options, seed above all, would let a player make the game master's map again.
 */
[[nodiscard]] QString playersFooterText(const Generator::GenerationOptions &options);

} // namespace Plotwright::Export
