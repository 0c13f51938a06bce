// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "uvttexport.h"

#include "display/planrenderer.h"
#include "pngstream.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace Plotwright::Export {

namespace {

QJsonObject jsonPoint(const GridPoint &point)
{
    return {{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

/** The picture at @p size as PNG, encoded band by band so no picture of that size is ever made. */
QByteArray pngBytes(const QImage &picture, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (picture.isNull() || !writeScaledPng(buffer, picture, size, &reason))
        throw std::runtime_error("cannot make a PNG picture of " + std::to_string(size.width()) + " × " +
                                 std::to_string(size.height()) + " pixels: " + reason.toStdString());
    return bytes;
}

} // namespace

QJsonObject uvttDocument(const QImage &picture, const PlanTiles &tiles, int pixelsPerGrid)
{
    const int columns = tiles.width() + 2 * MarginCells;
    const int rows = tiles.height() + 2 * MarginCells;

    QJsonArray lineOfSight;
    for (const WallRun &run : wallRuns(tiles))
        lineOfSight.append(QJsonArray{jsonPoint(run.from), jsonPoint(run.to)});

    QJsonArray doors;
    for (const Portal &portal : portals(tiles)) {
        doors.append(QJsonObject{
            {QStringLiteral("position"), jsonPoint(portal.centre)},
            {QStringLiteral("bounds"), QJsonArray{jsonPoint(portal.boundsFrom), jsonPoint(portal.boundsTo)}},
            {QStringLiteral("rotation"), portal.rotation},
            {QStringLiteral("closed"), true},
            {QStringLiteral("freestanding"), false},
        });
    }

    return {
        {QStringLiteral("format"), 0.3},
        {QStringLiteral("resolution"),
         QJsonObject{{QStringLiteral("map_origin"), jsonPoint({0, 0})},
                     {QStringLiteral("map_size"), jsonPoint({static_cast<double>(columns), static_cast<double>(rows)})},
                     {QStringLiteral("pixels_per_grid"), pixelsPerGrid}}},
        {QStringLiteral("line_of_sight"), lineOfSight},
        {QStringLiteral("objects_line_of_sight"), QJsonArray{}},
        {QStringLiteral("portals"), doors},
        // The picture carries no shading, so the tabletop lights the whole map evenly.
        {QStringLiteral("environment"), QJsonObject{{QStringLiteral("baked_lighting"), false},
                                                    {QStringLiteral("ambient_light"), QStringLiteral("ffffffff")}}},
        {QStringLiteral("lights"), QJsonArray{}},
        {QStringLiteral("image"),
         QString::fromLatin1(pngBytes(picture, QSize(columns * pixelsPerGrid, rows * pixelsPerGrid)).toBase64())},
    };
}

} // namespace Plotwright::Export
