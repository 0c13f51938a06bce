// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planfile.h"

#include "generator/doorentry.h"
#include "generator/rooms.h"
#include "generator/seedtext.h"
#include "inhabitantedits.h"
#include "json.h"
#include "placement.h"
#include "planedit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>

namespace Plotwright::Document {

using namespace Generator;

namespace {

constexpr std::string_view FormatKey = "plotwright";

/**
 * The most JSON values a plan file may hold. Within the limits of the header a level holds at
 * most about 70,000 (a value or eleven for each of its 3,364 squares, nine for each piece, ten
 * for each light, six for each window), five levels about 340,000, and the people, things, locks
 * and hooks at their limits some 50,000 more; a list of a million zeros is refused here before it
 * takes memory.
 */
constexpr std::size_t MaxPlanValues = 500'000;

// ---------------------------------------------------------------------------------------------
// Writing

/** The character a row string holds for a code; every code a floor can hold has one. */
char rowChar(TileCode code)
{
    const char c = tileChar(code);
    if (c == '?')
        throw std::logic_error("a floor holds tile code " + std::to_string(code) + ", which a plan file cannot keep");
    return c;
}

std::optional<TileCode> codeOfRowChar(char c) noexcept
{
    static constexpr std::array<TileCode, 9> codes{tcReached, tcExtWall, tcFloor,  tcIntWall, tcEntrance,
                                                   tcDoorV,   tcDoorH,   tcStairs, tcOutside};
    for (const TileCode code : codes)
        if (tileChar(code) == c)
            return code;
    return std::nullopt;
}

/** The rooms on the two open sides of a door: left and right of one that opens left-right, else above and below. */
std::array<int, 2> doorRooms(const FloorRooms &rooms, Cell at, TileCode code)
{
    const auto [a, b] = doorSides(at, code);
    return {rooms.roomAt(a.x, a.y), rooms.roomAt(b.x, b.y)};
}

std::string_view openingWord(TileCode code)
{
    return code == tcDoorV ? "left-right" : "up-down";
}

/** Ends a list of a level: on a line of its own after items, at once when it has none. */
void closeLevelList(std::string &out, bool empty)
{
    out += empty ? "]" : "\n      ]";
}

void appendRows(std::string &out, const Building &building, const BuildingFloor &floor)
{
    for (int y = 0; y < building.GridHeight; ++y) {
        out += y ? ",\n        \"" : "\n        \"";
        for (int x = 0; x < building.GridWidth; ++x)
            out += rowChar(floor.cells[x][y]);
        out += '"';
    }
}

void appendDoors(std::string &out, const BuildingFloor &floor, const FloorRooms &rooms,
                 const std::vector<Cell> &secretDoors)
{
    for (std::size_t i = 0; i < floor.doors.size(); ++i) {
        const DoorEntryCell door = readDoorEntry(floor.doors[i]);
        const Cell at{door.x, door.y};
        const std::array<int, 2> joined = doorRooms(rooms, at, door.code);
        out += i ? ",\n        {\"at\": " : "\n        {\"at\": ";
        appendJsonPair(out, at.x, at.y);
        out += ", \"opens\": \"";
        out += openingWord(door.code);
        out += "\", \"rooms\": ";
        appendJsonPair(out, joined[0], joined[1]);
        out += std::ranges::find(secretDoors, at) != secretDoors.end() ? ", \"secret\": true}" : ", \"secret\": false}";
    }
}

void appendWindows(std::string &out, const std::vector<Window> &windows)
{
    for (std::size_t i = 0; i < windows.size(); ++i) {
        out += i ? ",\n        {\"at\": " : "\n        {\"at\": ";
        appendJsonPair(out, windows[i].at.x, windows[i].at.y);
        out += ", \"side\": \"";
        out += sideLetter(windows[i].side);
        out += "\", \"room\": ";
        appendJsonInteger(out, windows[i].room);
        out += '}';
    }
}

/** Appends the lights of @p level; gives whether it has any. */
bool appendLights(std::string &out, const std::vector<Light> &lights, int level)
{
    bool anyLight = false;
    for (const Light &light : lights) {
        if (light.level != level)
            continue;
        out += anyLight ? ",\n        {\"at\": " : "\n        {\"at\": ";
        appendJsonPair(out, light.at.x, light.at.y);
        out += ", \"radius\": ";
        appendJsonInteger(out, light.radius);
        out += ", \"bright\": ";
        appendJsonInteger(out, light.bright);
        out += ", \"intensity\": ";
        appendJsonNumber(out, light.intensity);
        out += ", \"color\": \"";
        out += colourText(light.colour);
        out += light.shadows ? "\", \"shadows\": true, \"piece\": " : "\", \"shadows\": false, \"piece\": ";
        if (light.piece)
            appendJsonString(out, pieceName(*light.piece));
        else
            out += "null";
        out += '}';
        anyLight = true;
    }
    return anyLight;
}

void appendFurniture(std::string &out, const std::vector<PlacedPiece> &pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PlacedPiece &piece = pieces[i];
        out += i ? ",\n            {\"piece\": " : "\n            {\"piece\": ";
        appendJsonString(out, pieceName(piece.piece));
        out += ", \"at\": ";
        appendJsonPair(out, piece.at.x, piece.at.y);
        out += ", \"size\": ";
        appendJsonPair(out, piece.width, piece.height);
        out += ", \"facing\": \"";
        out += sideLetter(piece.facing);
        out += "\"}";
    }
    if (!pieces.empty())
        out += "\n          ";
}

void appendRooms(std::string &out, const Plan &plan, const FloorRooms &rooms)
{
    const Furnishing &furnishing = plan.furnishing();
    for (std::size_t r = 0; r < rooms.rooms.size(); ++r) {
        const Room &room = rooms.rooms[r];
        const RoomText &text = plan.roomText(room.number);
        out += r ? ",\n        {\n          \"number\": " : "\n        {\n          \"number\": ";
        appendJsonInteger(out, room.number);
        out += ",\n          \"name\": ";
        appendJsonString(out, text.name);
        out += ",\n          \"purpose\": ";
        const RoomFurnishing *furnished = furnishing.furnished() ? &furnishing.room(room.number) : nullptr;
        if (furnished)
            appendJsonString(out, furnished->purpose);
        else
            out += "null";
        out += ",\n          \"notes\": ";
        appendJsonString(out, text.notes);
        out += ",\n          \"cells\": ";
        appendJsonCellRuns(out, room.cells);
        out += ",\n          \"furniture\": [";
        if (furnished)
            appendFurniture(out, furnished->pieces);
        out += "]\n        }";
    }
}

void appendLevel(std::string &out, const Plan &plan, int level)
{
    const Building &building = plan.building;
    const BuildingFloor &floor = building.floor(level);
    const FloorRooms &rooms = plan.rooms().floor(level);
    const Furnishing &furnishing = plan.furnishing();

    out += "    {\n      \"level\": ";
    appendJsonInteger(out, level);
    out += ",\n      \"rows\": [";
    appendRows(out, building, floor);
    closeLevelList(out, building.GridHeight <= 0);
    out += ",\n      \"doors\": [";
    appendDoors(out, floor, rooms, furnishing.secretDoors(level));
    closeLevelList(out, floor.doors.empty());
    out += ",\n      \"windows\": [";
    appendWindows(out, furnishing.windows(level));
    closeLevelList(out, furnishing.windows(level).empty());
    out += ",\n      \"lights\": [";
    const bool anyLight = appendLights(out, plan.lights, level);
    closeLevelList(out, !anyLight);
    out += ",\n      \"rooms\": [";
    appendRooms(out, plan, rooms);
    closeLevelList(out, rooms.rooms.empty());
    out += "\n    }";
}

/** Starts entry @p index of a top-level list on a line of its own. */
void openEntry(std::string &out, std::size_t index)
{
    out += index ? ",\n    {" : "\n    {";
}

void closeList(std::string &out, bool empty)
{
    out += empty ? "]" : "\n  ]";
}

void appendPeople(std::string &out, const std::vector<Person> &people)
{
    for (std::size_t i = 0; i < people.size(); ++i) {
        const Person &person = people[i];
        openEntry(out, i);
        out += "\"role\": ";
        appendJsonString(out, person.role);
        out += ", \"name\": ";
        appendJsonString(out, person.name);
        out += ", \"room\": ";
        appendJsonInteger(out, person.room);
        out += ", \"at\": ";
        if (person.at)
            appendJsonPair(out, person.at->x, person.at->y);
        else
            out += "null";
        out += ", \"doing\": ";
        appendJsonString(out, person.doing);
        out += '}';
    }
    closeList(out, people.empty());
}

void appendThings(std::string &out, const std::vector<Thing> &things)
{
    for (std::size_t i = 0; i < things.size(); ++i) {
        const Thing &thing = things[i];
        openEntry(out, i);
        out += "\"what\": ";
        appendJsonString(out, thing.what);
        out += ", \"room\": ";
        appendJsonInteger(out, thing.room);
        out += ", \"where\": ";
        appendJsonString(out, thing.where);
        out += thing.hidden ? ", \"hidden\": true}" : ", \"hidden\": false}";
    }
    closeList(out, things.empty());
}

void appendLocks(std::string &out, const std::vector<Lock> &locks)
{
    for (std::size_t i = 0; i < locks.size(); ++i) {
        const Lock &lock = locks[i];
        openEntry(out, i);
        out += "\"level\": ";
        appendJsonInteger(out, lock.level);
        out += ", \"at\": ";
        appendJsonPair(out, lock.at.x, lock.at.y);
        out += ", \"key\": ";
        appendJsonString(out, lock.keyHolder);
        out += ", \"trap\": ";
        appendJsonString(out, lock.trap);
        out += '}';
    }
    closeList(out, locks.empty());
}

void appendHooks(std::string &out, const std::vector<Hook> &hooks)
{
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        const Hook &hook = hooks[i];
        openEntry(out, i);
        out += "\"text\": ";
        appendJsonString(out, hook.text);
        out += ", \"room\": ";
        appendJsonInteger(out, hook.room);
        out += ", \"person\": ";
        if (hook.person)
            appendJsonInteger(out, *hook.person);
        else
            out += "null";
        out += '}';
    }
    closeList(out, hooks.empty());
}

