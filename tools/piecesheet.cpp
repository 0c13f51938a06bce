// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Draws every piece of furniture in the footprints rooms give it, in the plan and ink styles on the
// floor of each and in the table style on boards, so the pieces can be looked at side by side:
//
//   plotwright_piecesheet <file.png> [pixels per square] [zoom]
//
// 48 pixels per square by default; 16 with a zoom of 4 shows the plan window at 100 % enlarged,
// pixel for pixel.
// Run it with QT_QPA_PLATFORM=offscreen when there is no display (the labels need fonts).

#include "display/furnituredrawing.h"
#include "display/tableobjects.h"
#include "display/tileset.h"
#include "generator/furnishing.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace Plotwright;
using Generator::Piece;

/** A piece in one of the footprints the rooms give it. */
struct Sample
{
    Piece piece;
    int width;
    int height;
};

std::vector<Sample> samples()
{
    std::vector<Sample> all;
    for (Piece piece : Generator::allPieces()) {
        switch (piece) {
        case Piece::Bed:
            all.push_back({piece, 1, 2});
            all.push_back({piece, 2, 2});
            break;
        case Piece::Table:
            all.push_back({piece, 1, 1});
            all.push_back({piece, 2, 1});
            all.push_back({piece, 2, 2});
            all.push_back({piece, 3, 1});
            break;
        case Piece::Bench:
        case Piece::Pew:
        case Piece::Counter:
        case Piece::Workbench:
            all.push_back({piece, 2, 1});
            all.push_back({piece, 3, 1});
            break;
        case Piece::Hearth:
        case Piece::Altar:
        case Piece::Bookcase:
        case Piece::Wardrobe:
        case Piece::WeaponRack:
            all.push_back({piece, 2, 1});
            break;
        case Piece::Shelf:
        case Piece::Desk:
            all.push_back({piece, 1, 1});
            all.push_back({piece, 2, 1});
            break;
        case Piece::Rug:
            all.push_back({piece, 2, 2});
            break;
        default:
            all.push_back({piece, 1, 1});
            break;
        }
    }
    return all;
}

struct Column
{
    Display::PlanStyle style;
    int cell;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int cell = argc > 2 ? std::atoi(argv[2]) : 48;
    const int zoom = argc > 3 ? std::atoi(argv[3]) : 1;
    if (argc < 2 || argc > 4 || cell < 4 || cell > 400 || zoom < 1 || zoom > 16) {
        std::fprintf(stderr, "usage: plotwright_piecesheet <file.png> [pixels per square] [zoom]\n");
        return 2;
    }
    const std::vector<Column> columns{
        {Display::PlanStyle::Plan, cell}, {Display::PlanStyle::Ink, cell}, {Display::PlanStyle::Table, cell}};
    const std::vector<Sample> rows = samples();
    const int labelWidth = (150 + zoom - 1) / zoom;
    const int pad = std::max(2, 8 / zoom);
    // Each column is as wide as the longest sample, each row as tall as its sample, half a square round it.
    std::vector<int> columnX;
    int x = labelWidth;
    for (const Column &column : columns) {
        columnX.push_back(x);
        x += 4 * column.cell + 2 * pad;
    }
    std::vector<int> rowY;
    int y = (30 + zoom - 1) / zoom;
    for (const Sample &sample : rows) {
        rowY.push_back(y);
        y += (sample.height + 1) * cell + 2 * pad;
    }
    // The pieces at their own scale, then the whole enlarged pixel for pixel, then the labels at full size.
    QImage sheet(x, y, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Sample &sample = rows[r];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Column &column = columns[c];
            const QPoint topLeft(columnX[c] + pad, rowY[r] + pad);
            Generator::PlacedPiece placed{
                sample.piece, {0, 0}, sample.width, sample.height, Generator::RoomSide::South};
            if (column.style == Display::PlanStyle::Table) {
                // The table style's own piece, with its shadow, on a plain floor of boards.
                painter.fillRect(QRect(topLeft, QSize(sample.width + 1, sample.height + 1) * column.cell),
                                 QColor(0xA8, 0x7A, 0x4C));
                Document::LevelMap map;
                map.pieces.push_back(placed);
                Display::TableScene scene(QRectF(0, 0, sample.width, sample.height));
                Display::addTableObjects(scene, Generator::Building{}, map, {});
                scene.draw(painter, QPointF(topLeft + QPoint(column.cell, column.cell) / 2), column.cell);
                continue;
            }
            const QImage floor = Display::TileSet::forStyle(column.style)
                                     .picture(Display::TileSet::Tile::IntFloor)
                                     .scaled(column.cell, column.cell);
            // The piece on the floor of its style, with half a square of floor round it.
            painter.save();
            painter.setClipRect(QRect(topLeft, QSize(sample.width + 1, sample.height + 1) * column.cell));
            for (int fx = 0; fx <= sample.width + 1; ++fx)
                for (int fy = 0; fy <= sample.height + 1; ++fy)
                    painter.drawImage(topLeft + QPoint(fx, fy) * column.cell - QPoint(column.cell, column.cell) / 2,
                                      floor);
            painter.restore();
            painter.setRenderHint(QPainter::Antialiasing);
            Display::drawShapes(painter,
                                Display::pieceShapes(placed, QPointF(topLeft + QPoint(column.cell, column.cell) / 2),
                                                     column.cell, column.style));
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    painter.end();
    if (zoom > 1)
        sheet = sheet.scaled(sheet.size() * zoom);
    painter.begin(&sheet);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    for (std::size_t c = 0; c < columns.size(); ++c)
        painter.drawText((columnX[c] + pad) * zoom, 20,
                         QStringLiteral("%1 %2 px")
                             .arg(columns[c].style == Display::PlanStyle::Ink     ? QStringLiteral("ink")
                                  : columns[c].style == Display::PlanStyle::Table ? QStringLiteral("table")
                                                                                  : QStringLiteral("plan"))
                             .arg(columns[c].cell));
    for (std::size_t r = 0; r < rows.size(); ++r)
        painter.drawText(4, (rowY[r] + pad) * zoom + 14,
                         QStringLiteral("%1 %2×%3")
                             .arg(QString::fromUtf8(Generator::pieceName(rows[r].piece).data()))
                             .arg(rows[r].width)
                             .arg(rows[r].height));
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "plotwright_piecesheet: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
