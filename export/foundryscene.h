// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "formats.h"
#include "plan/levelmap.h"
#include "plan/plan.h"

#include <QJsonObject>

#include <string>
#include <string_view>

namespace Plotwright::Export {

/** The feet of one grid square in a Foundry scene. */
inline constexpr int FoundryGridFeet = 5;

/** A document id as Foundry keeps them: 16 letters and digits, here the kind followed by its number. */
[[nodiscard]] QString foundryId(std::string_view kind, int number);

/**
 * Why @p folder cannot name where a Foundry scene's pictures are uploaded, or empty: it must be
 * a relative folder of Foundry's user data, its names made of letters, digits, '-', '_', '.' and
 * spaces, separated by single '/', none of them "." or "..".
 */
[[nodiscard]] std::string foundryFolderProblem(std::string_view folder);

/**
 * Why @p stem cannot name a Foundry scene's pictures ("<stem>-L1.png", named in the scene's
 * background.src), or empty: it is held to the characters of foundryFolderProblem()'s names.
 */
[[nodiscard]] std::string foundryPictureStemProblem(std::string_view stem);

/**
 * What a level of a Foundry scene is made from: the game master's map, secret doors kept as
 * doors, without the "S" marks, since the picture is shown to the players too.
 */
[[nodiscard]] Document::LevelMap foundryLevelMap(const Document::Plan &plan, int level);

/**
 * The Foundry VTT scene of @p plan, to bring in with a scene's Import Data: one level per floor at
 * @p settings' floor height apart, each with its picture "<foundryFolder>/<pictureStem>-L<n>.png"
 * (".webp" when settings.picture asks for WebP) as background, its walls, doors and windows as the Universal VTT export
 * traces them, the plan's lights, and the stairs as one region on every floor that changes level. Pixels are the
 * pictures' own, at @p settings' pixels per grid, with no padding round the scene.
 */
[[nodiscard]] QJsonObject foundryScene(const Document::Plan &plan, const ExportSettings &settings,
                                       const std::string &pictureStem);

/** Where the journal of the scene written at @p prefix goes: "<prefix>-journal.json". */
[[nodiscard]] std::string foundryJournalPath(const std::string &prefix);

/**
 * The game master's journal of @p plan as a Foundry VTT journal entry, to bring in with a journal
 * entry's Import Data: one text page for the building (its code, the time of day and its hooks),
 * then one a room in the key's order, "Room 4: Kitchen", with what the players see on coming in,
 * the room's people, things, locked doors, hooks and the game master's notes. No one but the game
 * master may see it (ownership NONE by default). A scene's data names its journal only by the id
 * of an entry already in the world, so the scene itself holds none of it.
 */
[[nodiscard]] QJsonObject foundryJournal(const Document::Plan &plan);

} // namespace Plotwright::Export
