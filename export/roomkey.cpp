// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "roomkey.h"

#include "buildingreport.h"
#include "generator/furnishing.h"
#include "plan/roomdescription.h"
#include "plan/roomexits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace Plotwright::Export {

using namespace Generator;

namespace {

/** @p value with at most @p decimals decimals, trailing zeros dropped: 6, 7.5, 2.25. */
std::string decimal(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out;
}

std::string sizeText(const Room &room)
{
    const int w = room.box.width;
    const int h = room.box.height;
    std::string text = room.corridor ? "corridor, " : room.fillsBox ? "" : "irregular, in ";
    text += std::to_string(w) + " × " + std::to_string(h) + (w * h == 1 ? " square" : " squares");
    text += " (" + std::to_string(w * FeetPerCell) + " × " + std::to_string(h * FeetPerCell) + " ft, " +
            decimal(w * MetresPerCell, 1) + " × " + decimal(h * MetresPerCell, 1) + " m)";
    return text;
}

std::string areaText(const Room &room)
{
    const int n = room.area();
    return std::to_string(n) + (n == 1 ? " square" : " squares") + " (" +
           std::to_string(n * FeetPerCell * FeetPerCell) + " sq ft, " + decimal(n * MetresPerCell * MetresPerCell, 2) +
           " m²)";
}

/** "Kitchen: hearth, table, 2 benches, barrel, shelf", the pieces in the order they were placed, rugs last. */
std::string purposeText(const RoomFurnishing &furnished)
{
    std::vector<std::pair<Piece, int>> counts;
    for (bool rugs : {false, true})
        for (const PlacedPiece &piece : furnished.pieces) {
            if (isWalkable(piece.piece) != rugs)
                continue;
            auto found =
                std::find_if(counts.begin(), counts.end(), [&](const auto &c) { return c.first == piece.piece; });
            if (found == counts.end())
                counts.push_back({piece.piece, 1});
            else
                ++found->second;
        }
    std::string text = purposeTitle(furnished.purpose);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        text += i ? ", " : ": ";
        if (counts[i].second == 1) {
            text += pieceName(counts[i].first);
        } else {
            text += std::to_string(counts[i].second);
            text += ' ';
            text += piecePlural(counts[i].first);
        }
    }
    return text;
}

/** "lights: hearth (15 ft bright, 30 ft dim), 2 wall sconces (10 ft bright, 20 ft dim)", alike lights counted. */
std::string lightsText(const std::vector<const Document::Light *> &lights)
{
    struct Alike
    {
        const Document::Light *light;
        int count;
    };
    std::vector<Alike> alike;
    for (const Document::Light *light : lights) {
        const auto found = std::ranges::find_if(alike, [&](const Alike &a) {
            return a.light->piece == light->piece && a.light->bright == light->bright &&
                   a.light->radius == light->radius;
        });
        if (found == alike.end())
            alike.push_back({light, 1});
        else
            ++found->count;
    }
    std::string text = "lights: ";
    for (std::size_t i = 0; i < alike.size(); ++i) {
        const Document::Light &light = *alike[i].light;
        if (i > 0)
            text += ", ";
        if (alike[i].count > 1)
            text += std::to_string(alike[i].count) + ' ';
        text += light.piece ? std::string(alike[i].count > 1 ? piecePlural(*light.piece) : pieceName(*light.piece))
                            : std::string(alike[i].count > 1 ? "lamps" : "lamp");
        text +=
            " (" + std::to_string(light.bright * 5) + " ft bright, " + std::to_string(light.radius * 5) + " ft dim)";
    }
    return text;
}

} // namespace

