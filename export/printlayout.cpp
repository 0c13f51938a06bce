// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printlayout.h"

#include "display/planrenderer.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Plotwright::Export {

namespace {

std::string millimetres(double value)
{
    std::ostringstream text;
    text << value << " mm";
    return text.str();
}

} // namespace

const std::vector<PaperInfo> &papers()
{
    static const std::vector<PaperInfo> table{
        {Paper::A4, "a4", "A4", 210.0, 297.0, QPageSize::A4},
        {Paper::Letter, "letter", "Letter", 8.5 * 25.4, 11.0 * 25.4, QPageSize::Letter},
        {Paper::Legal, "legal", "Legal", 8.5 * 25.4, 14.0 * 25.4, QPageSize::Legal},
        {Paper::A3, "a3", "A3", 297.0, 420.0, QPageSize::A3},
        {Paper::Tabloid, "tabloid", "Tabloid", 11.0 * 25.4, 17.0 * 25.4, QPageSize::Tabloid},
    };
    return table;
}

const PaperInfo &paperInfo(Paper paper)
{
    for (const PaperInfo &info : papers())
        if (info.paper == paper)
            return info;
    throw std::out_of_range("unknown paper size");
}

std::optional<Paper> paperNamed(std::string_view name)
{
    for (const PaperInfo &info : papers())
        if (info.name == name)
            return info.paper;
    return std::nullopt;
}

std::string paperNames()
{
    std::string names;
    const auto &table = papers();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0)
            names += i + 1 == table.size() ? " or " : ", ";
        names += table[i].name;
    }
    return names;
}

const std::vector<SquareInfo> &squares()
{
    static const std::vector<SquareInfo> table{
        {Square::Mm25_6, "25.6mm", 25.6, "25.6 mm"},
        {Square::Inch, "1in", 25.4, "1 in"},
        {Square::Mm25, "25mm", 25.0, "25 mm"},
    };
    return table;
}

const SquareInfo &squareInfo(Square square)
{
    for (const SquareInfo &info : squares())
        if (info.square == square)
            return info;
    throw std::out_of_range("unknown square size");
}

std::optional<Square> squareNamed(std::string_view name)
{
    for (const SquareInfo &info : squares())
        if (info.name == name)
            return info.square;
    return std::nullopt;
}

std::string squareNames()
{
    std::string names;
    const auto &table = squares();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0)
            names += i + 1 == table.size() ? " or " : ", ";
        names += table[i].name;
    }
    return names;
}

double millimetresPerPixel(Square square)
{
    return squareInfo(square).mm / Display::CellPixels;
}

Paper paperFor(QLocale::Territory territory)
{
    return territory == QLocale::UnitedStates || territory == QLocale::Canada ? Paper::Letter : Paper::A4;
}

std::string checkPaperSettings(Paper paper, double marginMm, double overlapMm)
{
    const PaperInfo &info = paperInfo(paper);
    if (!std::isfinite(marginMm) || marginMm < 0)
        return "the margin cannot be negative";
    if (!std::isfinite(overlapMm) || overlapMm < 0)
        return "the overlap cannot be negative";
    const double shorter = std::min(info.widthMm, info.heightMm) - 2 * marginMm;
    if (!(shorter >= MinUsableMm))
        return "a margin of " + millimetres(marginMm) + " leaves less than " + millimetres(MinUsableMm) +
               " of usable paper on " + std::string(info.name) + " paper";
    if (overlapMm >= shorter / 2)
        return "an overlap of " + millimetres(overlapMm) + " is half the usable page (" + millimetres(shorter) +
               " across) or more";
    return {};
}

std::string checkLevelPages(std::int64_t pages, std::string_view what, Paper paper, double marginMm, double overlapMm)
{
    if (pages <= MaxPagesPerLevel)
        return {};
    return "a margin of " + millimetres(marginMm) + " and an overlap of " + millimetres(overlapMm) + " would print " +
           std::to_string(pages) + " pages of " + std::string(what) + " on " + std::string(paperInfo(paper).name) +
           " paper; at most " + std::to_string(MaxPagesPerLevel) + " are printed";
}

std::string checkScalePages(QSizeF printed, Paper paper, double marginMm, double overlapMm, double trimMm)
{
    return checkLevelPages(scalePageGrid(printed, paper, marginMm, overlapMm, trimMm).pageCount(), "one level", paper,
                           marginMm, overlapMm);
}

std::int64_t pagesAlong(double printed, double usable, double overlap)
{
    constexpr std::int64_t Most = std::numeric_limits<std::int32_t>::max();
    if (!std::isfinite(printed) || !std::isfinite(usable) || !std::isfinite(overlap))
        return Most;
    // Whole micrometres: far finer than paper, and whole numbers add no page by rounding.
    const auto micrometres = [](double mm) { return std::llround(std::clamp(mm, -1e9, 1e9) * 1000.0); };
    const std::int64_t plan = micrometres(printed);
    const std::int64_t page = micrometres(usable);
    const std::int64_t step = page - micrometres(overlap);
    if (plan <= page)
        return 1;
    if (page <= 0 || step <= 0)
        return Most;
    return std::min(Most, 1 + (plan - page + step - 1) / step);
}

std::int64_t ScalePageGrid::pageCount() const
{
    return across * down;
}

