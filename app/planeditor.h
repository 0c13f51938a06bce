// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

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
 * What lets consecutive edits of one thing make one undo step: Shift+arrow nudges of one door, entrance or
 * piece, or typing in one field of one room. An edit merges with the one before it when both have the same
 * kind and it starts with the thing where that one left it.
 */
struct EditMerge
{
    enum class Kind
    {
        None = -1, ///< never merges
        Nudge = 1,
        Rename,
        Notes,
        Purpose
    };
    Kind kind = Kind::None;
    /** The thing edited as the edit finds it, and as it leaves it ("door 1 4 7", "room 3"). */
    QString before;
    QString after;
};

/** What is selected in the plan shown: a room, and within it at most one door, entrance, piece or window. */
struct EditSelection
{
    int room = 0;
    std::optional<Generator::Cell> door;
    std::optional<Generator::Cell> entrance;
    std::optional<std::pair<int, std::size_t>> piece; ///< room and index
    std::optional<Generator::Cell> window;
    [[nodiscard]] bool empty() const noexcept { return room == 0 && !door && !entrance && !piece && !window; }
};

/**
 * The editing half of the plan window: turns mouse and key events over the plan into edits of the
 * plan, and draws what is selected and what a drag would do. It never changes the plan itself:
 * it hands each edit, with its name, to the window, which makes it an undoable command.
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
    /** What the editor needs of its window. */
    struct Host
    {
        std::function<const Document::Plan &()> plan;
        std::function<int()> level;
        std::function<bool()> playersMap;
        /**
         * Make @p edited the plan, as one undoable command named @p name, with @p note for the status bar;
         * @p merge says whether it may join the command before it.
         */
        std::function<void(const QString &name, Document::Plan edited, const QString &note, const EditMerge &merge)>
            edit;
        std::function<void(const QString &message)> status;
        std::function<void()> selectionChanged;
    };

    PlanEditor(Host host, PlanView &view, QScrollArea &scrollBox, QObject *parent = nullptr);
    ~PlanEditor() override;

    [[nodiscard]] EditTool tool() const noexcept { return m_tool; }
    void setTool(EditTool tool);

    [[nodiscard]] const EditSelection &selection() const noexcept { return m_selection; }
    /** Selects room @p number (0 for none) and nothing in it. */
    void selectRoom(int number);
    /** Clears the selection; false when nothing was selected. */
    bool clearSelection();
    /** Forgets a selection the plan no longer has (after an undo, say). */
    void checkSelection();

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
    void run(const QString &name, const std::function<Document::Plan()> &edit, const QString &note = {},
             const EditMerge &merge = {});
    void runEdited(const QString &name, const std::function<Document::Edited()> &edit, const EditMerge &merge = {});
    void changed();
    [[nodiscard]] const Document::Plan &plan() const { return m_host.plan(); }
    [[nodiscard]] int level() const { return m_host.level(); }
    [[nodiscard]] Generator::TileCode codeAt(Generator::Cell cell) const;
    void showCursor();

    Host m_host;
    PlanView &m_view;
    QScrollArea &m_scrollBox;
    EditTool m_tool = EditTool::Select;
    EditSelection m_selection;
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
