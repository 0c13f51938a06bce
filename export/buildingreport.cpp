// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "buildingreport.h"

#include "display/plantiles.h"
#include "generator/doorentry.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "generator/seedtext.h"
#include "plan/json.h"
#include "plan/roomdescription.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Plotwright::Export {

using namespace Generator;
using Document::appendJsonCellRuns;
using Document::appendJsonInteger;
using Document::appendJsonNumber;
using Document::appendJsonPair;
using Document::appendJsonString;

namespace {

// Writes a building as one line of JSON and as plain text, and reads the generation options back
// from such a line. Both JSON entry points end in one function that writes the seed and sizes,
// then the floors, then title, options and code; both text entry points likewise share one
// function. The JSON is put together by hand from helpers that append to one string, so the
// commas, quotes and braces of a helper must fit those of its caller. The reader depends on the
// keys and option words of the writer.
std::string pair(int a, int b)
{
    // Appended in place: GCC 12 at -O3 takes "[" + std::string(...) for an overlapping copy (-Wrestrict).
    std::string text(1, '[');
    text.append(std::to_string(a)).append(", ").append(std::to_string(b)).append("]");
    return text;
}

/** tileChar() of @p code, from a table for the codes a floor holds. */
char charOf(TileCode code)
{
    // Filled on the first call with tcReached at index 0, so the array has to hold tcOutside -
    // tcReached + 1 characters.
    static const std::array<char, tcOutside + 2> known = [] {
        std::array<char, tcOutside + 2> chars{};
        for (TileCode c = tcReached; c <= tcOutside; ++c)
            chars[static_cast<std::size_t>(c - tcReached)] = tileChar(c);
        return chars;
    }();
    // A code outside the table's range goes straight to tileChar() instead of indexing past the
    // array.
    return code >= tcReached && code <= tcOutside ? known[static_cast<std::size_t>(code - tcReached)] : tileChar(code);
}

// Also closes the object of the door, entrance or window, so it has to come last in an entry; a
// later addition must go in before the final brace.
void appendSide(std::string &out, RoomSide side)
{
    out += ", \"side\": \"";
    out += sideLetter(side);
    out += "\"}";
}

/** The lights of a room: where each stands, its reach bright and dim in squares, intensity, colour and piece. */
void appendLights(std::string &out, const std::vector<const Document::Light *> &lights)
{
    out += ", \"lights\": [";
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Document::Light &light = *lights[i];
        out += i ? ", {\"at\": " : "{\"at\": ";
        appendJsonPair(out, light.at.x, light.at.y);
        out += ", \"bright\": ";
        appendJsonInteger(out, light.bright);
        out += ", \"dim\": ";
        appendJsonInteger(out, light.radius);
        out += ", \"intensity\": ";
        appendJsonNumber(out, light.intensity);
        out += ", \"color\": \"";
        out += Document::colourText(light.colour);
        out += light.shadows ? "\", \"shadows\": true, \"piece\": " : "\", \"shadows\": false, \"piece\": ";
        if (light.piece)
            appendJsonString(out, pieceName(*light.piece));
        else
            out += "null";
        out += '}';
    }
    out += ']';
}

void appendFurniture(std::string &out, const RoomFurnishing &furnished, const std::string &description,
                     const std::vector<const Document::Light *> &lights)
{
    out += ", \"purpose\": ";
    appendJsonString(out, furnished.purpose);
    out += ", \"description\": ";
    appendJsonString(out, description);
    out += ", \"furniture\": [";
    for (std::size_t i = 0; i < furnished.pieces.size(); ++i) {
        const PlacedPiece &piece = furnished.pieces[i];
        out += i ? ", {\"piece\": " : "{\"piece\": ";
        appendJsonString(out, pieceName(piece.piece));
        out += ", \"at\": ";
        appendJsonPair(out, piece.at.x, piece.at.y);
        out += ", \"size\": ";
        appendJsonPair(out, piece.width, piece.height);
        out += ", \"facing\": \"";
        out += sideLetter(piece.facing);
        out += "\"}";
    }
    out += ']';
    appendLights(out, lights);
}

