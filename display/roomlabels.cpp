// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomlabels.h"

#include "generator/furnishing.h"
#include "planrenderer.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Plotwright::Display {

namespace {

using Stroke = std::vector<QPointF>;

// The digits as strokes in a box 4 units wide and 6 high, y downward.
const std::array<std::vector<Stroke>, 10> &digitStrokes()
{
    // Built on the first call and indexed by the digit's value. Each stroke has at least two
    // points, which lets roomLabels() take front() without a check; 1 and 8 need two strokes, the
    // other digits one.
    static const std::array<std::vector<Stroke>, 10> strokes{{
        {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}},
        {{{0.8, 1.2}, {2, 0}, {2, 6}}, {{0.8, 6}, {3.2, 6}}},
        {{{0, 1.2}, {1, 0}, {3, 0}, {4, 1}, {4, 2.2}, {0, 6}, {4, 6}}},
        {{{0, 0}, {4, 0}, {1.8, 2.6}, {3, 2.6}, {4, 3.6}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},
        {{{3, 6}, {3, 0}, {0, 4.2}, {4, 4.2}}},
        {{{4, 0}, {0.4, 0}, {0.2, 2.6}, {3, 2.6}, {4, 3.6}, {4, 5}, {3, 6}, {0, 6}}},
        {{{3.4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.6}, {3, 2.6}, {0, 2.6}}},
        {{{0, 0}, {4, 0}, {1.4, 6}}},
        {{{1, 0}, {3, 0}, {4, 0.8}, {4, 1.9}, {3, 2.8}, {1, 2.8}, {0, 1.9}, {0, 0.8}, {1, 0}},
         {{1, 2.8}, {3, 2.8}, {4, 3.8}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 3.8}, {1, 2.8}}},
        {{{4, 3.4}, {1, 3.4}, {0, 2.4}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0.6, 6}}},
    }};
    return strokes;
}

// Lengths named in units are in the digits' own box; roomLabels() picks the pixels per unit for
// each label.
constexpr qreal GlyphUnitsWide = 4;
constexpr qreal GlyphUnitsHigh = 6;
constexpr qreal GapUnits = 1.6;         // between two digits
constexpr qreal StrokeUnits = 0.95;     // pen width
constexpr qreal TextToCell = 0.56;      // digit height as a share of the cell, when it fits
constexpr qreal InsetToCell = 1.0 / 16; // the box keeps this far inside the cell
constexpr qreal PadToCell = 0.14;       // room left and right of the digits inside the box

/** Width of @p count digits, strokes included, in units. */
qreal textUnitsWide(int count)
{
    // The pen adds half its width at either end, hence one StrokeUnits: one digit is 4.95 units
    // wide, two are 8 + 1.6 + 0.95 = 10.55.
    return count * GlyphUnitsWide + (count - 1) * GapUnits + StrokeUnits;
}

} // namespace

