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

PlanEditor::PlanEditor(Host host, PlanView &view, QScrollArea &scrollBox, QObject *parent)
    : QObject(parent), m_host(std::move(host)), m_view(view), m_scrollBox(scrollBox)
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
    const int room = m_selection.room;
    m_selection = {};
    m_selection.room = room;
    m_view.unsetCursor();
    changed();
}

Generator::TileCode PlanEditor::codeAt(Cell cell) const
{
    const Document::Plan &shown = plan();
    if (cell.x < 0 || cell.y < 0 || cell.x >= shown.building.GridWidth || cell.y >= shown.building.GridHeight)
        return Generator::tcOutside;
    return shown.building.floor(level()).cells[cell.x][cell.y];
}

void PlanEditor::selectRoom(int number)
{
    m_selection = {};
    m_selection.room = number;
    changed();
}

bool PlanEditor::clearSelection()
{
    if (m_selection.empty() && m_drag == Drag::None)
        return false;
    m_selection = {};
    m_drag = Drag::None;
    m_stroke.clear();
    changed();
    return true;
}

void PlanEditor::checkSelection()
{
    const Document::Plan &shown = plan();
    if (m_selection.room != 0 && shown.rooms().room(m_selection.room) == nullptr)
        m_selection.room = 0;
    if (m_selection.door && !Generator::isDoor(codeAt(*m_selection.door)))
        m_selection.door.reset();
    if (m_selection.entrance && codeAt(*m_selection.entrance) != Generator::tcEntrance)
        m_selection.entrance.reset();
    if (m_selection.piece) {
        const auto [room, index] = *m_selection.piece;
        const Generator::Furnishing &furnishing = shown.furnishing();
        if (shown.rooms().room(room) == nullptr || !furnishing.furnished() ||
            static_cast<std::size_t>(room) > furnishing.rooms.size() || index >= furnishing.room(room).pieces.size())
            m_selection.piece.reset();
    }
    if (m_selection.window) {
        const auto &windows = shown.furnishing().windows(level());
        if (std::ranges::none_of(windows, [&](const Generator::Window &w) { return w.at == *m_selection.window; }))
            m_selection.window.reset();
    }
}

void PlanEditor::changed()
{
    m_view.update();
    if (m_host.selectionChanged)
        m_host.selectionChanged();
}

void PlanEditor::run(const QString &name, const std::function<Document::Plan()> &edit, const QString &note,
                     const EditMerge &merge)
{
    try {
        m_host.edit(name, edit(), note, merge);
    } catch (const Document::EditRefused &refused) {
        m_host.status(QString::fromUtf8(refused.what()));
    }
}

void PlanEditor::runEdited(const QString &name, const std::function<Document::Edited()> &edit, const EditMerge &merge)
{
    try {
        Document::Edited edited = edit();
        const QString note = fromStd(edited.note);
        m_host.edit(name, std::move(edited.plan), note, merge);
    } catch (const Document::EditRefused &refused) {
        m_host.status(QString::fromUtf8(refused.what()));
    }
}

