// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "svgexport.h"

#include "display/planrenderer.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace Plotwright::Export {

using Tile = Display::TileSet::Tile;

namespace {

const QColor DoorBar(0x80, 0x00, 0x00);
const QColor StairEdge(0x00, 0x00, 0x00);
const QColor StairTread(0xB7, 0x9F, 0x01);
const QColor InkBlack(0x00, 0x00, 0x00);

void writeRect(QXmlStreamWriter &xml, int x, int y, int width, int height, const QColor *fill = nullptr)
{
    xml.writeEmptyElement(QStringLiteral("rect"));
    xml.writeAttribute(QStringLiteral("x"), QString::number(x));
    xml.writeAttribute(QStringLiteral("y"), QString::number(y));
    xml.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
    if (fill)
        xml.writeAttribute(QStringLiteral("fill"), fill->name());
}

QString number(qreal value)
{
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

void writeRoomLabels(QXmlStreamWriter &xml, const std::vector<Display::RoomLabel> &labels)
{
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("rooms"));
    // Smooth edges here: the labels are lettering, not cells.
    xml.writeAttribute(QStringLiteral("shape-rendering"), QStringLiteral("geometricPrecision"));
    for (const Display::RoomLabel &label : labels) {
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("room"));
        xml.writeAttribute(QStringLiteral("data-number"), QString::number(label.number));
        xml.writeTextElement(QStringLiteral("title"), QStringLiteral("Room %1").arg(label.number));
        const QRectF box = label.box.adjusted(label.edge / 2, label.edge / 2, -label.edge / 2, -label.edge / 2);
        xml.writeEmptyElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("x"), number(box.x()));
        xml.writeAttribute(QStringLiteral("y"), number(box.y()));
        xml.writeAttribute(QStringLiteral("width"), number(box.width()));
        xml.writeAttribute(QStringLiteral("height"), number(box.height()));
        xml.writeAttribute(QStringLiteral("rx"), number(label.radius));
        xml.writeAttribute(QStringLiteral("fill"), Display::RoomLabelFill.name());
        xml.writeAttribute(QStringLiteral("stroke"), Display::RoomLabelEdge.name());
        xml.writeAttribute(QStringLiteral("stroke-width"), number(label.edge));
        QString path;
        for (int i = 0; i < label.digits.elementCount(); ++i) {
            const QPainterPath::Element element = label.digits.elementAt(i);
            path += (path.isEmpty() ? QString() : QStringLiteral(" ")) +
                    (element.isMoveTo() ? QLatin1Char('M') : QLatin1Char('L')) + number(element.x) + QLatin1Char(' ') +
                    number(element.y);
        }
        xml.writeEmptyElement(QStringLiteral("path"));
        xml.writeAttribute(QStringLiteral("d"), path);
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        xml.writeAttribute(QStringLiteral("stroke"), Display::RoomLabelText.name());
        xml.writeAttribute(QStringLiteral("stroke-width"), number(label.stroke));
        xml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
        xml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

/** @p path as the data of an SVG path: moves, lines and cubic curves, as Qt keeps them. */
QString pathData(const QPainterPath &path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (!data.isEmpty())
            data += QLatin1Char(' ');
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += QLatin1Char('M');
            break;
        case QPainterPath::LineToElement:
            data += QLatin1Char('L');
            break;
        case QPainterPath::CurveToElement:
            data += QLatin1Char('C');
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
        data += number(element.x) + QLatin1Char(' ') + number(element.y);
    }
    return data;
}