/** Adds "locked", "key" and "trap" inside the entry just written for the door or entrance at @p at, if it is locked. */
void insertLock(std::string &out, const Inhabitants &cast, int level, Cell at)
{
    const auto lock = std::ranges::find_if(cast.locks, [&](const Lock &l) { return l.level == level && l.at == at; });
    if (lock == cast.locks.end())
        return;
    std::string fields = ", \"locked\": true, \"key\": ";
    appendJsonString(fields, lock->keyHolder);
    fields += ", \"trap\": ";
    if (lock->trap.empty())
        fields += "null";
    else
        appendJsonString(fields, lock->trap);
    out.insert(out.size() - 1, fields);
}

/** The people and things of room @p number: "people" (role, name, doing, at) and "things" (what, where, hidden). */
void appendCast(std::string &out, const Inhabitants &cast, int number)
{
    out += ", \"people\": [";
    bool first = true;
    for (const Person &person : cast.people) {
        if (person.room != number)
            continue;
        out += first ? "{\"role\": " : ", {\"role\": ";
        first = false;
        appendJsonString(out, person.role);
        out += ", \"name\": ";
        appendJsonString(out, person.name);
        out += ", \"doing\": ";
        appendJsonString(out, person.doing);
        out += ", \"at\": ";
        if (person.at)
            appendJsonPair(out, person.at->x, person.at->y);
        else
            out += "null";
        out += '}';
    }
    out += "], \"things\": [";
    first = true;
    for (const Thing &thing : cast.things) {
        if (thing.room != number)
            continue;
        out += first ? "{\"what\": " : ", {\"what\": ";
        first = false;
        appendJsonString(out, thing.what);
        out += ", \"where\": ";
        appendJsonString(out, thing.where);
        out += thing.hidden ? ", \"hidden\": true}" : ", \"hidden\": false}";
    }
    out += ']';
}

/** The hooks: each one's text, room and the person it is tied to (role, name and room), or null. */
void appendHooks(std::string &out, const Inhabitants &cast)
{
    out += '[';
    for (std::size_t i = 0; i < cast.hooks.size(); ++i) {
        const Hook &hook = cast.hooks[i];
        out += i ? ", {\"text\": " : "{\"text\": ";
        appendJsonString(out, hook.text);
        out += ", \"room\": ";
        appendJsonInteger(out, hook.room);
        out += ", \"person\": ";
        if (hook.person && *hook.person >= 0 && static_cast<std::size_t>(*hook.person) < cast.people.size()) {
            const Person &person = cast.people[static_cast<std::size_t>(*hook.person)];
            out += "{\"role\": ";
            appendJsonString(out, person.role);
            out += ", \"name\": ";
            appendJsonString(out, person.name);
            out += ", \"room\": ";
            appendJsonInteger(out, person.room);
            out += '}';
        } else {
            out += "null";
        }
        out += '}';
    }
    out += ']';
}

/**
 * Appends the rooms of one level as a JSON array. A room's cells are written as runs along its rows,
 * [x, y, length] with x rising: a cell list alone made up more than half of every line.
 */
