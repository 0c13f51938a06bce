// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planeditor.h"

#include "app/planview.h"
#include "app/tools/selectionedits.h"
#include "app/tools/toolmanager.h"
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

QRectF cellsRect(QPointF origin, qreal cellSize, Cell at, int width = 1, int height = 1)
{
    return squaresRect(origin, cellSize, at, width, height);
}

} // namespace

PlanEditor::PlanEditor(PlanDocument &document, const ToolManager &tools, PlanView &view, QScrollArea &scrollBox,
                       QObject *parent)
    : QObject(parent), m_document(document), m_tools(tools), m_view(view), m_scrollBox(scrollBox)
{
    m_view.setMouseTracking(true);
    m_view.installEventFilter(this);
    m_scrollBox.installEventFilter(this);
}

PlanEditor::~PlanEditor() = default;

EditTool &PlanEditor::currentTool() const
{
    return m_tools.tool(m_tool);
}

void PlanEditor::setTool(ToolId tool)
{
    m_tool = tool;
    m_drag.reset();
    // What is selected stays a room; a door or piece belongs to the tool that picked it.
    EditSelection room;
    room.room = m_document.selection().room;
    m_document.editSelection() = room;
    m_view.unsetCursor();
    changed();
}

void PlanEditor::selectRoom(int number)
{
    EditSelection room;
    room.room = number;
    m_document.editSelection() = room;
    changed();
}

bool PlanEditor::clearSelection()
{
    if (m_document.selection().empty() && !m_drag)
        return false;
    m_document.editSelection() = {};
    m_drag.reset();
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
    const std::optional<std::string> why =
        m_drag ? m_drag->whyNot(context(), cell) : currentTool().whyNot(context(), cell);
    if (!why)
        return std::nullopt;
    return QString::fromStdString(*why);
}

void PlanEditor::press(Cell cell)
{
    m_cursor = cell;
    m_drag.reset();
    if (!m_document.editable()) {
        m_document.showStatus(QStringLiteral("The players' map is for looking; untick View > Players' Map to edit."));
        return;
    }
    ToolContext tool = context();
    m_drag = currentTool().press(tool, cell);
    changed();
}

void PlanEditor::moveTo(Cell cell, QPoint globalPos)
{
    if (m_drag && cell != m_drag->at()) {
        m_drag->moveTo(cell);
        m_view.update();
    }
    if (!m_document.editable())
        return;
    // The pointer says why a drop or a click here would be refused.
    const bool telling = m_drag || m_tool != ToolId::Select;
    if (const auto why = whyNotAt(cell); why && telling) {
        m_view.setCursor(Qt::ForbiddenCursor);
        QToolTip::showText(globalPos, *why, &m_view, m_view.cellRect(cell.x, cell.y));
    } else {
        m_view.setCursor(m_drag ? Qt::ClosedHandCursor : Qt::ArrowCursor);
        if (telling)
            QToolTip::hideText();
    }
}

void PlanEditor::release(Cell cell)
{
    const std::unique_ptr<ToolDrag> drag = std::move(m_drag);
    m_view.unsetCursor();
    if (!m_document.editable())
        return;
    ToolContext tool = context();
    if (drag)
        drag->release(tool, cell);
    else
        // A click on nothing of the tool's adds one.
        currentTool().click(tool, cell);
    changed();
}

void PlanEditor::deleteSelected()
{
    SelectionEdits::deleteSelected(m_document);
    m_view.update();
}

void PlanEditor::turnSelected()
{
    SelectionEdits::turnSelected(m_document);
    m_view.update();
}

bool PlanEditor::selectedDoorSecret() const
{
    return SelectionEdits::selectedDoorSecret(m_document);
}

void PlanEditor::setSelectedDoorSecret(bool secret)
{
    SelectionEdits::setSelectedDoorSecret(m_document, secret);
    m_view.update();
}

void PlanEditor::contextMenu(Cell cell, QPoint globalPos)
{
    if (!m_document.editable())
        return;
    QMenu menu;
    ToolContext tool = context();
    if (!currentTool().contextMenu(tool, cell, menu))
        return;
    m_view.update();
    menu.exec(globalPos);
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
    // The tool in hand first, for a key of its own; then the cursor's and the nudges' keys.
    if (m_document.editable()) {
        ToolContext tool = context();
        if (currentTool().key(tool, key, modifiers)) {
            changed();
            return true;
        }
    }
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
    if (modifiers.testFlag(Qt::ShiftModifier) &&
        (m_document.selection().door || m_document.selection().entrance || m_document.selection().piece)) {
        SelectionEdits::nudge(m_document, dx, dy);
        if (m_document.selection().door)
            m_cursor = *m_document.selection().door;
        else if (m_document.selection().entrance)
            m_cursor = *m_document.selection().entrance;
        showCursor();
        return true;
    }
    const Document::Plan &shown = plan();
    m_cursor.x = std::clamp(m_cursor.x + dx, 0, std::max(shown.building.GridWidth - 1, 0));
    m_cursor.y = std::clamp(m_cursor.y + dy, 0, std::max(shown.building.GridHeight - 1, 0));
    showCursor();
    return true;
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
            return m_drag != nullptr;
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
    if (m_document.selection().room != 0) {
        if (const Generator::Room *room = shown.rooms().room(m_document.selection().room);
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
    if (m_document.selection().door)
        outline(*m_document.selection().door);
    if (m_document.selection().entrance)
        outline(*m_document.selection().entrance);
    if (m_document.selection().window)
        outline(*m_document.selection().window);
    if (m_document.selection().piece) {
        const auto [room, index] = *m_document.selection().piece;
        const Generator::Furnishing &furnishing = shown.furnishing();
        if (furnishing.furnished() && static_cast<std::size_t>(room) <= furnishing.rooms.size() &&
            index < furnishing.room(room).pieces.size()) {
            const Generator::PlacedPiece &piece = furnishing.room(room).pieces[index];
            outline(piece.at, piece.width, piece.height);
        }
    }
    if (m_drag)
        m_drag->drawOverlay(context(), painter, origin, cellSize);
    currentTool().drawOverlay(context(), painter, origin, cellSize);
    if (m_cursorShown) {
        painter.setPen(QPen(QColor(20, 20, 20), 1.5, Qt::DashLine));
        outline(m_cursor);
    }
    painter.restore();
}

} // namespace Plotwright::App
