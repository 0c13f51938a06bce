// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomtext.h"

#include "json.h"
#include "plan.h"

#include <algorithm>

namespace Plotwright::Document {

namespace {

bool isControl(char c) noexcept
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

/** Whether @p field keeps the control character @p c as it is. */
bool keeps(RoomTextField field, char c) noexcept
{
    return field == RoomTextField::Notes && (c == '\n' || c == '\t');
}

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

} // namespace

std::size_t roomTextLimit(RoomTextField field) noexcept
{
    return field == RoomTextField::Notes ? MaxRoomNotesBytes : MaxRoomNameBytes;
}

std::optional<std::string> roomTextFault(std::string_view text, RoomTextField field)
{
    if (text.size() > roomTextLimit(field))
        return "is longer than " + std::to_string(roomTextLimit(field)) + " bytes";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text.substr(at));
        if (length == 0)
            return std::string("is not UTF-8");
        if (length == 1 && isControl(text[at]) && !keeps(field, text[at]))
            return std::string(field == RoomTextField::Notes
                                   ? "holds a control character other than a line break or a tab"
                                   : "holds a control character");
        at += length;
    }
    return std::nullopt;
}

std::string cleanRoomText(std::string_view text, RoomTextField field)
{
    const std::size_t limit = roomTextLimit(field);
    std::string out;
    out.reserve(std::min(text.size(), limit));
    // Appends one whole character, or stops: a character that would pass the limit is not parted.
    const auto append = [&](std::string_view character) {
        if (out.size() + character.size() > limit)
            return false;
        out += character;
        return true;
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text.substr(at));
        bool room = true;
        if (length == 0) {
            room = append(Replacement);
            ++at;
        } else if (length > 1 || !isControl(text[at]) || keeps(field, text[at])) {
            room = append(text.substr(at, length));
            at += length;
        } else if (text[at] == '\r' || text[at] == '\n' || text[at] == '\t') {
            const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
            room = append(field == RoomTextField::Notes ? "\n" : " ");
            at += crlf ? 2 : 1;
        } else {
            ++at;
        }
        if (!room)
            break;
    }
    return out;
}

std::size_t roomTextBytes(const Plan &plan)
{
    std::size_t bytes = 0;
    for (const RoomText &text : plan.roomTexts)
        bytes += text.name.size() + text.notes.size();
    for (const Generator::RoomFurnishing &room : plan.furnishing().rooms)
        bytes += room.purpose.size();
    return bytes;
}

bool holdsLineBreak(std::string_view text) noexcept
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace Plotwright::Document