/** Appends the people, things, locks and hooks after the levels. */
void appendInhabitants(std::string &out, const Inhabitants &inhabitants)
{
    out += ",\n  \"people\": [";
    appendPeople(out, inhabitants.people);
    out += ",\n  \"things\": [";
    appendThings(out, inhabitants.things);
    out += ",\n  \"locks\": [";
    appendLocks(out, inhabitants.locks);
    out += ",\n  \"hooks\": [";
    appendHooks(out, inhabitants.hooks);
}

// ---------------------------------------------------------------------------------------------
// Reading

/** The place in the file a value sits at, for the one line an error gives. */
class Place
{
public:
    Place() = default;
    /** A place inside level @p level (0 outside the levels), under the key @p key if any. */
    explicit Place(int level, std::string_view key = {}) : m_level(level)
    {
        if (!key.empty())
            push({key, 0});
    }

    [[nodiscard]] int level() const noexcept { return m_level; }

    [[nodiscard]] Place operator/(std::string_view key) const
    {
        Place inner = *this;
        inner.push({key, 0});
        return inner;
    }
    [[nodiscard]] Place operator[](std::size_t index) const
    {
        Place inner = *this;
        inner.push({{}, index});
        return inner;
    }
    [[noreturn]] void fail(const std::string &what) const
    {
        std::string path;
        for (std::size_t i = 0; i < m_depth; ++i) {
            if (m_steps[i].key.empty()) {
                path.append("[").append(std::to_string(m_steps[i].index)).append("]");
            } else {
                if (!path.empty())
                    path += '.';
                path += m_steps[i].key;
            }
        }
        std::string where = m_level > 0 ? "level " + std::to_string(m_level) : std::string();
        if (!path.empty())
            where += where.empty() ? path : ", " + path;
        throw PlanFileError(where.empty() ? what : where + ": " + what);
    }

private:
    // The path is kept as steps and spelt out only for an error: a file names thousands of places.
    struct Step
    {
        std::string_view key; ///< a key of the format's own (a literal), or empty for an index
        std::size_t index = 0;
    };
    static constexpr std::size_t MaxDepth = 8;

    void push(Step step) noexcept
    {
        if (m_depth < MaxDepth)
            m_steps[m_depth++] = step;
    }

    int m_level = 0;
    std::size_t m_depth = 0;
    std::array<Step, MaxDepth> m_steps{};
};

/** A value of the file as a refusal quotes it: cut to 60 characters and "…", escaped as JSON, so one line stays short.
 */
std::string quoted(std::string_view value)
{
    return jsonQuoted(echoed(value));
}

std::string_view typeName(JsonValue::Type type)
{
    switch (type) {
    case JsonValue::Type::Null:
        return "null";
    case JsonValue::Type::Boolean:
        return "true or false";
    case JsonValue::Type::Integer:
    case JsonValue::Type::Number:
        return "a number";
    case JsonValue::Type::String:
        return "a string";
    case JsonValue::Type::Array:
        return "a list";
    case JsonValue::Type::Object:
        return "an object";
    }
    return "a value";
}

void requireType(const JsonValue &value, JsonValue::Type type, const Place &place)
{
    if (value.type != type)
        place.fail("is " + std::string(typeName(value.type)) + ", not " + std::string(typeName(type)));
}

/** The members of the object @p value, which must hold exactly the keys @p keys. */
const JsonValue &field(const JsonValue &object, std::string_view key, const Place &place)
{
    const JsonValue *value = object.member(key);
    if (value == nullptr)
        place.fail("the key \"" + std::string(key) + "\" is missing");
    return *value;
}

/** Refuses @p object unless it holds every key of @p keys and no key but those and @p optional. */
void requireKeys(const JsonValue &object, std::initializer_list<std::string_view> keys, const Place &place,
                 std::initializer_list<std::string_view> optional = {})
{
    requireType(object, JsonValue::Type::Object, place);
    for (const auto &[name, value] : object.members)
        if (std::ranges::find(keys, std::string_view(name)) == keys.end() &&
            std::ranges::find(optional, std::string_view(name)) == optional.end())
            place.fail("unknown key " + quoted(name));
    for (const std::string_view key : keys)
        field(object, key, place);
}

