// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Draws Plotwright's artwork: the eleven tile pictures, the About picture, the application
// icon and the icon of a plan file. Everything is computed from the code below (no randomness, no input files), so
// running it again gives the same files byte for byte.
//
//   plotwright_drawassets <assets folder>
//
// writes <assets folder>/tiles/<Name>.bmp, artwork/about.bmp, icons/plotwright-<N>.png and
// icons/plotwright-plan-<N>.png.
// Run it with QT_QPA_PLATFORM=offscreen when there is no display (the About text needs fonts).

#include "plotwright/version.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int TileSize = 16;

// ---------------------------------------------------------------------------------------------
// Helpers

/** A repeatable hash of a pixel position and a salt, 0 to 255; stands in for a random source. */
int noise(int x, int y, int salt)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h & 0xffu);
}

/** An 8-bit palette picture with exactly @p colours in its colour table, every pixel index 0. */
QImage paletteImage(int width, int height, const std::vector<QRgb> &colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
    image.fill(0);
    return image;
}

/** A 24-bit picture filled with @p colour. */
QImage trueColourImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(colour));
    return image;
}

/**
 * The bytes of an 8-bit palette BMP of @p image (Indexed8): 14-byte file header, 40-byte info
 * header, one colour table entry per palette colour, rows bottom-up padded to four bytes.
 * Qt's own BMP writer drops to 4 bits for pictures of 16 colours or fewer; the tiles must stay 8-bit.
 */
QByteArray paletteBmp(const QImage &image)
{
    const auto colours = image.colorTable();
    const int rowBytes = (image.width() + 3) / 4 * 4;
    const int tableBytes = static_cast<int>(colours.size()) * 4;
    const int offset = 14 + 40 + tableBytes;
    const int size = offset + rowBytes * image.height();
    QByteArray bytes;
    auto put16 = [&](int v) {
        bytes.append(static_cast<char>(v & 0xff));
        bytes.append(static_cast<char>((v >> 8) & 0xff));
    };
    auto put32 = [&](int v) {
        put16(v & 0xffff);
        put16((v >> 16) & 0xffff);
    };
    bytes.append("BM");
    put32(size);
    put32(0);
    put32(offset);
    put32(40);
    put32(image.width());
    put32(image.height());
    put16(1);
    put16(8);
    put32(0); // uncompressed
    put32(rowBytes * image.height());
    put32(3780); // 96 pixels per inch
    put32(3780);
    put32(static_cast<int>(colours.size()));
    put32(0);
    for (QRgb colour : colours) {
        bytes.append(static_cast<char>(qBlue(colour)));
        bytes.append(static_cast<char>(qGreen(colour)));
        bytes.append(static_cast<char>(qRed(colour)));
        bytes.append('\0');
    }
    for (int y = image.height() - 1; y >= 0; --y) {
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width());
        bytes.append(QByteArray(rowBytes - image.width(), '\0'));
    }
    return bytes;
}

bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.format() == QImage::Format_Indexed8) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(paletteBmp(image)) < 0) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return false;
        }
        return true;
    }
    QImageWriter writer(path);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tiles

/** Grey brick in running bond: black mortar rows 3, 7, 11, 15; joints alternate between courses. */
QImage drawExtWall()
{
    enum : uchar
    {
        Brick,
        Dot,
        Mortar
    };
    QImage tile = paletteImage(TileSize, TileSize, {qRgb(0xB9, 0xB4, 0xB9), qRgb(0x87, 0x82, 0x87), qRgb(0, 0, 0)});
    for (int course = 0; course < 4; ++course) {
        const int top = course * 4;
        const int mortarRow = top + 3;
        // Courses above rows 3 and 11 have joints at 3 and 11; the others are offset by half a brick.
        const int joint = (course % 2 == 0) ? 3 : 7;
        for (int x = 0; x < TileSize; ++x) {
            tile.setPixel(x, mortarRow, Mortar);
            const bool isJoint = (x % 8) == joint;
            for (int y = top; y < mortarRow; ++y) {
                if (isJoint) {
                    tile.setPixel(x, y, Mortar);
                } else if (y == mortarRow - 1 && noise(x, course, 1) < 110) {
                    // The shadowed lower edge of each brick, dotted so it reads as texture, not as a line.
                    tile.setPixel(x, y, Dot);
                }
            }
        }
    }
    return tile;
}

/**
 * The stone pattern shared by IntWall and its strip variants: a stone label per pixel, from the
 * nearest of a few fixed centres on a wrapping 16 × 16 field, so that neighbouring tiles join.
 */