void writeFurniture(QXmlStreamWriter &xml, const std::vector<Display::FurnitureShape> &shapes)
{
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("furniture"));
    xml.writeAttribute(QStringLiteral("shape-rendering"), QStringLiteral("geometricPrecision"));
    xml.writeAttribute(QStringLiteral("stroke-linecap"), QStringLiteral("round"));
    xml.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
    for (const Display::FurnitureShape &shape : shapes) {
        xml.writeEmptyElement(QStringLiteral("path"));
        xml.writeAttribute(QStringLiteral("d"), pathData(shape.path));
        xml.writeAttribute(QStringLiteral("fill"),
                           shape.fill.alpha() == 0 ? QStringLiteral("none") : shape.fill.name());
        if (shape.stroke.alpha() != 0) {
            xml.writeAttribute(QStringLiteral("stroke"), shape.stroke.name());
            xml.writeAttribute(QStringLiteral("stroke-width"), number(shape.width));
        }
    }
    xml.writeEndElement();
}

/** Whether the ink style fills @p tile with a pattern rather than a flat colour, and which. */
QString inkPattern(Tile tile, bool grid)
{
    switch (tile) {
    case Tile::IntFloor:
    case Tile::IntDoorV:
    case Tile::IntDoorH:
    case Tile::IntStairs:
        // Without the grid the floor is plain paper.
        return grid ? QStringLiteral("floor") : QString();
    case Tile::IntWall:
        return QStringLiteral("hatch");
    default:
        return {};
    }
}

/**
 * The ink tiles' patterns, lined up with the picture's origin like the tiles (cells start on multiples of 16); the
 * floor's only with @p grid, which is all it draws.
 */
void writeInkPatterns(QXmlStreamWriter &xml, bool grid)
{
    const QColor paper(0xFF, 0xFF, 0xFF);
    const QColor gridLine(0xD0, 0xD0, 0xD0);
    const QColor hatch(0x80, 0x80, 0x80);
    auto startPattern = [&xml](const QString &id, int size) {
        xml.writeStartElement(QStringLiteral("pattern"));
        xml.writeAttribute(QStringLiteral("id"), id);
        xml.writeAttribute(QStringLiteral("patternUnits"), QStringLiteral("userSpaceOnUse"));
        xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("width"), QString::number(size));
        xml.writeAttribute(QStringLiteral("height"), QString::number(size));
    };
    xml.writeStartElement(QStringLiteral("defs"));
    if (grid) {
        startPattern(QStringLiteral("floor"), Display::CellPixels);
        writeRect(xml, 0, 0, Display::CellPixels, Display::CellPixels, &paper);
        // The dotted line: every other pixel along the top and left edge.
        for (int i = 0; i < Display::CellPixels; i += 2) {
            writeRect(xml, i, 0, 1, 1, &gridLine);
            writeRect(xml, 0, i, 1, 1, &gridLine);
        }
        xml.writeEndElement();
    }
    // Dark where (x + y) is a multiple of 4: one pixel a row, moving left as it goes down.
    startPattern(QStringLiteral("hatch"), 4);
    writeRect(xml, 0, 0, 4, 4, &paper);
    for (int y = 0; y < 4; ++y)
        writeRect(xml, (4 - y) % 4, y, 1, 1, &hatch);
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QColor tileColour(Tile tile, Display::PlanStyle style)
{
    if (style == Display::PlanStyle::Ink) {
        switch (tile) {
        case Tile::ExtWall:
            return {0x00, 0x00, 0x00};
        case Tile::IntDoor:
            return {0xD0, 0xD0, 0xD0};
        default:
            return {0xFF, 0xFF, 0xFF};
        }
    }
    switch (tile) {
    case Tile::ExtWall:
        return {0xB9, 0xB4, 0xB9};
    case Tile::IntWall:
    case Tile::IntWallV:
    case Tile::IntWallH:
        return {0x5A, 0x55, 0x5A};
    case Tile::IntFloor:
    case Tile::IntDoorV:
    case Tile::IntDoorH:
    case Tile::IntStairs:
        // Doors and stairs lie on floor; their bars and steps are drawn over it.
        return {0xD7, 0xC9, 0xC4};
    case Tile::IntDoor:
        return {0x99, 0x66, 0x66};
    case Tile::FieldS:
        return {0x2E, 0x85, 0x07};
    case Tile::ExtSky:
        return {0x7F, 0x7F, 0xFE};
    }
    return {};
}