std::int64_t integer(const JsonValue &value, const Place &place, std::int64_t least, std::int64_t most)
{
    if (value.type == JsonValue::Type::Number)
        place.fail("is not a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    requireType(value, JsonValue::Type::Integer, place);
    if (value.integer < least || value.integer > most)
        place.fail(std::to_string(value.integer) + " is not from " + std::to_string(least) + " to " +
                   std::to_string(most));
    return value.integer;
}

int smallInt(const JsonValue &value, const Place &place, int least, int most)
{
    return static_cast<int>(integer(value, place, least, most));
}

const std::string &text(const JsonValue &value, const Place &place)
{
    requireType(value, JsonValue::Type::String, place);
    return value.string;
}

bool flag(const JsonValue &value, const Place &place)
{
    requireType(value, JsonValue::Type::Boolean, place);
    return value.boolean;
}

const std::vector<JsonValue> &list(const JsonValue &value, const Place &place)
{
    requireType(value, JsonValue::Type::Array, place);
    return value.items;
}

template <typename Enum> Enum word(const JsonValue &value, const Place &place)
{
    const std::string &name = text(value, place);
    if (const auto known = parseOption<Enum>(name, Vocabulary::Word))
        return *known;
    place.fail(quoted(name) + " is not one of " + optionNames<Enum>(Vocabulary::Word, ", "));
}

RoomSide side(const JsonValue &value, const Place &place)
{
    const std::string &letter = text(value, place);
    for (const RoomSide known : {RoomSide::North, RoomSide::East, RoomSide::South, RoomSide::West})
        if (sideLetter(known) == letter)
            return known;
    place.fail(quoted(letter) + " is not one of N, E, S, W");
}

/** The grid's extent, for the squares read after it. */
struct Extent
{
    int width = 0;
    int height = 0;

    [[nodiscard]] bool contains(Cell cell) const noexcept
    {
        return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height;
    }
    [[nodiscard]] std::string name() const { return std::to_string(width) + " x " + std::to_string(height); }
};

std::string squareName(Cell cell)
{
    return "square [" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + "]";
}

/** Two whole numbers [a, b] of at most @p most each. */
std::array<int, 2> pair(const JsonValue &value, const Place &place, int most = std::numeric_limits<int>::max())
{
    const std::vector<JsonValue> &items = list(value, place);
    if (items.size() != 2)
        place.fail("is not a pair [x, y]");
    return {smallInt(items[0], place[0], 0, most), smallInt(items[1], place[1], 0, most)};
}

Cell square(const JsonValue &value, const Place &place, const Extent &grid)
{
    const std::vector<JsonValue> &items = list(value, place);
    if (items.size() != 2 || items[0].type != JsonValue::Type::Integer || items[1].type != JsonValue::Type::Integer)
        place.fail("is not a square [x, y]");
    if (items[0].integer < 0 || items[0].integer >= grid.width || items[1].integer < 0 ||
        items[1].integer >= grid.height)
        place.fail("square [" + std::to_string(items[0].integer) + ", " + std::to_string(items[1].integer) +
                   "] is outside the " + grid.name() + " grid");
    return {static_cast<int>(items[0].integer), static_cast<int>(items[1].integer)};
}

void checkRoomText(std::string_view value, const Place &place, RoomTextField field)
{
    if (const std::optional<std::string> fault = roomTextFault(value, field))
        place.fail(*fault);
}

std::optional<Piece> pieceNamed(std::string_view name)
{
    for (const Piece piece : allPieces())
        if (pieceName(piece) == name)
            return piece;
    return std::nullopt;
}

/** Everything a level of the file gives besides its cells, read once the building's rooms are known. */
struct LevelInput
{
    const JsonValue *object = nullptr;
    Place place;
};

class PlanReader
{
public:
    explicit PlanReader(const JsonValue &root) : m_root(root) {}

    Plan read()
    {
        Plan plan;
        const std::vector<JsonValue> &levels = readHeader(plan);
        const std::vector<LevelInput> inputs = readFloors(plan.building, levels);
        // The rooms first: their numbers say which room every door, window and text belongs to.
        std::vector<std::vector<ListedRoom>> listed;
        for (const LevelInput &input : inputs)
            listed.push_back(
                readRoomList(*input.object, input.place, plan.building.rooms().floor(input.place.level())));
        if (plan.origin.changed)
            keepNumbers(plan.building, listed);
        readWhatTheLevelsHold(plan, inputs, listed);
        readInhabitants(plan);
        // Texts past the last room that has one are not kept, as the editor keeps them.
        while (!plan.roomTexts.empty() && plan.roomTexts.back() == RoomText{})
            plan.roomTexts.pop_back();
        if (roomTextBytes(plan) > MaxRoomTextBytesInAll)
            (Place{} / "levels")
                .fail("the names, notes and purposes of the rooms come to " + std::to_string(roomTextBytes(plan)) +
                      " bytes, more than the " + std::to_string(MaxRoomTextBytesInAll) + " a plan keeps");
        // Not the building its code makes (altered by hand, or written before lights had values of their
        // own): read as changed, so that no output names the code as this building, rather than refused,
        // so that such a file still opens.
        if (m_coded && !m_changed && !isCodesBuilding(plan))
            plan.origin.changed = true;
        return plan;
    }

private:
    /** A room as the file lists it: its number, its first square and where it stands in the file. */
    struct ListedRoom
    {
        const JsonValue *object = nullptr;
        Place place;
        int number = 0;
        Cell first;
    };

    /**
     * Reads everything above the levels into @p plan: the version, the origin, the title, the kind
     * and secret doors, the grid, the generation's figures, the entry and the stair, and the options
     * the plan is shown with. Gives the levels, which it has counted.
     */
    const std::vector<JsonValue> &readHeader(Plan &plan)
    {
        const Place top;
        readVersion();
        requireKeys(m_root,
                    {FormatKey, "title", "origin", "generation", "kind", "secret_doors", "width", "height", "entry",
                     "stair", "levels"},
                    top, {"time", "people", "things", "locks", "hooks"});
        Building &building = plan.building;
        readOrigin(plan.origin);
        // Any title a building can be made with: the reader has made sure it is UTF-8, and JSON escapes the rest.
        const std::string &title = text(field(m_root, "title", top), top / "title");
        if (title.size() > MaxTitleBytes)
            (top / "title").fail("is longer than " + std::to_string(MaxTitleBytes) + " bytes");
        m_kind = word<Kind>(field(m_root, "kind", top), top / "kind");
        m_rules = purposeRules(m_kind);
        m_secrets = word<SecretDoorAmount>(field(m_root, "secret_doors", top), top / "secret_doors");
        readTime();
        m_grid.width = smallInt(field(m_root, "width", top), top / "width", 10, 58);
        m_grid.height = smallInt(field(m_root, "height", top), top / "height", 10, 58);
        building.GridWidth = m_grid.width;
        building.GridHeight = m_grid.height;
        readGeneration(building);
        if (const JsonValue &entry = field(m_root, "entry", top); entry.type != JsonValue::Type::Null)
            building.entry = square(entry, top / "entry", m_grid);
        building.stair = square(field(m_root, "stair", top), top / "stair", m_grid);

        const std::vector<JsonValue> &levels = list(field(m_root, "levels", top), top / "levels");
        if (levels.empty() || levels.size() > static_cast<std::size_t>(MaxFloors))
            (top / "levels")
                .fail("holds " + std::to_string(levels.size()) + " levels, not 1 to " + std::to_string(MaxFloors));
        building.options = optionsOf(plan.origin, title, static_cast<int>(levels.size()));
        building.seed = parseSeedText(building.options.SeedText).value_or(0);
        return levels;
    }

    /** Reads the cells and door lists of @p levels into @p building; gives what each level holds besides. */
    std::vector<LevelInput> readFloors(Building &building, const std::vector<JsonValue> &levels)
    {
        const Place top;
        std::vector<BuildingFloor> floors;
        std::vector<LevelInput> inputs;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const Place place = (top / "levels")[i];
            requireKeys(levels[i], {"level", "rows", "doors", "windows", "lights", "rooms"}, place);
            const int level = smallInt(field(levels[i], "level", place), place / "level", 1, MaxFloors);
            if (level != static_cast<int>(i) + 1)
                (place / "level").fail("is " + std::to_string(level) + ", but levels are listed from 1 in order");
            floors.push_back(readCells(levels[i], Place{level}));
            inputs.push_back({&levels[i], Place{level}});
        }
        checkEntryAndStair(building, floors);
        building.setFloors(std::move(floors));
        return inputs;
    }

    /**
     * Reads, level by level, the secret doors, windows, lights and the rooms' texts, purposes and
     * furniture of @p inputs, whose rooms are @p listed, and keeps the furnishing with @p plan.
     */
    void readWhatTheLevelsHold(Plan &plan, const std::vector<LevelInput> &inputs,
                               const std::vector<std::vector<ListedRoom>> &listed)
    {
        Building &building = plan.building;
        Furnishing furnishing;
        furnishing.kind = m_kind;
        furnishing.secretDoorAmount = m_secrets;
        const BuildingRooms &rooms = building.rooms();
        const int largest = rooms.largestNumber();
        if (m_kind != Kind::None) {
            furnishing.rooms.resize(static_cast<std::size_t>(largest));
            for (std::size_t n = 0; n < furnishing.rooms.size(); ++n)
                furnishing.rooms[n].room = static_cast<int>(n) + 1;
        }
        std::vector<FloorFurnishing> floorFurnishings;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const LevelInput &input = inputs[i];
            const int level = input.place.level();
            FloorFurnishing floor{level, {}, {}};
            floor.secretDoors = readDoors(*input.object, input.place, building, rooms.floor(level));
            floor.windows = readWindows(*input.object, input.place, rooms.floor(level), building.floor(level));
            readLights(*input.object, input.place, level, building.floor(level), plan.lights);
            checkPieceCount(listed[i], input.place);
            for (const ListedRoom &room : listed[i])
                readRoom(room, rooms.floor(level), plan, furnishing);
            floorFurnishings.push_back(std::move(floor));
        }
        const bool anySecret = std::ranges::any_of(
            floorFurnishings, [](const FloorFurnishing &floor) { return !floor.secretDoors.empty(); });
        // Floors are kept as furnishing them gives them: one for every level once anything is laid over the plan.
        if (m_kind != Kind::None || m_secrets != SecretDoorAmount::None || anySecret)
            furnishing.floors = std::move(floorFurnishings);
        building.setFurnishing(std::move(furnishing));
    }

    /**
     * Whether @p plan, which is not marked changed, is the building its code makes, its title and
     * room texts apart, down to the last door, secret flag, piece, window, light and the generation's
     * figures: every output names the code as the building it shows.
     */
    [[nodiscard]] bool isCodesBuilding(const Plan &plan) const
    {
        GenerationOptions options = *m_coded;
        options.Title = plan.title();
        Plan made;
        try {
            made = makePlan(options);
        } catch (const std::invalid_argument &) {
            return false;
        }
        made.roomTexts = plan.roomTexts;
        return made == plan;
    }

    void readVersion()
    {
        const Place top;
        if (m_root.type != JsonValue::Type::Object)
            top.fail("not a Plotwright plan: the file holds " + std::string(typeName(m_root.type)) + ", not an object");
        const JsonValue *version = m_root.member(FormatKey);
        if (version == nullptr)
            top.fail("not a Plotwright plan: the key \"plotwright\" is missing");
        const std::int64_t number = integer(*version, top / FormatKey, 1, std::numeric_limits<std::int64_t>::max());
        if (number > PlanFormatVersion)
            top.fail("made by a newer Plotwright (format " + std::to_string(number) + "); this one reads format " +
                     std::to_string(PlanFormatVersion));
    }

    void readOrigin(Origin &origin)
    {
        const Place place = Place{} / "origin";
        const JsonValue &object = field(m_root, "origin", {});
        requireKeys(object, {"code", "changed"}, place);
        if (const JsonValue &code = field(object, "code", place); code.type != JsonValue::Type::Null) {
            origin.code = text(code, place / "code");
            try {
                m_coded = parseBuildingCode(origin.code);
            } catch (const std::invalid_argument &error) {
                (place / "code").fail(error.what());
            }
            if (origin.code.empty() || origin.code != formatBuildingCode(*m_coded))
                (place / "code").fail(quoted(origin.code) + " is not written as a building code is");
        }
        origin.changed = flag(field(object, "changed", place), place / "changed");
        m_changed = origin.changed;
    }

    void readGeneration(Building &building)
    {
        const Place place = Place{} / "generation";
        const JsonValue &object = field(m_root, "generation", {});
        requireKeys(object, {"wall_count", "lump_size", "draws", "fallback"}, place);
        building.WallCount = smallInt(field(object, "wall_count", place), place / "wall_count", 0, 1'000'000);
        building.LumpSize = smallInt(field(object, "lump_size", place), place / "lump_size", 0, 1'000'000);
        building.draws = static_cast<std::uint64_t>(
            integer(field(object, "draws", place), place / "draws", 0, std::numeric_limits<std::int64_t>::max()));
        const Place fallbackPlace = place / "fallback";
        const std::vector<JsonValue> &fallback = list(field(object, "fallback", place), fallbackPlace);
        for (std::size_t i = 0; i < fallback.size(); ++i)
            building.fallbackLevels.push_back(smallInt(fallback[i], fallbackPlace[i], 1, MaxFloors));
    }

    /** The options the plan is shown and printed with: its code's, with the file's title, levels and furnishing. */
    GenerationOptions optionsOf(const Origin &origin, const std::string &title, int levels) const
    {
        GenerationOptions options = m_coded.value_or(GenerationOptions{});
        if (!m_coded)
            options.SeedText = "0";
        if (m_coded && !origin.changed) {
            // Unchanged, the plan is the code's building: anything else means the file was altered.
            const Place code = Place{} / "origin" / "code";
            if (m_coded->FloorCount != levels)
                code.fail("names " + std::to_string(m_coded->FloorCount) + " floors, but the plan has " +
                          std::to_string(levels) + " levels and is not marked changed");
            if (m_coded->FurnishAs != m_kind || m_coded->SecretDoors != m_secrets)
                code.fail("names another kind or secret doors than the plan's, which is not marked changed");
            if (m_coded->Time != m_time)
                code.fail("names another time of day than the plan's, which is not marked changed");
        }
        options.Title = title;
        options.FloorCount = levels;
        options.FurnishAs = m_kind;
        options.SecretDoors = m_secrets;
        options.Time = m_time;
        return options;
    }

    BuildingFloor readCells(const JsonValue &object, const Place &levelPlace)
    {
        const Place place = levelPlace / "rows";
        const std::vector<JsonValue> &rows = list(field(object, "rows", levelPlace), place);
        if (rows.size() != static_cast<std::size_t>(m_grid.height))
            place.fail("holds " + std::to_string(rows.size()) + " rows, not " + std::to_string(m_grid.height));
        BuildingFloor floor;
        for (int y = 0; y < m_grid.height; ++y) {
            const std::string &row = text(rows[static_cast<std::size_t>(y)], place[static_cast<std::size_t>(y)]);
            if (row.size() != static_cast<std::size_t>(m_grid.width))
                place[static_cast<std::size_t>(y)].fail("is " + std::to_string(row.size()) + " squares long, not " +
                                                        std::to_string(m_grid.width));
            for (int x = 0; x < m_grid.width; ++x) {
                const auto code = codeOfRowChar(row[static_cast<std::size_t>(x)]);
                if (!code)
                    place[static_cast<std::size_t>(y)].fail(squareName({x, y}) + " holds '" +
                                                            printable(row[static_cast<std::size_t>(x)]) +
                                                            "', which is none of r # . w E | - S ~");
                floor.cells[x][y] = *code;
            }
        }
        // The door list is read with the cells: the rooms are found from both.
        const Place doorsPlace = levelPlace / "doors";
        const std::vector<JsonValue> &doors = list(field(object, "doors", levelPlace), doorsPlace);
        for (std::size_t i = 0; i < doors.size(); ++i) {
            const Place doorPlace = doorsPlace[i];
            requireKeys(doors[i], {"at", "opens", "rooms", "secret"}, doorPlace);
            const Cell at = square(field(doors[i], "at", doorPlace), doorPlace / "at", m_grid);
            const std::string &opens = text(field(doors[i], "opens", doorPlace), doorPlace / "opens");
            if (opens != "left-right" && opens != "up-down")
                (doorPlace / "opens").fail(quoted(opens) + " is not one of left-right, up-down");
            const TileCode code = opens == "left-right" ? tcDoorV : tcDoorH;
            if (floor.cells[at.x][at.y] != code)
                (doorPlace / "at").fail(squareName(at) + " is not a door that opens " + opens);
            const std::string entry = makeDoorEntry(at.x, at.y, code == tcDoorV ? DoorKindUpDown : DoorKindAcross);
            if (std::ranges::find(floor.doors, entry) != floor.doors.end())
                (doorPlace / "at").fail("the door at " + squareName(at) + " is listed twice");
            floor.doors.push_back(entry);
        }
        return floor;
    }

    static std::string printable(char c)
    {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            return escaped;
        }
        return std::string(1, c);
    }

    void checkEntryAndStair(const Building &building, const std::vector<BuildingFloor> &floors) const
    {
        if (building.entry && !isFloor(floors.front().cells[building.entry->x][building.entry->y]))
            (Place{} / "entry").fail(squareName(*building.entry) + " is not floor on level 1");
        if (floors.size() >= 2 && !isFloor(floors.front().cells[building.stair.x][building.stair.y]))
            (Place{} / "stair").fail(squareName(building.stair) + " is not floor on level 1");
    }

    /** The code at @p cell of @p floor, the ground cut away for a square outside the grid. */
    [[nodiscard]] TileCode codeAt(const BuildingFloor &floor, Cell cell) const noexcept
    {
        return m_grid.contains(cell) ? floor.cells[cell.x][cell.y] : tcOutside;
    }

    static std::string squareWord(TileCode code)
    {
        switch (code) {
        case tcExtWall:
            return "the outer wall";
        case tcIntWall:
            return "an interior wall";
        case tcEntrance:
            return "an entrance";
        case tcStairs:
            return "the stairs";
        default:
            return "ground outside the building";
        }
    }

    std::vector<Cell> readDoors(const JsonValue &object, const Place &levelPlace, const Building &building,
                                const FloorRooms &rooms) const
    {
        const Place doorsPlace = levelPlace / "doors";
        const std::vector<JsonValue> &doors = field(object, "doors", levelPlace).items;
        const BuildingFloor &floor = building.floor(levelPlace.level());
        std::vector<Cell> secret;
        for (std::size_t i = 0; i < doors.size(); ++i) {
            const Place place = doorsPlace[i];
            const DoorEntryCell door = readDoorEntry(floor.doors[i]);
            const Cell at{door.x, door.y};
            const std::array<int, 2> joined = doorRooms(rooms, at, door.code);
            // A door opens into floor on both sides, or into the door beside it, and parts two rooms.
            for (const Cell beside : doorSides(at, door.code))
                if (const TileCode code = codeAt(floor, beside); !isFloor(code) && !isDoor(code))
                    (place / "at")
                        .fail("the door at " + squareName(at) + " opens into " + squareWord(code) + " at " +
                              squareName(beside));
            if (joined[0] != 0 && joined[0] == joined[1])
                (place / "rooms")
                    .fail("the door at " + squareName(at) + " has room " + std::to_string(joined[0]) +
                          " on both sides");
            const std::array<int, 2> named = pair(field(doors[i], "rooms", place), place / "rooms");
            if (named != joined)
                (place / "rooms")
                    .fail("the door at " + squareName(at) + " joins rooms [" + std::to_string(joined[0]) + ", " +
                          std::to_string(joined[1]) + "], not [" + std::to_string(named[0]) + ", " +
                          std::to_string(named[1]) + "]");
            if (flag(field(doors[i], "secret", place), place / "secret"))
                secret.push_back(at);
        }
        std::ranges::sort(secret, readsBefore);
        return secret;
    }

    std::vector<Window> readWindows(const JsonValue &object, const Place &levelPlace, const FloorRooms &rooms,
                                    const BuildingFloor &floor) const
    {
        const Place windowsPlace = levelPlace / "windows";
        const std::vector<JsonValue> &windows = list(field(object, "windows", levelPlace), windowsPlace);
        if (m_kind == Kind::None && !windows.empty())
            windowsPlace.fail("a plan furnished as none has no windows");
        if (windows.size() > MaxWindowsPerLevel)
            windowsPlace.fail("holds " + std::to_string(windows.size()) + " windows; a level has at most " +
                              std::to_string(MaxWindowsPerLevel));
        std::vector<Window> read;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const Place place = windowsPlace[i];
            requireKeys(windows[i], {"at", "side", "room"}, place);
            Window window;
            window.at = square(field(windows[i], "at", place), place / "at", m_grid);
            window.side = side(field(windows[i], "side", place), place / "side");
            window.room =
                smallInt(field(windows[i], "room", place), place / "room", 1, std::numeric_limits<int>::max());
            if (floor.cells[window.at.x][window.at.y] != tcExtWall)
                (place / "at").fail(squareName(window.at) + " is not in the outer wall");
            // The window is on the room's side named: the room's square lies the other way.
            if (const Cell inside = squareInside(window.at, window.side);
                rooms.roomAt(inside.x, inside.y) != window.room)
                (place / "room")
                    .fail("the window at " + squareName(window.at) + " is not on the " +
                          std::string(sideLetter(window.side)) + " side of room " + std::to_string(window.room));
            if (std::ranges::find_if(
                    read, [&](const Window &w) { return w.at == window.at && w.side == window.side; }) != read.end())
                (place / "at").fail("the window at " + squareName(window.at) + " is listed twice");
            read.push_back(window);
        }
        return read;
    }

    void readLights(const JsonValue &object, const Place &levelPlace, int level, const BuildingFloor &floor,
                    std::vector<Light> &lights) const
    {
        const Place lightsPlace = levelPlace / "lights";
        const std::vector<JsonValue> &read = list(field(object, "lights", levelPlace), lightsPlace);
        if (read.size() > MaxLightsPerLevel)
            lightsPlace.fail("holds " + std::to_string(read.size()) + " lights; a level has at most " +
                             std::to_string(MaxLightsPerLevel));
        for (std::size_t i = 0; i < read.size(); ++i) {
            const Place place = lightsPlace[i];
            // Files before lights had values of their own hold only the square and the reach.
            requireType(read[i], JsonValue::Type::Object, place);
            for (const auto &[name, value] : read[i].members)
                if (constexpr std::array<std::string_view, 7> Keys{"at", "radius", "bright", "intensity", "color",
                                                                   "shadows", "piece"};
                    std::ranges::find(Keys, name) == Keys.end())
                    place.fail("unknown key " + quoted(name));
            Light light;
            light.level = level;
            light.at = square(field(read[i], "at", place), place / "at", m_grid);
            light.radius = smallInt(field(read[i], "radius", place), place / "radius", 1, GridSize);
            light.bright = light.radius / 2;
            if (const JsonValue *bright = read[i].member("bright"))
                light.bright = smallInt(*bright, place / "bright", 0, light.radius);
            if (const JsonValue *intensity = read[i].member("intensity")) {
                if (intensity->type == JsonValue::Type::Integer)
                    light.intensity = static_cast<double>(intensity->integer);
                else if (intensity->type == JsonValue::Type::Number)
                    light.intensity = intensity->number;
                else
                    (place / "intensity").fail("is " + std::string(typeName(intensity->type)) + ", not a number");
                if (!(light.intensity >= 0.0 && light.intensity <= 1.0))
                    (place / "intensity").fail("is not from 0 to 1");
                // -0 is written "-0" and read back as the whole number 0: kept as 0, a file settles in one round.
                if (light.intensity == 0.0)
                    light.intensity = 0.0;
            }
            if (const JsonValue *colour = read[i].member("color")) {
                const std::string &digits = text(*colour, place / "color");
                std::uint32_t value = 0;
                const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
                if (digits.size() != 8 || error != std::errc() || end != digits.data() + digits.size() ||
                    !std::ranges::all_of(digits, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
                    (place / "color").fail(quoted(digits) + " is not eight hex digits AARRGGBB");
                light.colour = value;
            }
            if (const JsonValue *shadows = read[i].member("shadows"))
                light.shadows = flag(*shadows, place / "shadows");
            if (const JsonValue *piece = read[i].member("piece"); piece && piece->type != JsonValue::Type::Null) {
                const std::string &name = text(*piece, place / "piece");
                light.piece = pieceNamed(name);
                if (!light.piece || !pieceLight(*light.piece))
                    (place / "piece").fail(quoted(name) + " is not a piece that gives light");
            }
            if (!isFloor(floor.cells[light.at.x][light.at.y]))
                (place / "at").fail(squareName(light.at) + " is not floor");
            lights.push_back(light);
        }
    }

    /** Reads the rooms of a level as far as their squares and numbers, checking that they are exactly the floor's
     * rooms. */
    std::vector<ListedRoom> readRoomList(const JsonValue &object, const Place &levelPlace,
                                         const FloorRooms &found) const
    {
        const Place roomsPlace = levelPlace / "rooms";
        const std::vector<JsonValue> &rooms = list(field(object, "rooms", levelPlace), roomsPlace);
        std::vector<ListedRoom> listed;
        // Which listed room claims each square, so that two rooms never share one and none is left over.
        TileGrid claimed;
        for (std::size_t r = 0; r < rooms.size(); ++r) {
            const Place place = roomsPlace[r];
            requireKeys(rooms[r], {"number", "name", "purpose", "notes", "cells", "furniture"}, place);
            const int number = smallInt(field(rooms[r], "number", place), place / "number", 1, MaxRoomNumber);
            const Place cellsPlace = place / "cells";
            const std::vector<JsonValue> &runs = list(field(rooms[r], "cells", place), cellsPlace);
            std::vector<Cell> cells;
            for (std::size_t i = 0; i < runs.size(); ++i) {
                const std::vector<JsonValue> &run = list(runs[i], cellsPlace[i]);
                if (run.size() != 3)
                    cellsPlace[i].fail("is not a run [x, y, length]");
                const int length = smallInt(run[2], cellsPlace[i][2], 1, GridSize);
                const Cell first{smallInt(run[0], cellsPlace[i][0], -GridSize, 2 * GridSize),
                                 smallInt(run[1], cellsPlace[i][1], -GridSize, 2 * GridSize)};
                for (int k = 0; k < length; ++k) {
                    const Cell cell{first.x + k, first.y};
                    if (!m_grid.contains(cell))
                        cellsPlace.fail(squareName(cell) + " is outside the " + m_grid.name() + " grid");
                    if (found.roomAt(cell.x, cell.y) == 0)
                        cellsPlace.fail(squareName(cell) + " is not floor");
                    if (claimed[cell.x][cell.y] != 0)
                        cellsPlace.fail(squareName(cell) + " is in rooms[" +
                                        std::to_string(claimed[cell.x][cell.y] - 1) + "] too");
                    claimed[cell.x][cell.y] = static_cast<TileCode>(r + 1);
                    cells.push_back(cell);
                }
            }
            if (cells.empty())
                cellsPlace.fail("a room has at least one square");
            const int foundNumber = found.roomAt(cells.front().x, cells.front().y);
            const Room *room = roomNumbered(found, foundNumber);
            for (const Cell &cell : cells)
                if (found.roomAt(cell.x, cell.y) != foundNumber)
                    cellsPlace.fail(squareName(cells.front()) + " and " + squareName(cell) +
                                    " are not in one room: a wall or door parts them");
            if (room == nullptr)
                cellsPlace.fail(squareName(cells.front()) + " is in no room");
            if (static_cast<int>(cells.size()) != room->area()) {
                const auto missing = std::ranges::find_if(
                    room->cells, [&](const Cell &cell) { return std::ranges::find(cells, cell) == cells.end(); });
                cellsPlace.fail("misses " + squareName(*missing) + " of the room it is in");
            }
            // A plan changed by hand keeps its own numbers; one that was not is numbered as the doors number it.
            if (number != foundNumber && !m_changed)
                (place / "number")
                    .fail(std::to_string(number) +
                          ", but rooms are numbered from the entrance through "
                          "the doors, which makes this room " +
                          std::to_string(foundNumber));
            listed.push_back({&rooms[r], place, number, room->cells.front()});
        }
        if (rooms.size() != found.rooms.size()) {
            for (const Room &room : found.rooms)
                for (const Cell &cell : room.cells)
                    if (claimed[cell.x][cell.y] == 0)
                        roomsPlace.fail(squareName(cell) + " is floor, but in no room");
        }
        return listed;
    }

    /** Refuses more pieces on a level than a plan keeps, before any is read. */
    static void checkPieceCount(const std::vector<ListedRoom> &rooms, const Place &levelPlace)
    {
        std::size_t pieces = 0;
        for (const ListedRoom &room : rooms)
            if (const JsonValue *furniture = room.object->member("furniture"))
                pieces += furniture->items.size();
        if (pieces > MaxPiecesPerLevel)
            (levelPlace / "rooms")
                .fail("hold " + std::to_string(pieces) + " pieces of furniture; a level has at most " +
                      std::to_string(MaxPiecesPerLevel));
    }

    /** Gives the rooms the numbers the file lists, each used once. */
    static void keepNumbers(Building &building, const std::vector<std::vector<ListedRoom>> &listed)
    {
        std::vector<KeptNumber> numbers;
        std::set<int> used;
        for (std::size_t f = 0; f < listed.size(); ++f)
            for (const ListedRoom &room : listed[f]) {
                if (!used.insert(room.number).second)
                    (room.place / "number").fail(std::to_string(room.number) + " is the number of another room too");
                numbers.push_back({static_cast<int>(f) + 1, room.first, room.number});
            }
        building.setRoomNumbers(numbers);
    }

    /** Reads a listed room's name, notes, purpose and furniture. */
    void readRoom(const ListedRoom &listed, const FloorRooms &rooms, Plan &plan, Furnishing &furnishing) const
    {
        const JsonValue &object = *listed.object;
        const Place &place = listed.place;
        const Room &room = *roomNumbered(rooms, rooms.roomAt(listed.first.x, listed.first.y));
        RoomText roomText;
        roomText.name = text(field(object, "name", place), place / "name");
        checkRoomText(roomText.name, place / "name", RoomTextField::Name);
        roomText.notes = text(field(object, "notes", place), place / "notes");
        checkRoomText(roomText.notes, place / "notes", RoomTextField::Notes);
        if (roomText != RoomText{}) {
            if (plan.roomTexts.size() < static_cast<std::size_t>(room.number))
                plan.roomTexts.resize(static_cast<std::size_t>(room.number));
            plan.roomTexts[static_cast<std::size_t>(room.number - 1)] = std::move(roomText);
        }
        readFurnishing(object, place, room, rooms, furnishing, plan.ownPurposes);
    }

    static const Room *roomNumbered(const FloorRooms &rooms, int number)
    {
        const auto found = std::ranges::find(rooms.rooms, number, &Room::number);
        return found == rooms.rooms.end() ? nullptr : &*found;
    }

    void readFurnishing(const JsonValue &object, const Place &place, const Room &room, const FloorRooms &found,
                        Furnishing &furnishing, OwnPurposes &purposes) const
    {
        const JsonValue &purpose = field(object, "purpose", place);
        const Place piecesPlace = place / "furniture";
        const std::vector<JsonValue> &pieces = list(field(object, "furniture", place), piecesPlace);
        if (m_kind == Kind::None) {
            if (purpose.type != JsonValue::Type::Null)
                (place / "purpose").fail("a plan furnished as none has no purposes: null expected");
            if (!pieces.empty())
                piecesPlace.fail("a plan furnished as none has no furniture");
            return;
        }
        RoomFurnishing &furnished = furnishing.rooms[static_cast<std::size_t>(room.number - 1)];
        furnished.room = room.number;
        const std::string &name = text(purpose, place / "purpose");
        const auto rule = std::ranges::find(m_rules, std::string_view(name), &PurposeRule::name);
        if (rule != m_rules.end()) {
            furnished.purpose = rule->name;
        } else if (m_changed) {
            // A game master may call a room what they like: one line of text.
            checkRoomText(name, place / "purpose", RoomTextField::Purpose);
            if (name.empty())
                (place / "purpose").fail("a furnished room has a purpose");
            furnished.purpose = purposes.keep(m_kind, name, furnishing);
        } else {
            (place / "purpose")
                .fail(quoted(name) + " is not a purpose of a building furnished as " +
                      std::string(optionName(m_kind, Vocabulary::Word)));
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Place piecePlace = piecesPlace[i];
            requireKeys(pieces[i], {"piece", "at", "size", "facing"}, piecePlace);
            const std::string &pieceWord = text(field(pieces[i], "piece", piecePlace), piecePlace / "piece");
            const auto piece = pieceNamed(pieceWord);
            if (!piece)
                (piecePlace / "piece").fail(quoted(pieceWord) + " is not a piece of furniture");
            PlacedPiece placed;
            placed.piece = *piece;
            placed.at = square(field(pieces[i], "at", piecePlace), piecePlace / "at", m_grid);
            const std::array<int, 2> size = pair(field(pieces[i], "size", piecePlace), piecePlace / "size", GridSize);
            if (size[0] < 1 || size[1] < 1)
                (piecePlace / "size").fail("a piece is at least one square each way");
            placed.width = size[0];
            placed.height = size[1];
            placed.facing = side(field(pieces[i], "facing", piecePlace), piecePlace / "facing");
            if (const std::optional<Cell> off = squareOffRoom(found, placed, room.number))
                (piecePlace / "at")
                    .fail("the " + pieceWord + " stands on " + squareName(*off) +
                          ", which is not a floor square of room " + std::to_string(room.number));
            furnished.pieces.push_back(placed);
        }
    }

    /** The time of day the file names, or for a file written before it named one, its code's. */
    void readTime()
    {
        m_time = m_coded ? m_coded->Time : TimeOfDay::Evening;
        if (const JsonValue *value = m_root.member("time"))
            m_time = word<TimeOfDay>(*value, Place{} / "time");
    }

    /** A text of a person or thing, checked as the room texts are. */
    static std::string entryText(const JsonValue &object, std::string_view key, const Place &place,
                                 RoomTextField rule = EntryLineField)
    {
        const std::string &value = text(field(object, key, place), place / key);
        checkRoomText(value, place / key, rule);
        return value;
    }

    /** The number of a room the plan has. */
    static int roomOfEntry(const JsonValue &object, const Place &place, const Plan &plan)
    {
        const int number = smallInt(field(object, "room", place), place / "room", 1, MaxRoomNumber);
        if (plan.rooms().room(number) == nullptr)
            (place / "room").fail("the plan has no room " + std::to_string(number));
        return number;
    }

    /** The entries of the list under @p key, at most @p most of them; none when a file written before them has none.
     */
    const std::vector<JsonValue> &entries(std::string_view key, std::size_t most, const Place &place) const
    {
        static const std::vector<JsonValue> none;
        const JsonValue *value = m_root.member(key);
        if (value == nullptr)
            return none;
        const std::vector<JsonValue> &items = list(*value, place);
        if (items.size() > most)
            place.fail("holds " + std::to_string(items.size()) + " entries; a plan keeps at most " +
                       std::to_string(most));
        return items;
    }

    /** Reads the people, things, locks and hooks, once the rooms they are in are known. */
    void readInhabitants(Plan &plan) const
    {
        Inhabitants &inhabitants = plan.inhabitants;
        inhabitants.time = m_time;
        readPeople(plan, inhabitants.people);
        const Place thingsPlace = Place{} / "things";
        const std::vector<JsonValue> &things = entries("things", MaxThings, thingsPlace);
        for (std::size_t i = 0; i < things.size(); ++i) {
            const Place place = thingsPlace[i];
            requireKeys(things[i], {"what", "room", "where", "hidden"}, place);
            Thing thing;
            thing.what = entryText(things[i], "what", place);
            thing.room = roomOfEntry(things[i], place, plan);
            thing.where = entryText(things[i], "where", place);
            thing.hidden = flag(field(things[i], "hidden", place), place / "hidden");
            inhabitants.things.push_back(std::move(thing));
        }
        readLocks(plan, inhabitants.locks);
        const Place hooksPlace = Place{} / "hooks";
        const std::vector<JsonValue> &hooks = entries("hooks", MaxHooks, hooksPlace);
        for (std::size_t i = 0; i < hooks.size(); ++i) {
            const Place place = hooksPlace[i];
            requireKeys(hooks[i], {"text", "room", "person"}, place);
            Hook hook;
            hook.text = entryText(hooks[i], "text", place, HookTextField);
            hook.room = roomOfEntry(hooks[i], place, plan);
            if (const JsonValue &person = field(hooks[i], "person", place); person.type != JsonValue::Type::Null) {
                if (inhabitants.people.empty())
                    (place / "person").fail("the plan has no people: null expected");
                hook.person = smallInt(person, place / "person", 0, static_cast<int>(inhabitants.people.size()) - 1);
            }
            inhabitants.hooks.push_back(std::move(hook));
        }
    }

    void readPeople(const Plan &plan, std::vector<Person> &people) const
    {
        const Place peoplePlace = Place{} / "people";
        const std::vector<JsonValue> &read = entries("people", MaxPeople, peoplePlace);
        for (std::size_t i = 0; i < read.size(); ++i) {
            const Place place = peoplePlace[i];
            requireKeys(read[i], {"role", "name", "room", "at", "doing"}, place);
            Person person;
            person.role = entryText(read[i], "role", place);
            person.name = entryText(read[i], "name", place);
            person.room = roomOfEntry(read[i], place, plan);
            if (const JsonValue &at = field(read[i], "at", place); at.type != JsonValue::Type::Null) {
                person.at = square(at, place / "at", m_grid);
                const int level = plan.rooms().room(person.room)->level;
                if (plan.rooms().floor(level).roomAt(person.at->x, person.at->y) != person.room)
                    (place / "at")
                        .fail(squareName(*person.at) + " is not a floor square of room " + std::to_string(person.room));
            }
            person.doing = entryText(read[i], "doing", place);
            people.push_back(std::move(person));
        }
    }

    void readLocks(const Plan &plan, std::vector<Lock> &locks) const
    {
        const Place locksPlace = Place{} / "locks";
        // A lock is on a door, each at most once: there are no more than the doors.
        const std::vector<JsonValue> &read =
            entries("locks", static_cast<std::size_t>(m_grid.width * m_grid.height), locksPlace);
        for (std::size_t i = 0; i < read.size(); ++i) {
            const Place place = locksPlace[i];
            requireKeys(read[i], {"level", "at", "key", "trap"}, place);
            Lock lock;
            lock.level = smallInt(field(read[i], "level", place), place / "level", 1, plan.floorCount());
            lock.at = square(field(read[i], "at", place), place / "at", m_grid);
            if (!isDoor(plan.building.floor(lock.level).cells[lock.at.x][lock.at.y]))
                (place / "at").fail(squareName(lock.at) + " is not a door of level " + std::to_string(lock.level));
            if (std::ranges::find_if(locks, [&](const Lock &other) {
                    return other.level == lock.level && other.at == lock.at;
                }) != locks.end())
                (place / "at").fail("the door at " + squareName(lock.at) + " is locked twice");
            lock.keyHolder = entryText(read[i], "key", place);
            lock.trap = entryText(read[i], "trap", place);
            locks.push_back(std::move(lock));
        }
    }

    const JsonValue &m_root;
    bool m_changed = false;
    std::optional<GenerationOptions> m_coded;
    Kind m_kind = Kind::None;
    std::vector<PurposeRule> m_rules; ///< the purposes of the kind
    SecretDoorAmount m_secrets = SecretDoorAmount::None;
    TimeOfDay m_time = TimeOfDay::Evening;
    Extent m_grid;
};

} // namespace

