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

} // namespace

QColor tileColour(Tile tile)
{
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

QByteArray planSvg(const PlanTiles &tiles, const QString &caption, const std::vector<Display::RoomLabel> &labels)
{
    using Display::CellPixels;
    const QSize size = Display::planPictureSize(tiles.width(), tiles.height());
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(size.width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(size.height()));
    xml.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
    // Edges on whole pixels, without smoothing, so neighbouring runs meet without a seam.
    xml.writeAttribute(QStringLiteral("shape-rendering"), QStringLiteral("crispEdges"));
    xml.writeTextElement(QStringLiteral("title"), caption);

    const QColor ground = tileColour(tiles.ground());
    writeRect(xml, 0, 0, size.width(), size.height(), &ground);
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("ground"));

    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("cells"));
    for (const CellRun &run : cellRuns(tiles)) {
        const QColor fill = tileColour(run.tile);
        const QPoint origin = Display::cellOrigin(run.x, run.y);
        writeRect(xml, origin.x(), origin.y(), run.length * CellPixels, CellPixels, &fill);
        xml.writeAttribute(QStringLiteral("class"), Display::TileSet::name(run.tile));
    }
    xml.writeEndElement();

    // The bars and steps sit where the tile pictures have them.
    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("doors"));
    xml.writeAttribute(QStringLiteral("fill"), DoorBar.name());
    for (const Portal &portal : portals(tiles)) {
        const QPoint origin = Display::cellOrigin(portal.cellX, portal.cellY);
        if (tiles.at(portal.cellX, portal.cellY) == Tile::IntDoorV)
            writeRect(xml, origin.x() + 6, origin.y(), 4, CellPixels);
        else
            writeRect(xml, origin.x(), origin.y() + 5, CellPixels, 4);
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("stairs"));
    for (int y = 0; y < tiles.height(); ++y) {
        for (int x = 0; x < tiles.width(); ++x) {
            if (tiles.at(x, y) != Tile::IntStairs)
                continue;
            const QPoint origin = Display::cellOrigin(x, y);
            for (int step = 0; step < 4; ++step) {
                const int row = 2 + 3 * step;
                const int left = 2 + step;
                const int width = 12 - 2 * step;
                writeRect(xml, origin.x() + left, origin.y() + row, width, 1, &StairEdge);
                writeRect(xml, origin.x() + left, origin.y() + row + 1, width, 1, &StairTread);
            }
        }
    }
    xml.writeEndElement();

    if (!labels.empty())
        writeRoomLabels(xml, labels);

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace Plotwright::Export