QRectF ScalePageGrid::window(int column, int row) const
{
    const QPointF corner((column - 1) * (usable.width() - overlap), (row - 1) * (usable.height() - overlap));
    return QRectF(origin + corner, usable.size());
}

QRectF ScalePageGrid::covered() const
{
    const QRectF last = window(int(across), int(down));
    return QRectF(origin, last.bottomRight()).intersected(QRectF(QPointF(0, 0), printed));
}

namespace {

/**
 * The pages along one side of @p printed millimetres of which @p trim at each end may be left off,
 * and where the first starts: the fewest pages, centred on the side where that needs the trim.
 */
std::pair<std::int64_t, double> pagesWithTrim(double printed, double usable, double overlap, double trim)
{
    const std::int64_t whole = pagesAlong(printed, usable, overlap);
    const std::int64_t trimmed = pagesAlong(printed - 2 * trim, usable, overlap);
    if (trimmed >= whole || trim <= 0)
        return {whole, 0.0};
    const double length = usable + double(trimmed - 1) * (usable - overlap);
    return {trimmed, std::clamp((printed - length) / 2, 0.0, trim)};
}

} // namespace

ScalePageGrid scalePageGrid(QSizeF printed, Paper paper, double marginMm, double overlapMm, double trimMm)
{
    const PaperInfo &info = paperInfo(paper);
    auto gridFor = [&](bool landscape) {
        ScalePageGrid grid;
        grid.landscape = landscape;
        grid.paper = landscape ? QSizeF(info.heightMm, info.widthMm) : QSizeF(info.widthMm, info.heightMm);
        grid.usable = QRectF(marginMm, marginMm, grid.paper.width() - 2 * marginMm, grid.paper.height() - 2 * marginMm);
        grid.printed = printed;
        grid.overlap = overlapMm;
        const auto [across, left] = pagesWithTrim(printed.width(), grid.usable.width(), overlapMm, trimMm);
        const auto [down, top] = pagesWithTrim(printed.height(), grid.usable.height(), overlapMm, trimMm);
        grid.across = across;
        grid.down = down;
        grid.origin = QPointF(left, top);
        return grid;
    };
    const ScalePageGrid portrait = gridFor(false);
    const ScalePageGrid landscape = gridFor(true);
    return landscape.pageCount() < portrait.pageCount() ? landscape : portrait;
}

QRectF fitPictureRect(QSizeF page, QSize picture, double captionHeight, double footerHeight, double extraTop)
{
    if (picture.isEmpty())
        return {};
    const auto rect = fittedPictureRect<double>(page.width(), picture.width(), picture.height(),
                                                3 * captionHeight + extraTop, page.height() - footerHeight);
    return {rect.left, rect.top, rect.width, rect.height};
}

QStringList atMostTwoLines(const QString &text, const QFont &font, double width, const QPaintDevice *device)
{
    // QTextLayout asks a non-const device for its metrics; it only reads them.
    QTextLayout layout(text, font, const_cast<QPaintDevice *>(device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    QTextLine second;
    bool more = false;
    if (first.isValid()) {
        first.setLineWidth(width);
        second = layout.createLine();
        if (second.isValid()) {
            second.setLineWidth(width);
            more = layout.createLine().isValid();
        }
    }
    layout.endLayout();
    if (!second.isValid())
        return {text};
    const int cut = second.textStart();
    const QString rest = text.mid(cut);
    const QFontMetricsF metrics(font, device);
    return {text.left(cut).trimmed(), more ? metrics.elidedText(rest, Qt::ElideRight, width) : rest.trimmed()};
}

FittedCaption fitCaption(const QString &text, const QFont &font, double width, const QPaintDevice *device)
{
    FittedCaption fitted;
    fitted.font = font;
    const double fullHeight = QFontMetricsF(font, device).height();
    const double full = font.pointSizeF();
    // Half points from the full size down: the first size at which the text fits is the largest.
    for (double points = full; points >= SmallestCaptionPoints; points -= 0.5) {
        fitted.font.setPointSizeF(points);
        const QFontMetricsF metrics(fitted.font, device);
        if (metrics.horizontalAdvance(text) <= width || points - 0.5 < SmallestCaptionPoints) {
            fitted.lineHeight = metrics.height();
            fitted.lines = metrics.horizontalAdvance(text) <= width ? QStringList{text}
                                                                    : atMostTwoLines(text, fitted.font, width, device);
            break;
        }
    }
    if (fitted.lines.isEmpty()) { // a font already smaller than the smallest size
        fitted.lineHeight = fullHeight;
        fitted.lines = atMostTwoLines(text, fitted.font, width, device);
    }
    fitted.extraHeight = std::max(0.0, fitted.lines.size() * fitted.lineHeight - fullHeight);
    return fitted;
}

QString creditText()
{
    return QStringLiteral(" - Drawn with Plotwright - ");
}

QString footerText(const Generator::GenerationOptions &options, const QString &when)
{
    const QString text = Display::optionsText(options) + creditText();
    return when.isEmpty() ? text.chopped(3) : text + when;
}

QString playersFooterText(const Generator::GenerationOptions &options)
{
    return QString::fromStdString(options.Title);
}

} // namespace Plotwright::Export
