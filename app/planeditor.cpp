// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planeditor.h"

#include "app/planview.h"
#include "generator/doorentry.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace Plotwright::App {

using Generator::Cell;

namespace {

QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

QRectF cellsRect(QPointF origin, qreal cellSize, Cell at, int width = 1, int height = 1)
{
    return {origin.x() + at.x * cellSize, origin.y() + at.y * cellSize, width * cellSize, height * cellSize};
}

} // namespace

PlanEditor::PlanEditor(PlanDocument &document, PlanView &view, QScrollArea &scrollBox, QObject *parent)
    : QObject(parent), m_document(document), m_view(view), m_scrollBox(scrollBox)
{
    m_view.setMouseTracking(true);
    m_view.installEventFilter(this);
    m_scrollBox.installEventFilter(this);
}

PlanEditor::~PlanEditor() = default;

void PlanEditor::setTool(EditTool tool)
{
    m_tool = tool;
    m_drag = Drag::None;
    m_stroke.clear();
    // What is selected stays a room; a door or piece belongs to the tool that picked it.
    const int room = selected().room;
    selected() = {};
    selected().room = room;
    m_view.unsetCursor();
    changed();
}

void PlanEditor::selectRoom(int number)
{
    selected() = {};
    selected().room = number;
    changed();
}

bool PlanEditor::clearSelection()
{
    if (selected().empty() && m_drag == Drag::None)
        return false;
    selected() = {};
    m_drag = Drag::None;
    m_stroke.clear();
    changed();
    return true;
}

void PlanEditor::changed()
{
    m_view.update();
    m_document.selectionEdited();
}

std::optional<QString> PlanEditor::whyNotAt(Cell cell) const
{
    const Document::Plan &shown = plan();
    const auto why = [&]() -> std::optional<std::string> {
        switch (m_drag) {
        case Drag::Door:
            if (cell == m_dragFrom || Generator::isDoor(m_document.codeAt(cell)))
                return std::nullopt;
            return Document::Edit::whyNoDoor(shown, level(), cell);
        case Drag::Entrance:
            if (cell == m_dragFrom)
                return std::nullopt;
            return m_document.codeAt(cell) == Generator::tcExtWall
                       ? std::nullopt
                       : std::optional<std::string>("An entrance goes in the outer wall.");
        case Drag::Piece: {
            const auto [room, index] = *selected().piece;
            Generator::PlacedPiece moved = shown.furnishing().room(room).pieces[index];
            moved.at = {moved.at.x + cell.x - m_dragFrom.x, moved.at.y + cell.y - m_dragFrom.y};
            return Document::Edit::whyNoPiece(shown, level(), moved, room, index);
        }
        case Drag::Wall:
            return std::nullopt;
        case Drag::None:
            break;
        }
        switch (m_tool) {
        case EditTool::Door:
            if (Generator::isDoor(m_document.codeAt(cell)) || m_document.codeAt(cell) == Generator::tcEntrance)
                return std::nullopt;
            return Document::Edit::whyNoDoor(shown, level(), cell);
        case EditTool::Furniture: {
            if (!shown.furnishing().furnished())
                return "Furnish the plan (View > Furnish As) to place furniture.";
            if (Document::pieceAt(shown, level(), cell))
                return std::nullopt;
            const Generator::PlacedPiece piece{m_palette, cell, 1, 1, Generator::RoomSide::South};
            return Document::Edit::whyNoPiece(shown, level(), piece);
        }
        case EditTool::Window: {
            if (windowAt(shown, level(), cell) != nullptr)
                return std::nullopt;
            return Document::Edit::whyNoWindow(shown, level(), cell);
        }
        case EditTool::Wall:
            if (Generator::isFloor(m_document.codeAt(cell)) || m_document.codeAt(cell) == Generator::tcIntWall)
                return std::nullopt;
            return "The wall tool paints floor and erases interior walls.";
        case EditTool::Select:
            return std::nullopt;
        }
        return std::nullopt;
    }();
    if (!why)
        return std::nullopt;
    return fromStd(*why);
}

