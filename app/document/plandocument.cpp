// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plandocument.h"

#include "app/document/plancommand.h"
#include "app/document/rerollroom.h"

#include <QStringList>
#include <QUndoStack>

#include <algorithm>

namespace Plotwright::App {

EditMerge typingIn(EditMerge::Kind field, int room)
{
    const QString thing = QStringLiteral("room %1").arg(room);
    return EditMerge{field, thing, thing};
}

const Generator::Window *windowAt(const Document::Plan &plan, int level, Generator::Cell at)
{
    const auto &windows = plan.furnishing().windows(level);
    const auto found = std::ranges::find_if(windows, [at](const Generator::Window &w) { return w.at == at; });
    return found != windows.end() ? &*found : nullptr;
}

Generator::TileCode codeAt(const Document::Plan &plan, int level, Generator::Cell at)
{
    const Generator::Building &building = plan.building;
    if (level < 1 || level > building.floorCount() || at.x < 0 || at.y < 0 || at.x >= building.GridWidth ||
        at.y >= building.GridHeight)
        return Generator::tcOutside;
    return building.floor(level).cells[at.x][at.y];
}

PlanDocument::PlanDocument(Document::Plan plan, const QString &filePath, QObject *parent)
    : QObject(parent), m_plan(std::move(plan)), m_filePath(filePath), m_undoStack(new QUndoStack(this))
{
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &PlanDocument::modifiedChanged);
}

PlanDocument::~PlanDocument()
{
    // The stack's commands call back into the plan: nothing of them is heard on the way out.
    m_undoStack->disconnect(this);
}

void PlanDocument::setFilePath(const QString &filePath)
{
    m_filePath = filePath;
    m_undoStack->setClean();
    Q_EMIT modifiedChanged();
}

void PlanDocument::setPlan(Document::Plan plan, const QString &filePath)
{
    m_plan = std::move(plan);
    m_filePath = filePath;
    // Another plan: the edits of the last one cannot be undone on it.
    m_undoStack->clear();
    m_rerolls = 0;
    m_level = 1;
    m_selection = {};
    Q_EMIT planChanged();
    Q_EMIT levelChanged(m_level);
    Q_EMIT selectionChanged();
    Q_EMIT modifiedChanged();
}

bool PlanDocument::isModified() const
{
    return !m_undoStack->isClean() && (!m_filePath.isEmpty() || m_plan.origin.changed);
}

void PlanDocument::setLevel(int level)
{
    if (level < 1 || level > m_plan.floorCount() || level == m_level)
        return;
    m_level = level;
    if (!m_selection.empty()) {
        m_selection = {};
        Q_EMIT selectionChanged();
    }
    Q_EMIT levelChanged(m_level);
}

void PlanDocument::setAudience(Display::Audience audience)
{
    if (audience == m_audience)
        return;
    m_audience = audience;
    if (audience == Display::Audience::Players && !m_selection.empty()) {
        m_selection = {};
        Q_EMIT selectionChanged();
    }
    Q_EMIT audienceChanged(m_audience);
}

void PlanDocument::setSelection(const EditSelection &selection)
{
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void PlanDocument::checkSelection()
{
    EditSelection &s = m_selection;
    if (s.room != 0 && m_plan.rooms().room(s.room) == nullptr)
        s.room = 0;
    if (s.door && !Generator::isDoor(codeAt(*s.door)))
        s.door.reset();
    if (s.entrance && codeAt(*s.entrance) != Generator::tcEntrance)
        s.entrance.reset();
    if (s.piece) {
        const auto [room, index] = *s.piece;
        const Generator::Furnishing &furnishing = m_plan.furnishing();
        if (m_plan.rooms().room(room) == nullptr || !furnishing.furnished() ||
            static_cast<std::size_t>(room) > furnishing.rooms.size() || index >= furnishing.room(room).pieces.size())
            s.piece.reset();
    }
    if (s.window && windowAt(m_plan, m_level, *s.window) == nullptr)
        s.window.reset();
}

bool PlanDocument::tryEdit(const QString &name, const std::function<Document::Edited()> &edit, const EditMerge &merge)
{
    // The one place a refused edit is caught: its reason is the status, and the plan stays as it was.
    try {
        Document::Edited edited = edit();
        push(name, std::move(edited.plan), QString::fromStdString(edited.note), merge);
        return true;
    } catch (const Document::EditRefused &refused) {
        showStatus(QString::fromUtf8(refused.what()));
        return false;
    }
}

bool PlanDocument::tryEditPlan(const QString &name, const std::function<Document::Plan()> &edit, const EditMerge &merge)
{
    return tryEdit(
        name,
        [&edit] {
            return Document::Edited{edit(), {}};
        },
        merge);
}

bool PlanDocument::rerollRoom(int room)
{
    if (!m_plan.furnishing().furnished() || m_plan.rooms().room(room) == nullptr)
        return false;
    const std::uint64_t count = ++m_rerolls;
    return tryEditPlan(QStringLiteral("Re-roll Furnishing"),
                       [this, room, count] { return Document::Edit::rerollRoom(m_plan, room, count); });
}

void PlanDocument::showStatus(const QString &message)
{
    Q_EMIT statusMessage(message);
}

void PlanDocument::push(const QString &name, Document::Plan edited, const QString &note, const EditMerge &merge)
{
    Document::PlanChange change = Document::planChange(m_plan, edited);
    m_plan = std::move(edited);
    const auto apply = [this](const Document::PlanChange &c, bool forward) {
        // A change that fails half-way leaves the plan as it was, and the stack where it was, before the fault
        // goes on to be reported.
        Document::Plan kept = m_plan;
        try {
            Document::applyChange(m_plan, c, forward);
        } catch (...) {
            m_plan = std::move(kept);
            checkSelection();
            Q_EMIT planChanged();
            throw;
        }
        checkSelection();
        Q_EMIT planChanged();
    };
    // The plan shown is what the second change left; taking both back from it gives the plan before the first.
    const auto join = [this](const Document::PlanChange &first,
                             const Document::PlanChange &second) -> std::optional<Document::PlanChange> {
        Document::Plan start = m_plan;
        Document::applyChange(start, second, false);
        Document::applyChange(start, first, false);
        if (start == m_plan)
            return std::nullopt;
        return Document::planChange(start, m_plan);
    };
    m_undoStack->push(new PlanCommand(name, std::move(change), merge, apply, join));
    checkSelection();
    Q_EMIT planChanged();
    Q_EMIT modifiedChanged();
    showStatus(editMessage(note));
}

QString PlanDocument::editMessage(const QString &note) const
{
    // A walled-up room is allowed, but never by surprise.
    QStringList walled;
    for (const Generator::Room &room : m_plan.rooms().floor(m_level).rooms)
        if (Document::hasNoWayIn(room))
            walled.append(QString::number(room.number));
    if (walled.isEmpty())
        return note;
    const QString rooms = (walled.size() == 1 ? QStringLiteral("Room ") : QStringLiteral("Rooms ")) +
                          walled.join(QStringLiteral(", ")) +
                          (walled.size() == 1 ? QStringLiteral(" has no way in") : QStringLiteral(" have no way in"));
    return note.isEmpty() ? rooms : note + QStringLiteral("; ") + rooms.at(0).toLower() + rooms.mid(1);
}

} // namespace Plotwright::App