std::array<std::array<int, TileSize>, TileSize> stoneLabels()
{
    struct Centre
    {
        double x, y, sx, sy;
    };
    // Centres and stretch factors chosen by eye: seven stones of uneven size and shape.
    static constexpr Centre centres[] = {{3.0, 3.0, 0.9, 1.3},  {10.5, 2.0, 0.8, 1.4}, {6.5, 8.5, 0.8, 1.1},
                                         {14.0, 8.0, 1.0, 0.9}, {2.0, 11.5, 1.1, 1.0}, {9.5, 13.5, 0.8, 1.3},
                                         {15.5, 14.5, 1.3, 1.2}};
    std::array<std::array<int, TileSize>, TileSize> labels{};
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            double best = 1e9;
            for (int i = 0; i < static_cast<int>(std::size(centres)); ++i) {
                double dx = std::fabs(x + 0.5 - centres[i].x);
                double dy = std::fabs(y + 0.5 - centres[i].y);
                dx = std::min(dx, TileSize - dx) * centres[i].sx;
                dy = std::min(dy, TileSize - dy) * centres[i].sy;
                const double d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    labels[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = i;
                }
            }
        }
    }
    return labels;
}

const std::vector<QRgb> &stonePalette()
{
    // 0: the darkest grey, outlines and shading; 1 to 4: stone faces; 5: the pale background of the strips.
    static const std::vector<QRgb> palette = {qRgb(0x46, 0x41, 0x46), qRgb(0x5A, 0x55, 0x5A), qRgb(0x73, 0x6E, 0x73),
                                              qRgb(0x73, 0x5A, 0x4B), qRgb(0x53, 0x64, 0x64), qRgb(0xF0, 0xFA, 0xFF)};
    return palette;
}

/** Palette index of the stone pattern at (@p x, @p y). */
uchar stoneIndex(int x, int y)
{
    static const auto labels = stoneLabels();
    auto label = [](int px, int py) {
        return labels[static_cast<std::size_t>((px + TileSize) % TileSize)]
                     [static_cast<std::size_t>((py + TileSize) % TileSize)];
    };
    const int own = label(x, y);
    // An outline where the stone meets another one to the right or below; with the wrap, every
    // border is one pixel wide across tile edges too.
    if (label(x + 1, y) != own || label(x, y + 1) != own)
        return 0;
    // Faces: mostly the two middle greys, with a brown and a grey-green stone for colour.
    static constexpr uchar faces[] = {2, 4, 1, 3, 2, 1, 2};
    const uchar face = faces[own];
    // A few dark pits make the faces rough rather than flat.
    if (noise(x, y, 7) < 14)
        return 0;
    return face;
}

QImage drawIntWall()
{
    QImage tile = paletteImage(TileSize, TileSize, stonePalette());
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            tile.setPixel(x, y, stoneIndex(x, y));
    return tile;
}

/** A strip of stones (columns 4 to 11 when @p upright, rows 4 to 11 otherwise) on the pale background. */
QImage drawWallStrip(bool upright)
{
    QImage tile = paletteImage(TileSize, TileSize, stonePalette());
    tile.fill(5);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const int across = upright ? x : y;
            if (across >= 4 && across <= 11)
                tile.setPixel(x, y, stoneIndex(x, y));
        }
    }
    return tile;
}

QImage drawIntDoor()
{
    return paletteImage(10, 10, {qRgb(0x99, 0x66, 0x66)});
}

/** Grass: a tileable mottle quantised to seven greens, darkest first. */
QImage drawFieldS()
{
    const std::vector<QRgb> greens = {qRgb(0x0A, 0x55, 0x01), qRgb(0x10, 0x61, 0x02), qRgb(0x15, 0x6D, 0x03),
                                      qRgb(0x22, 0x79, 0x05), qRgb(0x2E, 0x85, 0x07), qRgb(0x37, 0x91, 0x0B),
                                      qRgb(0x43, 0x9C, 0x0D)};
    QImage tile = paletteImage(TileSize, TileSize, greens);
    constexpr double Tau = 6.283185307179586;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            // Waves with whole periods over the tile keep its edges seamless; the hash adds blades.
            const double u = Tau * x / TileSize;
            const double v = Tau * y / TileSize;
            double value =
                0.9 * std::sin(u * 2 + v + 0.7) + 0.7 * std::sin(u - v * 3 + 1.9) + 0.5 * std::sin(u * 3 + v * 2 + 4.1);
            value += (noise(x, y, 3) - 128) / 64.0;
            // Blades run upward: a pixel borrows part of the one below it.
            value += 0.6 * (noise(x, (y + 1) % TileSize, 3) - 128) / 64.0;
            const double scaled = (value + 4.0) / 8.0 * 7.0;
            const int index = std::clamp(static_cast<int>(scaled), 0, 6);
            tile.setPixel(x, y, static_cast<uint>(index));
        }
    }
    return tile;
}

