// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/document/plandocument.h"
#include "app/tools/edittool.h"
#include "generator/furnishing.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QScrollArea;

namespace Plotwright::App {

class PlanView;
class ToolManager;

/**
 * The editing half of the plan window: hands the mouse and key events over the plan to the tool in
 * hand (ToolManager), keeps the drag a press started until its release, and draws what is selected and
 * what the drag would do. It never changes the plan itself: the tools hand each edit, with its name,
 * to the document, which makes it an undoable command.
 *
 * The keyboard does everything the mouse does: the arrow keys move a square cursor over the plan,
 * Space or Enter clicks where it is, Shift and an arrow moves the door, entrance or piece selected
 * one square, Delete removes it, R turns a piece, Escape clears the selection.
 */
class PlanEditor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanEditor)

public:
    /** The editor of @p document with the tools of @p tools, shown in @p view within @p scrollBox. */
    PlanEditor(PlanDocument &document, const ToolManager &tools, PlanView &view, QScrollArea &scrollBox,
               QObject *parent = nullptr);
    ~PlanEditor() override;

    [[nodiscard]] ToolId tool() const noexcept { return m_tool; }
    void setTool(ToolId tool);

    [[nodiscard]] const EditSelection &selection() const noexcept { return m_document.selection(); }
    /** Selects room @p number (0 for none) and nothing in it. */
    void selectRoom(int number);
    /** Clears the selection; false when nothing was selected. */
    bool clearSelection();

    /** The piece Furniture adds where it clicks on free floor. */
    [[nodiscard]] Generator::Piece palettePiece() const noexcept { return m_palette; }
    void setPalettePiece(Generator::Piece piece) { m_palette = piece; }

    /** The keyboard cursor's square. */
    [[nodiscard]] Generator::Cell cursor() const noexcept { return m_cursor; }

    /** Delete: removes the door, piece or window selected. */
    void deleteSelected();
    /** R: turns the piece selected. */
    void turnSelected();
    /** Makes the door selected secret or not. */
    void setSelectedDoorSecret(bool secret);
    /** Whether a door is selected, and whether it is secret. */
    [[nodiscard]] bool selectedDoorSecret() const;

    /** Draws the selection, the cursor and what a drag would do, at the size shown. */
    void drawOverlay(QPainter &painter, QPointF origin, qreal cellSize) const;

    /** Clicks at @p cell with the tool, as a mouse click or Space does. */
    void clickAt(Generator::Cell cell);
    /** Drags from @p from to @p to with the tool, as the mouse does between press and release. */
    void dragBetween(Generator::Cell from, Generator::Cell to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void press(Generator::Cell cell);
    void moveTo(Generator::Cell cell, QPoint globalPos);
    void release(Generator::Cell cell);
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    void contextMenu(Generator::Cell cell, QPoint globalPos);
    /** Why what a release at @p cell would do cannot be done; nothing when it can. */
    [[nodiscard]] std::optional<QString> whyNotAt(Generator::Cell cell) const;
    void changed();
    [[nodiscard]] const Document::Plan &plan() const { return m_document.plan(); }
    [[nodiscard]] int level() const { return m_document.level(); }
    [[nodiscard]] EditTool &currentTool() const;
    [[nodiscard]] ToolContext context() const { return {m_document, m_palette}; }
    void showCursor();

    PlanDocument &m_document;
    const ToolManager &m_tools;
    PlanView &m_view;
    QScrollArea &m_scrollBox;
    ToolId m_tool = ToolId::Select;
    Generator::Piece m_palette = Generator::Piece::Chest;
    Generator::Cell m_cursor{1, 1};
    bool m_cursorShown = false;
    /** The drag a press started, until the release. */
    std::unique_ptr<ToolDrag> m_drag;
};

} // namespace Plotwright::App
