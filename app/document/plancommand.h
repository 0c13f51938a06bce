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
 * One edit of the plan on the undo stack: only what it changed is kept, so a long history stays
 * small. The first redo, when it is pushed, finds the plan already edited. Consecutive edits of one
 * thing (EditMerge) join into one command, which the stack drops when together they change nothing.
 */
class PlanCommand final : public QUndoCommand
{
public:
    /** Applies a change forward or back. */
    using Apply = std::function<void(const Document::PlanChange &, bool forward)>;
    /** The one change that does @p first and then @p second; nothing when together they change nothing. */
    using Join = std::function<std::optional<Document::PlanChange>(const Document::PlanChange &first,
                                                                   const Document::PlanChange &second)>;

    PlanCommand(const QString &name, Document::PlanChange change, EditMerge merge, Apply apply, Join join);

    void redo() override;
    void undo() override;
    [[nodiscard]] int id() const override { return static_cast<int>(m_merge.kind); }
    bool mergeWith(const QUndoCommand *other) override;

private:
    Document::PlanChange m_change;
    EditMerge m_merge;
    Apply m_apply;
    Join m_join;
    bool m_pushed = false;
};

} // namespace Plotwright::App