void appendRooms(std::string &out, const FloorRooms &floor, const Furnishing &furnishing,
                 const std::vector<Cell> &secretDoors, const std::vector<std::string> &descriptions,
                 const std::vector<Document::Light> &lights, const Inhabitants &cast)
{
    const std::vector<Room> &rooms = floor.rooms;
    out += '[';
    for (std::size_t r = 0; r < rooms.size(); ++r) {
        const Room &room = rooms[r];
        out += r ? ", {\"number\": " : "{\"number\": ";
        appendJsonInteger(out, room.number);
        out += ", \"cells\": ";
        appendJsonCellRuns(out, room.cells);
        out += ", \"box\": {\"x\": ";
        appendJsonInteger(out, room.box.left);
        out += ", \"y\": ";
        appendJsonInteger(out, room.box.top);
        out += ", \"width\": ";
        appendJsonInteger(out, room.box.width);
        out += ", \"height\": ";
        appendJsonInteger(out, room.box.height);
        out += "}, \"area\": ";
        appendJsonInteger(out, room.area());
        out += room.corridor ? ", \"corridor\": true, \"doors\": [" : ", \"corridor\": false, \"doors\": [";
        for (std::size_t i = 0; i < room.doors.size(); ++i) {
            out += i ? ", {\"at\": " : "{\"at\": ";
            appendJsonPair(out, room.doors[i].at.x, room.doors[i].at.y);
            out += ", \"to\": ";
            appendJsonInteger(out, room.doors[i].to);
            appendSide(out, room.doors[i].side);
            // Added inside the door's own entry, so that a plan without secret doors reads as it always did.
            if (std::ranges::find(secretDoors, room.doors[i].at) != secretDoors.end())
                out.insert(out.size() - 1, ", \"secret\": true");
            insertLock(out, cast, floor.level, room.doors[i].at);
        }
        out += "], \"entrances\": [";
        for (std::size_t i = 0; i < room.entrances.size(); ++i) {
            out += i ? ", {\"at\": " : "{\"at\": ";
            appendJsonPair(out, room.entrances[i].at.x, room.entrances[i].at.y);
            out += room.entrances[i].main ? ", \"main\": true" : ", \"main\": false";
            appendSide(out, room.entrances[i].side);
            insertLock(out, cast, floor.level, room.entrances[i].at);
        }
        out += room.stair ? "], \"stair\": true" : "], \"stair\": false";
        // What a kind adds comes after everything a bare plan has, so a bare plan's lines stay as they were.
        if (furnishing.furnished()) {
            std::vector<const Document::Light *> inRoom;
            for (const Document::Light &light : lights)
                if (light.level == floor.level && floor.roomAt(light.at.x, light.at.y) == room.number)
                    inRoom.push_back(&light);
            appendFurniture(out, furnishing.room(room.number),
                            descriptions.at(static_cast<std::size_t>(room.number - 1)), inRoom);
        }
        // Who and what is in the room comes last, and only in a plan that has any.
        if (!cast.empty())
            appendCast(out, cast, room.number);
        out += '}';
    }
    out += ']';
}

/** Every floor as the items of a JSON array, without the brackets: level, doors, rows of tileChar() characters, rooms.
 */
std::string floorsJson(const Building &building, const std::vector<std::string> &descriptions,
                       const std::vector<Document::Light> &lights, const Inhabitants &cast)
{
    const BuildingRooms &rooms = building.rooms();
    const Furnishing &furnishing = building.furnishing();
    const int width = std::clamp(building.GridWidth, 0, GridSize);
    const int height = std::clamp(building.GridHeight, 0, GridSize);
    std::string out;
    // Rows and cell runs make up most of a line: one allocation for all of it as a rule.
    out.reserve(static_cast<std::size_t>(building.floorCount() * (height * (width + 4) * 2 + 256)));
    for (int level = 1; level <= building.floorCount(); ++level) {
        const BuildingFloor &floor = building.floor(level);
        out += level > 1 ? ", {\"level\": " : "{\"level\": ";
        appendJsonInteger(out, level);
        out += ", \"doors\": [";
        for (std::size_t i = 0; i < floor.doors.size(); ++i) {
            if (i)
                out += ", ";
            appendJsonString(out, floor.doors[i]);
        }
        out += "], \"rows\": [";
        for (int y = 0; y < height; ++y) {
            // A row at a time: tileChar() gives nothing that JSON escapes.
            std::array<char, GridSize + 4> line;
            auto *end = line.data();
            if (y) {
                *end++ = ',';
                *end++ = ' ';
            }
            *end++ = '"';
            for (int x = 0; x < width; ++x)
                *end++ = charOf(floor.cells[x][y]);
            *end++ = '"';
            out.append(line.data(), end);
        }
        out += "], \"rooms\": ";
        appendRooms(out, rooms.floor(level), furnishing, furnishing.secretDoors(level), descriptions, lights, cast);
        if (furnishing.furnished()) {
            out += ", \"windows\": [";
            const std::vector<Window> &windows = furnishing.windows(level);
            for (std::size_t i = 0; i < windows.size(); ++i) {
                out += i ? ", {\"at\": " : "{\"at\": ";
                appendJsonPair(out, windows[i].at.x, windows[i].at.y);
                appendSide(out, windows[i].side);
            }
            out += ']';
        }
        out += '}';
    }
    return out;
}

} // namespace

