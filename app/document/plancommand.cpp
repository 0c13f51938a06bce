// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plancommand.h"

#include <utility>

namespace Plotwright::App {

PlanCommand::PlanCommand(const QString &name, Document::PlanChange change, EditMerge merge, Apply apply, Join join)
    : QUndoCommand(name), m_change(std::move(change)), m_merge(std::move(merge)), m_apply(std::move(apply)),
      m_join(std::move(join))
{
}

void PlanCommand::redo()
{
    if (m_pushed)
        m_apply(m_change, true);
    m_pushed = true;
}

void PlanCommand::undo()
{
    m_apply(m_change, false);
}

bool PlanCommand::mergeWith(const QUndoCommand *other)
{
    // The same id means the same kind of edit, and only these commands have one.
    const auto *next = static_cast<const PlanCommand *>(other);
    if (m_merge.after.isEmpty() || next->m_merge.before != m_merge.after)
        return false;
    std::optional<Document::PlanChange> joined = m_join(m_change, next->m_change);
    m_merge.after = next->m_merge.after;
    if (joined)
        m_change = std::move(*joined);
    else
        // Back where the first began: the stack drops the command.
        setObsolete(true);
    return true;
}

} // namespace Plotwright::App
