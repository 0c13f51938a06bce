// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tableobjects.h"

#include "furnituredrawing.h"
#include "generator/tilecodes.h"
#include "roomlabels.h"

#include <QLinearGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace Plotwright::Display {

using Generator::Cell;
using Generator::Piece;
using Generator::PlacedPiece;
using Generator::RoomSide;

namespace {

/** The table style's materials: richer and darker than the plan's, read against textured floors. */
const FurniturePalette &tablePalette()
{
    static const FurniturePalette colours{
        {0x24, 0x18, 0x0E}, // line
        {0x86, 0x54, 0x2C}, // wood
        {0x52, 0x33, 0x1A}, // dark wood
        {0xE6, 0xDD, 0xC6}, // linen
        {0x3F, 0x5E, 0x84}, // cloth
        {0xA3, 0x9E, 0x94}, // stone
        {0x55, 0x50, 0x4B}, // dark stone
        {0x74, 0x7A, 0x80}, // metal
        {0xF2, 0x8A, 0x26}, // fire
        {0x8C, 0x2C, 0x2E}, // rug
        {0xC8, 0xA2, 0x42}, // trim
        {0xA8, 0xCF, 0xE0}, // glass
        {0xF3, 0xEA, 0xD3}, // paper
    };
    return colours;
}

constexpr qreal PieceLine = 0.03;                  // furniture outline, in cells
constexpr QPointF ShadowOffset(0.07, 0.1);         // the light falls from the top left
const QColor ShadowColour(0x10, 0x0A, 0x05, 0x80); // a piece's shadow on the floor
const QColor FrameColour(0x3E, 0x2A, 0x18);        // door frames and posts
const QColor IronColour(0x2E, 0x2E, 0x30);         // hinges, straps, handles
const QColor SillColour(0xB9, 0xB2, 0xA4);         // a window's stone sill
const QColor MarkColour(0xE8, 0xDC, 0xB8, 0xB0);   // the game master's chalk line of a secret door

/** A small, stable number from a square and the level: the same plan always gets the same variation. */
std::uint32_t cellHash(int x, int y, int level)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(level) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

/** A fill lit from the top left across @p bounds: a little lighter there, a little darker at the far corner. */
QBrush shaded(const QColor &colour, const QRectF &bounds)
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, colour.lighter(114));
    gradient.setColorAt(1, colour.darker(116));
    return QBrush(gradient);
}

