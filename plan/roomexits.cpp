// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomexits.h"

#include "generator/furnishing.h"
#include "levelmap.h"
#include "planedit.h"

#include <algorithm>
#include <vector>

namespace Plotwright::Document {

using namespace Generator;

namespace {

/** "room 4", "rooms 4 and 7", "rooms 4, 7 and 9". */
std::string roomsText(const std::vector<int> &numbers)
{
    std::string text = numbers.size() == 1 ? "room " : "rooms ";
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    return text;
}

} // namespace

std::string stairsText(int level, int floorCount)
{
    std::string stairs = "stairs";
    if (level > 1)
        stairs += " down to level " + std::to_string(level - 1);
    if (level > 1 && level < floorCount)
        stairs += " and";
    if (level < floorCount)
        stairs += " up to level " + std::to_string(level + 1);
    return stairs;
}

std::string roomExits(const Building &building, const Room &room)
{
    struct Exit
    {
        RoomSide side;
        Cell at;
        std::string text;
    };
    const Furnishing &furnishing = building.furnishing();
    const std::vector<Cell> &secretDoors = furnishing.secretDoors(room.level);
    // Only a furnished building has windows to count.
    static const std::vector<Window> none;
    const std::vector<Window> &windows = furnishing.furnished() ? furnishing.windows(room.level) : none;
    const std::vector<Cell> openings = stairOpenings(building, room.level);
    std::vector<Exit> exits;
    for (auto door = room.doors.begin(); door != room.doors.end(); ++door) {
        // A door square in a wall corner is kept once for each room it reaches; it is told once, with them all.
        if (std::find_if(room.doors.begin(), door, [&](const RoomDoor &d) { return d.at == door->at; }) != door)
            continue;
        std::vector<int> to;
        for (auto same = door; same != room.doors.end(); ++same)
            if (same->at == door->at && same->to != 0 && std::ranges::find(to, same->to) == to.end())
                to.push_back(same->to);
        const bool secret = std::ranges::find(secretDoors, door->at) != secretDoors.end();
        // A door the stairs beside it can be walked round is shown as part of their opening.
        const bool opening = std::ranges::find(openings, door->at) != openings.end();
        std::string text = secret ? "secret door " : opening ? "opening " : "door ";
        text += sideLetter(door->side);
        for (std::size_t i = 0; i < to.size(); ++i)
            text.append(i == 0 ? " to " : i + 1 == to.size() ? " and " : ", ").append(std::to_string(to[i]));
        exits.push_back({door->side, door->at, std::move(text)});
    }
    for (const RoomEntrance &entrance : room.entrances)
        exits.push_back(
            {entrance.side, entrance.at,
             std::string(entrance.main ? "main entrance " : "entrance ") + std::string(sideLetter(entrance.side))});
    // Windows by side, counted: "window E", "3 windows N".
    for (RoomSide side : {RoomSide::North, RoomSide::East, RoomSide::South, RoomSide::West}) {
        int count = 0;
        Cell first;
        for (const Window &window : windows)
            if (window.room == room.number && window.side == side && count++ == 0)
                first = window.at;
        if (count > 0)
            exits.push_back({side, first,
                             (count == 1 ? std::string("window ") : std::to_string(count) + " windows ") +
                                 std::string(sideLetter(side))});
    }
    std::stable_sort(exits.begin(), exits.end(), [](const Exit &a, const Exit &b) {
        return a.side != b.side ? a.side < b.side : readsBefore(a.at, b.at);
    });
    std::string text;
    for (const Exit &exit : exits)
        text += (text.empty() ? "" : ", ") + exit.text;
    if (room.stair) {
        std::string stairs = stairsText(room.level, building.floorCount());
        if (room.stairDoor)
            stairs += " (through the door " + std::string(sideLetter(room.stairDoor->side)) + ")";
        // A stair cell in a wall is open on every side a room touches: the rooms are joined through it.
        if (!room.stairOpenTo.empty())
            stairs += ", also open to " + roomsText(room.stairOpenTo);
        text += (text.empty() ? "" : ", ") + stairs;
    }
    // A room walled up by hand is a fine room, but the game master should see that nothing leads in.
    if (hasNoWayIn(room))
        text += (text.empty() ? "" : ", ") + std::string("no way in");
    return text;
}

std::string roomExits(const Plan &plan, int number)
{
    const Room *room = plan.rooms().room(number);
    return room == nullptr ? std::string() : roomExits(plan.building, *room);
}

} // namespace Plotwright::Document
