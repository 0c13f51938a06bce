// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// What the Export dialog's rows say, kept between exports and turned into an export's settings.

#include "app/exportdialog.h"
#include "app/exportdialogparts.h"
#include "app/viewsettings.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace Plotwright::App {

using Export::Format;

namespace ExportDialogParts {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace ExportDialogParts

using ExportDialogParts::latin1;
using ExportDialogParts::MaxMarginMm;
using ExportDialogParts::MaxOverlapMm;

namespace {

/** The dialog's filters: its formats in the order it offers them, the PDF once for each layout; plans are saved, not
 * exported. */
const std::vector<FilterRow> &filterRows()
{
    static const std::vector<FilterRow> rows = [] {
        std::vector<FilterRow> made;
        for (const Format format : {Format::Png, Format::Svg, Format::Uvtt, Format::Foundry, Format::Pdf, Format::Key,
                                    Format::Json, Format::Text}) {
            const Export::FormatInfo &info = Export::formatInfo(format);
            if (format != Format::Pdf) {
                made.push_back({format, info.label, info.name});
                continue;
            }
            for (const Export::PdfLayoutInfo &layout : Export::pdfLayouts())
                made.push_back({format, layout.label, layout.key, layout.layout});
        }
        return made;
    }();
    return rows;
}

// The grid as kept: "on", "off", or nothing for the style's own.
QString gridWord(std::optional<bool> grid)
{
    return !grid ? QString() : *grid ? QStringLiteral("on") : QStringLiteral("off");
}

std::optional<bool> gridWord(const QString &word)
{
    if (word == QStringLiteral("on"))
        return true;
    if (word == QStringLiteral("off"))
        return false;
    return std::nullopt;
}

} // namespace

std::span<const FilterRow> exportFilters()
{
    return filterRows();
}

ExportChoices ExportChoices::load()
{
    using Key = ViewSettings::Key;
    ExportChoices choices;
    choices.folder = ViewSettings::value(Key::ExportFolder).toString();
    choices.filterKey = ViewSettings::value(Key::ExportFormat).toString();
    for (const Export::FormatInfo &info : Export::formats()) {
        const QVariant scale = ViewSettings::value(Key::ExportPixelsPerGrid, latin1(info.name));
        if (info.scalable() && scale.isValid()) {
            choices.pixelsPerGrid[info.format] =
                std::clamp(scale.toInt(), Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid);
        }
    }
    choices.style = ViewSettings::exportStyle();
    choices.tabletopStyle = ViewSettings::tabletopStyle();
    choices.grid = gridWord(ViewSettings::value(Key::ExportGrid).toString());
    choices.tabletopGrid = gridWord(ViewSettings::value(Key::ExportTabletopGrid).toString());
    choices.picture = ViewSettings::value(Key::ExportPicture).toString() == QStringLiteral("webp")
                          ? Export::PictureFormat::Webp
                          : Export::PictureFormat::Png;
    const Export::Paper local = Export::paperFor(QLocale::system().territory());
    choices.paper = Export::paperNamed(ViewSettings::value(Key::ExportPaper).toString().toStdString()).value_or(local);
    choices.marginMm = std::clamp(ViewSettings::value(Key::ExportMargin).toDouble(), 0.0, MaxMarginMm);
    choices.overlapMm = std::clamp(ViewSettings::value(Key::ExportOverlap).toDouble(), 0.0, MaxOverlapMm);
    choices.windowPortals = ViewSettings::value(Key::ExportWindowPortals).toBool();
    choices.vttLights = ViewSettings::value(Key::ExportVttLights).toBool();
    choices.marks = ViewSettings::value(Key::ExportMarks).toBool();
    choices.square =
        Export::squareNamed(ViewSettings::value(Key::ExportSquare).toString().toStdString()).value_or(choices.square);
    choices.everyFloor = ViewSettings::value(Key::ExportEveryFloor).toBool();
    choices.floorHeightFt = std::clamp(ViewSettings::value(Key::ExportFloorHeight).toInt(), Export::MinFloorHeightFt,
                                       Export::MaxFloorHeightFt);
    choices.foundryFolder = ViewSettings::value(Key::ExportFoundryFolder).toString();
    return choices;
}

void ExportChoices::save() const
{
    using Key = ViewSettings::Key;
    // An empty folder leaves the one kept before; one that does not exist would only send the next dialog home.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        ViewSettings::setValue(Key::ExportFolder, folder);
    }
    ViewSettings::setValue(Key::ExportFormat, latin1(filter().key));
    for (const auto &[format, scale] : pixelsPerGrid) {
        ViewSettings::setValue(Key::ExportPixelsPerGrid, scale, latin1(Export::formatInfo(format).name));
    }
    ViewSettings::setExportStyle(style);
    ViewSettings::setTabletopStyle(tabletopStyle);
    // Nothing for the style's own default, which follows the style.
    ViewSettings::setValue(Key::ExportGrid, gridWord(grid));
    ViewSettings::setValue(Key::ExportTabletopGrid, gridWord(tabletopGrid));
    ViewSettings::setValue(Key::ExportPicture,
                           picture == Export::PictureFormat::Webp ? QStringLiteral("webp") : QStringLiteral("png"));
    ViewSettings::setValue(Key::ExportPaper, latin1(Export::paperInfo(paper).name));
    ViewSettings::setValue(Key::ExportMargin, marginMm);
    ViewSettings::setValue(Key::ExportOverlap, overlapMm);
    ViewSettings::setValue(Key::ExportWindowPortals, windowPortals);
    ViewSettings::setValue(Key::ExportVttLights, vttLights);
    ViewSettings::setValue(Key::ExportMarks, marks);
    ViewSettings::setValue(Key::ExportSquare, latin1(Export::squareInfo(square).name));
    ViewSettings::setValue(Key::ExportEveryFloor, everyFloor);
    ViewSettings::setValue(Key::ExportFloorHeight, floorHeightFt);
    ViewSettings::setValue(Key::ExportFoundryFolder, foundryFolder);
}

