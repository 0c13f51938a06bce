// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/document/plandocument.h"
#include "plan/planedit.h"

#include <QUndoCommand>

#include <functional>
#include <optional>
#include <utility>

namespace Plotwright::App {

/**
 * What one edit changed: the plan's own change, and the plan's people and things as they were
 * before and after, where the edit changed them.
 */
struct DocumentChange
{
    Document::PlanChange plan;
    std::optional<std::pair<Generator::Inhabitants, Generator::Inhabitants>> inhabitants;
};

/** What changed from @p before to @p after, two plans of one building. */
[[nodiscard]] DocumentChange documentChange(const Document::Plan &before, const Document::Plan &after);

/** Makes @p plan what @p change made of it (forward) or what it was (back). */
void applyDocumentChange(Document::Plan &plan, const DocumentChange &change, bool forward);

/**
 * One edit of the plan on the undo stack: only what it changed is kept, so a long history stays
 * small. The first redo, when it is pushed, finds the plan already edited. Consecutive edits of one
 * thing (EditMerge) join into one command, which the stack drops when together they change nothing.
 */
class PlanCommand final : public QUndoCommand
{
public:
    /** Applies a change forward or back. */
    using Apply = std::function<void(const DocumentChange &, bool forward)>;
    /** The one change that does @p first and then @p second; nothing when together they change nothing. */
    using Join =
        std::function<std::optional<DocumentChange>(const DocumentChange &first, const DocumentChange &second)>;

    PlanCommand(const QString &name, DocumentChange change, EditMerge merge, Apply apply, Join join);

    void redo() override;
    void undo() override;
    [[nodiscard]] int id() const override { return static_cast<int>(m_merge.kind); }
    bool mergeWith(const QUndoCommand *other) override;

private:
    DocumentChange m_change;
    EditMerge m_merge;
    Apply m_apply;
    Join m_join;
    bool m_pushed = false;
};

} // namespace Plotwright::App
