// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printlayout.h"

#include "display/planrenderer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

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
        {Paper::A4, "a4", 210.0, 297.0},
        {Paper::Letter, "letter", 8.5 * 25.4, 11.0 * 25.4},
        {Paper::Legal, "legal", 8.5 * 25.4, 14.0 * 25.4},
        {Paper::A3, "a3", 297.0, 420.0},
        {Paper::Tabloid, "tabloid", 11.0 * 25.4, 17.0 * 25.4},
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
    if (shorter <= 0)
        return "a margin of " + millimetres(marginMm) + " leaves no room on " + std::string(info.name) + " paper";
    if (overlapMm >= shorter / 2)
        return "an overlap of " + millimetres(overlapMm) + " is half the usable page (" + millimetres(shorter) +
               " across) or more";
    return {};
}

int pagesAlong(double printed, double usable, double overlap)
{
    if (printed <= usable)
        return 1;
    // A hair of rounding must not add a page when the plan fits the last page exactly.
    const double more = (printed - usable) / (usable - overlap);
    return 1 + static_cast<int>(std::ceil(more - 1e-9));
}

QRectF ScalePageGrid::window(int column, int row) const
{
    const QPointF origin((column - 1) * (usable.width() - overlap), (row - 1) * (usable.height() - overlap));
    return QRectF(origin, usable.size());
}

ScalePageGrid scalePageGrid(QSize picture, Paper paper, double marginMm, double overlapMm)
{
    const PaperInfo &info = paperInfo(paper);
    const QSizeF printed(picture.width() * MillimetresPerPixel, picture.height() * MillimetresPerPixel);
    auto gridFor = [&](bool landscape) {
        ScalePageGrid grid;
        grid.landscape = landscape;
        grid.paper = landscape ? QSizeF(info.heightMm, info.widthMm) : QSizeF(info.widthMm, info.heightMm);
        grid.usable = QRectF(marginMm, marginMm, grid.paper.width() - 2 * marginMm, grid.paper.height() - 2 * marginMm);
        grid.printed = printed;
        grid.overlap = overlapMm;
        grid.across = pagesAlong(printed.width(), grid.usable.width(), overlapMm);
        grid.down = pagesAlong(printed.height(), grid.usable.height(), overlapMm);
        return grid;
    };
    const ScalePageGrid portrait = gridFor(false);
    const ScalePageGrid landscape = gridFor(true);
    return landscape.pageCount() < portrait.pageCount() ? landscape : portrait;
}

QRectF fitPictureRect(QSizeF page, QSize picture, double captionHeight, double footerHeight)
{
    if (picture.isEmpty())
        return {};
    const auto rect = fittedPictureRect<double>(page.width(), picture.width(), picture.height(), 3 * captionHeight,
                                                page.height() - footerHeight);
    return {rect.left, rect.top, rect.width, rect.height};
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

} // namespace Plotwright::Export