bool isTabletop(Export::Format format)
{
    return format == Format::Uvtt || format == Format::Foundry;
}

bool takesStyle(Export::Format format)
{
    return Export::formatInfo(format).styled || isTabletop(format);
}

Display::PlanStyle ExportChoices::styleFor(Export::Format format) const
{
    return isTabletop(format) ? tabletopStyle : style;
}

void ExportChoices::setStyleFor(Export::Format format, Display::PlanStyle chosen)
{
    if (chosen == styleFor(format))
        return;
    (isTabletop(format) ? tabletopStyle : style) = chosen;
    // Another style brings its own grid: lines on paper, none on a tabletop's picture.
    setGridFor(format, std::nullopt);
}

std::optional<bool> ExportChoices::gridFor(Export::Format format) const
{
    return isTabletop(format) ? tabletopGrid : grid;
}

void ExportChoices::setGridFor(Export::Format format, std::optional<bool> shown)
{
    (isTabletop(format) ? tabletopGrid : grid) = shown;
}

bool ExportChoices::showsGrid(Export::Format format) const
{
    return gridFor(format).value_or(Display::gridByDefault(styleFor(format)));
}

const FilterRow &ExportChoices::filter() const
{
    for (const FilterRow &row : filterRows()) {
        if (latin1(row.key) == filterKey) {
            return row;
        }
    }
    return filterRows().front();
}

int ExportChoices::scaleOf(Format format) const
{
    const auto found = pixelsPerGrid.find(format);
    return found != pixelsPerGrid.end() ? found->second : Export::formatInfo(format).defaultPixelsPerGrid;
}

Export::ExportSettings ExportChoices::settings(const FilterRow &row, int level) const
{
    const Export::FormatInfo &info = Export::formatInfo(row.format);
    Export::ExportSettings chosen;
    chosen.level = level;
    if (info.scalable()) {
        chosen.pixelsPerGrid = scaleOf(row.format);
    }
    if (takesStyle(row.format)) {
        chosen.style = styleFor(row.format);
        chosen.grid = gridFor(row.format);
    }
    if (isTabletop(row.format))
        chosen.picture = picture;
    if (info.paper) {
        chosen.layout = row.layout;
        chosen.paper = paper;
        chosen.marginMm = marginMm;
        chosen.overlapMm = overlapMm;
        chosen.marks = marks;
        chosen.square = square;
    }
    chosen.everyLevel = info.levels == Export::Levels::OneOrEvery && everyFloor;
    chosen.roomNumbers = info.roomNumbers && roomNumbers;
    if (info.audience) {
        chosen.audience = audience;
    }
    chosen.windowPortals = info.windowPortals && windowPortals;
    if (row.format == Format::Foundry) {
        chosen.floorHeightFt = floorHeightFt;
        chosen.foundryFolder = foundryFolder.toStdString();
    }
    // The tabletop formats are the ones that take windows as portals; they carry the lights too.
    chosen.vttLights = !info.windowPortals || vttLights;
    return chosen;
}

} // namespace Plotwright::App