void PlanEditor::press(Cell cell)
{
    m_cursor = cell;
    m_drag = Drag::None;
    m_dragFrom = cell;
    m_dragAt = cell;
    m_dragMoved = false;
    if (!m_document.editable()) {
        m_document.showStatus(QStringLiteral("The players' map is for looking; untick View > Players' Map to edit."));
        return;
    }
    const Document::Plan &shown = plan();
    const int room = shown.rooms().floor(level()).roomAt(cell.x, cell.y);
    switch (m_tool) {
    case EditTool::Select:
        selectRoom(room);
        return;
    case EditTool::Door:
        if (Generator::isDoor(m_document.codeAt(cell))) {
            selected() = {};
            selected().door = cell;
            m_drag = Drag::Door;
        } else if (level() == 1 && m_document.codeAt(cell) == Generator::tcEntrance) {
            selected() = {};
            selected().entrance = cell;
            m_drag = Drag::Entrance;
        }
        break;
    case EditTool::Wall:
        if (Generator::isFloor(m_document.codeAt(cell)) || m_document.codeAt(cell) == Generator::tcIntWall) {
            m_drag = Drag::Wall;
            m_strokeMode = m_document.codeAt(cell) == Generator::tcIntWall ? Document::WallStroke::Erase
                                                                           : Document::WallStroke::Paint;
            m_stroke = {cell};
        }
        break;
    case EditTool::Furniture:
        if (const auto piece = Document::pieceAt(shown, level(), cell)) {
            selected() = {};
            selected().room = piece->first;
            selected().piece = piece;
            m_drag = Drag::Piece;
        }
        break;
    case EditTool::Window: {
        if (windowAt(shown, level(), cell) != nullptr) {
            selected() = {};
            selected().window = cell;
        }
        break;
    }
    }
    changed();
}

void PlanEditor::moveTo(Cell cell, QPoint globalPos)
{
    if (m_drag != Drag::None && cell != m_dragAt) {
        if (m_drag == Drag::Wall) {
            // Every square between the last and this one, so that a quick stroke leaves no gaps.
            Cell at = m_dragAt;
            while (at != cell) {
                at.x += (cell.x > at.x) - (cell.x < at.x);
                at.y += (cell.y > at.y) - (cell.y < at.y);
                if (std::ranges::find(m_stroke, at) == m_stroke.end())
                    m_stroke.push_back(at);
            }
        }
        m_dragAt = cell;
        m_dragMoved = true;
        m_view.update();
    }
    if (!m_document.editable())
        return;
    // The pointer says why a drop or a click here would be refused.
    if (const auto why = whyNotAt(cell); why && (m_drag != Drag::None || m_tool != EditTool::Select)) {
        m_view.setCursor(Qt::ForbiddenCursor);
        QToolTip::showText(globalPos, *why, &m_view, m_view.cellRect(cell.x, cell.y));
    } else {
        m_view.setCursor(m_drag != Drag::None ? Qt::ClosedHandCursor : Qt::ArrowCursor);
        if (m_drag != Drag::None || m_tool != EditTool::Select)
            QToolTip::hideText();
    }
}

void PlanEditor::release(Cell cell)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_view.unsetCursor();
    if (!m_document.editable())
        return;
    const Document::Plan &shown = plan();
    const int lvl = level();
    if (drag == Drag::Wall) {
        const std::vector<Cell> stroke = std::exchange(m_stroke, {});
        const Document::WallStroke mode = m_strokeMode;
        m_document.tryEdit(mode == Document::WallStroke::Paint ? QStringLiteral("Paint Walls")
                                                               : QStringLiteral("Erase Walls"),
                           [&] { return Document::Edit::strokeWalls(shown, lvl, stroke, mode); });
        return;
    }
    if (drag != Drag::None && m_dragMoved && cell != m_dragFrom) {
        moveSelected(drag == Drag::Piece ? Cell{selected().piece ? cell.x - m_dragFrom.x : 0,
                                                selected().piece ? cell.y - m_dragFrom.y : 0}
                                         : cell);
        return;
    }
    if (drag != Drag::None) {
        changed();
        return;
    }
    // A click on nothing of the tool's adds one.
    switch (m_tool) {
    case EditTool::Door:
        m_document.tryEdit(QStringLiteral("Add Door"), [&] { return Document::Edit::addDoor(shown, lvl, cell); });
        if (Generator::isDoor(m_document.codeAt(cell))) {
            selected() = {};
            selected().door = cell;
        }
        break;
    case EditTool::Furniture: {
        const Generator::PlacedPiece piece{m_palette, cell, 1, 1, Generator::RoomSide::South};
        m_document.tryEditPlan(QStringLiteral("Add Piece"),
                               [&] { return Document::Edit::addPiece(shown, lvl, piece); });
        if (const auto added = Document::pieceAt(plan(), lvl, cell); added && added->first != 0) {
            selected() = {};
            selected().room = added->first;
            selected().piece = added;
        }
        break;
    }
    case EditTool::Window:
        if (!selected().window || *selected().window != cell) {
            m_document.tryEditPlan(QStringLiteral("Add Window"),
                                   [&] { return Document::Edit::addWindow(shown, lvl, cell); });
            if (windowAt(plan(), lvl, cell) != nullptr) {
                selected() = {};
                selected().window = cell;
            }
        }
        break;
    case EditTool::Select:
    case EditTool::Wall:
        break;
    }
    changed();
}

