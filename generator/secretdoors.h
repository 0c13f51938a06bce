// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "furnishing.h"

#include <vector>

namespace Plotwright::Generator {

/** A door that may be made secret: it is the only way into its room. */
struct SecretDoorCandidate
{
    int level = 1;
    Cell at;
    int room = 0;   ///< the room it hides, which has no other door, no entrance and no stairs
    int behind = 0; ///< the room it opens from, which has another way on
    friend bool operator==(const SecretDoorCandidate &, const SecretDoorCandidate &) = default;
};

/**
 * The doors of @p building that may be secret, level by level in reading order of their cells:
 * each leads into a dead end (a room with no other door, no entrance and no stairs) from a room
 * that does not, so hiding it never cuts the building in two.
 */
[[nodiscard]] std::vector<SecretDoorCandidate> secretDoorCandidates(const Building &building);

/**
 * Chooses @p amount of secret doors among secretDoorCandidates() with @p random and writes them
 * into the floors of @p furnishing (adding a floor entry for each level it lacks): Few takes one
 * on every floor that has a candidate, Some a third of all candidates, rounded up. When the rooms
 * have purposes, each is as likely as hidingWeight() says: those that hide things (a treasury, a study,
 * a cell, a storeroom, a vestry, the lord's chamber) four times as likely as everyday rooms, and the
 * building's one kitchen or common room only once no other is left. None draws nothing.
 */
void chooseSecretDoors(const Building &building, Furnishing &furnishing, SecretDoorAmount amount,
                       OverlayRandom &random);

/**
 * The rooms of @p level that the players' map must not show, by number, lowest first: those that
 * can be reached from an entrance or the stairs only through a secret door of @p furnishing, so
 * that drawing them would give the door away. A room that is not reached even through the secret
 * doors is not among them: it gives no door away. Throws std::out_of_range for a level the building does not have.
 */
[[nodiscard]] std::vector<int> hiddenRooms(const Building &building, const Furnishing &furnishing, int level);

} // namespace Plotwright::Generator