/** The floor: pale pinkish beige with faint grain in a one-pixel ochre frame. */
QImage drawIntFloor()
{
    QImage tile = trueColourImage(TileSize, TileSize, qRgb(0xD7, 0xC9, 0xC4));
    for (int y = 1; y < TileSize - 2; ++y) {
        for (int x = 1; x < TileSize - 1; ++x) {
            // Grain runs along the rows, like boards: a row-wise shade plus a little per-pixel wobble.
            const int shade = (noise(0, y, 11) % 5) - 2 + (noise(x, y, 12) % 3) - 1;
            tile.setPixelColor(x, y, QColor(0xD7 + shade, 0xC9 + shade, 0xC4 + shade));
        }
    }
    for (int x = 0; x < TileSize; ++x) {
        tile.setPixel(x, 0, qRgb(0xD2, 0xA7, 0x3A));
        tile.setPixel(x, TileSize - 1, qRgb(0xD2, 0xA7, 0x3A));
    }
    for (int y = 1; y < TileSize - 1; ++y) {
        tile.setPixel(0, y, qRgb(0xBA, 0x9A, 0x4D));
        tile.setPixel(TileSize - 1, y, qRgb(0xBA, 0x9A, 0x4D));
    }
    for (int x = 1; x < TileSize - 1; ++x)
        tile.setPixel(x, TileSize - 2, qRgb(0x7E, 0x72, 0x66));
    return tile;
}

/** The floor crossed by a dark red bar: columns 6 to 9 top to bottom, or rows 5 to 8 left to right. */
QImage drawDoor(bool upright)
{
    QImage tile = drawIntFloor();
    for (int a = 0; a < TileSize; ++a) {
        for (int b = 0; b < 4; ++b) {
            if (upright)
                tile.setPixel(6 + b, a, qRgb(0x80, 0, 0));
            else
                tile.setPixel(a, 5 + b, qRgb(0x80, 0, 0));
        }
    }
    return tile;
}

/** The floor with four steps narrowing downward, each a black nosing over an olive-gold tread. */
QImage drawIntStairs()
{
    QImage tile = drawIntFloor();
    const QRgb black = qRgb(0, 0, 0);
    const QRgb olive = qRgb(0xB7, 0x9F, 0x01);
    const QRgb gold = qRgb(0xDC, 0xAE, 0x35);
    struct Step
    {
        int row, first, last;
    };
    static constexpr Step steps[] = {{2, 2, 13}, {5, 3, 12}, {8, 4, 11}, {11, 5, 10}};
    for (const Step &step : steps) {
        for (int x = step.first; x <= step.last; ++x) {
            const bool end = x == step.first || x == step.last;
            tile.setPixel(x, step.row, end ? olive : black);
            tile.setPixel(x, step.row + 1, end ? gold : olive);
        }
    }
    return tile;
}

/** Flat periwinkle sky with a faint shimmer between #7D7DFA and #8080FF. */
QImage drawExtSky()
{
    QImage tile = trueColourImage(TileSize, TileSize, qRgb(0x7F, 0x7F, 0xFE));
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const int n = noise(x, y, 21);
            const int rg = 0x7D + n % 4;
            const int b = 0xFA + (n >> 2) % 6;
            tile.setPixel(x, y, qRgb(rg, rg, b));
        }
    }
    return tile;
}

std::map<QString, QImage> drawTiles()
{
    return {{QStringLiteral("ExtWall"), drawExtWall()},
            {QStringLiteral("IntWall"), drawIntWall()},
            {QStringLiteral("IntFloor"), drawIntFloor()},
            {QStringLiteral("IntDoor"), drawIntDoor()},
            {QStringLiteral("FieldS"), drawFieldS()},
            {QStringLiteral("IntDoorV"), drawDoor(true)},
            {QStringLiteral("IntDoorH"), drawDoor(false)},
            {QStringLiteral("IntWallV"), drawWallStrip(true)},
            {QStringLiteral("IntWallH"), drawWallStrip(false)},
            {QStringLiteral("IntStairs"), drawIntStairs()},
            {QStringLiteral("ExtSky"), drawExtSky()}};
}