std::vector<RoomLabel> roomLabels(const Generator::Building &building, const Generator::FloorRooms &rooms,
                                  QPointF origin, qreal cellSize)
{
    std::vector<RoomLabel> labels;
    // A building of one floor shows no stair mark, so its stair cell does not stop a box from
    // widening.
    const bool stairsShown = building.floorCount() >= 2;
    const Generator::Furnishing &furnishing = building.furnishing();
    const auto piecesOf = [&furnishing](int number) -> const std::vector<Generator::PlacedPiece> * {
        // The number is checked before room() is asked. A null result means that no pieces are
        // known, which freeCellOf() takes as nothing in the way.
        if (!furnishing.furnished() || number < 1 || number > static_cast<int>(furnishing.rooms.size()))
            return nullptr;
        return &furnishing.room(number).pieces;
    };
    // A box widened over a neighbour never covers the stairs or a piece (a rug included).
    const auto freeCellOf = [&](int number, int x, int y) {
        if (rooms.roomAt(x, y) != number || (stairsShown && building.stair == Generator::Cell{x, y}))
            return false;
        const std::vector<Generator::PlacedPiece> *pieces = piecesOf(number);
        return !pieces || std::ranges::none_of(
                              *pieces, [x, y](const Generator::PlacedPiece &piece) { return piece.covers(x, y); });
    };
    const qreal inset = cellSize * InsetToCell;
    for (const Generator::Room &room : rooms.rooms) {
        const std::optional<Generator::Cell> at = Generator::numberCell(building, room);
        // A room without a number cell is skipped, so the result can be shorter than the room
        // list; match labels by number, not by index.
        if (!at)
            continue;
        const Generator::Cell cell = *at;
        const std::string text = std::to_string(room.number);
        const int count = static_cast<int>(text.size());

        const QRectF cellRect(origin.x() + cell.x * cellSize, origin.y() + cell.y * cellSize, cellSize, cellSize);
        // Both neighbours must be free because the box stays centred on its cell and grows equally
        // to either side.
        const bool wide = freeCellOf(room.number, cell.x - 1, cell.y) && freeCellOf(room.number, cell.x + 1, cell.y);
        // At 16 pixels per cell the inset is 1, so the widest box is 14 pixels, or 46 over three
        // cells.
        const qreal widest = (wide ? 3 * cellSize : cellSize) - 2 * inset; // widest box allowed
        const qreal pad = cellSize * PadToCell;
        qreal unit = cellSize * TextToCell / GlyphUnitsHigh;
        // Shrinks the digits only when they do not fit. At 16 pixels the normal unit is about
        // 1.49; two digits in a single cell get (14 - 4.48) / 10.55, about 0.90, while in a
        // widened box they keep 1.49.
        unit = std::min(unit, (widest - 2 * pad) / textUnitsWide(count));
        const qreal textWide = textUnitsWide(count) * unit;

        RoomLabel label;
        label.number = room.number;
        const qreal boxHigh = cellSize - 2 * inset;
        // The box is at least square: one digit at 16 pixels needs about 11.9 and gets 14. The
        // lower bound cannot exceed the upper one, as std::clamp requires, because the narrow
        // widest equals boxHigh.
        const qreal boxWide = std::clamp(textWide + 2 * pad, boxHigh, widest);
        label.box = QRectF(cellRect.center().x() - boxWide / 2, cellRect.top() + inset, boxWide, boxHigh);
        label.radius = boxHigh * 0.3;
        label.edge = std::max(cellSize / 16, qreal(0.5)) * 0.75;
        label.stroke = StrokeUnits * unit;

        // The digits' centre lines, centred in the box.
        const qreal left = label.box.center().x() - textWide / 2 + label.stroke / 2;
        // The height leaves the pen out, so strokes reach half a pen width beyond it above and
        // below, whereas the left edge was moved in by that half.
        const qreal top = label.box.center().y() - GlyphUnitsHigh * unit / 2;
        for (int i = 0; i < count; ++i) {
            const qreal glyphLeft = left + i * (GlyphUnitsWide + GapUnits) * unit;
            for (const Stroke &stroke :
                 digitStrokes()[static_cast<std::size_t>(text[static_cast<std::size_t>(i)] - '0')]) {
                // moveTo() opens a new subpath, so separate strokes and digits are not joined by a
                // line.
                label.digits.moveTo(glyphLeft + stroke.front().x() * unit, top + stroke.front().y() * unit);
                for (std::size_t k = 1; k < stroke.size(); ++k)
                    label.digits.lineTo(glyphLeft + stroke[k].x() * unit, top + stroke[k].y() * unit);
            }
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

void drawRoomLabels(QPainter &painter, const Generator::Building &building, const Generator::FloorRooms &rooms,
                    QPointF origin, qreal cellSize)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const RoomLabel &label : roomLabels(building, rooms, origin, cellSize)) {
        painter.setPen(QPen(RoomLabelEdge, label.edge));
        painter.setBrush(RoomLabelFill);
        // The pen straddles the outline, so the rectangle shrinks by half the edge width to keep
        // the line inside label.box.
        painter.drawRoundedRect(label.box.adjusted(label.edge / 2, label.edge / 2, -label.edge / 2, -label.edge / 2),
                                label.radius, label.radius);
        painter.setPen(QPen(RoomLabelText, label.stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this the fill colour would also paint the areas that the digit strokes enclose.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(label.digits);
    }
    painter.restore();
}

void drawRoomLabels(QImage &planPicture, const Generator::Building &building, const Generator::FloorRooms &rooms)
{
    QPainter painter(&planPicture);
    // Cell (0, 0) starts after the margin, so the labels line up only with a picture that has the
    // margin and cell size of the plan.
    drawRoomLabels(painter, building, rooms, QPointF(cellOrigin(0, 0)), CellPixels);
}

void drawRoomLabels(QImage &planPicture, const Generator::Building &building, int level)
{
    drawRoomLabels(planPicture, building, building.rooms().floor(level));
}

} // namespace Plotwright::Display
