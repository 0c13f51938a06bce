// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "tools.h"

#include "app/tools/selectionedits.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace Plotwright::App {

using Generator::Cell;

QRectF squaresRect(QPointF origin, qreal cellSize, Cell at, int width, int height)
{
    return {origin.x() + at.x * cellSize, origin.y() + at.y * cellSize, width * cellSize, height * cellSize};
}

void ToolDrag::moveTo(Cell cell)
{
    m_at = cell;
    m_moved = true;
}

void EditTool::click(ToolContext &, Cell) {}

std::optional<std::string> EditTool::whyNot(const ToolContext &, Cell) const
{
    return std::nullopt;
}

bool EditTool::key(ToolContext &, int, Qt::KeyboardModifiers)
{
    return false;
}

void EditTool::drawOverlay(const ToolContext &, QPainter &, QPointF, qreal) const {}

bool EditTool::contextMenu(ToolContext &context, Cell cell, QMenu &menu)
{
    // Every tool offers what can be done to the door, piece or window under the pointer.
    PlanDocument &document = context.document;
    const Document::Plan &shown = document.plan();
    EditSelection selected;
    if (Generator::isDoor(document.codeAt(cell))) {
        selected.door = cell;
        document.setSelection(selected);
        QAction *secret = menu.addAction(QStringLiteral("&Secret Door"));
        secret->setCheckable(true);
        secret->setChecked(SelectionEdits::selectedDoorSecret(document));
        QObject::connect(secret, &QAction::triggered, &menu,
                         [&document](bool checked) { SelectionEdits::setSelectedDoorSecret(document, checked); });
        menu.addAction(QStringLiteral("&Remove Door"), &menu,
                       [&document] { SelectionEdits::deleteSelected(document); });
    } else if (const auto piece = Document::pieceAt(shown, document.level(), cell)) {
        selected.room = piece->first;
        selected.piece = piece;
        document.setSelection(selected);
        menu.addAction(QStringLiteral("&Turn Piece"), &menu, [&document] { SelectionEdits::turnSelected(document); });
        menu.addAction(QStringLiteral("&Remove Piece"), &menu,
                       [&document] { SelectionEdits::deleteSelected(document); });
    } else if (windowAt(shown, document.level(), cell) != nullptr) {
        selected.window = cell;
        document.setSelection(selected);
        menu.addAction(QStringLiteral("&Remove Window"), &menu,
                       [&document] { SelectionEdits::deleteSelected(document); });
    } else {
        return false;
    }
    return true;
}

namespace {

const QColor Allowed(30, 160, 60);
const QColor Refused(200, 40, 40);

/** A drag of the door, the entrance or the piece selected to another square. */
class MoveDrag final : public ToolDrag
{
public:
    enum class Thing
    {
        Door,
        Entrance,
        Piece
    };
    MoveDrag(Thing thing, Cell from) : ToolDrag(from), m_thing(thing) {}

    [[nodiscard]] std::optional<std::string> whyNot(const ToolContext &context, Cell cell) const override
    {
        const PlanDocument &document = context.document;
        switch (m_thing) {
        case Thing::Door:
            if (cell == from() || Generator::isDoor(document.codeAt(cell)))
                return std::nullopt;
            return Document::Edit::whyNoDoor(document.plan(), document.level(), cell);
        case Thing::Entrance:
            if (cell == from())
                return std::nullopt;
            return document.codeAt(cell) == Generator::tcExtWall
                       ? std::nullopt
                       : std::optional<std::string>("An entrance goes in the outer wall.");
        case Thing::Piece: {
            const auto [room, index] = *document.selection().piece;
            Generator::PlacedPiece moved = document.plan().furnishing().room(room).pieces[index];
            moved.at = {moved.at.x + cell.x - from().x, moved.at.y + cell.y - from().y};
            return Document::Edit::whyNoPiece(document.plan(), document.level(), moved, room, index);
        }
        }
        return std::nullopt;
    }

    void release(ToolContext &context, Cell cell) override
    {
        if (!moved() || cell == from())
            return;
        const bool piece = m_thing == Thing::Piece && context.document.selection().piece;
        SelectionEdits::moveSelected(context.document, piece ? Cell{cell.x - from().x, cell.y - from().y}
                                                       : m_thing == Thing::Piece ? Cell{0, 0}
                                                                                 : cell);
    }