// ---------------------------------------------------------------------------------------------
// The small plan shown by the icon and the About picture

// A 16 × 16 cell plan: grass (.), exterior wall (E), floor (f), interior wall (#), doors across
// walls running up and down (V) and across (H), stairs (S).
constexpr const char *IconPlan[16] = {
    "................", //
    ".EEEEEEEEEEEEEE.", //
    ".Effff#fffffffE.", //
    ".Effff#fffffffE.", //
    ".EffffVfffffffE.", //
    ".Effff#ffffSffE.", //
    ".E#H###fffffffE.", //
    ".Effff#fffffffE.", //
    ".Effff#####H##E.", //
    ".EffffVfffffffE.", //
    ".Effff#fffffffE.", //
    ".Effff#fffffffE.", //
    ".E####H####fffE.", //
    ".Effffffff#fffE.", //
    ".EEEEEHEEEEEEEE.", //
    "................", //
};

/** A plan of @p rows (letters as in IconPlan) built of the real tiles, 16 pixels a cell. */
QImage tilePlan(const std::map<QString, QImage> &tiles, const char *const *rows, int width, int height)
{
    QImage plan(width * TileSize, height * TileSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&plan);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const char *name = "FieldS";
            switch (rows[y][x]) {
            case 'E':
                name = "ExtWall";
                break;
            case 'f':
                name = "IntFloor";
                break;
            case '#':
                name = "IntWall";
                break;
            case 'V':
                name = "IntDoorV";
                break;
            case 'H':
                name = "IntDoorH";
                break;
            case 'S':
                name = "IntStairs";
                break;
            default:
                break;
            }
            painter.drawImage(x * TileSize, y * TileSize, tiles.at(QString::fromLatin1(name)));
        }
    }
    return plan;
}

/** The icon's plan built of the real tiles, 256 × 256. */
QImage tilePlan(const std::map<QString, QImage> &tiles)
{
    return tilePlan(tiles, IconPlan, 16, 16);
}

/** The plan in flat colours, @p cell pixels a cell: what small icons can still show. */
QImage flatPlan(int cell)
{
    QImage plan(16 * cell, 16 * cell, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&plan);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            QColor colour(0x2E, 0x85, 0x07);
            switch (IconPlan[y][x]) {
            case 'E':
                colour = QColor(0x55, 0x50, 0x55);
                break;
            case 'f':
                colour = QColor(0xE4, 0xD6, 0xC8);
                break;
            case '#':
                colour = QColor(0x6E, 0x66, 0x60);
                break;
            case 'V':
            case 'H':
                colour = QColor(0xA0, 0x10, 0x10);
                break;
            case 'S':
                colour = QColor(0xC8, 0x9A, 0x20);
                break;
            default:
                break;
            }
            painter.fillRect(x * cell, y * cell, cell, cell, colour);
            // With room for it, hint at the tiles: the ochre frame of each floor cell, the nosings of the stairs.
            if (cell >= 4 && IconPlan[y][x] == 'f') {
                painter.fillRect(x * cell, y * cell, cell, 1, QColor(0xD2, 0xB4, 0x6E));
                painter.fillRect(x * cell, y * cell, 1, cell, QColor(0xD2, 0xB4, 0x6E));
            } else if (cell >= 4 && IconPlan[y][x] == 'S') {
                for (int row = 0; row < cell; row += 2)
                    painter.fillRect(x * cell, y * cell + row, cell, 1, QColor(0x20, 0x18, 0x00));
            }
        }
    }
    return plan;
}

