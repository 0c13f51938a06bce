// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"

#include <optional>

namespace Plotwright::Document {

/**
 * Where things stand in a plan: the rules the edits keep and the file reader checks, written here
 * once so that whatever the editor leaves the reader takes.
 */

/**
 * The first square of @p piece, in reading order, that is not a floor square of room @p room of
 * @p rooms; nothing when the piece stands wholly on that room's floor.
 */
[[nodiscard]] std::optional<Generator::Cell> squareOffRoom(const Generator::FloorRooms &rooms,
                                                           const Generator::PlacedPiece &piece, int room) noexcept;

/** The room of @p rooms on whose floor every square of @p piece stands; 0 when it stands on no one room's floor. */
[[nodiscard]] int roomUnder(const Generator::FloorRooms &rooms, const Generator::PlacedPiece &piece) noexcept;

/**
 * The room's square inside a wall square at @p at that lies on side @p side of the room, as a
 * window or an entrance there looks into it: below a square on the room's north side, and so on.
 */
[[nodiscard]] constexpr Generator::Cell squareInside(Generator::Cell at, Generator::RoomSide side) noexcept
{
    // The sides and the steps run in the same order: the room lies one step the other way.
    const int step = Generator::oppositeStep(static_cast<int>(side));
    return {at.x + Generator::StepX[step], at.y + Generator::StepY[step]};
}

} // namespace Plotwright::Document
