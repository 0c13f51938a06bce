// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/document/plandocument.h"
#include "generator/furnishing.h"
#include "plan/planedit.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QScrollArea;

namespace Plotwright::App {

class PlanView;

/** The tools of the plan window's editor, each with its one-key shortcut. */
enum class EditTool
{
    Select,    ///< S: rooms, for the side panel
    Door,      ///< D: add, select, move and remove doors; move entrances
    Wall,      ///< W: paint interior wall on floor, erase it to floor
    Furniture, ///< F: add, move, turn and remove pieces
    Window     ///< N: add and remove windows
};

/**
 * The editing half of the plan window: turns mouse and key events over the plan into edits of the
 * plan, and draws what is selected and what a drag would do. It never changes the plan itself:
 * it hands each edit, with its name, to the document, which makes it an undoable command.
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
    /** The editor of @p document shown in @p view within @p scrollBox. */
    PlanEditor(PlanDocument &document, PlanView &view, QScrollArea &scrollBox, QObject *parent = nullptr);
    ~PlanEditor() override;

    [[nodiscard]] EditTool tool() const noexcept { return m_tool; }
    void setTool(EditTool tool);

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
    enum class Drag
    {
        None,
        Door,
        Entrance,
        Piece,
        Wall
    };

    void press(Generator::Cell cell);
    void moveTo(Generator::Cell cell, QPoint globalPos);
    void release(Generator::Cell cell);
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    void contextMenu(Generator::Cell cell, QPoint globalPos);
    /** Moves what is selected by one square. */
    void nudge(int dx, int dy);
    /** Moves what is selected to @p to (by @p to, for a piece); a nudge may join the nudge before it. */
    void moveSelected(Generator::Cell to, bool nudging = false);
    /** Why what a release at @p cell would do cannot be done; nothing when it can. */
    [[nodiscard]] std::optional<QString> whyNotAt(Generator::Cell cell) const;
    void changed();
    [[nodiscard]] const Document::Plan &plan() const { return m_document.plan(); }
    [[nodiscard]] int level() const { return m_document.level(); }
    [[nodiscard]] EditSelection &selected() { return m_document.editSelection(); }
    [[nodiscard]] const EditSelection &selected() const { return m_document.selection(); }
    void showCursor();

    PlanDocument &m_document;
    PlanView &m_view;
    QScrollArea &m_scrollBox;
    EditTool m_tool = EditTool::Select;
    Generator::Piece m_palette = Generator::Piece::Chest;
    Generator::Cell m_cursor{1, 1};
    bool m_cursorShown = false;
    Drag m_drag = Drag::None;
    Generator::Cell m_dragFrom;
    Generator::Cell m_dragAt;
    bool m_dragMoved = false;
    std::vector<Generator::Cell> m_stroke;
    Document::WallStroke m_strokeMode = Document::WallStroke::Paint;
};

} // namespace Plotwright::App