    void drawOverlay(const ToolContext &context, QPainter &painter, QPointF origin, qreal cellSize) const override
    {
        // Where the drag would put what it carries: green where it may go, red where it may not.
        if (!moved())
            return;
        const PlanDocument &document = context.document;
        QPen pen(!whyNot(context, at()) ? Allowed : Refused, std::max<qreal>(2.0, cellSize / 8), Qt::DashLine);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        Cell corner = at();
        int width = 1;
        int height = 1;
        if (m_thing == Thing::Piece && document.selection().piece) {
            const auto [room, index] = *document.selection().piece;
            const Generator::PlacedPiece &piece = document.plan().furnishing().room(room).pieces[index];
            corner = {piece.at.x + at().x - from().x, piece.at.y + at().y - from().y};
            width = piece.width;
            height = piece.height;
        }
        painter.drawRect(squaresRect(origin, cellSize, corner, width, height).adjusted(1, 1, -1, -1));
    }

private:
    Thing m_thing;
};

/** A stroke of the wall tool: every square it passes, painted or erased when it is let go. */
class WallStrokeDrag final : public ToolDrag
{
public:
    WallStrokeDrag(Document::WallStroke mode, Cell from) : ToolDrag(from), m_mode(mode), m_stroke{from} {}

    void moveTo(Cell cell) override
    {
        // Every square between the last and this one, so that a quick stroke leaves no gaps.
        Cell square = at();
        while (square != cell) {
            square.x += (cell.x > square.x) - (cell.x < square.x);
            square.y += (cell.y > square.y) - (cell.y < square.y);
            if (std::ranges::find(m_stroke, square) == m_stroke.end())
                m_stroke.push_back(square);
        }
        ToolDrag::moveTo(cell);
    }

    [[nodiscard]] std::optional<std::string> whyNot(const ToolContext &, Cell) const override { return std::nullopt; }

    void release(ToolContext &context, Cell) override
    {
        PlanDocument &document = context.document;
        const int level = document.level();
        const Document::WallStroke mode = m_mode;
        const std::vector<Cell> stroke = std::exchange(m_stroke, {});
        document.tryEdit(mode == Document::WallStroke::Paint ? QStringLiteral("Paint Walls")
                                                             : QStringLiteral("Erase Walls"),
                         [&] { return Document::Edit::strokeWalls(document.plan(), level, stroke, mode); });
    }

    void drawOverlay(const ToolContext &, QPainter &painter, QPointF origin, qreal cellSize) const override
    {
        const QColor fill =
            m_mode == Document::WallStroke::Paint ? QColor(60, 50, 40, 140) : QColor(255, 250, 230, 170);
        for (const Cell &cell : m_stroke)
            painter.fillRect(squaresRect(origin, cellSize, cell), fill);
    }

private:
    Document::WallStroke m_mode;
    std::vector<Cell> m_stroke;
};

/** Selects only @p selection's thing, as a press on it does. */
void selectOnly(PlanDocument &document, const EditSelection &selection)
{
    document.editSelection() = selection;
}

} // namespace

QString SelectTool::tip() const
{
    return QStringLiteral("Select a room to see and change it in the side panel");
}

std::unique_ptr<ToolDrag> SelectTool::press(ToolContext &context, Cell cell)
{
    EditSelection room;
    room.room = context.document.plan().rooms().floor(context.document.level()).roomAt(cell.x, cell.y);
    selectOnly(context.document, room);
    return nullptr;
}

QString DoorTool::tip() const
{
    return QStringLiteral(
        "Click a wall between two floor squares to add a door; drag a door or an entrance to move it");
}

std::unique_ptr<ToolDrag> DoorTool::press(ToolContext &context, Cell cell)
{
    PlanDocument &document = context.document;
    EditSelection selection;
    if (Generator::isDoor(document.codeAt(cell))) {
        selection.door = cell;
        selectOnly(document, selection);
        return std::make_unique<MoveDrag>(MoveDrag::Thing::Door, cell);
    }
    if (document.level() == 1 && document.codeAt(cell) == Generator::tcEntrance) {
        selection.entrance = cell;
        selectOnly(document, selection);
        return std::make_unique<MoveDrag>(MoveDrag::Thing::Entrance, cell);
    }
    return nullptr;
}

void DoorTool::click(ToolContext &context, Cell cell)
{
    PlanDocument &document = context.document;
    const int level = document.level();
    document.tryEdit(QStringLiteral("Add Door"), [&] { return Document::Edit::addDoor(document.plan(), level, cell); });
    if (Generator::isDoor(document.codeAt(cell))) {
        EditSelection door;
        door.door = cell;
        selectOnly(document, door);
    }
}

std::optional<std::string> DoorTool::whyNot(const ToolContext &context, Cell cell) const
{
    const PlanDocument &document = context.document;
    if (Generator::isDoor(document.codeAt(cell)) || document.codeAt(cell) == Generator::tcEntrance)
        return std::nullopt;
    return Document::Edit::whyNoDoor(document.plan(), document.level(), cell);
}