std::string markdownEscaped(const std::string &text)
{
    // Control characters as \xNN and backslashes doubled (which Markdown shows as one), then the markup:
    // "~~" strikes text through and "&lt;" is an entity in common Markdown, so "~" and "&" count too.
    std::string out;
    for (const char c : printableText(text)) {
        if (std::string_view("`*_[]<>#|~&").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

namespace {

/** The key of @p building with @p rooms, each room's description from @p descriptions (by number). */
RoomKey keyOf(const Building &building, const BuildingRooms &rooms, const std::vector<std::string> &descriptions)
{
    RoomKey key;
    const GenerationOptions &options = building.options;
    key.heading = options.Title.empty() ? "Untitled" : options.Title;
    key.code = formatBuildingCode(options);
    key.options = "Seed " + std::to_string(building.seed) + ": " + std::to_string(building.GridWidth) + " x " +
                  std::to_string(building.GridHeight) + " cells, " + keyOptionsText(options);
    key.scale = "1 square = " + std::to_string(FeetPerCell) + " ft = " + decimal(MetresPerCell, 1) + " m";
    for (const FloorRooms &floor : rooms.floors) {
        RoomKeyFloor keyFloor;
        keyFloor.level = floor.level;
        if (floor.stairsWalledIn) {
            // Appended in place: GCC 12 at -O3 takes "S" + std::string(...) for an overlapping copy (-Wrestrict).
            std::string stairs = Document::stairsText(floor.level, building.floorCount());
            stairs[0] = 'S';
            stairs.append(" at square [")
                .append(std::to_string(building.stair.x))
                .append(", ")
                .append(std::to_string(building.stair.y))
                .append("]: walled in, no room or door of this level reaches them");
            keyFloor.stairs = std::move(stairs);
        }
        const Furnishing &furnishing = building.furnishing();
        key.furnished = furnishing.furnished();
        for (const Room &room : floor.rooms) {
            if (!key.furnished) {
                keyFloor.rows.push_back(
                    {room.number, sizeText(room), areaText(room), Document::roomExits(building, room), {}, {}, {}, {}});
                continue;
            }
            const auto index = static_cast<std::size_t>(room.number - 1);
            keyFloor.rows.push_back({room.number,
                                     sizeText(room),
                                     areaText(room),
                                     Document::roomExits(building, room),
                                     purposeText(furnishing.room(room.number)),
                                     index < descriptions.size() ? descriptions[index] : std::string(),
                                     {},
                                     {}});
        }
        key.floors.push_back(std::move(keyFloor));
    }
    return key;
}

} // namespace

RoomKey roomKey(const Building &building, const BuildingRooms &rooms)
{
    // The descriptions follow the building's own rooms; rooms found for a test keep them where the numbers agree.
    return keyOf(building, rooms, Document::roomDescriptions(building));
}

RoomKey roomKey(const Building &building)
{
    return roomKey(building, building.rooms());
}

std::string personText(const Person &person)
{
    return person.name.empty() ? "the " + person.role : person.name + ", the " + person.role;
}

namespace {

/** What leads out of @p room through the door or entrance at @p at, as the exits name it: "door E to 7". */
std::string wayOutText(const Room &room, Cell at, const std::vector<Cell> &secretDoors)
{
    for (const RoomDoor &door : room.doors)
        if (door.at == at) {
            std::string text = std::ranges::find(secretDoors, at) != secretDoors.end() ? "secret door " : "door ";
            text += sideLetter(door.side);
            if (door.to != 0)
                text.append(" to ").append(std::to_string(door.to));
            return text;
        }
    for (const RoomEntrance &entrance : room.entrances)
        if (entrance.at == at)
            return std::string(entrance.main ? "main entrance " : "entrance ") + std::string(sideLetter(entrance.side));
    return {};
}

/** The people, things, locked doors and hooks of @p plan under the rows of their rooms. */
void addInhabitants(RoomKey &key, const Document::Plan &plan)
{
    const Inhabitants &cast = plan.inhabitants;
    if (cast.empty())
        return;
    for (RoomKeyFloor &floor : key.floors) {
        const std::vector<Cell> &secretDoors = plan.furnishing().secretDoors(floor.level);
        const FloorRooms &rooms = plan.rooms().floor(floor.level);
        for (RoomKeyRow &row : floor.rows) {
            for (const Person &person : cast.people)
                if (person.room == row.number) {
                    std::string text = personText(person);
                    if (!person.doing.empty())
                        text.append(": ").append(person.doing);
                    if (person.at)
                        text.append(" (square [")
                            .append(std::to_string(person.at->x))
                            .append(", ")
                            .append(std::to_string(person.at->y))
                            .append("])");
                    row.people.push_back(std::move(text));
                }
            for (const Thing &thing : cast.things)
                if (thing.room == row.number) {
                    std::string text = thing.what;
                    if (!thing.where.empty())
                        text.append(", ").append(thing.where);
                    if (thing.hidden)
                        text += " (hidden)";
                    row.things.push_back(std::move(text));
                }
            const auto room = std::ranges::find(rooms.rooms, row.number, &Room::number);
            if (room != rooms.rooms.end())
                for (const Lock &lock : cast.locks) {
                    if (lock.level != floor.level)
                        continue;
                    std::string text = wayOutText(*room, lock.at, secretDoors);
                    if (text.empty())
                        continue;
                    text += lock.keyHolder.empty() ? ": no one holds the key" : ": the key with " + lock.keyHolder;
                    if (!lock.trap.empty())
                        text.append("; trap: ").append(lock.trap);
                    row.locks.push_back(std::move(text));
                }
            for (const Hook &hook : cast.hooks) {
                const Person *person =
                    hook.person && *hook.person >= 0 && static_cast<std::size_t>(*hook.person) < cast.people.size()
                        ? &cast.people[static_cast<std::size_t>(*hook.person)]
                        : nullptr;
                // Told in the hook's room and, where they are elsewhere, in the room of the person it is tied to.
                if (hook.room != row.number && (person == nullptr || person->room != row.number))
                    continue;
                row.hooks.push_back(person ? hook.text + " (" + personText(*person) + ")" : hook.text);
            }
        }
    }
}

} // namespace

RoomKey roomKey(const Document::Plan &plan)
{
    RoomKey key = keyOf(plan.building, plan.rooms(), Document::roomDescriptions(plan));
    key.code = plan.origin.code;
    key.changed = plan.origin.changed;
    for (RoomKeyFloor &floor : key.floors)
        for (RoomKeyRow &row : floor.rows) {
            const Document::RoomText &text = plan.roomText(row.number);
            // The room's lights after its furniture, where the key lists furniture.
            if (key.furnished) {
                const FloorRooms &rooms = plan.rooms().floor(floor.level);
                std::vector<const Document::Light *> lights;
                for (const Document::Light &light : plan.lights)
                    if (light.level == floor.level && rooms.roomAt(light.at.x, light.at.y) == row.number)
                        lights.push_back(&light);
                if (!lights.empty())
                    row.purpose += "; " + lightsText(lights);
            }
            row.name = text.name;
            row.notes = text.notes;
        }
    addInhabitants(key, plan);
    // The hour the people are shown at, with the options: "…, furnished as an inn, at night".
    const TimeOfDay time = plan.inhabitants.empty() ? plan.building.options.Time : plan.inhabitants.time;
    if (!plan.inhabitants.empty() || time != GenerationOptions{}.Time)
        key.options.append(", ").append(optionName(time, Vocabulary::Key));
    return key;
}

std::string originText(const RoomKey &key)
{
    if (key.code.empty())
        return key.changed ? "Drawn by hand, from no building code" : "No building code";
    // The code in backticks: Markdown shows it as it is, blanks' underscores included.
    return key.changed ? "From building code `" + key.code + "`, changed" : "Building code `" + key.code + "`";
}

std::string roomNotesText(const RoomKeyRow &row)
{
    std::string text = row.name;
    if (!text.empty() && !row.notes.empty())
        text += text.back() == '.' ? " " : ". ";
    return text + row.notes;
}

std::vector<RoomKeyList> roomKeyLists(const RoomKeyRow &row)
{
    std::vector<RoomKeyList> lists;
    for (const RoomKeyList &list : {RoomKeyList{"People", &row.people}, RoomKeyList{"Things", &row.things},
                                    RoomKeyList{"Locked", &row.locks}, RoomKeyList{"Hooks", &row.hooks}})
        if (!list.entries->empty())
            lists.push_back(list);
    return lists;
}

const std::vector<std::string> &roomKeyColumns(bool furnished)
{
    static const std::vector<std::string> bare{"No.", "Size", "Area", "Exits"};
    static const std::vector<std::string> withPurpose{"No.", "Purpose", "Size", "Area", "Exits"};
    return furnished ? withPurpose : bare;
}

std::vector<std::string> roomKeyCells(const RoomKeyRow &row, bool furnished)
{
    if (furnished)
        return {std::to_string(row.number), row.purpose, row.size, row.area, row.exits};
    return {std::to_string(row.number), row.size, row.area, row.exits};
}

std::string roomKeyMarkdown(const RoomKey &key)
{
    std::ostringstream out;
    out << "# " << markdownEscaped(key.heading) << "\n\n"
        << originText(key) << "\n\n"
        << key.options << ". " << key.scale << ".\n";
    for (const RoomKeyFloor &floor : key.floors) {
        out << "\n## Level " << floor.level << "\n\n";
        const auto &columns = roomKeyColumns(key.furnished);
        out << '|';
        for (const std::string &column : columns)
            out << ' ' << column << " |";
        out << (key.furnished ? "\n|---:|---|---|---|---|\n" : "\n|---:|---|---|---|\n");
        for (const RoomKeyRow &row : floor.rows) {
            out << '|';
            for (const std::string &text : roomKeyCells(row, key.furnished))
                // A purpose may be the game master's own text: a bar in it must not end the cell.
                out << ' ' << markdownEscaped(text) << " |";
            out << '\n';
            // What the players see, in italics in a row of its own under the room's: read aloud as it stands.
            if (!row.description.empty())
                out << "| | *" << markdownEscaped(row.description) << (key.furnished ? "* | | | |\n" : "* | | |\n");
            // The name and notes in a row of their own under the room's, in its second column: a table
            // has no other place for a paragraph, and its lines become line breaks in the cell.
            if (!row.name.empty() || !row.notes.empty()) {
                out << "| | ";
                if (!row.name.empty())
                    out << "**" << markdownEscaped(row.name) << "**" << (row.notes.empty() ? "" : " ");
                std::size_t start = 0;
                for (std::size_t end = row.notes.find('\n');; end = row.notes.find('\n', start)) {
                    out << (start ? "<br>" : "") << markdownEscaped(row.notes.substr(start, end - start));
                    if (end == std::string::npos)
                        break;
                    start = end + 1;
                }
                out << (key.furnished ? " | | | |\n" : " | | |\n");
            }
            // Who and what is in the room, a row a list, an entry a line, so the table stays a table.
            for (const RoomKeyList &list : roomKeyLists(row)) {
                out << "| | **" << list.label << ":** ";
                for (std::size_t i = 0; i < list.entries->size(); ++i)
                    out << (i ? "<br>" : "") << markdownEscaped((*list.entries)[i]);
                out << (key.furnished ? " | | | |\n" : " | | |\n");
            }
        }
        if (floor.rows.empty())
            out << (key.furnished ? "| | no rooms | | | |\n" : "| | no rooms | | |\n");
        if (!floor.stairs.empty())
            out << "\n" << markdownEscaped(floor.stairs) << ".\n";
    }
    return out.str();
}

std::string roomKeyMarkdown(const Building &building)
{
    return roomKeyMarkdown(roomKey(building));
}

std::string roomKeyMarkdown(const Document::Plan &plan)
{
    return roomKeyMarkdown(roomKey(plan));
}

} // namespace Plotwright::Export