namespace {

/**
 * buildingJson() with @p origin as the code, and "changed" after it when the plan was changed since; @p descriptions
 * by room number.
 */
std::string jsonLine(const Building &building, const Document::Origin &origin,
                     const std::vector<std::string> &descriptions, const std::vector<Document::Light> &lights,
                     const Inhabitants &cast = {})
{
    std::string out = "{\"seed\": ";
    appendJsonInteger(out, building.seed);
    out += ", \"grid_width\": ";
    appendJsonInteger(out, building.GridWidth);
    out += ", \"grid_height\": ";
    appendJsonInteger(out, building.GridHeight);
    out += ", \"wall_count\": ";
    appendJsonInteger(out, building.WallCount);
    out += ", \"lump_size\": ";
    appendJsonInteger(out, building.LumpSize);
    const Cell entry = building.entry.value_or(Cell{-1, -1});
    out += ", \"entry\": ";
    appendJsonPair(out, entry.x, entry.y);
    out += ", \"stair\": ";
    appendJsonPair(out, building.stair.x, building.stair.y);
    out += ", \"draws\": ";
    appendJsonInteger(out, static_cast<std::int64_t>(building.draws));
    out += ", \"fallback\": [";
    const auto &fallback = building.fallbackLevels;
    for (std::size_t i = 0; i < fallback.size(); ++i) {
        if (i)
            out += ", ";
        appendJsonInteger(out, fallback[i]);
    }
    out += "], \"floors\": [";
    out += floorsJson(building, descriptions, lights, cast);
    // The title and the options last, the options with the values of the command line's flags,
    // so that the line alone is enough to make the building again; then the building code, which
    // names the building with the seed as it was written.
    const GenerationOptions &options = building.options;
    const auto named = [&out](std::string_view key, std::string_view value) {
        out += '"';
        out += key;
        out += "\": ";
        appendJsonString(out, value);
    };
    out += "], \"title\": ";
    appendJsonString(out, options.Title);
    out += ", \"options\": {";
    named(optionField<BuildingSize>(), optionName(options.SizeClass, Vocabulary::Word));
    out += ", ";
    named(optionField<BuildingShape>(), optionName(options.Shape, Vocabulary::Word));
    out += ", ";
    named(optionField<WallAmount>(), optionName(options.WallDensity, Vocabulary::Word));
    out += ", \"entrances\": ";
    appendJsonInteger(out, options.EntranceCount);
    out += ", \"floors\": ";
    appendJsonInteger(out, options.FloorCount);
    out += '}';
    if (options.FurnishAs != Kind::None) {
        out += ", ";
        named(optionField<Kind>(), optionName(options.FurnishAs, Vocabulary::Word));
    }
    if (options.SecretDoors != SecretDoorAmount::None) {
        out += ", ";
        named(optionField<SecretDoorAmount>(), optionName(options.SecretDoors, Vocabulary::Word));
    }
    // The time of day the people are shown at and the hooks, where there are people and things.
    const TimeOfDay time = cast.empty() ? options.Time : cast.time;
    if (!cast.empty() || time != GenerationOptions{}.Time) {
        out += ", ";
        named(optionField<TimeOfDay>(), optionName(time, Vocabulary::Word));
    }
    if (!cast.empty()) {
        out += ", \"hooks\": ";
        appendHooks(out, cast);
    }
    out += ", \"code\": ";
    if (origin.code.empty())
        out += "null";
    else
        appendJsonString(out, origin.code);
    if (origin.changed)
        out += ", \"changed\": true";
    out += '}';
    return out;
}

/** buildingText() with @p origin as the building code line. */
std::string textOf(const Building &building, const Document::Origin &origin);

} // namespace