QString WallTool::tip() const
{
    return QStringLiteral("Drag over floor to paint interior wall; start on a wall to erase it to floor");
}

std::unique_ptr<ToolDrag> WallTool::press(ToolContext &context, Cell cell)
{
    const Generator::TileCode code = context.document.codeAt(cell);
    if (!Generator::isFloor(code) && code != Generator::tcIntWall)
        return nullptr;
    return std::make_unique<WallStrokeDrag>(
        code == Generator::tcIntWall ? Document::WallStroke::Erase : Document::WallStroke::Paint, cell);
}

std::optional<std::string> WallTool::whyNot(const ToolContext &context, Cell cell) const
{
    const Generator::TileCode code = context.document.codeAt(cell);
    if (Generator::isFloor(code) || code == Generator::tcIntWall)
        return std::nullopt;
    return "The wall tool paints floor and erases interior walls.";
}

QString FurnitureTool::tip() const
{
    return QStringLiteral("Click free floor to add the piece chosen; drag a piece to move it, R turns it");
}

std::unique_ptr<ToolDrag> FurnitureTool::press(ToolContext &context, Cell cell)
{
    PlanDocument &document = context.document;
    const auto piece = Document::pieceAt(document.plan(), document.level(), cell);
    if (!piece)
        return nullptr;
    EditSelection selection;
    selection.room = piece->first;
    selection.piece = piece;
    selectOnly(document, selection);
    return std::make_unique<MoveDrag>(MoveDrag::Thing::Piece, cell);
}

void FurnitureTool::click(ToolContext &context, Cell cell)
{
    PlanDocument &document = context.document;
    const int level = document.level();
    const Generator::PlacedPiece piece{context.palette, cell, 1, 1, Generator::RoomSide::South};
    document.tryEditPlan(QStringLiteral("Add Piece"),
                         [&] { return Document::Edit::addPiece(document.plan(), level, piece); });
    if (const auto added = Document::pieceAt(document.plan(), level, cell); added && added->first != 0) {
        EditSelection selection;
        selection.room = added->first;
        selection.piece = added;
        selectOnly(document, selection);
    }
}

std::optional<std::string> FurnitureTool::whyNot(const ToolContext &context, Cell cell) const
{
    const PlanDocument &document = context.document;
    const Document::Plan &shown = document.plan();
    if (!shown.furnishing().furnished())
        return "Furnish the plan (View > Furnish As) to place furniture.";
    if (Document::pieceAt(shown, document.level(), cell))
        return std::nullopt;
    const Generator::PlacedPiece piece{context.palette, cell, 1, 1, Generator::RoomSide::South};
    return Document::Edit::whyNoPiece(shown, document.level(), piece);
}

QString WindowTool::tip() const
{
    return QStringLiteral("Click a straight outer wall beside a room to add a window");
}

std::unique_ptr<ToolDrag> WindowTool::press(ToolContext &context, Cell cell)
{
    PlanDocument &document = context.document;
    if (windowAt(document.plan(), document.level(), cell) != nullptr) {
        EditSelection window;
        window.window = cell;
        selectOnly(document, window);
    }
    return nullptr;
}

void WindowTool::click(ToolContext &context, Cell cell)
{
    PlanDocument &document = context.document;
    const std::optional<Cell> &selected = document.selection().window;
    if (selected && *selected == cell)
        return;
    const int level = document.level();
    document.tryEditPlan(QStringLiteral("Add Window"),
                         [&] { return Document::Edit::addWindow(document.plan(), level, cell); });
    if (windowAt(document.plan(), level, cell) != nullptr) {
        EditSelection window;
        window.window = cell;
        selectOnly(document, window);
    }
}

std::optional<std::string> WindowTool::whyNot(const ToolContext &context, Cell cell) const
{
    const PlanDocument &document = context.document;
    if (windowAt(document.plan(), document.level(), cell) != nullptr)
        return std::nullopt;
    return Document::Edit::whyNoWindow(document.plan(), document.level(), cell);
}

std::vector<std::unique_ptr<EditTool>> makeTools()
{
    std::vector<std::unique_ptr<EditTool>> tools;
    tools.push_back(std::make_unique<SelectTool>());
    tools.push_back(std::make_unique<DoorTool>());
    tools.push_back(std::make_unique<WallTool>());
    tools.push_back(std::make_unique<FurnitureTool>());
    tools.push_back(std::make_unique<WindowTool>());
    return tools;
}

} // namespace Plotwright::App
