// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/audience.h"
#include "generator/furnishing.h"
#include "plan/planedit.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QUndoStack;

namespace Plotwright::App {

/**
 * What lets consecutive edits of one thing make one undo step: Shift+arrow nudges of one door, entrance or
 * piece, a drag's steps, or typing in one field of one room. An edit merges with the one before it when both
 * have the same kind and it starts with the thing where that one left it.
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

/** What is typed into one field of room @p room, commit after commit, is one undo step while it goes on. */
[[nodiscard]] EditMerge typingIn(EditMerge::Kind field, int room);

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

/** The window at square @p at of level @p level of @p plan, or null. */
[[nodiscard]] const Generator::Window *windowAt(const Document::Plan &plan, int level, Generator::Cell at);

/** The code of square @p at of level @p level of @p plan; outside for a square off the grid. */
[[nodiscard]] Generator::TileCode codeAt(const Document::Plan &plan, int level, Generator::Cell at);

/**
 * The open plan: the plan itself, its undo stack, the file it came from, the level and the audience
 * shown and what is selected. Everything that changes the plan goes through it as an undoable command
 * (tryEdit()); a refused edit becomes one status message, never an exception out of the event loop.
 * Every command undoes and redoes to the same plan, byte for byte.
 */
class PlanDocument final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanDocument)

public:
    /** The document of @p plan, read from @p filePath (empty for a plan never kept). */
    explicit PlanDocument(Document::Plan plan, const QString &filePath = QString(), QObject *parent = nullptr);
    ~PlanDocument() override;

    [[nodiscard]] const Document::Plan &plan() const noexcept { return m_plan; }
    /** The edits made, to undo and redo. */
    [[nodiscard]] QUndoStack *undoStack() const noexcept { return m_undoStack; }

    /** The file the plan was read from or last saved to; empty for a plan never kept. */
    [[nodiscard]] const QString &filePath() const noexcept { return m_filePath; }
    /** The plan is kept in @p filePath now, as it stands: no unsaved changes. */
    void setFilePath(const QString &filePath);
    /** Another plan, read from @p filePath: level 1, nothing selected, no edits to undo, no unsaved changes. */
    void setPlan(Document::Plan plan, const QString &filePath);
    /**
     * Whether the plan changed since it was read or saved. A plan never kept and never edited has none: it can be
     * made again from its code.
     */
    [[nodiscard]] bool isModified() const;

    /** The level shown, 1 to the floor count. */
    [[nodiscard]] int level() const noexcept { return m_level; }
    /** Shows level @p level; another level clears the selection, which belongs to the floor it was made on. */
    void setLevel(int level);

    /** Whom the picture shown is for. */
    [[nodiscard]] Display::Audience audience() const noexcept { return m_audience; }
    /** The players' map keeps nothing of the game master's in view: it clears the selection. */
    void setAudience(Display::Audience audience);
    /** Whether the plan may be edited: only on the game master's map. */
    [[nodiscard]] bool editable() const noexcept { return m_audience == Display::Audience::GameMaster; }

    [[nodiscard]] const EditSelection &selection() const noexcept { return m_selection; }
    void setSelection(const EditSelection &selection);
    /** The selection to change in place, as the editor's tools do; selectionEdited() says they did. */
    [[nodiscard]] EditSelection &editSelection() noexcept { return m_selection; }
    void selectionEdited() { Q_EMIT selectionChanged(); }
    /** Forgets what the plan no longer has (after an undo, say); says nothing. */
    void checkSelection();

    /** The code of square @p at of the level shown. */
    [[nodiscard]] Generator::TileCode codeAt(Generator::Cell at) const { return App::codeAt(m_plan, m_level, at); }

    /**
     * Runs @p edit on the plan and makes what it gives the plan, as one command named @p name ("Undo Move
     * Door"); @p merge lets it join the command before it. A refusal (EditRefused) shows its reason as the
     * status and changes nothing. Returns whether the plan was edited.
     */
    bool tryEdit(const QString &name, const std::function<Document::Edited()> &edit, const EditMerge &merge = {});
    /** As tryEdit(), for the edits that give only the plan. */
    bool tryEditPlan(const QString &name, const std::function<Document::Plan()> &edit, const EditMerge &merge = {});

    /** Draws room @p room's furniture and windows again, a new draw each time; nothing for an unfurnished plan. */
    bool rerollRoom(int room);

    /** Shows @p message in the status bar; empty clears it. */
    void showStatus(const QString &message);

Q_SIGNALS:
    /** The plan changed: an edit, an undo, a redo or another plan. */
    void planChanged();
    void levelChanged(int level);
    void audienceChanged(Display::Audience audience);
    void selectionChanged();
    /** Whether there are unsaved changes may have changed. */
    void modifiedChanged();
    /** What the status bar is to say; empty for nothing. */
    void statusMessage(const QString &message);

private:
    void push(const QString &name, Document::Plan edited, const QString &note, const EditMerge &merge);
    /** The note of an edit, and a word on the rooms of the level shown that it left with no way in. */
    [[nodiscard]] QString editMessage(const QString &note) const;

    Document::Plan m_plan;
    QString m_filePath;
    QUndoStack *m_undoStack = nullptr;
    int m_level = 1;
    Display::Audience m_audience = Display::Audience::GameMaster;
    EditSelection m_selection;
    /** Each re-roll draws afresh: the count of re-rolls so far seeds the next. */
    std::uint64_t m_rerolls = 0;
};

} // namespace Plotwright::App
