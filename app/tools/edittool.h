// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/document/plandocument.h"
#include "generator/furnishing.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QMenu;
class QPainter;

namespace Plotwright::App {

/** The tools of the plan window's editor. */
enum class ToolId
{
    Select,    ///< S: rooms, for the side panel
    Door,      ///< D: add, select, move and remove doors; move entrances
    Wall,      ///< W: paint interior wall on floor, erase it to floor
    Furniture, ///< F: add, move, turn and remove pieces
    Window     ///< N: add and remove windows
};

/** What a tool works on: the open plan, and the piece the Furniture tool adds. */
struct ToolContext
{
    PlanDocument &document;
    Generator::Piece palette = Generator::Piece::Chest;
};

/** The square (@p at, @p width × @p height squares) at the size shown, cell (0, 0) at @p origin. */
[[nodiscard]] QRectF squaresRect(QPointF origin, qreal cellSize, Generator::Cell at, int width = 1, int height = 1);

/**
 * A drag under way, from the press to the release: what it carries, where it would put it and why it may
 * not, and what it draws over the plan meanwhile. It changes the plan only when released.
 */
class ToolDrag
{
public:
    explicit ToolDrag(Generator::Cell from) : m_from(from), m_at(from) {}
    virtual ~ToolDrag() = default;
    ToolDrag(const ToolDrag &) = delete;
    ToolDrag &operator=(const ToolDrag &) = delete;

    /** The pointer reached @p cell, another square than before. */
    virtual void moveTo(Generator::Cell cell);
    /** Why letting go at @p cell cannot be done; nothing when it can. */
    [[nodiscard]] virtual std::optional<std::string> whyNot(const ToolContext &context, Generator::Cell cell) const = 0;
    /** Lets go at @p cell: the edit, if any. */
    virtual void release(ToolContext &context, Generator::Cell cell) = 0;
    /** What the drag would do, at the size shown. */
    virtual void drawOverlay(const ToolContext &context, QPainter &painter, QPointF origin, qreal cellSize) const = 0;

    [[nodiscard]] Generator::Cell from() const noexcept { return m_from; }
    [[nodiscard]] Generator::Cell at() const noexcept { return m_at; }
    [[nodiscard]] bool moved() const noexcept { return m_moved; }

private:
    Generator::Cell m_from;
    Generator::Cell m_at;
    bool m_moved = false;
};

/**
 * One tool of the editor: its name, key and tip for the Tools menu and the tool bar, and what a press,
 * a click, a key and the context menu do with it over the plan. A tool keeps nothing between events: a
 * press that starts a drag hands back the drag, which the editor keeps until the release.
 */
class EditTool
{
public:
    virtual ~EditTool() = default;

    [[nodiscard]] virtual ToolId id() const noexcept = 0;
    /** The Tools menu's text, with its letter ("&Door"), and the object name of its item. */
    [[nodiscard]] virtual QString name() const = 0;
    [[nodiscard]] virtual QString objectName() const = 0;
    /** The key that takes the tool up. */
    [[nodiscard]] virtual Qt::Key shortcutKey() const noexcept = 0;
    /** What the tool does, for the tool tip and the status bar. */
    [[nodiscard]] virtual QString tip() const = 0;
    /** Whether the tool needs a furnished plan. */
    [[nodiscard]] virtual bool needsFurnishing() const noexcept { return false; }

    /** A press at @p cell: may select, and may start a drag, which it gives back. */
    [[nodiscard]] virtual std::unique_ptr<ToolDrag> press(ToolContext &context, Generator::Cell cell) = 0;
    /** A click at @p cell that started no drag: adds what the tool adds, where it may. */
    virtual void click(ToolContext &context, Generator::Cell cell);
    /** Why a click at @p cell would be refused; nothing when it would not. */
    [[nodiscard]] virtual std::optional<std::string> whyNot(const ToolContext &context, Generator::Cell cell) const;
    /** A key the tool has a use for; false for the editor's own keys. */
    virtual bool key(ToolContext &context, int key, Qt::KeyboardModifiers modifiers);
    /**
     * The context menu at @p cell: selects the door, piece or window there and fills @p menu with what can be
     * done to it; false when there is nothing there.
     */
    virtual bool contextMenu(ToolContext &context, Generator::Cell cell, QMenu &menu);
    /** What the tool draws over the plan besides the selection; nothing for most. */
    virtual void drawOverlay(const ToolContext &context, QPainter &painter, QPointF origin, qreal cellSize) const;
};

} // namespace Plotwright::App