void PlanEditor::moveSelected(Cell to, bool nudging)
{
    const Document::Plan &shown = plan();
    const int lvl = level();
    // A nudge names the thing where it starts and where it ends, so that the next nudge of it can join this one.
    const auto where = [lvl](const char *thing, Cell at) {
        return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(thing)).arg(lvl).arg(at.x).arg(at.y);
    };
    if (selected().door) {
        const Cell from = *selected().door;
        const EditMerge merge =
            nudging ? EditMerge{EditMerge::Kind::Nudge, where("door", from), where("door", to)} : EditMerge{};
        m_document.tryEdit(
            QStringLiteral("Move Door"), [&] { return Document::Edit::moveDoor(shown, lvl, from, to); }, merge);
        if (Generator::isDoor(m_document.codeAt(to)) && !Generator::isDoor(m_document.codeAt(from)))
            selected().door = to;
    } else if (selected().entrance) {
        const Cell from = *selected().entrance;
        const EditMerge merge =
            nudging ? EditMerge{EditMerge::Kind::Nudge, where("entrance", from), where("entrance", to)} : EditMerge{};
        m_document.tryEdit(
            QStringLiteral("Move Entrance"), [&] { return Document::Edit::moveEntrance(shown, from, to); }, merge);
        if (m_document.codeAt(to) == Generator::tcEntrance && m_document.codeAt(from) != Generator::tcEntrance)
            selected().entrance = to;
    } else if (selected().piece) {
        // For a piece, @p to is how far it moves.
        const auto [room, index] = *selected().piece;
        const Generator::PlacedPiece piece = shown.furnishing().room(room).pieces[index];
        const Cell at{piece.at.x + to.x, piece.at.y + to.y};
        const std::size_t before = shown.furnishing().room(room).pieces.size();
        // A piece is known by its room and its place in the room's list, which a move into another room changes:
        // that nudge ends the run.
        const QString known = QStringLiteral("piece %1 %2").arg(room).arg(index);
        const bool staysInRoom = shown.rooms().floor(lvl).roomAt(at.x, at.y) == room;
        const EditMerge merge =
            nudging ? EditMerge{EditMerge::Kind::Nudge, known, staysInRoom ? known : QString()} : EditMerge{};
        m_document.tryEditPlan(
            QStringLiteral("Move Piece"), [&] { return Document::Edit::movePiece(shown, room, index, at); }, merge);
        const Generator::Furnishing &now = plan().furnishing();
        if (now.room(room).pieces.size() == before) {
            selected().piece = std::pair{room, index};
        } else if (const int target = plan().rooms().floor(lvl).roomAt(at.x, at.y); target != 0) {
            selected().room = target;
            selected().piece = std::pair{target, now.room(target).pieces.size() - 1};
        }
    }
    changed();
}

void PlanEditor::nudge(int dx, int dy)
{
    if (selected().door)
        moveSelected({selected().door->x + dx, selected().door->y + dy}, true);
    else if (selected().entrance)
        moveSelected({selected().entrance->x + dx, selected().entrance->y + dy}, true);
    else if (selected().piece)
        moveSelected({dx, dy}, true);
}