void startSvgDocument(QXmlStreamWriter &xml, QSize size)
{
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(size.width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(size.height()));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
}

QByteArray planSvg(const PlanTiles &tiles, const QString &caption, Display::PlanStyle style,
                   const std::vector<Display::RoomLabel> &labels, const std::vector<Display::FurnitureShape> &furniture,
                   bool grid)
{
    using Display::CellPixels;
    const bool ink = style == Display::PlanStyle::Ink;
    const QSize size = Display::planPictureSize(tiles.width(), tiles.height());
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    startSvgDocument(xml, size);
    // Edges on whole pixels, without smoothing, so neighbouring runs meet without a seam.
    xml.writeAttribute(QStringLiteral("shape-rendering"), QStringLiteral("crispEdges"));
    xml.writeTextElement(QStringLiteral("title"), caption);
    if (ink)
        writeInkPatterns(xml, grid);

    const QColor ground = tileColour(tiles.ground(), style);
    writeRect(xml, 0, 0, size.width(), size.height(), &ground);
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("ground"));

    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("cells"));
    for (const CellRun &run : cellRuns(tiles)) {
        const QColor fill = tileColour(run.tile, style);
        const QPoint origin = Display::cellOrigin(run.x, run.y);
        const QString pattern = ink ? inkPattern(run.tile, grid) : QString();
        writeRect(xml, origin.x(), origin.y(), run.length * CellPixels, CellPixels,
                  pattern.isEmpty() ? &fill : nullptr);
        if (!pattern.isEmpty())
            xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("url(#") + pattern + QLatin1Char(')'));
        xml.writeAttribute(QStringLiteral("class"), Display::TileSet::name(run.tile));
    }
    xml.writeEndElement();

    // The bars and steps sit where the tile pictures have them: the ink bar is the middle half of the plan's.
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("doors"));
    xml.writeAttribute(QStringLiteral("fill"), ink ? InkBlack.name() : DoorBar.name());
    for (const Portal &portal : portals(tiles)) {
        const QPoint origin = Display::cellOrigin(portal.cellX, portal.cellY);
        const Tile tile = tiles.at(portal.cellX, portal.cellY);
        if (ink) {
            const QRect bar = inkDoorBar(tile).translated(origin);
            writeRect(xml, bar.x(), bar.y(), bar.width(), bar.height());
        } else if (tile == Tile::IntDoorV) {
            writeRect(xml, origin.x() + 6, origin.y(), 4, CellPixels);
        } else {
            writeRect(xml, origin.x(), origin.y() + 5, CellPixels, 4);
        }
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("stairs"));
    for (int y = 0; y < tiles.height(); ++y) {
        for (int x = 0; x < tiles.width(); ++x) {
            if (tiles.at(x, y) != Tile::IntStairs)
                continue;
            const QPoint origin = Display::cellOrigin(x, y);
            for (const auto [row, left, width] : stairSteps()) {
                if (ink) {
                    // Black outlines: the nosing and the tread's two ends.
                    writeRect(xml, origin.x() + left, origin.y() + row, width, 1, &InkBlack);
                    writeRect(xml, origin.x() + left, origin.y() + row + 1, 1, 1, &InkBlack);
                    writeRect(xml, origin.x() + left + width - 1, origin.y() + row + 1, 1, 1, &InkBlack);
                } else {
                    writeRect(xml, origin.x() + left, origin.y() + row, width, 1, &StairEdge);
                    writeRect(xml, origin.x() + left, origin.y() + row + 1, width, 1, &StairTread);
                }
            }
        }
    }
    xml.writeEndElement();

    if (!furniture.empty())
        writeFurniture(xml, furniture);
    if (!labels.empty())
        writeRoomLabels(xml, labels);

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace Plotwright::Export
