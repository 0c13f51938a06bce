// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Plotwright::Document {

/** The texts of a room the game master writes: each has its own rule of what it may hold. */
enum class RoomTextField
{
    Name,    ///< one line, at most MaxRoomNameBytes
    Purpose, ///< one line, at most MaxRoomNameBytes
    Notes    ///< lines parted by "\n", tabs too, at most MaxRoomNotesBytes
};

/** The longest room name (and purpose of one's own) and notes a plan keeps, in bytes of UTF-8. */
inline constexpr std::size_t MaxRoomNameBytes = 200;
inline constexpr std::size_t MaxRoomNotesBytes = 64 * 1024;

/**
 * The most bytes the names, notes and purposes of all a plan's rooms come to together: a game
 * master's notes for the largest building stay far below it, and it keeps every plan the reader
 * takes small enough to be written and read again.
 */
inline constexpr std::size_t MaxRoomTextBytesInAll = 4 * 1024 * 1024;

class Plan;

/** The bytes the names, notes and purposes of @p plan's rooms come to, as MaxRoomTextBytesInAll counts them. */
[[nodiscard]] std::size_t roomTextBytes(const Plan &plan);

/** The most bytes @p field holds. */
[[nodiscard]] std::size_t roomTextLimit(RoomTextField field) noexcept;

/**
 * What keeps @p text out of @p field, as the plan file's reader says it ("holds a control
 * character"), or nothing when the field can hold it: well-formed UTF-8 of at most
 * roomTextLimit() bytes, with no control character but, in notes, "\n" and a tab.
 */
[[nodiscard]] std::optional<std::string> roomTextFault(std::string_view text, RoomTextField field);

/**
 * @p text made into what @p field holds, as pasted or typed text is cleaned before it is kept:
 * a byte that is not UTF-8 becomes U+FFFD; in notes "\r\n" and a lone "\r" become "\n"; in a
 * one-line field a tab or a line break becomes a space; every other control character (DEL
 * included) is dropped; the result is cut to roomTextLimit() bytes without parting a character.
 * roomTextFault() finds nothing in what it gives, and it gives back unchanged any text that
 * roomTextFault() finds nothing in. Its size() is what counts against the limit.
 */
[[nodiscard]] std::string cleanRoomText(std::string_view text, RoomTextField field);

/** Whether @p text holds a line break ("\n" or "\r"), which a one-line field refuses rather than cleans. */
[[nodiscard]] bool holdsLineBreak(std::string_view text) noexcept;

} // namespace Plotwright::Document