std::string writePlan(const Plan &plan)
{
    const Building &building = plan.building;
    const Furnishing &furnishing = plan.furnishing();
    std::string out;
    out.reserve(static_cast<std::size_t>(building.floorCount()) *
                    static_cast<std::size_t>(building.GridHeight * (building.GridWidth + 12) * 3) +
                4096);
    out += "{\n  \"plotwright\": ";
    appendJsonInteger(out, PlanFormatVersion);
    out += ",\n  \"title\": ";
    appendJsonString(out, plan.title());
    out += ",\n  \"origin\": {\"code\": ";
    if (plan.origin.code.empty())
        out += "null";
    else
        appendJsonString(out, plan.origin.code);
    out += plan.origin.changed ? ", \"changed\": true},\n" : ", \"changed\": false},\n";
    out += "  \"generation\": {\"wall_count\": ";
    appendJsonInteger(out, building.WallCount);
    out += ", \"lump_size\": ";
    appendJsonInteger(out, building.LumpSize);
    out += ", \"draws\": ";
    appendJsonInteger(out, static_cast<std::int64_t>(building.draws));
    out += ", \"fallback\": [";
    for (std::size_t i = 0; i < building.fallbackLevels.size(); ++i) {
        if (i)
            out += ", ";
        appendJsonInteger(out, building.fallbackLevels[i]);
    }
    out += "]},\n  \"kind\": \"";
    out += optionName(furnishing.kind, Vocabulary::Word);
    out += "\",\n  \"secret_doors\": \"";
    out += optionName(furnishing.secretDoorAmount, Vocabulary::Word);
    out += "\",\n  \"time\": \"";
    out += optionName(plan.inhabitants.time, Vocabulary::Word);
    out += "\",\n  \"width\": ";
    appendJsonInteger(out, building.GridWidth);
    out += ",\n  \"height\": ";
    appendJsonInteger(out, building.GridHeight);
    out += ",\n  \"entry\": ";
    if (building.entry)
        appendJsonPair(out, building.entry->x, building.entry->y);
    else
        out += "null";
    out += ",\n  \"stair\": ";
    appendJsonPair(out, building.stair.x, building.stair.y);
    out += ",\n  \"levels\": [\n";
    for (int level = 1; level <= building.floorCount(); ++level) {
        if (level > 1)
            out += ",\n";
        appendLevel(out, plan, level);
    }
    out += "\n  ]";
    appendInhabitants(out, plan.inhabitants);
    out += "\n}\n";
    return out;
}

Plan readPlan(std::string_view text)
{
    JsonValue root;
    try {
        root = parseJson(text, MaxPlanValues);
    } catch (const JsonError &error) {
        throw PlanFileError(error.what());
    }
    return PlanReader(root).read();
}

} // namespace Plotwright::Document