std::optional<QString> PlanEditor::whyNotAt(Cell cell) const
{
    const Document::Plan &shown = plan();
    const auto why = [&]() -> std::optional<std::string> {
        switch (m_drag) {
        case Drag::Door:
            if (cell == m_dragFrom || Generator::isDoor(codeAt(cell)))
                return std::nullopt;
            return Document::Edit::whyNoDoor(shown, level(), cell);
        case Drag::Entrance:
            if (cell == m_dragFrom)
                return std::nullopt;
            return codeAt(cell) == Generator::tcExtWall
                       ? std::nullopt
                       : std::optional<std::string>("An entrance goes in the outer wall.");
        case Drag::Piece: {
            const auto [room, index] = *m_selection.piece;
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
            if (Generator::isDoor(codeAt(cell)) || codeAt(cell) == Generator::tcEntrance)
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
            const auto &windows = shown.furnishing().windows(level());
            if (std::ranges::any_of(windows, [&](const Generator::Window &w) { return w.at == cell; }))
                return std::nullopt;
            return Document::Edit::whyNoWindow(shown, level(), cell);
        }
        case EditTool::Wall:
            if (Generator::isFloor(codeAt(cell)) || codeAt(cell) == Generator::tcIntWall)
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
    if (m_host.playersMap()) {
        m_host.status(QStringLiteral("The players' map is for looking; untick View > Players' Map to edit."));
        return;
    }
    const Document::Plan &shown = plan();
    const int room = shown.rooms().floor(level()).roomAt(cell.x, cell.y);
    switch (m_tool) {
    case EditTool::Select:
        selectRoom(room);
        return;
    case EditTool::Door:
        if (Generator::isDoor(codeAt(cell))) {
            m_selection = {};
            m_selection.door = cell;
            m_drag = Drag::Door;
        } else if (level() == 1 && codeAt(cell) == Generator::tcEntrance) {
            m_selection = {};
            m_selection.entrance = cell;
            m_drag = Drag::Entrance;
        }
        break;
    case EditTool::Wall:
        if (Generator::isFloor(codeAt(cell)) || codeAt(cell) == Generator::tcIntWall) {
            m_drag = Drag::Wall;
            m_strokeMode =
                codeAt(cell) == Generator::tcIntWall ? Document::WallStroke::Erase : Document::WallStroke::Paint;
            m_stroke = {cell};
        }
        break;
    case EditTool::Furniture:
        if (const auto piece = Document::pieceAt(shown, level(), cell)) {
            m_selection = {};
            m_selection.room = piece->first;
            m_selection.piece = piece;
            m_drag = Drag::Piece;
        }
        break;
    case EditTool::Window: {
        const auto &windows = shown.furnishing().windows(level());
        if (std::ranges::any_of(windows, [&](const Generator::Window &w) { return w.at == cell; })) {
            m_selection = {};
            m_selection.window = cell;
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
    if (m_host.playersMap())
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
    if (m_host.playersMap())
        return;
    const Document::Plan &shown = plan();
    const int lvl = level();
    if (drag == Drag::Wall) {
        const std::vector<Cell> stroke = std::exchange(m_stroke, {});
        const Document::WallStroke mode = m_strokeMode;
        runEdited(mode == Document::WallStroke::Paint ? QStringLiteral("Paint Walls") : QStringLiteral("Erase Walls"),
                  [&] { return Document::Edit::strokeWalls(shown, lvl, stroke, mode); });
        return;
    }
    if (drag != Drag::None && m_dragMoved && cell != m_dragFrom) {
        moveSelected(drag == Drag::Piece ? Cell{m_selection.piece ? cell.x - m_dragFrom.x : 0,
                                                m_selection.piece ? cell.y - m_dragFrom.y : 0}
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
        runEdited(QStringLiteral("Add Door"), [&] { return Document::Edit::addDoor(shown, lvl, cell); });
        if (Generator::isDoor(codeAt(cell))) {
            m_selection = {};
            m_selection.door = cell;
        }
        break;
    case EditTool::Furniture: {
        const Generator::PlacedPiece piece{m_palette, cell, 1, 1, Generator::RoomSide::South};
        run(QStringLiteral("Add Piece"), [&] { return Document::Edit::addPiece(shown, lvl, piece); });
        if (const auto added = Document::pieceAt(plan(), lvl, cell); added && added->first != 0) {
            m_selection = {};
            m_selection.room = added->first;
            m_selection.piece = added;
        }
        break;
    }
    case EditTool::Window:
        if (!m_selection.window || *m_selection.window != cell) {
            run(QStringLiteral("Add Window"), [&] { return Document::Edit::addWindow(shown, lvl, cell); });
            const auto &windows = plan().furnishing().windows(lvl);
            if (std::ranges::any_of(windows, [&](const Generator::Window &w) { return w.at == cell; })) {
                m_selection = {};
                m_selection.window = cell;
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
    if (m_selection.door) {
        const Cell from = *m_selection.door;
        const EditMerge merge =
            nudging ? EditMerge{EditMerge::Kind::Nudge, where("door", from), where("door", to)} : EditMerge{};
        runEdited(
            QStringLiteral("Move Door"), [&] { return Document::Edit::moveDoor(shown, lvl, from, to); }, merge);
        if (Generator::isDoor(codeAt(to)) && !Generator::isDoor(codeAt(from)))
            m_selection.door = to;
    } else if (m_selection.entrance) {
        const Cell from = *m_selection.entrance;
        const EditMerge merge =
            nudging ? EditMerge{EditMerge::Kind::Nudge, where("entrance", from), where("entrance", to)} : EditMerge{};
        runEdited(
            QStringLiteral("Move Entrance"), [&] { return Document::Edit::moveEntrance(shown, from, to); }, merge);
        if (codeAt(to) == Generator::tcEntrance && codeAt(from) != Generator::tcEntrance)
            m_selection.entrance = to;
    } else if (m_selection.piece) {
        // For a piece, @p to is how far it moves.
        const auto [room, index] = *m_selection.piece;
        const Generator::PlacedPiece piece = shown.furnishing().room(room).pieces[index];
        const Cell at{piece.at.x + to.x, piece.at.y + to.y};
        const std::size_t before = shown.furnishing().room(room).pieces.size();
        // A piece is known by its room and its place in the room's list, which a move into another room changes:
        // that nudge ends the run.
        const QString known = QStringLiteral("piece %1 %2").arg(room).arg(index);
        const bool staysInRoom = shown.rooms().floor(lvl).roomAt(at.x, at.y) == room;
        const EditMerge merge =
            nudging ? EditMerge{EditMerge::Kind::Nudge, known, staysInRoom ? known : QString()} : EditMerge{};
        run(
            QStringLiteral("Move Piece"), [&] { return Document::Edit::movePiece(shown, room, index, at); }, {}, merge);
        const Generator::Furnishing &now = plan().furnishing();
        if (now.room(room).pieces.size() == before) {
            m_selection.piece = std::pair{room, index};
        } else if (const int target = plan().rooms().floor(lvl).roomAt(at.x, at.y); target != 0) {
            m_selection.room = target;
            m_selection.piece = std::pair{target, now.room(target).pieces.size() - 1};
        }
    }
    changed();
}

void PlanEditor::nudge(int dx, int dy)
{
    if (m_selection.door)
        moveSelected({m_selection.door->x + dx, m_selection.door->y + dy}, true);
    else if (m_selection.entrance)
        moveSelected({m_selection.entrance->x + dx, m_selection.entrance->y + dy}, true);
    else if (m_selection.piece)
        moveSelected({dx, dy}, true);
}

void PlanEditor::deleteSelected()
{
    const Document::Plan &shown = plan();
    const int lvl = level();
    const bool piece = m_selection.piece.has_value();
    if (m_selection.door) {
        const Cell at = *m_selection.door;
        runEdited(QStringLiteral("Remove Door"), [&] { return Document::Edit::removeDoor(shown, lvl, at); });
    } else if (m_selection.piece) {
        const auto [room, index] = *m_selection.piece;
        run(QStringLiteral("Remove Piece"), [&] { return Document::Edit::removePiece(shown, room, index); });
    } else if (m_selection.window) {
        const Cell at = *m_selection.window;
        run(QStringLiteral("Remove Window"), [&] { return Document::Edit::removeWindow(shown, lvl, at); });
    } else {
        return;
    }
    const int room = m_selection.room;
    // A piece's room stays selected, so the next piece can be picked from the panel's room.
    m_selection = {};
    m_selection.room = piece ? room : 0;
    changed();
}

void PlanEditor::turnSelected()
{
    if (!m_selection.piece)
        return;
    const auto [room, index] = *m_selection.piece;
    run(QStringLiteral("Turn Piece"), [&] { return Document::Edit::turnPiece(plan(), room, index); });
    changed();
}

bool PlanEditor::selectedDoorSecret() const
{
    if (!m_selection.door)
        return false;
    const auto &secret = plan().furnishing().secretDoors(level());
    return std::ranges::find(secret, *m_selection.door) != secret.end();
}

void PlanEditor::setSelectedDoorSecret(bool secret)
{
    if (!m_selection.door || secret == selectedDoorSecret())
        return;
    const Cell at = *m_selection.door;
    run(secret ? QStringLiteral("Make Door Secret") : QStringLiteral("Make Door Plain"),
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
    if (modifiers.testFlag(Qt::ShiftModifier) && (m_selection.door || m_selection.entrance || m_selection.piece)) {
        nudge(dx, dy);
        if (m_selection.door)
            m_cursor = *m_selection.door;
        else if (m_selection.entrance)
            m_cursor = *m_selection.entrance;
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
    if (m_host.playersMap())
        return;
    const Document::Plan &shown = plan();
    QMenu menu;
    if (Generator::isDoor(codeAt(cell))) {
        m_selection = {};
        m_selection.door = cell;
        changed();
        QAction *secret = menu.addAction(QStringLiteral("&Secret Door"));
        secret->setCheckable(true);
        secret->setChecked(selectedDoorSecret());
        connect(secret, &QAction::triggered, this, [this](bool checked) { setSelectedDoorSecret(checked); });
        menu.addAction(QStringLiteral("&Remove Door"), this, &PlanEditor::deleteSelected);
    } else if (const auto piece = Document::pieceAt(shown, level(), cell)) {
        m_selection = {};
        m_selection.room = piece->first;
        m_selection.piece = piece;
        changed();
        menu.addAction(QStringLiteral("&Turn Piece"), this, &PlanEditor::turnSelected);
        menu.addAction(QStringLiteral("&Remove Piece"), this, &PlanEditor::deleteSelected);
    } else if (const auto &windows = shown.furnishing().windows(level());
               std::ranges::any_of(windows, [&](const Generator::Window &w) { return w.at == cell; })) {
        m_selection = {};
        m_selection.window = cell;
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
    if (m_selection.room != 0) {
        if (const Generator::Room *room = shown.rooms().room(m_selection.room);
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
    if (m_selection.door)
        outline(*m_selection.door);
    if (m_selection.entrance)
        outline(*m_selection.entrance);
    if (m_selection.window)
        outline(*m_selection.window);
    if (m_selection.piece) {
        const auto [room, index] = *m_selection.piece;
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
        if (m_drag == Drag::Piece && m_selection.piece) {
            const Generator::PlacedPiece &piece =
                shown.furnishing().room(m_selection.piece->first).pieces[m_selection.piece->second];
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