std::string buildingJson(const Building &building)
{
    // The lights of its furniture, as its plan has them.
    const std::vector<Document::Light> lights = Document::lightsOfPieces(building, {});
    // With no plan to ask, the code is formed from the options and the building counts as
    // unchanged.
    return jsonLine(building, {formatBuildingCode(building.options), false},
                    Document::roomDescriptions(building, lights), lights);
}

std::string buildingJson(const Document::Plan &plan)
{
    return jsonLine(plan.building, plan.origin, Document::roomDescriptions(plan), plan.lights, plan.inhabitants);
}

std::optional<GenerationOptions> optionsFromJson(const std::string &line)
{
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    const QJsonObject given = object.value(QStringLiteral("options")).toObject();
    const QJsonValue seed = object.value(QStringLiteral("seed"));
    if (!seed.isDouble() || given.isEmpty())
        return std::nullopt;
    GenerationOptions options;
    options.SeedText = std::to_string(seed.toInteger());
    options.Title = object.value(QStringLiteral("title")).toString().toStdString();
    const auto pick = [&given](auto &field) {
        using Enum = std::remove_cvref_t<decltype(field)>;
        const std::string_view key = optionField<Enum>();
        const std::string name =
            given.value(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()))).toString().toStdString();
        const auto value = parseOption<Enum>(name, Vocabulary::Word);
        if (value)
            field = *value;
        return value.has_value();
    };
    if (!pick(options.SizeClass) || !pick(options.Shape) || !pick(options.WallDensity))
        return std::nullopt;
    options.EntranceCount = given.value(QStringLiteral("entrances")).toInt();
    options.FloorCount = given.value(QStringLiteral("floors")).toInt();
    if (const QJsonValue kind = object.value(QStringLiteral("kind")); !kind.isUndefined()) {
        const auto value = parseOption<Kind>(kind.toString().toStdString(), Vocabulary::Word);
        if (!value)
            return std::nullopt;
        options.FurnishAs = *value;
    }
    const std::string_view secretsKey = optionField<SecretDoorAmount>();
    if (const QJsonValue secrets =
            object.value(QString::fromLatin1(secretsKey.data(), static_cast<qsizetype>(secretsKey.size())));
        !secrets.isUndefined()) {
        const auto value = parseOption<SecretDoorAmount>(secrets.toString().toStdString(), Vocabulary::Word);
        if (!value)
            return std::nullopt;
        options.SecretDoors = *value;
    }
    const std::string_view timeKey = optionField<TimeOfDay>();
    if (const QJsonValue time =
            object.value(QString::fromLatin1(timeKey.data(), static_cast<qsizetype>(timeKey.size())));
        !time.isUndefined()) {
        const auto value = parseOption<TimeOfDay>(time.toString().toStdString(), Vocabulary::Word);
        if (!value)
            return std::nullopt;
        options.Time = *value;
    }
    // The code keeps the seed as it was written ("$2A" rather than 42); it must name the same building.
    if (const QJsonValue code = object.value(QStringLiteral("code")); code.isString()) {
        try {
            GenerationOptions named = parseBuildingCode(code.toString().toStdString());
            named.Title = options.Title;
            if (parseSeedText(named.SeedText) != parseSeedText(options.SeedText) ||
                named.SizeClass != options.SizeClass || named.Shape != options.Shape ||
                named.WallDensity != options.WallDensity || named.EntranceCount != options.EntranceCount ||
                named.FloorCount != options.FloorCount || named.FurnishAs != options.FurnishAs ||
                named.SecretDoors != options.SecretDoors)
                return std::nullopt;
            return named;
        } catch (const std::invalid_argument &) {
            return std::nullopt;
        }
    }
    return options;
}

