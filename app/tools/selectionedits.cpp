// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "selectionedits.h"

#include "generator/tilecodes.h"
#include "plan/planedit.h"

#include <algorithm>

namespace Plotwright::App::SelectionEdits {

using Generator::Cell;

namespace {

void moveDoor(PlanDocument &document, Cell to, bool nudging, const QString &where, const QString &there)
{
    EditSelection &selected = document.editSelection();
    const Cell from = *selected.door;
    const int level = document.level();
    const EditMerge merge = nudging ? EditMerge{EditMerge::Kind::Nudge, where, there} : EditMerge{};
    document.tryEdit(
        QStringLiteral("Move Door"), [&] { return Document::Edit::moveDoor(document.plan(), level, from, to); }, merge);
    if (Generator::isDoor(document.codeAt(to)) && !Generator::isDoor(document.codeAt(from)))
        selected.door = to;
}

void moveEntrance(PlanDocument &document, Cell to, bool nudging, const QString &where, const QString &there)
{
    EditSelection &selected = document.editSelection();
    const Cell from = *selected.entrance;
    const EditMerge merge = nudging ? EditMerge{EditMerge::Kind::Nudge, where, there} : EditMerge{};
    document.tryEdit(
        QStringLiteral("Move Entrance"), [&] { return Document::Edit::moveEntrance(document.plan(), from, to); },
        merge);
    if (document.codeAt(to) == Generator::tcEntrance && document.codeAt(from) != Generator::tcEntrance)
        selected.entrance = to;
}

void movePiece(PlanDocument &document, Cell by, bool nudging)
{
    EditSelection &selected = document.editSelection();
    const Document::Plan &shown = document.plan();
    const int level = document.level();
    const auto [room, index] = *selected.piece;
    const Generator::PlacedPiece piece = shown.furnishing().room(room).pieces[index];
    const Cell at{piece.at.x + by.x, piece.at.y + by.y};
    const std::size_t before = shown.furnishing().room(room).pieces.size();
    // A piece is known by its room and its place in the room's list, which a move into another room changes:
    // that nudge ends the run.
    const QString known = QStringLiteral("piece %1 %2").arg(room).arg(index);
    const bool staysInRoom = shown.rooms().floor(level).roomAt(at.x, at.y) == room;
    const EditMerge merge =
        nudging ? EditMerge{EditMerge::Kind::Nudge, known, staysInRoom ? known : QString()} : EditMerge{};
    document.tryEditPlan(
        QStringLiteral("Move Piece"), [&] { return Document::Edit::movePiece(document.plan(), room, index, at); },
        merge);
    const Generator::Furnishing &now = document.plan().furnishing();
    if (now.room(room).pieces.size() == before) {
        selected.piece = std::pair{room, index};
    } else if (const int target = document.plan().rooms().floor(level).roomAt(at.x, at.y); target != 0) {
        selected.room = target;
        selected.piece = std::pair{target, now.room(target).pieces.size() - 1};
    }
}

} // namespace

void moveSelected(PlanDocument &document, Cell to, bool nudging)
{
    const int level = document.level();
    // A nudge names the thing where it starts and where it ends, so that the next nudge of it can join this one.
    const auto where = [level](const char *thing, Cell at) {
        return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(thing)).arg(level).arg(at.x).arg(at.y);
    };
    const EditSelection &selected = document.selection();
    if (selected.door)
        moveDoor(document, to, nudging, where("door", *selected.door), where("door", to));
    else if (selected.entrance)
        moveEntrance(document, to, nudging, where("entrance", *selected.entrance), where("entrance", to));
    else if (selected.piece)
        movePiece(document, to, nudging);
    document.selectionEdited();
}

void nudge(PlanDocument &document, int dx, int dy)
{
    const EditSelection &selected = document.selection();
    if (selected.door)
        moveSelected(document, {selected.door->x + dx, selected.door->y + dy}, true);
    else if (selected.entrance)
        moveSelected(document, {selected.entrance->x + dx, selected.entrance->y + dy}, true);
    else if (selected.piece)
        moveSelected(document, {dx, dy}, true);
}

void deleteSelected(PlanDocument &document)
{
    EditSelection &selected = document.editSelection();
    const int level = document.level();
    const bool piece = selected.piece.has_value();
    if (selected.door) {
        const Cell at = *selected.door;
        document.tryEdit(QStringLiteral("Remove Door"),
                         [&] { return Document::Edit::removeDoor(document.plan(), level, at); });
    } else if (selected.piece) {
        const auto [room, index] = *selected.piece;
        document.tryEditPlan(QStringLiteral("Remove Piece"),
                             [&] { return Document::Edit::removePiece(document.plan(), room, index); });
    } else if (selected.window) {
        const Cell at = *selected.window;
        document.tryEditPlan(QStringLiteral("Remove Window"),
                             [&] { return Document::Edit::removeWindow(document.plan(), level, at); });
    } else {
        return;
    }
    const int room = selected.room;
    // A piece's room stays selected, so the next piece can be picked from the panel's room.
    selected = {};
    selected.room = piece ? room : 0;
    document.selectionEdited();
}

void turnSelected(PlanDocument &document)
{
    const EditSelection &selected = document.selection();
    if (!selected.piece)
        return;
    const auto [room, index] = *selected.piece;
    document.tryEditPlan(QStringLiteral("Turn Piece"),
                         [&] { return Document::Edit::turnPiece(document.plan(), room, index); });
    document.selectionEdited();
}

bool selectedDoorSecret(const PlanDocument &document)
{
    const EditSelection &selected = document.selection();
    if (!selected.door)
        return false;
    const auto &secret = document.plan().furnishing().secretDoors(document.level());
    return std::ranges::find(secret, *selected.door) != secret.end();
}

void setSelectedDoorSecret(PlanDocument &document, bool secret)
{
    const EditSelection &selected = document.selection();
    if (!selected.door || secret == selectedDoorSecret(document))
        return;
    const Cell at = *selected.door;
    const int level = document.level();
    document.tryEditPlan(secret ? QStringLiteral("Make Door Secret") : QStringLiteral("Make Door Plain"),
                         [&] { return Document::Edit::setDoorSecret(document.plan(), level, at, secret); });
    document.selectionEdited();
}

} // namespace Plotwright::App::SelectionEdits