/** The application icon at @p size pixels: the plan, cut to a rounded square. */
QImage drawIcon(int size, const std::map<QString, QImage> &tiles)
{
    QImage plan;
    if (size >= 128) {
        plan = tilePlan(tiles).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Below 128 pixels the scaled tile pictures blur into mud (the brick turns into a checker
        // pattern); flat colours keep walls, doors and stairs apart.
        plan = flatPlan(size / 16 > 0 ? size / 16 : 1).scaled(size, size);
    }
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = size <= 16 ? 2.5 : size / 7.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(outline);
    painter.drawImage(0, 0, plan);
    return icon;
}

/**
 * The icon of a plan file at @p size pixels: a sheet of paper with a folded corner, the
 * application's plan drawn on it, so that a file manager shows it as a document of Plotwright's.
 */
QImage drawPlanFileIcon(int size, const std::map<QString, QImage> &tiles)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // A sheet of A-paper proportions, upright, centred; the fold a fifth of its width.
    const double height = size - (size >= 32 ? size / 16.0 : 0.0);
    const double width = height / std::sqrt(2.0) + size / 8.0;
    const QRectF sheet((size - width) / 2.0, (size - height) / 2.0, width, height);
    const double fold = width / 4.0;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    const double line = size <= 24 ? 1.0 : size / 32.0;
    painter.setPen(QPen(QColor(0x6E, 0x66, 0x60), line));
    painter.setBrush(QColor(0xF4, 0xF1, 0xE8));
    painter.drawPath(outline.translated(line / 2.0, line / 2.0) & QPainterPath(outline));

    // The plan, square, in the lower part of the sheet: tiles where they stay readable, flat colours below.
    const int side = static_cast<int>(std::floor(width - 2.0 * std::max(line * 2.0, width / 10.0)));
    const QRect planRect(static_cast<int>(std::round(sheet.center().x() - side / 2.0)),
                         static_cast<int>(std::round(sheet.bottom() - side - (sheet.width() - side) / 2.0)), side,
                         side);
    const QImage plan = side >= 96 ? tilePlan(tiles).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   : flatPlan(std::max(side / 16, 1)).scaled(side, side);
    painter.drawImage(planRect, plan);

    // The folded corner over it all.
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    painter.setBrush(QColor(0xD2, 0xC8, 0xB8));
    painter.drawPath(corner);
    painter.end();
    return icon;
}

/** The About picture: the plan, the program's name and what it does, on a blueprint ground. */
QImage drawAbout(const std::map<QString, QImage> &tiles)
{
    QImage about(400, 100, QImage::Format_RGB888);
    QPainter painter(&about);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient ground(0, 0, 0, 100);
    ground.setColorAt(0, QColor(0x1D, 0x34, 0x5C));
    ground.setColorAt(1, QColor(0x12, 0x22, 0x40));
    painter.fillRect(about.rect(), ground);
    // Faint blueprint grid, one line every 16 pixels like the cells of a plan.
    painter.setPen(QColor(0x2E, 0x4A, 0x7A));
    for (int x = 8; x < 400; x += 16)
        painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, 100));
    for (int y = 2; y < 100; y += 16)
        painter.drawLine(QPointF(0, y + 0.5), QPointF(400, y + 0.5));

    // A small house in real tiles at full size, so the About box shows what a plan is made of.
    static constexpr const char *House[6] = {"EEEEEE", "Eff#SE", "EffVfE", "E#H##E", "EffffE", "EEHEEE"};
    painter.fillRect(QRect(0, 0, 100, 100), QColor(0xDD, 0xE6, 0xF2));
    painter.drawImage(2, 2, tilePlan(tiles, House, 6, 6));

    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x0A, 0x14, 0x28));
    painter.drawText(QPointF(115, 49), QStringLiteral("Plotwright"));
    painter.setPen(QColor(0xF4, 0xF1, 0xE8));
    painter.drawText(QPointF(113, 47), QStringLiteral("Plotwright"));

    // A gold rule under the name, in the stair colours.
    painter.fillRect(QRect(114, 56, 200, 2), QColor(0xDC, 0xAE, 0x35));

    QFont line(QStringLiteral("Liberation Sans"));
    line.setPixelSize(13);
    painter.setFont(line);
    painter.setPen(QColor(0xC9, 0xD6, 0xEA));
    painter.drawText(QPointF(114, 76), QStringLiteral("Random floor plans for tabletop role-play"));
    // No version here: the About window's own line gives it, once.
    painter.end();
    return about;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: plotwright_drawassets <assets folder>\n");
        return 2;
    }
    const QDir assets(args.at(1));

    const auto tiles = drawTiles();
    bool ok = true;
    for (const auto &[name, picture] : tiles)
        ok = save(picture, assets.filePath(QStringLiteral("tiles/%1.bmp").arg(name))) && ok;
    ok = save(drawAbout(tiles), assets.filePath(QStringLiteral("artwork/about.bmp"))) && ok;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok = save(drawIcon(size, tiles), assets.filePath(QStringLiteral("icons/plotwright-%1.png").arg(size))) && ok;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok = save(drawPlanFileIcon(size, tiles),
                  assets.filePath(QStringLiteral("icons/plotwright-plan-%1.png").arg(size))) &&
             ok;
    return ok ? 0 : 1;
}