namespace {

/**
 * The code point of the UTF-8 sequence at @p at in @p text and its length, or a length of 0 for a
 * byte that begins no valid sequence (a stray continuation byte, an overlong form, a surrogate).
 */
std::pair<char32_t, std::size_t> utf8At(const std::string &text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // 0xC0 and 0xC1 could begin only overlong forms, and bytes above 0xF4 only values past
    // U+10FFFF, so these get length 0 like a stray continuation byte.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // Also catches a sequence cut off by the end of the text, before the loop reads its missing
    // bytes.
    if (length == 0 || at + length > text.size())
        return {0, 0};
    if (length == 1)
        return {lead, 1};
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0u) != 0x80u)
            return {0, 0};
        code = (code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not rule out overlong forms of three or four bytes: E0 80 80
    // decodes to 0, below the 0x800 that three bytes are meant for.
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {0, 0};
    return {code, length};
}

/**
 * Whether a terminal acts on @p code rather than showing it: the C1 controls (U+009B starts an
 * escape sequence as ESC [ does), the marks and overrides that turn text around, and the line
 * and paragraph separators.
 */
bool actedOn(char32_t code)
{
    // U+061C, U+200E and U+200F are direction marks, U+2028 and U+2029 the separators, and the
    // rest of that range and U+2066 to U+2069 the embeddings, overrides and isolates.
    return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

std::string printableText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    char escaped[12];
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto [code, length] = utf8At(text, i);
        // Only one byte is consumed here, so decoding starts afresh at the next one: a lone E2
        // before the letter A gives \xe2 and then a normal A.
        if (length == 0 || byte < 0x20 || byte == 0x7f) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
            ++i;
            continue;
        }
        if (actedOn(code)) {
            // Four hex digits are enough because the highest code that actedOn() accepts is
            // U+2069.
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
            out += escaped;
        } else if (byte == '\\') {
            // Doubling a backslash keeps a typed "\x1b" distinct from an escaped control byte.
            out += "\\\\";
        } else {
            // Copies the whole sequence, so a character of several bytes is not split.
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

namespace {

/** The character of a cell as the plan shows it. */
char shownChar(Display::PlanTiles::Tile tile)
{
    using Tile = Display::PlanTiles::Tile;
    switch (tile) {
    case Tile::ExtWall:
        return '#';
    case Tile::IntWall:
    case Tile::IntWallV:
    case Tile::IntWallH:
        return 'w';
    case Tile::IntFloor:
        return '.';
    case Tile::IntDoorV:
        return '|';
    case Tile::IntDoorH:
    case Tile::IntDoor:
        return '-';
    case Tile::IntStairs:
        return 'S';
    case Tile::FieldS:
    case Tile::ExtSky:
        return '~';
    }
    // Only a value outside the enumeration gets here; the switch covers each tile.
    return '?';
}

/**
 * Writes the pieces and windows of @p level into its @p lines by their letters, and returns the
 * legend of the letters used, one line: "Furniture: B bed, T table; = window".
 */
std::string furnitureLegend(const Building &building, int level, std::vector<std::string> &lines)
{
    const Furnishing &furnishing = building.furnishing();
    // Squares outside the drawn rows are ignored, so a piece that reaches past the plan's edge
    // loses only the part outside.
    const auto put = [&lines](int x, int y, char letter) {
        if (y >= 0 && y < static_cast<int>(lines.size()) && x >= 0 && x < static_cast<int>(lines[y].size()))
            lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = letter;
    };
    // Indexed by the value of the piece, so those values must stay below the size of allPieces().
    std::vector<bool> used(allPieces().size(), false);
    for (const Room &room : building.rooms().floor(level).rooms)
        for (const PlacedPiece &piece : furnishing.room(room.number).pieces) {
            // Marked even if a later piece covers all its squares. Where pieces overlap, the one
            // later in the list leaves its letter, so the order of the pieces decides what shows.
            used[static_cast<std::size_t>(piece.piece)] = true;
            for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
                for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
                    put(x, y, pieceLetter(piece.piece));
        }
    // Windows are written after the pieces, so on a shared square the window sign wins.
    for (const Window &window : furnishing.windows(level))
        put(window.at.x, window.at.y, '=');
    std::string legend = "Furniture:";
    bool first = true;
    // Going through allPieces() rather than the rooms lists a piece once however often it stands
    // on the level, and in the same order for each level.
    for (Piece piece : allPieces())
        if (used[static_cast<std::size_t>(piece)]) {
            legend += first ? " " : ", ";
            legend += pieceLetter(piece);
            legend += ' ';
            legend += pieceName(piece);
            first = false;
        }
    // Still true when no piece was listed, which gives "Furniture: none; = window".
    if (first)
        legend += " none";
    legend += "; = window\n";
    return legend;
}

} // namespace

std::string buildingText(const Building &building)
{
    return textOf(building, {formatBuildingCode(building.options), false});
}

std::string buildingText(const Document::Plan &plan)
{
    return textOf(plan.building, plan.origin);
}

namespace {

std::string textOf(const Building &building, const Document::Origin &origin)
{
    std::ostringstream out;
    const GenerationOptions &options = building.options;
    // The second line has three forms: "No building code", "Building code" with the code, or "From
    // building code" with the code and ", changed" after it. Without a code the change is not
    // mentioned.
    out << "Seed " << building.seed << ": " << building.GridWidth << " x " << building.GridHeight << " cells, "
        << keyOptionsText(options) << "\n"
        << (origin.code.empty() ? std::string("No building code")
                                : (origin.changed ? "From building code " : "Building code ") + origin.code +
                                      (origin.changed ? ", changed" : ""))
        << "\n";
    // The title is free text, so it passes through printableText(): a line break or control
    // character in it appears as an escape and cannot break up the report.
    if (!options.Title.empty())
        out << "Title: " << printableText(options.Title) << "\n";
    if (building.entry)
        out << "Main entrance inside at " << pair(building.entry->x, building.entry->y);
    else
        out << "No main entrance";
    // Uses the same limit of two floors as the stair mark on the plan, so the heading names no
    // stairs that the drawing lacks.
    if (building.floorCount() >= 2)
        out << ", stairs at " << pair(building.stair.x, building.stair.y);
    out << "\n";
    if (!building.fallbackLevels.empty()) {
        out << "Levels where the searches could not succeed:";
        for (int level : building.fallbackLevels)
            out << " " << level;
        out << "\n";
    }
    for (int level = 1; level <= building.floorCount(); ++level) {
        // The text is the game master's: a secret door keeps its door letter.
        const Display::PlanTiles tiles = Display::PlanTiles::of(building, level, Display::SecretDoorTiles::Door);
        out << "\nLevel " << level << "\nDoors:";
        const auto &doors = building.floor(level).doors;
        if (doors.empty())
            out << " none";
        for (std::size_t i = 0; i < doors.size(); ++i) {
            // The floor keeps its doors as text, which is decoded here for the square and the
            // direction. A code other than tcDoorV is worded as up-down.
            const DoorEntryCell door = readDoorEntry(doors[i]);
            out << (i ? ", " : " ") << pair(door.x, door.y) << (door.code == tcDoorV ? " left-right" : " up-down");
        }
        out << "\n";
        // The rows are collected before anything is printed, because furnitureLegend() writes its
        // letters into them.
        std::vector<std::string> lines;
        for (int y = 0; y < tiles.height(); ++y) {
            std::string line;
            for (int x = 0; x < tiles.width(); ++x)
                line += shownChar(tiles.at(x, y));
            lines.push_back(std::move(line));
        }
        // Has to run before the rows are printed: the call both returns the legend, which stands
        // above the plan, and changes the rows.
        if (building.furnishing().furnished())
            out << furnitureLegend(building, level, lines);
        for (const std::string &line : lines)
            out << line << "\n";
    }
    out << "\nLegend: # outer wall, w interior wall, . floor, | door or entrance (opens left-right),\n"
           "        - door or entrance (opens up-down), S stairs, ~ outside\n";
    // Printed once for the whole building, since the letters themselves are explained level by
    // level.
    if (building.furnishing().furnished())
        out << "        Each level's furniture and windows are drawn by the letters above its plan\n"
               "        (a piece stands on a rug where the rug's letter is hidden).\n";
    return out.str();
}

} // namespace

} // namespace Plotwright::Export