void PlanEditor::deleteSelected()
{
    const Document::Plan &shown = plan();
    const int lvl = level();
    const bool piece = selected().piece.has_value();
    if (selected().door) {
        const Cell at = *selected().door;
        m_document.tryEdit(QStringLiteral("Remove Door"), [&] { return Document::Edit::removeDoor(shown, lvl, at); });
    } else if (selected().piece) {
        const auto [room, index] = *selected().piece;
        m_document.tryEditPlan(QStringLiteral("Remove Piece"),
                               [&] { return Document::Edit::removePiece(shown, room, index); });
    } else if (selected().window) {
        const Cell at = *selected().window;
        m_document.tryEditPlan(QStringLiteral("Remove Window"),
                               [&] { return Document::Edit::removeWindow(shown, lvl, at); });
    } else {
        return;
    }
    const int room = selected().room;
    // A piece's room stays selected, so the next piece can be picked from the panel's room.
    selected() = {};
    selected().room = piece ? room : 0;
    changed();
}

void PlanEditor::turnSelected()
{
    if (!selected().piece)
        return;
    const auto [room, index] = *selected().piece;
    m_document.tryEditPlan(QStringLiteral("Turn Piece"),
                           [&] { return Document::Edit::turnPiece(plan(), room, index); });
    changed();
}

bool PlanEditor::selectedDoorSecret() const
{
    if (!selected().door)
        return false;
    const auto &secret = plan().furnishing().secretDoors(level());
    return std::ranges::find(secret, *selected().door) != secret.end();
}

void PlanEditor::setSelectedDoorSecret(bool secret)
{
    if (!selected().door || secret == selectedDoorSecret())
        return;
    const Cell at = *selected().door;
    m_document.tryEditPlan(secret ? QStringLiteral("Make Door Secret") : QStringLiteral("Make Door Plain"),
                           [&] { return Document::Edit::setDoorSecret(plan(), level(), at, secret); });
    changed();
}

void PlanEditor::clickAt(Cell cell)
{
    press(cell);
    release(cell);
}

void PlanEditor::dragBetween(Cell from, Cell to)
{
    press(from);
    moveTo(to, QPoint());
    release(to);
}

void PlanEditor::showCursor()
{
    m_cursorShown = true;
    const QRect rect = m_view.cellRect(m_cursor.x, m_cursor.y);
    m_scrollBox.ensureVisible(rect.center().x(), rect.center().y(), rect.width() * 2, rect.height() * 2);
    m_view.update();
}

bool PlanEditor::keyPress(int key, Qt::KeyboardModifiers modifiers)
{
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_cursorShown) {
            showCursor();
            return true;
        }
        clickAt(m_cursor);
        return true;
    default:
        return false;
    }
    if (modifiers.testFlag(Qt::ShiftModifier) && (selected().door || selected().entrance || selected().piece)) {
        nudge(dx, dy);
        if (selected().door)
            m_cursor = *selected().door;
        else if (selected().entrance)
            m_cursor = *selected().entrance;
        showCursor();
        return true;
    }
    const Document::Plan &shown = plan();
    m_cursor.x = std::clamp(m_cursor.x + dx, 0, std::max(shown.building.GridWidth - 1, 0));
    m_cursor.y = std::clamp(m_cursor.y + dy, 0, std::max(shown.building.GridHeight - 1, 0));
    showCursor();
    return true;
}

void PlanEditor::contextMenu(Cell cell, QPoint globalPos)
{
    if (!m_document.editable())
        return;
    const Document::Plan &shown = plan();
    QMenu menu;
    if (Generator::isDoor(m_document.codeAt(cell))) {
        selected() = {};
        selected().door = cell;
        changed();
        QAction *secret = menu.addAction(QStringLiteral("&Secret Door"));
        secret->setCheckable(true);
        secret->setChecked(selectedDoorSecret());
        connect(secret, &QAction::triggered, this, [this](bool checked) { setSelectedDoorSecret(checked); });
        menu.addAction(QStringLiteral("&Remove Door"), this, &PlanEditor::deleteSelected);
    } else if (const auto piece = Document::pieceAt(shown, level(), cell)) {
        selected() = {};
        selected().room = piece->first;
        selected().piece = piece;
        changed();
        menu.addAction(QStringLiteral("&Turn Piece"), this, &PlanEditor::turnSelected);
        menu.addAction(QStringLiteral("&Remove Piece"), this, &PlanEditor::deleteSelected);
    } else if (windowAt(shown, level(), cell) != nullptr) {
        selected() = {};
        selected().window = cell;
        changed();
        menu.addAction(QStringLiteral("&Remove Window"), this, &PlanEditor::deleteSelected);
    } else {
        return;
    }
    menu.exec(globalPos);
}