QPen linePen(const QColor &colour, qreal width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath rectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

/** Maps a frame where x runs along the opening and y across it, both 0 to 1, onto the square at @p x, @p y. */
QTransform openingFrame(int x, int y, bool alongY)
{
    // Along y: the wall runs up and down, so the frame's x is the plan's y.
    return alongY ? QTransform(0, 1, 1, 0, x, y) : QTransform(1, 0, 0, 1, x, y);
}

/** Whether @p code is neither wall nor an opening in one: floor, stairs or ground. */
bool isOpen(Generator::TileCode code)
{
    return code != Generator::tcExtWall && code != Generator::tcIntWall && code != Generator::tcReached &&
           code != Generator::tcEntrance && !Generator::isDoor(code);
}

Generator::TileCode codeAt(const Document::LevelMap &map, int x, int y)
{
    if (x < 0 || y < 0 || x >= Generator::GridSize || y >= Generator::GridSize)
        return Generator::tcOutside;
    return map.cells[x][y];
}

/** What kind of door a square holds. */
enum class DoorKind
{
    Inner,
    Outer,
    Main
};

/** A door's leaf (or the two leaves of the main entrance) in its frame, closed across the opening. */
void addDoor(TableScene &scene, int x, int y, bool alongY, DoorKind kind, int level)
{
    const QTransform frame = openingFrame(x, y, alongY);
    const auto add = [&](const QRectF &rect, const QColor &colour, const QPen &pen = QPen(Qt::NoPen)) {
        const QPainterPath path = frame.map(rectPath(rect));
        scene.add(TableLayer::Opening, {path, shaded(colour, path.boundingRect()), pen});
    };
    const auto line = [&](QPointF from, QPointF to, const QColor &colour, qreal width) {
        QPainterPath path;
        path.moveTo(from);
        path.lineTo(to);
        scene.add(TableLayer::Opening, {frame.map(path), Qt::NoBrush, linePen(colour, width)});
    };
    // Each leaf a little different in tone, as boards are.
    const int tone = 100 + static_cast<int>(cellHash(x, y, level) % 14);
    const QColor wood = (kind == DoorKind::Inner ? QColor(0x9A, 0x68, 0x3A) : QColor(0x7A, 0x4E, 0x2A)).darker(tone);
    const qreal thick = kind == DoorKind::Inner ? 0.2 : 0.26;
    const qreal top = 0.5 - thick / 2;
    // The posts of the frame at both ends, standing out of the wall's face.
    add(QRectF(0, 0.3, 0.12, 0.4), FrameColour);
    add(QRectF(0.88, 0.3, 0.12, 0.4), FrameColour);
    // The leaf, its boards running across the opening.
    add(QRectF(0.12, top, 0.76, thick), wood, linePen(FrameColour, 0.02));
    if (kind == DoorKind::Main) {
        line({0.5, top}, {0.5, top + thick}, FrameColour, 0.025);
    } else {
        line({0.14, 0.5}, {0.86, 0.5}, wood.darker(130), 0.012);
    }
    // Iron straps across an outer door.
    if (kind != DoorKind::Inner)
        for (const qreal u : {0.25, 0.75})
            line({u, top + 0.02}, {u, top + thick - 0.02}, IronColour, 0.03);
    // A handle on each face of the leaf: one near the latch side, one on each leaf of the main door.
    const qreal handleAt = kind == DoorKind::Main ? 0.42 : 0.76;
    QPainterPath handles;
    for (const qreal u :
         kind == DoorKind::Main ? std::vector<qreal>{handleAt, 1 - handleAt} : std::vector<qreal>{handleAt})
        for (const qreal v : {top - 0.035, top + thick + 0.035})
            handles.addEllipse(QPointF(u, v), 0.04, 0.04);
    scene.add(TableLayer::Opening, {frame.map(handles), QBrush(IronColour), Qt::NoPen});
}

/** The way in: a stone step before the main entrance and a mat of rushes before it, on the ground outside. */
void addThreshold(TableScene &scene, Cell entrance, int outX, int outY)
{
    // In a frame where x runs along the wall and y away from it, outward, from the wall's outer face.
    QTransform frame;
    if (outY < 0)
        frame = QTransform(1, 0, 0, -1, entrance.x, entrance.y);
    else if (outY > 0)
        frame = QTransform(1, 0, 0, 1, entrance.x, entrance.y + 1);
    else if (outX < 0)
        frame = QTransform(0, 1, -1, 0, entrance.x, entrance.y);
    else
        frame = QTransform(0, 1, 1, 0, entrance.x + 1, entrance.y);
    const QPainterPath step = frame.map(rectPath(QRectF(0.04, 0, 0.92, 0.3)));
    scene.add(TableLayer::Opening,
              {step, shaded(QColor(0xAE, 0xA8, 0x9C), step.boundingRect()), linePen(QColor(0x4A, 0x45, 0x40), 0.02)});
    const QPainterPath mat = frame.map(rectPath(QRectF(0.14, 0.38, 0.72, 0.42)));
    scene.add(TableLayer::Opening,
              {mat, shaded(QColor(0xB8, 0x98, 0x52), mat.boundingRect()), linePen(QColor(0x6A, 0x52, 0x26), 0.02)});
    QPainterPath weave;
    for (qreal u = 0.22; u < 0.84; u += 0.08) {
        weave.moveTo(u, 0.42);
        weave.lineTo(u, 0.76);
    }
    scene.add(TableLayer::Opening, {frame.map(weave), Qt::NoBrush, linePen(QColor(0x8A, 0x6C, 0x32, 0xB0), 0.012)});
}

/**
 * The stone sill of an entrance at @p x, @p y, from its door's leaf out to the wall's outer face, so the
 * room's floor stops at the door and no floor shows outside it.
 */
void addSill(TableScene &scene, const Document::LevelMap &map, int x, int y, DoorKind kind)
{
    // Out is away from the floor the entrance opens on.
    int step = -1;
    for (int s = 0; s < 4 && step < 0; ++s)
        if (Generator::isFloor(codeAt(map, x + Generator::StepX[s], y + Generator::StepY[s])))
            step = s;
    if (step < 0)
        return;
    const int outX = -Generator::StepX[step];
    const int outY = -Generator::StepY[step];
    // To the leaf's outer face, which addDoor() centres across the square.
    const qreal reach = 0.5 - (kind == DoorKind::Inner ? 0.2 : 0.26) / 2;
    QRectF sill;
    if (outY < 0)
        sill = QRectF(x, y, 1, reach);
    else if (outY > 0)
        sill = QRectF(x, y + 1 - reach, 1, reach);
    else if (outX < 0)
        sill = QRectF(x, y, reach, 1);
    else
        sill = QRectF(x + 1 - reach, y, reach, 1);
    const QPainterPath path = rectPath(sill);
    scene.add(TableLayer::Opening,
              {path, shaded(QColor(0xAE, 0xA8, 0x9C), path.boundingRect()), linePen(QColor(0x4A, 0x45, 0x40), 0.02)});
}

/** The main entrance: the entrance square beside the building's entry, and the step out of it. */
std::optional<std::pair<Cell, Cell>> mainEntrance(const Generator::Building &building, const Document::LevelMap &map)
{
    if (map.level != 1 || !building.entry)
        return std::nullopt;
    const Cell entry = *building.entry;
    for (int step = 0; step < 4; ++step) {
        const Cell at{entry.x + Generator::StepX[step], entry.y + Generator::StepY[step]};
        if (codeAt(map, at.x, at.y) == Generator::tcEntrance)
            return std::pair{at, Cell{Generator::StepX[step], Generator::StepY[step]}};
    }
    return std::nullopt;
}

/** Whether the wall holding the opening at @p x, @p y runs up and down: open to its left and right. */
bool wallRunsUpAndDown(const Document::LevelMap &map, int x, int y)
{
    const bool sides = isOpen(codeAt(map, x - 1, y)) || isOpen(codeAt(map, x + 1, y));
    const bool ends = isOpen(codeAt(map, x, y - 1)) || isOpen(codeAt(map, x, y + 1));
    return sides && !ends;
}

void addDoors(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    const std::optional<std::pair<Cell, Cell>> main = mainEntrance(building, map);
    for (int x = 0; x < building.GridWidth; ++x) {
        for (int y = 0; y < building.GridHeight; ++y) {
            const Generator::TileCode code = map.cells[x][y];
            if (Generator::isDoor(code)) {
                addDoor(scene, x, y, code == Generator::tcDoorV, DoorKind::Inner, map.level);
            } else if (code == Generator::tcEntrance && map.level == 1) {
                const bool isMain = main && main->first == Cell{x, y};
                addSill(scene, map, x, y, isMain ? DoorKind::Main : DoorKind::Outer);
                addDoor(scene, x, y, wallRunsUpAndDown(map, x, y), isMain ? DoorKind::Main : DoorKind::Outer,
                        map.level);
                if (isMain)
                    addThreshold(scene, main->first, main->second.x, main->second.y);
            }
        }
    }
}

/** A faint chalk outline of the leaf where a secret door stands: the game master sees it, a player would not. */
void addSecretMarks(TableScene &scene, const Document::LevelMap &map)
{
    for (const Cell &door : map.secretMarks) {
        const Generator::TileCode code = map.passages[door.x][door.y];
        const bool alongY =
            code == Generator::tcDoorV || (code != Generator::tcDoorH && wallRunsUpAndDown(map, door.x, door.y));
        QPainterPath leaf;
        leaf.addRect(QRectF(0.14, 0.4, 0.72, 0.2));
        leaf.moveTo(0.5, 0.4);
        leaf.lineTo(0.5, 0.6);
        QPen pen = linePen(MarkColour, 0.028);
        pen.setDashPattern({2.2, 1.6});
        scene.add(TableLayer::Marks, {openingFrame(door.x, door.y, alongY).map(leaf), Qt::NoBrush, pen});
    }
}

/** Glazing across the outer wall, leaded in small panes, over a stone sill on the room's side. */
void addWindow(TableScene &scene, const Generator::Window &window)
{
    // A frame where x runs along the wall and y from the outside (0) to the room (1).
    const Cell at = window.at;
    QTransform frame;
    switch (window.side) {
    case RoomSide::North: // the wall is north of the room: the room lies below it
        frame = QTransform(1, 0, 0, 1, at.x, at.y);
        break;
    case RoomSide::South:
        frame = QTransform(1, 0, 0, -1, at.x, at.y + 1);
        break;
    case RoomSide::West:
        frame = QTransform(0, 1, 1, 0, at.x, at.y);
        break;
    case RoomSide::East:
        frame = QTransform(0, 1, -1, 0, at.x + 1, at.y);
        break;
    }
    const auto add = [&](const QRectF &rect, const QBrush &brush, const QPen &pen) {
        scene.add(TableLayer::Opening, {frame.map(rectPath(rect)), brush, pen});
    };
    // The opening through the wall, splayed into the room, its sill in light stone.
    QPainterPath reveal;
    reveal.addPolygon(QPolygonF({{0.2, 0.28}, {0.8, 0.28}, {0.92, 0.86}, {0.08, 0.86}}));
    reveal.closeSubpath();
    const QPainterPath placed = frame.map(reveal);
    scene.add(TableLayer::Opening,
              {placed, shaded(SillColour, placed.boundingRect()), linePen(QColor(0x4A, 0x45, 0x40), 0.02)});
    const QRectF glass(0.2, 0.36, 0.6, 0.12);
    const QPainterPath pane = frame.map(rectPath(glass));
    QLinearGradient shine(pane.boundingRect().topLeft(), pane.boundingRect().bottomRight());
    shine.setColorAt(0, QColor(0xD8, 0xEE, 0xF6));
    shine.setColorAt(0.5, QColor(0x94, 0xC0, 0xD4));
    shine.setColorAt(1, QColor(0xB8, 0xDA, 0xE8));
    add(glass, QBrush(shine), linePen(QColor(0x30, 0x34, 0x38), 0.02));
    QPainterPath lead;
    for (const qreal u : {0.35, 0.5, 0.65}) {
        lead.moveTo(u, 0.36);
        lead.lineTo(u, 0.48);
    }
    scene.add(TableLayer::Opening, {frame.map(lead), Qt::NoBrush, linePen(QColor(0x30, 0x34, 0x38), 0.014)});
    add(QRectF(0.12, 0.76, 0.76, 0.1), QBrush(SillColour.lighter(112)), linePen(QColor(0x4A, 0x45, 0x40), 0.016));
}

/** The straight step from the stair square to the open square beside it the stairs are walked from. */
int stairFoot(const Document::LevelMap &map, Cell stair)
{
    for (const int step : {Generator::StepDown, Generator::StepUp, Generator::StepRight, Generator::StepLeft}) {
        const Generator::TileCode code =
            codeAt(map, stair.x + Generator::StepX[step], stair.y + Generator::StepY[step]);
        if (Generator::isFloor(code))
            return step;
    }
    for (const int step : {Generator::StepDown, Generator::StepUp, Generator::StepRight, Generator::StepLeft})
        if (Generator::isDoor(codeAt(map, stair.x + Generator::StepX[step], stair.y + Generator::StepY[step])))
            return step;
    return Generator::StepDown;
}

/** A frame for the stair square where x runs across the flight and y from its foot (0) to its far end (1). */
QTransform stairFrame(Cell stair, int foot)
{
    switch (foot) {
    case Generator::StepUp:
        return {1, 0, 0, 1, qreal(stair.x), qreal(stair.y)};
    case Generator::StepDown:
        return {1, 0, 0, -1, qreal(stair.x), qreal(stair.y + 1)};
    case Generator::StepLeft:
        return {0, 1, 1, 0, qreal(stair.x), qreal(stair.y)};
    default:
        return {0, 1, -1, 0, qreal(stair.x + 1), qreal(stair.y)};
    }
}

/** A bold arrow along a flight from @p from to @p to, in the stair frame: a shaft and a head, as one outline. */
QPainterPath arrowPath(QPointF from, QPointF to, qreal head)
{
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF side(-unit.y(), unit.x());
    const QPointF neck = to - unit * head;
    const qreal shaft = head * 0.22;
    QPainterPath path;
    path.addPolygon(QPolygonF({from + side * shaft, neck + side * shaft, neck + side * head * 0.62, to,
                               neck - side * head * 0.62, neck - side * shaft, from - side * shaft}));
    path.closeSubpath();
    return path;
}

/**
 * Steps over the span @p left to @p right of the stair frame, from y = @p from to @p to: each tread lighter
 * as it rises (@p rising) or darker as it goes down, with its nosing drawn.
 */
void addTreads(TableScene &scene, const QTransform &frame, qreal left, qreal right, qreal from, qreal to, int count,
               bool rising)
{
    const QColor stone(0xA8, 0xA2, 0x96);
    const qreal depth = (to - from) / count;
    for (int i = 0; i < count; ++i) {
        const qreal y = from + i * depth;
        const QColor colour = rising ? stone.lighter(78 + 9 * i) : stone.darker(100 + 34 * i);
        const QPainterPath tread = frame.map(rectPath(QRectF(left, y, right - left, depth)));
        scene.add(TableLayer::Stairs, {tread, QBrush(colour), Qt::NoPen});
        QPainterPath nosing;
        nosing.moveTo(left, rising ? y : y + depth);
        nosing.lineTo(right, rising ? y : y + depth);
        scene.add(TableLayer::Stairs, {frame.map(nosing), Qt::NoBrush, linePen(QColor(0x2A, 0x24, 0x1E), 0.025)});
    }
}

/**
 * The stairs as steps showing the way they go: on the ground floor a flight rising away from its foot; on
 * the top floor a well going down into the dark behind a rail; between, a flight turning at a half-landing,
 * one half going up and the other down.
 */
void addStairs(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    const std::optional<StairWay> way = stairWay(map.level, map.floorCount);
    if (!way)
        return;
    const Cell stair = building.stair;
    if (stair.x < 0 || stair.y < 0 || stair.x >= Generator::GridSize || stair.y >= Generator::GridSize ||
        map.cells[stair.x][stair.y] != Generator::tcStairs)
        return;
    const QTransform frame = stairFrame(stair, stairFoot(map, stair));
    const QColor arrow(0xF6, 0xEE, 0xD8);
    const QColor rail(0x4A, 0x30, 0x1A);
    const auto addPath = [&](const QPainterPath &path, const QBrush &brush, const QPen &pen) {
        scene.add(TableLayer::Stairs, {frame.map(path), brush, pen});
    };
    switch (*way) {
    case StairWay::Up:
        addTreads(scene, frame, 0.04, 0.96, 0.0, 1.0, 6, true);
        addPath(arrowPath({0.5, 0.22}, {0.5, 0.84}, 0.18), QBrush(arrow), linePen(QColor(0x2A, 0x24, 0x1E), 0.02));
        break;
    case StairWay::Down: {
        addTreads(scene, frame, 0.12, 0.88, 0.0, 1.0, 6, false);
        QPainterPath rails;
        rails.addRect(QRectF(0.02, 0.0, 0.1, 1.0));
        rails.addRect(QRectF(0.88, 0.0, 0.1, 1.0));
        addPath(rails, QBrush(rail), linePen(rail.darker(160), 0.015));
        addPath(arrowPath({0.5, 0.16}, {0.5, 0.8}, 0.18), QBrush(arrow), linePen(QColor(0x2A, 0x24, 0x1E), 0.02));
        break;
    }
    case StairWay::Both: {
        // Up on the left half, down on the right, a landing at the far end where they turn.
        addTreads(scene, frame, 0.04, 0.48, 0.0, 0.72, 4, true);
        addTreads(scene, frame, 0.52, 0.96, 0.0, 0.72, 4, false);
        QPainterPath landing;
        landing.addRect(QRectF(0.04, 0.72, 0.92, 0.24));
        addPath(landing, QBrush(QColor(0xB4, 0xAE, 0xA2)), linePen(QColor(0x2A, 0x24, 0x1E), 0.025));
        QPainterPath wall;
        wall.addRect(QRectF(0.47, 0.0, 0.06, 0.72));
        addPath(wall, QBrush(rail), Qt::NoPen);
        addPath(arrowPath({0.26, 0.1}, {0.26, 0.6}, 0.14), QBrush(arrow), linePen(QColor(0x2A, 0x24, 0x1E), 0.02));
        addPath(arrowPath({0.74, 0.6}, {0.74, 0.1}, 0.14), QBrush(arrow), linePen(QColor(0x2A, 0x24, 0x1E), 0.02));
        break;
    }
    }
}

/** One of the furnishing's shapes as a table shape: its fill lit from the top left, its outline fine. */
TableShape tableShape(const FurnitureShape &shape)
{
    const QBrush brush = shape.fill.alpha() == 0 ? QBrush(Qt::NoBrush) : shaded(shape.fill, shape.path.boundingRect());
    const QPen pen = shape.stroke.alpha() == 0 ? QPen(Qt::NoPen) : linePen(shape.stroke, shape.width);
    return {shape.path, brush, pen};
}

/**
 * The grain over a wooden shape: fine dark streaks along its longer side, as a repeating gradient, so
 * they stay a vector fill at any scale. Nothing for small shapes, where it would only muddy them.
 */
std::optional<TableShape> woodGrain(const FurnitureShape &shape)
{
    const FurniturePalette &colours = tablePalette();
    if (shape.fill != colours.wood && shape.fill != colours.darkWood)
        return std::nullopt;
    const QRectF bounds = shape.path.boundingRect();
    if (bounds.width() * bounds.height() < 0.06)
        return std::nullopt;
    // Thin bars cut to the piece, not a repeating gradient: a document's writer spells such a gradient out
    // over the whole page, once for every piece, and a page of furniture grew to hundreds of megabytes.
    constexpr qreal Period = 0.085;
    constexpr qreal Streak = 0.26 * Period;
    const bool alongX = bounds.width() >= bounds.height();
    QPainterPath streaks;
    if (alongX)
        for (qreal y = bounds.top() + 0.66 * Period; y < bounds.bottom(); y += Period)
            streaks.addRect(QRectF(bounds.left(), y, bounds.width(), Streak));
    else
        for (qreal x = bounds.left() + 0.66 * Period; x < bounds.right(); x += Period)
            streaks.addRect(QRectF(x, bounds.top(), Streak, bounds.height()));
    const QPainterPath grain = shape.path.intersected(streaks);
    if (grain.isEmpty())
        return std::nullopt;
    return TableShape{grain, QBrush(QColor(0x20, 0x10, 0x04, 0x26)), Qt::NoPen};
}

/** A rug as carpet on the floor: a field with a border band, a lozenge in the middle and fringes at its ends. */
void addRug(TableScene &scene, const PlacedPiece &rug, int level)
{
    const QRectF area(rug.at.x + 0.12, rug.at.y + 0.12, rug.width - 0.24, rug.height - 0.24);
    static const QColor fields[] = {QColor(0x8C, 0x2C, 0x2E), QColor(0x2E, 0x4C, 0x6E), QColor(0x5E, 0x3A, 0x5A)};
    const QColor field = fields[cellHash(rug.at.x, rug.at.y, level) % 3];
    const QColor band(0xC8, 0xA2, 0x42);
    const QColor edge(0x3A, 0x22, 0x18);
    QPainterPath fringe;
    const bool wide = area.width() >= area.height();
    for (qreal t = 0.06; t < (wide ? area.height() : area.width()) - 0.02; t += 0.07) {
        if (wide) {
            fringe.moveTo(area.left(), area.top() + t);
            fringe.lineTo(area.left() - 0.07, area.top() + t);
            fringe.moveTo(area.right(), area.top() + t);
            fringe.lineTo(area.right() + 0.07, area.top() + t);
        } else {
            fringe.moveTo(area.left() + t, area.top());
            fringe.lineTo(area.left() + t, area.top() - 0.07);
            fringe.moveTo(area.left() + t, area.bottom());
            fringe.lineTo(area.left() + t, area.bottom() + 0.07);
        }
    }
    scene.add(TableLayer::Furniture, {fringe, Qt::NoBrush, linePen(band.lighter(120), 0.018)});
    scene.add(TableLayer::Furniture, {rectPath(area), QBrush(band), linePen(edge, 0.02)});
    const QRectF inner = area.adjusted(0.1, 0.1, -0.1, -0.1);
    scene.add(TableLayer::Furniture, {rectPath(inner), QBrush(field), linePen(edge.lighter(150), 0.012)});
    const QPointF c = inner.center();
    QPainterPath lozenge;
    lozenge.addPolygon(QPolygonF({{c.x(), inner.top() + 0.08},
                                  {inner.right() - 0.1, c.y()},
                                  {c.x(), inner.bottom() - 0.08},
                                  {inner.left() + 0.1, c.y()}}));
    lozenge.closeSubpath();
    scene.add(TableLayer::Furniture, {lozenge, QBrush(field.lighter(135)), linePen(band, 0.018)});
}

/**
 * A soft warm light round the flames among @p shapes (a hearth's, a brazier's, a candle's), fading out
 * within a square of them, so a lit room reads as lit; nothing for a piece without a flame. Rings of
 * even light, fainter outwards, rather than a gradient that fades to nothing: a printed page's viewers
 * drew such a gradient as a solid orange disc.
 */
std::vector<TableShape> fireGlow(const PlacedPiece &piece, const std::vector<FurnitureShape> &shapes)
{
    QRectF flames;
    for (const FurnitureShape &shape : shapes)
        if (shape.fill == tablePalette().fire)
            flames |= shape.path.boundingRect();
    if (flames.isNull())
        return {};
    // A hearth's broad fire lights further than a candle's flame; never as far as the next room.
    const qreal radius = std::clamp(0.45 + std::max(flames.width(), flames.height()), 0.55, 1.1);
    // Centred as far before the piece's middle as the flames are behind it: a fire against the wall
    // lights the room, not the wall.
    const QPointF middle(piece.at.x + piece.width / 2.0, piece.at.y + piece.height / 2.0);
    const QPointF centre = 2 * middle - flames.center();
    // Each ring as bright as the light halfway across it: strong at the flames, gone at the rim.
    constexpr std::array<int, 4> Alpha{0x5E, 0x40, 0x24, 0x0C};
    std::vector<TableShape> rings;
    for (std::size_t i = 0; i < Alpha.size(); ++i) {
        const qreal inner = radius * qreal(i) / qreal(Alpha.size());
        const qreal outer = radius * qreal(i + 1) / qreal(Alpha.size());
        QPainterPath ring;
        ring.addEllipse(centre, outer, outer);
        if (inner > 0)
            ring.addEllipse(centre, inner, inner);
        const QColor warm(0xFF, 0xB0 - 0x10 * int(i), 0x52 - 0x06 * int(i), Alpha[i]);
        rings.push_back(TableShape{ring, QBrush(warm), Qt::NoPen});
    }
    return rings;
}

void addPieces(TableScene &scene, const Document::LevelMap &map)
{
    // Rugs lie on the floor under everything; then every other piece's shadow, then the pieces over them.
    for (const PlacedPiece &piece : map.pieces)
        if (piece.piece == Piece::Rug)
            addRug(scene, piece, map.level);
    std::vector<PlacedPiece> standingPieces;
    std::vector<std::vector<FurnitureShape>> standing;
    for (const PlacedPiece &piece : map.pieces)
        if (piece.piece != Piece::Rug) {
            standingPieces.push_back(piece);
            standing.push_back(pieceShapes(piece, QPointF(piece.at.x, piece.at.y), 1.0, tablePalette(), PieceLine));
        }
    // The warm light of every fire on the floor round it, under the pieces.
    for (std::size_t i = 0; i < standing.size(); ++i)
        for (TableShape &ring : fireGlow(standingPieces[i], standing[i]))
            scene.add(TableLayer::Furniture, std::move(ring));
    for (const std::vector<FurnitureShape> &shapes : standing) {
        QPainterPath outline;
        for (const FurnitureShape &shape : shapes)
            if (shape.fill.alpha() != 0)
                outline.addPath(shape.path);
        outline.setFillRule(Qt::WindingFill);
        scene.add(TableLayer::Furniture, {outline.translated(ShadowOffset), QBrush(ShadowColour), Qt::NoPen});
    }
    for (const std::vector<FurnitureShape> &shapes : standing)
        for (const FurnitureShape &shape : shapes) {
            scene.add(TableLayer::Furniture, tableShape(shape));
            if (std::optional<TableShape> grain = woodGrain(shape))
                scene.add(TableLayer::Furniture, std::move(*grain));
        }
}

/** The room numbers on parchment tags with a soft shadow, so they read on boards and flagstones alike. */
void addLabels(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map)
{
    if (map.labels.empty())
        return;
    std::set<int> shown;
    for (const Document::MapLabel &label : map.labels)
        shown.insert(label.room);
    for (const RoomLabel &label : roomLabels(building, building.rooms().floor(map.level), QPointF(0, 0), 1.0)) {
        if (!shown.contains(label.number))
            continue;
        // The plan's edge is at least half a pixel there; here it is a fine line at every scale.
        constexpr qreal Edge = 0.035;
        const QRectF box = label.box.adjusted(Edge / 2, Edge / 2, -Edge / 2, -Edge / 2);
        QPainterPath tag;
        tag.addRoundedRect(box, label.radius, label.radius);
        scene.add(TableLayer::Labels, {tag.translated(0.03, 0.04), QBrush(QColor(0, 0, 0, 0x60)), Qt::NoPen});
        scene.add(TableLayer::Labels, {tag, QBrush(RoomLabelFill), QPen(QBrush(RoomLabelEdge), Edge)});
        scene.add(TableLayer::Labels, {label.digits, Qt::NoBrush, linePen(RoomLabelText, label.stroke)});
    }
}

} // namespace

void addTableObjects(TableScene &scene, const Generator::Building &building, const Document::LevelMap &map,
                     const TableOptions &options)
{
    addDoors(scene, building, map);
    for (const Generator::Window &window : map.windows)
        addWindow(scene, window);
    addStairs(scene, building, map);
    addPieces(scene, map);
    if (options.secretMarks)
        addSecretMarks(scene, map);
    addLabels(scene, building, map);
}

} // namespace Plotwright::Display