bool PlanEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_view) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const QPoint cell = m_view.cellAt(mouse->position().toPoint());
            m_scrollBox.setFocus(Qt::MouseFocusReason);
            press({cell.x(), cell.y()});
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint cell = m_view.cellAt(mouse->position().toPoint());
            moveTo({cell.x(), cell.y()}, mouse->globalPosition().toPoint());
            return m_drag != Drag::None;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const QPoint cell = m_view.cellAt(mouse->position().toPoint());
            release({cell.x(), cell.y()});
            return true;
        }
        case QEvent::ContextMenu: {
            auto *menu = static_cast<QContextMenuEvent *>(event);
            const QPoint cell = m_view.cellAt(menu->pos());
            contextMenu({cell.x(), cell.y()}, menu->globalPos());
            return true;
        }
        default:
            return false;
        }
    }
    if (watched == &m_scrollBox && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        return keyPress(key->key(), key->modifiers());
    }
    return false;
}

void PlanEditor::drawOverlay(QPainter &painter, QPointF origin, qreal cellSize) const
{
    const Document::Plan &shown = plan();
    if (shown.floorCount() == 0)
        return;
    painter.save();
    const QColor highlight(40, 120, 230);
    QPen pen(highlight, std::max<qreal>(2.0, cellSize / 8));
    pen.setJoinStyle(Qt::MiterJoin);
    if (selected().room != 0) {
        if (const Generator::Room *room = shown.rooms().room(selected().room);
            room != nullptr && room->level == level()) {
            QColor fill = highlight;
            fill.setAlpha(50);
            for (const Cell &cell : room->cells)
                painter.fillRect(cellsRect(origin, cellSize, cell), fill);
        }
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto outline = [&](Cell at, int width = 1, int height = 1) {
        painter.drawRect(cellsRect(origin, cellSize, at, width, height).adjusted(1, 1, -1, -1));
    };
    if (selected().door)
        outline(*selected().door);
    if (selected().entrance)
        outline(*selected().entrance);
    if (selected().window)
        outline(*selected().window);
    if (selected().piece) {
        const auto [room, index] = *selected().piece;
        const Generator::Furnishing &furnishing = shown.furnishing();
        if (furnishing.furnished() && static_cast<std::size_t>(room) <= furnishing.rooms.size() &&
            index < furnishing.room(room).pieces.size()) {
            const Generator::PlacedPiece &piece = furnishing.room(room).pieces[index];
            outline(piece.at, piece.width, piece.height);
        }
    }
    // Where a drag would put what it carries: green where it may go, red where it may not.
    if (m_drag == Drag::Wall) {
        QColor fill =
            m_strokeMode == Document::WallStroke::Paint ? QColor(60, 50, 40, 140) : QColor(255, 250, 230, 170);
        for (const Cell &cell : m_stroke)
            painter.fillRect(cellsRect(origin, cellSize, cell), fill);
    } else if (m_drag != Drag::None && m_dragMoved) {
        const bool allowed = !whyNotAt(m_dragAt);
        painter.setPen(QPen(allowed ? QColor(30, 160, 60) : QColor(200, 40, 40), pen.widthF(), Qt::DashLine));
        if (m_drag == Drag::Piece && selected().piece) {
            const Generator::PlacedPiece &piece =
                shown.furnishing().room(selected().piece->first).pieces[selected().piece->second];
            outline({piece.at.x + m_dragAt.x - m_dragFrom.x, piece.at.y + m_dragAt.y - m_dragFrom.y}, piece.width,
                    piece.height);
        } else {
            outline(m_dragAt);
        }
    }
    if (m_cursorShown) {
        painter.setPen(QPen(QColor(20, 20, 20), 1.5, Qt::DashLine));
        outline(m_cursor);
    }
    painter.restore();
}

} // namespace Plotwright::App
