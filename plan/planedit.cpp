// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "planedit.h"

#include "generator/doorentry.h"
#include "generator/tilecodes.h"
#include "inhabitantedits.h"
#include "placement.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

namespace Plotwright::Document {

using namespace Generator;

namespace {

// The level check shared by the edits: levels count from 1, so 0 and floorCount() + 1 are both
// refused. Several callers drop the result and call it for the check alone, before they index the
// floors with level - 1. The reference points into the plan's own rooms.
const FloorRooms &floorOf(const Plan &plan, int level)
{
    if (level < 1 || level > plan.floorCount())
        throw EditRefused("The plan has no level " + std::to_string(level) + ".");
    return plan.rooms().floor(level);
}

// Turns a room number into the room, or refuses the edit where the plan has none. Some edits call
// it for that check alone, before number - 1 is used as an index.
const Room &roomOf(const Plan &plan, int number)
{
    const Room *room = plan.rooms().room(number);
    if (room == nullptr)
        throw EditRefused("The plan has no room " + std::to_string(number) + ".");
    return *room;
}

// A square off the grid reads as tcOutside, so tests of a square's neighbours need no bounds check
// of their own at the grid's edge. The level is not tested here: callers pass 1 or a level that
// floorOf() has let through. Cells are indexed by x first, then y.
TileCode codeAt(const Plan &plan, int level, Cell at)
{
    if (at.x < 0 || at.y < 0 || at.x >= plan.building.GridWidth || at.y >= plan.building.GridHeight)
        return tcOutside;
    return plan.building.floor(level).cells[at.x][at.y];
}

// One stair square serves every level, and it counts only where the building has at least two. In
// a plan of one level the value of building.stair is ignored.
bool isStair(const Plan &plan, Cell at)
{
    return plan.floorCount() >= 2 && at == plan.building.stair;
}

/** The furnishing kept with the plan, as a value to change. */
Furnishing furnishingOf(const Plan &plan)
{
    return plan.furnishing();
}

// The list is either empty or holds one entry for each level in order, so that level - 1 is its
// index. An empty list is filled before something is written to it; a list with entries is taken
// to be complete and left alone.
void ensureFloors(Furnishing &furnishing, int floorCount)
{
    if (!furnishing.floors.empty())
        return;
    for (int level = 1; level <= floorCount; ++level)
        furnishing.floors.push_back({level, {}, {}});
}

/**
 * @p furnishing as the plan file gives it back: floors only once something is laid over the plan
 * (a kind, an amount of secret doors, or a secret door made by hand), so that equal plans compare equal.
 */
Furnishing asRead(Furnishing furnishing)
{
    if (furnishing.kind == Kind::None && furnishing.secretDoorAmount == SecretDoorAmount::None &&
        !furnishing.hasSecretDoors())
        furnishing.floors.clear();
    return furnishing;
}

/** Cuts @p text to at most @p most bytes without parting a UTF-8 sequence. */
std::string cutToBytes(std::string text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    // text[end] is the first byte to go. While it is a continuation byte, the cut would fall
    // inside a character, so it moves back to that character's first byte. Example: with most =
    // 200 and a two-byte character at bytes 199 and 200, end steps from 200 to 199 and the
    // character is dropped whole.
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

/** The purpose a room that comes of no room is given: the kind's plainest. */
std::string_view plainPurpose(Kind kind)
{
    const std::vector<PurposeRule> rules = purposeRules(kind);
    const auto storeroom = std::ranges::find(rules, std::string_view("storeroom"), &PurposeRule::name);
    if (storeroom != rules.end())
        return storeroom->name;
    // A kind without a storeroom gives the first of its rules, and a kind without rules gives an
    // empty purpose.
    return rules.empty() ? std::string_view() : rules.front().name;
}

/** The text of room @p number, or an empty one. */
RoomText textOf(const Plan &plan, int number)
{
    return plan.roomText(number);
}

// Numbers start at 1, and a caller has to have checked that. The list grows as needed, with empty
// texts in between: setting room 5 in a list of two makes it five long, with rooms 3 and 4 empty.
void setText(std::vector<RoomText> &texts, int number, RoomText text)
{
    if (static_cast<std::size_t>(number) > texts.size())
        texts.resize(static_cast<std::size_t>(number));
    texts[static_cast<std::size_t>(number - 1)] = std::move(text);
}

/** Texts past the last room with one are not kept, so that equal plans write equal files. */
void trimTexts(std::vector<RoomText> &texts, int largestNumber)
{
    if (texts.size() > static_cast<std::size_t>(largestNumber))
        texts.resize(static_cast<std::size_t>(largestNumber));
}

/**
 * Takes out of @p floors every door that no longer leads from one room to another now that the
 * walls round it have changed: one with wall, outline or ground on a side it opens to, one with the
 * same room on both sides, and a run of doors side by side (which the rooms take as one way
 * through) that joins fewer than two rooms. Its square becomes interior wall and its line goes.
 * @p rooms are the rooms of @p floors, which taking doors out does not change. Gives how many went.
 */
int removeDeadDoors(std::vector<BuildingFloor> &floors, const BuildingRooms &rooms)
{
    int removed = 0;
    for (std::size_t f = 0; f < floors.size() && f < rooms.floors.size(); ++f) {
        TileGrid &cells = floors[f].cells;
        const FloorRooms &floorRooms = rooms.floors[f];
        const auto code = [&cells](Cell at) { return TileGrid::inBounds(at.x, at.y) ? cells[at.x][at.y] : tcOutside; };
        std::vector<Cell> doors;
        for (int y = 0; y < GridSize; ++y)
            for (int x = 0; x < GridSize; ++x)
                if (isDoor(cells[x][y]))
                    doors.push_back({x, y});
        if (doors.empty())
            continue;
        std::vector<Cell> gone;
        const auto takeOut = [&](Cell at) {
            cells[at.x][at.y] = tcIntWall;
            gone.push_back(at);
        };
        // Each door taken out may leave a door beside it opening onto wall: again until none goes.
        for (bool again = true; again;) {
            again = false;
            for (const Cell &at : doors) {
                if (!isDoor(code(at)))
                    continue;
                const auto [a, b] = doorSides(at, code(at));
                const TileCode ca = code(a);
                const TileCode cb = code(b);
                const bool open = (isFloor(ca) || isDoor(ca)) && (isFloor(cb) || isDoor(cb));
                const bool oneRoom =
                    isFloor(ca) && isFloor(cb) && floorRooms.roomAt(a.x, a.y) == floorRooms.roomAt(b.x, b.y);
                if (!open || oneRoom) {
                    takeOut(at);
                    again = true;
                }
            }
            std::vector<bool> seen(static_cast<std::size_t>(GridSize) * GridSize, false);
            const auto see = [&seen](Cell at) {
                const auto index = static_cast<std::size_t>(at.x) * GridSize + static_cast<std::size_t>(at.y);
                const bool first = !seen[index];
                seen[index] = true;
                return first;
            };
            for (const Cell &start : doors) {
                if (!isDoor(code(start)) || !see(start))
                    continue;
                std::vector<Cell> run{start};
                std::set<int> joined;
                for (std::size_t i = 0; i < run.size(); ++i) {
                    const Cell at = run[i];
                    for (const Cell &side : doorSides(at, code(at)))
                        if (isFloor(code(side)))
                            joined.insert(floorRooms.roomAt(side.x, side.y));
                    for (int step = 0; step < 4; ++step) {
                        const Cell next{at.x + StepX[step], at.y + StepY[step]};
                        if (isDoor(code(next)) && see(next))
                            run.push_back(next);
                    }
                }
                if (joined.size() < 2) {
                    for (const Cell &at : run)
                        takeOut(at);
                    again = true;
                }
            }
        }
        std::vector<std::string> &lines = floors[f].doors;
        std::erase_if(lines, [&](const std::string &line) {
            const DoorEntryCell door = readDoorEntry(line);
            return std::ranges::find(gone, Cell{door.x, door.y}) != gone.end();
        });
        removed += static_cast<int>(gone.size());
    }
    return removed;
}

/** Which old rooms a room found after an edit comes of, and the number it goes by. */
struct Heritage
{
    std::map<int, int> shares; ///< old number to the squares it gives
    int number = 0;
    std::vector<int> merged; ///< old rooms it takes in besides its own, by number
    int source = 0;          ///< the old room giving most, for a room with no number of its own
};

/** By level, then by the index of the room among its level's rooms as found. */
using Heritages = std::vector<std::vector<Heritage>>;

/**
 * Makes @p plan @p before with the floors @p floors and the main entry @p entry, and takes out every
 * door left without a room on each side. Gives how many doors went.
 */
int rebuild(Plan &plan, const Plan &before, std::vector<BuildingFloor> floors, std::optional<Cell> entry)
{
    plan.lights = before.lights;
    plan.origin = before.origin;
    plan.ownPurposes = before.ownPurposes;
    plan.origin.changed = true;
    Building &building = plan.building;
    building = before.building;
    building.entry = entry;
    building.setFloors(floors);
    // A door the edit left without a room on each side goes; the rooms stay as they were found.
    const int doorsRemoved = removeDeadDoors(floors, building.rooms());
    if (doorsRemoved > 0)
        building.setFloors(std::move(floors));
    return doorsRemoved;
}

/**
 * Which rooms of @p old each room of @p found comes of, by the squares it takes of each, and the old
 * number it keeps: each old room's number goes to the room that took most of its squares, and a room
 * that is given several keeps the one of the larger share (the lower number of two equal ones).
 */
Heritages heritagesOf(const BuildingRooms &found, const BuildingRooms &old)
{
    Heritages heritages(found.floors.size());
    for (std::size_t f = 0; f < found.floors.size(); ++f) {
        const FloorRooms &newFloor = found.floors[f];
        const FloorRooms &oldFloor = old.floors[f];
        heritages[f].resize(newFloor.rooms.size());
        std::map<int, std::pair<std::size_t, int>> heirOf; // old number to (new room index, squares)
        for (std::size_t r = 0; r < newFloor.rooms.size(); ++r) {
            for (const Cell &cell : newFloor.rooms[r].cells)
                if (const int o = oldFloor.roomAt(cell.x, cell.y); o != 0)
                    ++heritages[f][r].shares[o];
            for (const auto &[o, squares] : heritages[f][r].shares) {
                const auto known = heirOf.find(o);
                if (known == heirOf.end() || squares > known->second.second)
                    heirOf[o] = {r, squares};
            }
        }
        std::vector<std::vector<int>> claims(newFloor.rooms.size());
        for (const auto &[o, heir] : heirOf)
            claims[heir.first].push_back(o);
        for (std::size_t r = 0; r < newFloor.rooms.size(); ++r) {
            Heritage &room = heritages[f][r];
            for (const auto &[o, squares] : room.shares)
                if (room.source == 0 || squares > room.shares[room.source])
                    room.source = o;
            if (claims[r].empty())
                continue;
            const int kept = *std::ranges::max_element(claims[r], [&](int a, int b) {
                return room.shares[a] < room.shares[b] || (room.shares[a] == room.shares[b] && a > b);
            });
            room.number = kept;
            for (const int o : claims[r])
                if (o != kept)
                    room.merged.push_back(o);
        }
    }
    return heritages;
}

/** Gives every room of @p found that keeps no old number the lowest number free; the numbers as the building keeps
 * them. */
std::vector<KeptNumber> numbersOf(const BuildingRooms &found, Heritages &heritages)
{
    std::set<int> used;
    for (const std::vector<Heritage> &level : heritages)
        for (const Heritage &room : level)
            if (room.number != 0)
                used.insert(room.number);
    int nextFree = 1;
    std::vector<KeptNumber> numbers;
    for (std::size_t f = 0; f < found.floors.size(); ++f)
        for (std::size_t r = 0; r < found.floors[f].rooms.size(); ++r) {
            Heritage &room = heritages[f][r];
            if (room.number == 0) {
                while (used.contains(nextFree))
                    ++nextFree;
                room.number = nextFree;
                used.insert(nextFree);
            }
            numbers.push_back({found.floors[f].level, found.floors[f].rooms[r].cells.front(), room.number});
        }
    return numbers;
}

/**
 * Each old room's number to the number of the room that took most of its squares (the first of two
 * equal ones, as the numbers go); an old room that gave no square to any room is missing.
 */
std::map<int, int> heirsOf(const Heritages &heritages)
{
    std::map<int, int> heirs;
    std::map<int, int> most;
    for (const std::vector<Heritage> &level : heritages)
        for (const Heritage &room : level)
            for (const auto &[o, squares] : room.shares)
                if (const auto known = most.find(o); known == most.end() || squares > known->second) {
                    most[o] = squares;
                    heirs[o] = room.number;
                }
    return heirs;
}

/** Whether @p room goes by the number of one of the rooms it comes of; a number that was free never is. */
bool keepsItsNumber(const Heritage &room)
{
    return room.shares.contains(room.number);
}

/** The texts of the rooms as numbered: each room's own, with the notes of the rooms it took in after its own. */
std::vector<RoomText> carriedTexts(const Plan &before, const Heritages &heritages, int largestNumber)
{
    std::vector<RoomText> texts;
    for (const std::vector<Heritage> &level : heritages)
        for (const Heritage &room : level) {
            if (!keepsItsNumber(room))
                continue;
            RoomText text = textOf(before, room.number);
            for (const int other : room.merged) {
                const RoomText &more = before.roomText(other);
                if (more.notes.empty())
                    continue;
                const std::string joined = text.notes.empty() ? more.notes : text.notes + "\n\n" + more.notes;
                text.notes = cutToBytes(joined, MaxRoomNotesBytes);
            }
            if (!text.name.empty() || !text.notes.empty())
                setText(texts, room.number, std::move(text));
        }
    trimTexts(texts, largestNumber);
    return texts;
}

/** Room @p number's furnishing in @p furnishing, or null for a number it has none for. */
const RoomFurnishing *furnishingOfRoom(const Furnishing &furnishing, int number)
{
    return furnishing.furnished() && number >= 1 && static_cast<std::size_t>(number) <= furnishing.rooms.size()
               ? &furnishing.rooms[static_cast<std::size_t>(number - 1)]
               : nullptr;
}

/**
 * Gives each room of @p carried the purpose of the old room of @p furnishing whose number it keeps,
 * else of the old room that gave it most squares, else the kind's plainest for a room of no old room.
 */
void carryPurposes(Furnishing &carried, const Furnishing &furnishing, const Heritages &heritages)
{
    for (const std::vector<Heritage> &level : heritages)
        for (const Heritage &room : level) {
            RoomFurnishing &target = carried.rooms[static_cast<std::size_t>(room.number - 1)];
            if (const RoomFurnishing *own = furnishingOfRoom(furnishing, room.number); keepsItsNumber(room) && own)
                target.purpose = own->purpose;
            else if (const RoomFurnishing *source = furnishingOfRoom(furnishing, room.source); source != nullptr)
                target.purpose = source->purpose;
            else
                target.purpose = plainPurpose(furnishing.kind);
        }
}

/**
 * Gives every piece of the old rooms of @p furnishing (level by level, in the order of their numbers)
 * to the room of @p rooms it now stands in, rugs first in each room as ever. Gives how many pieces
 * stand in no one room any more and go.
 */
int carryPieces(Furnishing &carried, const Furnishing &furnishing, const BuildingRooms &old, const BuildingRooms &rooms)
{
    int dropped = 0;
    for (std::size_t f = 0; f < rooms.floors.size(); ++f) {
        const FloorRooms &floorRooms = rooms.floors[f];
        for (const Room &was : old.floors[f].rooms) {
            const RoomFurnishing *from = furnishingOfRoom(furnishing, was.number);
            if (from == nullptr)
                continue;
            for (const PlacedPiece &piece : from->pieces) {
                const int to = roomUnder(floorRooms, piece);
                if (to == 0) {
                    ++dropped;
                    continue;
                }
                carried.rooms[static_cast<std::size_t>(to - 1)].pieces.push_back(piece);
            }
        }
    }
    // Pieces keep the order of the rooms they came from, rugs first as ever.
    for (RoomFurnishing &room : carried.rooms)
        std::ranges::stable_sort(room.pieces, [](const PlacedPiece &a, const PlacedPiece &b) {
            return isWalkable(a.piece) && !isWalkable(b.piece);
        });
    return dropped;
}

/**
 * Gives @p carried the windows of @p furnishing still in the outer wall beside a room of @p building,
 * each with the room it now looks out of, and the secret doors still doors.
 */
void carryWindowsAndSecretDoors(Furnishing &carried, const Furnishing &furnishing, const Building &building)
{
    ensureFloors(carried, building.floorCount());
    const BuildingRooms &rooms = building.rooms();
    for (std::size_t f = 0; f < carried.floors.size(); ++f) {
        const int level = static_cast<int>(f) + 1;
        const TileGrid &cells = building.floor(level).cells;
        const FloorRooms &floorRooms = rooms.floor(level);
        const FloorFurnishing &was = furnishing.floors[f];
        for (Window window : was.windows) {
            const Cell inside = squareInside(window.at, window.side);
            window.room = floorRooms.roomAt(inside.x, inside.y);
            if (window.room != 0 && cells[window.at.x][window.at.y] == tcExtWall)
                carried.floors[f].windows.push_back(window);
        }
        for (const Cell &door : was.secretDoors)
            if (isDoor(cells[door.x][door.y]))
                carried.floors[f].secretDoors.push_back(door);
    }
}

/** Drops the lights of @p plan no longer on floor and gives its pieces theirs. */
void carryLights(Plan &plan)
{
    const Building &building = plan.building;
    std::erase_if(plan.lights, [&](const Light &light) {
        return !isFloor(building.floor(light.level).cells[light.at.x][light.at.y]);
    });
    plan.lights = lightsOfPieces(building, std::move(plan.lights));
}

/** What settling said: "2 pieces removed, 1 door removed", empty when nothing went. */
std::string settleNote(int piecesDropped, int doorsRemoved)
{
    std::string note;
    if (piecesDropped > 0)
        note = std::to_string(piecesDropped) + (piecesDropped == 1 ? " piece removed" : " pieces removed");
    if (doorsRemoved > 0)
        note += (note.empty() ? "" : ", ") + std::to_string(doorsRemoved) +
                (doorsRemoved == 1 ? " door removed" : " doors removed");
    return note;
}

/**
 * The plan @p before becomes once its floors are @p floors and its main entry @p entry: rooms found
 * again, each old room's number, text, purpose and furniture going to the room that keeps most of
 * its squares (a merged room keeps the larger share's, with the other's notes after its own), new
 * rooms numbered with the lowest numbers free, and pieces, windows, secret doors and lights no
 * longer standing where they can be dropped. @p furnishing is the furnishing to carry over.
 */
Edited settle(const Plan &before, std::vector<BuildingFloor> floors, std::optional<Cell> entry, Furnishing furnishing)
{
    Edited edited;
    Plan &plan = edited.plan;
    const int doorsRemoved = rebuild(plan, before, std::move(floors), entry);
    Building &building = plan.building;
    // A copy: numbering the rooms below makes the building find them afresh.
    const BuildingRooms found = building.rooms();
    Heritages heritages = heritagesOf(found, before.rooms());
    building.setRoomNumbers(numbersOf(found, heritages));
    const int largest = building.rooms().largestNumber();
    plan.roomTexts = carriedTexts(before, heritages, largest);

    Furnishing carried;
    carried.kind = furnishing.kind;
    carried.secretDoorAmount = furnishing.secretDoorAmount;
    int dropped = 0;
    if (furnishing.furnished()) {
        carried.rooms.resize(static_cast<std::size_t>(largest));
        for (std::size_t n = 0; n < carried.rooms.size(); ++n)
            carried.rooms[n].room = static_cast<int>(n) + 1;
        carryPurposes(carried, furnishing, heritages);
        dropped = carryPieces(carried, furnishing, before.rooms(), building.rooms());
    }
    if (!furnishing.floors.empty())
        carryWindowsAndSecretDoors(carried, furnishing, building);
    plan.ownPurposes.keepOnly(carried);
    building.setFurnishing(asRead(std::move(carried)));
    carryLights(plan);
    plan.inhabitants = carriedInhabitants(before, plan, heirsOf(heritages));
    edited.note = settleNote(dropped, doorsRemoved);
    return edited;
}

Plan withFurnishing(const Plan &before, Furnishing furnishing)
{
    Plan plan = before;
    plan.ownPurposes.keepOnly(furnishing);
    plan.building.setFurnishing(asRead(std::move(furnishing)));
    // A piece that gives light takes its light with it wherever it goes.
    plan.lights = lightsOfPieces(plan.building, std::move(plan.lights));
    plan.origin.changed = true;
    return plan;
}

// Returns a copy for the edit to change. The plan passed in stays as it was, also when a later
// check refuses the edit.
std::vector<BuildingFloor> floorsOf(const Plan &plan)
{
    return plan.building.floors();
}

/** The side of the room an outer wall square at @p at is on, and the room's square inside it. */
std::optional<std::pair<RoomSide, Cell>> insideOf(const Plan &plan, int level, Cell at)
{
    // Stays empty when no neighbour is floor, as at an outer corner. Example: for a wall at (6, 0)
    // with floor only at (6, 1), the step into the room goes down, so the wall is on the room's
    // upper side and the inside square is (6, 1).
    std::optional<std::pair<RoomSide, Cell>> inside;
    for (int step = 0; step < 4; ++step) {
        const Cell next{at.x + StepX[step], at.y + StepY[step]};
        if (!isFloor(codeAt(plan, level, next)))
            continue;
        if (inside)
            return std::nullopt; // floor on two sides: not an outer wall
        // The wall lies on the room's side opposite the step into it.
        inside = std::pair{sideOfStep(oppositeStep(step)), next};
    }
    return inside;
}

/** Whether @p at is a straight stretch of outline: outline on both sides along it. */
bool straightOutline(const Plan &plan, int level, Cell at, RoomSide side)
{
    // A wall on the north or south side runs left to right, so its neighbours in x are looked at;
    // on the other two sides those in y. An entrance counts as outline too. For (6, 0) on the
    // north side, (5, 0) and (7, 0) both have to be outer wall or entrance.
    const bool across = side == RoomSide::North || side == RoomSide::South;
    const Cell a = across ? Cell{at.x - 1, at.y} : Cell{at.x, at.y - 1};
    const Cell b = across ? Cell{at.x + 1, at.y} : Cell{at.x, at.y + 1};
    const auto outline = [&](Cell c) {
        const TileCode code = codeAt(plan, level, c);
        return code == tcExtWall || code == tcEntrance;
    };
    return outline(a) && outline(b);
}

void requireFurnished(const Plan &plan)
{
    if (!plan.furnishing().furnished())
        throw EditRefused("A plan furnished as none has no furniture or windows.");
}

RoomFurnishing &furnishedRoom(Furnishing &furnishing, int number);

/** The pieces of room @p number, which has a piece @p index. */
std::vector<PlacedPiece> &piecesWith(Furnishing &furnishing, int number, std::size_t index)
{
    // The result refers into the furnishing passed in, so a caller changes its own copy through
    // it. It holds only as long as that furnishing and its list of rooms are left in place.
    std::vector<PlacedPiece> &pieces = furnishedRoom(furnishing, number).pieces;
    if (index >= pieces.size())
        throw EditRefused("Room " + std::to_string(number) + " has no such piece.");
    return pieces;
}

RoomFurnishing &furnishedRoom(Furnishing &furnishing, int number)
{
    if (number < 1 || static_cast<std::size_t>(number) > furnishing.rooms.size())
        throw EditRefused("The plan has no room " + std::to_string(number) + ".");
    return furnishing.rooms[static_cast<std::size_t>(number - 1)];
}

} // namespace

// Looks only at the room itself: a room whose single door leads into another closed room still
// counts as having a way in.
bool hasNoWayIn(const Room &room) noexcept
{
    return room.doors.empty() && room.entrances.empty() && !room.stair;
}

// Gives the room number and the index in its list that movePiece(), turnPiece() and removePiece()
// take. The pair is good only for this plan, since an edit can shift the indices. A wrong level or
// an empty square gives nothing instead of a refusal.
std::optional<std::pair<int, std::size_t>> pieceAt(const Plan &plan, int level, Cell at)
{
    const Furnishing &furnishing = plan.furnishing();
    if (!furnishing.furnished() || level < 1 || level > plan.floorCount())
        return std::nullopt;
    const int number = plan.rooms().floor(level).roomAt(at.x, at.y);
    if (number == 0 || static_cast<std::size_t>(number) > furnishing.rooms.size())
        return std::nullopt;
    const std::vector<PlacedPiece> &pieces = furnishing.room(number).pieces;
    // The piece on top: the last placed, so a rug under a table gives the table.
    for (std::size_t i = pieces.size(); i-- > 0;)
        if (pieces[i].covers(at.x, at.y))
            return std::pair{number, i};
    return std::nullopt;
}

namespace Edit {

namespace {

/** @p plan with room @p number's text as @p change makes it. */
template <typename Change> Plan withText(const Plan &plan, int number, Change change)
{
    // Called for its check alone. setText() uses number - 1 as an index and would lengthen the
    // list for a number the plan does not have.
    roomOf(plan, number);
    Plan edited = plan;
    RoomText text = plan.roomText(number);
    change(text);
    setText(edited.roomTexts, number, std::move(text));
    trimTexts(edited.roomTexts, plan.rooms().largestNumber());
    edited.origin.changed = true;
    return edited;
}

/** @p edited, unless its rooms' texts come to more than a plan keeps. */
Plan withinTextInAll(Plan edited)
{
    if (roomTextBytes(edited) > MaxRoomTextBytesInAll)
        throw EditRefused("The names, notes and purposes of all the rooms come to more than " +
                          std::to_string(MaxRoomTextBytesInAll / (1024 * 1024)) + " MB.");
    return edited;
}

} // namespace

Plan renameRoom(const Plan &plan, int number, std::string name)
{
    if (holdsLineBreak(name))
        throw EditRefused("A room's name is one line.");
    return withinTextInAll(
        withText(plan, number, [&](RoomText &text) { text.name = cleanRoomText(name, RoomTextField::Name); }));
}

Plan setRoomNotes(const Plan &plan, int number, std::string notes)
{
    return withinTextInAll(
        withText(plan, number, [&](RoomText &text) { text.notes = cleanRoomText(notes, RoomTextField::Notes); }));
}

Plan setRoomPurpose(const Plan &plan, int number, std::string_view purpose)
{
    roomOf(plan, number);
    requireFurnished(plan);
    if (holdsLineBreak(purpose))
        throw EditRefused("A purpose is one line.");
    if (purpose.size() > MaxRoomNameBytes)
        throw EditRefused("A purpose is at most " + std::to_string(MaxRoomNameBytes) + " bytes.");
    const std::string cleaned = cleanRoomText(purpose, RoomTextField::Purpose);
    if (cleaned.empty())
        throw EditRefused("A furnished room has a purpose.");
    // The edited plan holds the text the room now goes by; the plan before keeps its own.
    Plan edited = plan;
    Furnishing furnishing = furnishingOf(plan);
    furnishedRoom(furnishing, number).purpose = edited.ownPurposes.keep(furnishing.kind, cleaned, furnishing);
    return withinTextInAll(withFurnishing(edited, std::move(furnishing)));
}

namespace {

/**
 * Which ways a door at @p at of @p level would open between two rooms: left and right, up and
 * down; and whether it has floor on both sides either way at all.
 */
struct DoorWays
{
    bool leftRight = false;
    bool upDown = false;
    bool floor = false;
};

DoorWays opensAcross(const Plan &plan, int level, Cell at)
{
    const FloorRooms &rooms = plan.rooms().floor(level);
    DoorWays ways;
    const auto between = [&](Cell a, Cell b) {
        if (!isFloor(codeAt(plan, level, a)) || !isFloor(codeAt(plan, level, b)))
            return false;
        ways.floor = true;
        return rooms.roomAt(a.x, a.y) != rooms.roomAt(b.x, b.y);
    };
    ways.leftRight = between({at.x - 1, at.y}, {at.x + 1, at.y});
    ways.upDown = between({at.x, at.y - 1}, {at.x, at.y + 1});
    return ways;
}

} // namespace

std::optional<std::string> whyNoDoor(const Plan &plan, int level, Cell at)
{
    floorOf(plan, level);
    if (isStair(plan, at))
        return "The stairs stay where they are.";
    const TileCode code = codeAt(plan, level, at);
    if (isDoor(code))
        return "A door is already there.";
    if (code != tcIntWall)
        return "A door goes in an interior wall.";
    const auto opens = opensAcross(plan, level, at);
    if (!opens.floor)
        return "A door goes in a wall between two floor squares.";
    // A door within one room leads nowhere.
    if (!opens.leftRight && !opens.upDown)
        return "A door goes between two rooms, and both sides of this wall are one room.";
    return std::nullopt;
}

namespace {

/** The door line for a door at @p at of @p level, which whyNoDoor() has allowed. */
std::pair<std::string, TileCode> doorFor(const Plan &plan, int level, Cell at)
{
    // Turned to open between the two rooms; left and right where it could open either way.
    const bool leftRight = opensAcross(plan, level, at).leftRight;
    const TileCode code = leftRight ? tcDoorV : tcDoorH;
    return {makeDoorEntry(at.x, at.y, leftRight ? DoorKindUpDown : DoorKindAcross), code};
}

// Finds the line by the position read from it, whatever kind of door it names. Gives the end of
// the list when no line has that position, so callers test before they use it.
std::vector<std::string>::iterator doorLine(std::vector<std::string> &doors, Cell at)
{
    return std::ranges::find_if(doors, [&](const std::string &line) {
        const DoorEntryCell door = readDoorEntry(line);
        return door.x == at.x && door.y == at.y;
    });
}

void requireDoor(const Plan &plan, int level, Cell at)
{
    floorOf(plan, level);
    if (!isDoor(codeAt(plan, level, at)))
        throw EditRefused("There is no door there.");
}

Edited settleFloors(const Plan &plan, std::vector<BuildingFloor> floors, std::optional<Cell> entry)
{
    return settle(plan, std::move(floors), entry, furnishingOf(plan));
}

} // namespace

Edited addDoor(const Plan &plan, int level, Cell at)
{
    if (const auto why = whyNoDoor(plan, level, at))
        throw EditRefused(*why);
    std::vector<BuildingFloor> floors = floorsOf(plan);
    BuildingFloor &floor = floors[static_cast<std::size_t>(level - 1)];
    const auto [line, code] = doorFor(plan, level, at);
    floor.cells[at.x][at.y] = code;
    floor.doors.push_back(line);
    return settleFloors(plan, std::move(floors), plan.building.entry);
}

Edited removeDoor(const Plan &plan, int level, Cell at)
{
    requireDoor(plan, level, at);
    std::vector<BuildingFloor> floors = floorsOf(plan);
    BuildingFloor &floor = floors[static_cast<std::size_t>(level - 1)];
    floor.cells[at.x][at.y] = tcIntWall;
    if (const auto line = doorLine(floor.doors, at); line != floor.doors.end())
        floor.doors.erase(line);
    return settleFloors(plan, std::move(floors), plan.building.entry);
}

Edited moveDoor(const Plan &plan, int level, Cell from, Cell to)
{
    requireDoor(plan, level, from);
    if (from == to)
        throw EditRefused("The door is already there.");
    // The square it leaves is wall again before the new one is judged, so it may slide along its wall.
    std::vector<BuildingFloor> floors = floorsOf(plan);
    BuildingFloor &floor = floors[static_cast<std::size_t>(level - 1)];
    floor.cells[from.x][from.y] = tcIntWall;
    Plan without = plan;
    without.building.setFloors(floors);
    if (const auto why = whyNoDoor(without, level, to))
        throw EditRefused(*why);
    const auto [line, code] = doorFor(without, level, to);
    floor.cells[to.x][to.y] = code;
    if (const auto old = doorLine(floor.doors, from); old != floor.doors.end())
        *old = line;
    else
        floor.doors.push_back(line);
    Furnishing furnishing = furnishingOf(plan);
    if (!furnishing.floors.empty()) {
        std::vector<Cell> &secret = furnishing.floors[static_cast<std::size_t>(level - 1)].secretDoors;
        if (const auto found = std::ranges::find(secret, from); found != secret.end()) {
            *found = to;
            std::ranges::sort(secret, readsBefore);
        }
    }
    // Its lock goes with it, as its secret mark does.
    Plan locked = plan;
    std::vector<Lock> &locks = locked.inhabitants.locks;
    if (const auto lock = std::ranges::find_if(locks, [&](const Lock &l) { return l.level == level && l.at == from; });
        lock != locks.end()) {
        lock->at = to;
        std::ranges::stable_sort(locks, [](const Lock &a, const Lock &b) {
            return std::tuple(a.level, a.at.y, a.at.x) < std::tuple(b.level, b.at.y, b.at.x);
        });
    }
    return settle(locked, std::move(floors), plan.building.entry, std::move(furnishing));
}

Plan setDoorSecret(const Plan &plan, int level, Cell at, bool secret)
{
    requireDoor(plan, level, at);
    Furnishing furnishing = furnishingOf(plan);
    // There is no test for furniture here: a plan furnished as none can have secret doors as well,
    // and its empty list of levels is filled first.
    ensureFloors(furnishing, plan.floorCount());
    std::vector<Cell> &secrets = furnishing.floors[static_cast<std::size_t>(level - 1)].secretDoors;
    const auto found = std::ranges::find(secrets, at);
    // Refuses when the door is already as asked. Past this line, a mark to be removed is known to
    // exist, so found can be erased without another test.
    if (secret == (found != secrets.end()))
        throw EditRefused(secret ? "The door is already secret." : "The door is not secret.");
    if (secret) {
        secrets.push_back(at);
        std::ranges::sort(secrets, readsBefore);
    } else {
        secrets.erase(found);
    }
    return withFurnishing(plan, std::move(furnishing));
}

Edited moveEntrance(const Plan &plan, Cell from, Cell to)
{
    if (codeAt(plan, 1, from) != tcEntrance)
        throw EditRefused("There is no entrance there.");
    if (from == to)
        throw EditRefused("The entrance is already there.");
    if (codeAt(plan, 1, to) != tcExtWall)
        throw EditRefused("An entrance goes in the outer wall.");
    const auto inside = insideOf(plan, 1, to);
    if (!inside || !straightOutline(plan, 1, to, inside->first))
        throw EditRefused("An entrance goes in a straight stretch of outer wall beside a room.");
    std::vector<BuildingFloor> floors = floorsOf(plan);
    for (BuildingFloor &floor : floors)
        if (floor.cells[from.x][from.y] == tcEntrance && floor.cells[to.x][to.y] == tcExtWall) {
            floor.cells[from.x][from.y] = tcExtWall;
            floor.cells[to.x][to.y] = tcEntrance;
        }
    // The main entrance takes the square inside it along; the others have none of their own.
    std::optional<Cell> entry = plan.building.entry;
    const auto wasMain = insideOf(plan, 1, from);
    if (entry && wasMain && wasMain->second == *entry)
        entry = inside->second;
    Furnishing furnishing = furnishingOf(plan);
    std::size_t windowsTaken = 0;
    for (FloorFurnishing &floor : furnishing.floors)
        windowsTaken += std::erase_if(floor.windows, [&](const Window &window) { return window.at == to; });
    Edited edited = settle(plan, std::move(floors), entry, std::move(furnishing));
    // The entrance takes the square of a window there: never without a word.
    if (windowsTaken > 0)
        edited.note = "The window where the entrance now stands was removed" +
                      (edited.note.empty() ? std::string() : "; " + edited.note);
    return edited;
}

Edited strokeWalls(const Plan &plan, int level, std::span<const Cell> squares, WallStroke stroke)
{
    floorOf(plan, level);
    std::vector<BuildingFloor> floors = floorsOf(plan);
    TileGrid &cells = floors[static_cast<std::size_t>(level - 1)].cells;
    int changed = 0;
    for (const Cell &at : squares) {
        // The outermost ring of the grid is passed over: on a grid 20 wide, x runs from 1 to 18.
        // Squares off the grid fall out by the same test, so a stroke may run past the edge.
        if (at.x < 1 || at.y < 1 || at.x >= plan.building.GridWidth - 1 || at.y >= plan.building.GridHeight - 1)
            continue;
        // The stairs and the square inside the main entrance stay floor: the plan is read from them.
        if (isStair(plan, at) || (level == 1 && plan.building.entry == at))
            continue;
        // Painting touches floor only and erasing interior wall only, so doors, entrances and
        // outer wall stay. A square named twice is changed and counted once, because its code no
        // longer fits the second time.
        TileCode &code = cells[at.x][at.y];
        if (stroke == WallStroke::Paint && isFloor(code)) {
            code = tcIntWall;
            ++changed;
        } else if (stroke == WallStroke::Erase && code == tcIntWall) {
            code = tcFloor;
            ++changed;
        }
    }
    // A stroke goes through when at least one square changed, and the unsuitable ones are passed
    // over in silence. Only a stroke without effect is refused.
    if (changed == 0)
        throw EditRefused(stroke == WallStroke::Paint ? "Walls are painted on floor, never on the stairs or the entry."
                                                      : "Only interior walls can be erased.");
    return settle(plan, std::move(floors), plan.building.entry, furnishingOf(plan));
}

std::optional<std::string> whyNoPiece(const Plan &plan, int level, const PlacedPiece &piece, int room,
                                      std::optional<std::size_t> ignoring)
{
    const FloorRooms &floor = floorOf(plan, level);
    if (piece.width < 1 || piece.height < 1 || piece.width > 2 || piece.height > 2)
        return "A piece covers one square to two by two.";
    const int standsIn = floor.roomAt(piece.at.x, piece.at.y);
    for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
        for (int x = piece.at.x; x < piece.at.x + piece.width; ++x) {
            const Cell at{x, y};
            const TileCode code = codeAt(plan, level, at);
            if (isDoor(code))
                return "A piece cannot stand on a door.";
            if (code == tcEntrance)
                return "A piece cannot stand on an entrance.";
            if (isStair(plan, at))
                return "A piece cannot stand on the stairs.";
            if (!isFloor(code))
                return "A piece stands on floor.";
        }
    if (squareOffRoom(floor, piece, standsIn))
        return "A piece stands in one room.";
    // The squares before a door, an entrance or the stairs stay free, as the furnishing keeps them.
    for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
        for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
            for (int step = 0; step < 4; ++step) {
                const Cell next{x + StepX[step], y + StepY[step]};
                const TileCode code = codeAt(plan, level, next);
                if (isDoor(code))
                    return "A piece cannot stand in front of a door: the way through stays free.";
                if (code == tcEntrance)
                    return "A piece cannot stand in front of an entrance: the way in stays free.";
                if (isStair(plan, next))
                    return "A piece cannot stand in front of the stairs: the way to them stays free.";
            }
    const Furnishing &furnishing = plan.furnishing();
    if (standsIn >= 1 && static_cast<std::size_t>(standsIn) <= furnishing.rooms.size()) {
        const std::vector<PlacedPiece> &pieces = furnishing.room(standsIn).pieces;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (standsIn == room && ignoring == i)
                continue;
            const PlacedPiece &other = pieces[i];
            // A rug lies under furniture; only two pieces of the same sort clash.
            if (isWalkable(other.piece) != isWalkable(piece.piece))
                continue;
            const bool apart = other.at.x >= piece.at.x + piece.width || piece.at.x >= other.at.x + other.width ||
                               other.at.y >= piece.at.y + piece.height || piece.at.y >= other.at.y + other.height;
            if (!apart)
                return "Another piece stands there.";
        }
    }
    return std::nullopt;
}

Plan addPiece(const Plan &plan, int level, PlacedPiece piece)
{
    requireFurnished(plan);
    if (const auto why = whyNoPiece(plan, level, piece))
        throw EditRefused(*why);
    Furnishing furnishing = furnishingOf(plan);
    // whyNoPiece() has shown that the whole piece lies in one room, so its first square is enough
    // to find the number.
    const int number = plan.rooms().floor(level).roomAt(piece.at.x, piece.at.y);
    std::vector<PlacedPiece> &pieces = furnishedRoom(furnishing, number).pieces;
    // Rugs lie under everything else, so they go before the first piece that is not one.
    if (isWalkable(piece.piece))
        pieces.insert(std::ranges::find_if(pieces, [](const PlacedPiece &p) { return !isWalkable(p.piece); }), piece);
    else
        pieces.push_back(piece);
    return withFurnishing(plan, std::move(furnishing));
}

Plan movePiece(const Plan &plan, int number, std::size_t index, Cell to)
{
    requireFurnished(plan);
    Furnishing furnishing = furnishingOf(plan);
    std::vector<PlacedPiece> &pieces = piecesWith(furnishing, number, index);
    // The level is that of the piece's room, so a move can change the room but not the level.
    const int level = roomOf(plan, number).level;
    PlacedPiece moved = pieces[index];
    if (moved.at == to)
        throw EditRefused("The piece is already there.");
    moved.at = to;
    // The piece itself is left out of the clash test; otherwise a piece two squares wide could not
    // shift by one square.
    if (const auto why = whyNoPiece(plan, level, moved, number, index))
        throw EditRefused(*why);
    const int target = plan.rooms().floor(level).roomAt(to.x, to.y);
    // Within its room the piece keeps its place in the list and so its index. In another room it
    // becomes the last of the list, and the pieces behind it in the old room move up by one.
    if (target == number) {
        pieces[index] = moved;
    } else {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
        furnishedRoom(furnishing, target).pieces.push_back(moved);
    }
    return withFurnishing(plan, std::move(furnishing));
}

Plan turnPiece(const Plan &plan, int number, std::size_t index)
{
    requireFurnished(plan);
    Furnishing furnishing = furnishingOf(plan);
    std::vector<PlacedPiece> &pieces = piecesWith(furnishing, number, index);
    PlacedPiece turned = pieces[index];
    // The turn is about the piece's first square, which stays put. A piece two wide at (3, 3)
    // covers (3, 3) and (4, 3) before, and (3, 3) and (3, 4) after. The facing goes to the next
    // side, with 3 wrapping to 0, so four turns bring the piece back.
    std::swap(turned.width, turned.height);
    turned.facing = static_cast<RoomSide>((static_cast<int>(turned.facing) + 1) % 4);
    if (const auto why = whyNoPiece(plan, roomOf(plan, number).level, turned, number, index))
        throw EditRefused("It cannot turn there: " + *why);
    pieces[index] = turned;
    return withFurnishing(plan, std::move(furnishing));
}

Plan removePiece(const Plan &plan, int number, std::size_t index)
{
    requireFurnished(plan);
    Furnishing furnishing = furnishingOf(plan);
    std::vector<PlacedPiece> &pieces = piecesWith(furnishing, number, index);
    // The indices of the pieces behind it fall by one, so an index a caller still holds for this
    // room has to be looked up again.
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index));
    return withFurnishing(plan, std::move(furnishing));
}

std::optional<std::string> whyNoWindow(const Plan &plan, int level, Cell at)
{
    floorOf(plan, level);
    if (!plan.furnishing().furnished())
        return "A plan furnished as none has no windows.";
    if (codeAt(plan, level, at) != tcExtWall)
        return "A window goes in the outer wall.";
    const auto inside = insideOf(plan, level, at);
    if (!inside || !straightOutline(plan, level, at, inside->first))
        return "A window goes in a straight stretch of outer wall beside a room.";
    for (const Window &window : plan.furnishing().windows(level))
        if (window.at == at)
            return "A window is already there.";
    return std::nullopt;
}

Plan addWindow(const Plan &plan, int level, Cell at)
{
    if (const auto why = whyNoWindow(plan, level, at))
        throw EditRefused(*why);
    // Has a value here, because whyNoWindow() refuses a square without a single inside square.
    const auto inside = insideOf(plan, level, at);
    Furnishing furnishing = furnishingOf(plan);
    ensureFloors(furnishing, plan.floorCount());
    std::vector<Window> &windows = furnishing.floors[static_cast<std::size_t>(level - 1)].windows;
    const int room = plan.rooms().floor(level).roomAt(inside->second.x, inside->second.y);
    windows.push_back({at, inside->first, room});
    std::ranges::stable_sort(windows, [](const Window &a, const Window &b) { return readsBefore(a.at, b.at); });
    return withFurnishing(plan, std::move(furnishing));
}

Plan removeWindow(const Plan &plan, int level, Cell at)
{
    floorOf(plan, level);
    Furnishing furnishing = furnishingOf(plan);
    // A plan without level entries has no windows, and the test also keeps the index below within
    // the list.
    if (furnishing.floors.empty())
        throw EditRefused("There is no window there.");
    std::vector<Window> &windows = furnishing.floors[static_cast<std::size_t>(level - 1)].windows;
    if (std::erase_if(windows, [&](const Window &window) { return window.at == at; }) == 0)
        throw EditRefused("There is no window there.");
    return withFurnishing(plan, std::move(furnishing));
}

Plan renumberRooms(const Plan &plan)
{
    if (!plan.building.hasKeptRoomNumbers())
        throw EditRefused("The rooms are already numbered in order.");
    Plan edited = plan;
    edited.building.forgetRoomNumbers();
    const BuildingRooms &was = plan.rooms();
    const BuildingRooms &now = edited.rooms();
    std::vector<int> newNumber(static_cast<std::size_t>(was.largestNumber()) + 1, 0);
    for (std::size_t f = 0; f < now.floors.size(); ++f)
        for (const Room &room : now.floors[f].rooms)
            newNumber[static_cast<std::size_t>(was.floors[f].roomAt(room.cells.front().x, room.cells.front().y))] =
                room.number;
    std::vector<RoomText> texts;
    for (std::size_t n = 1; n < newNumber.size(); ++n)
        if (newNumber[n] != 0)
            if (const RoomText &text = plan.roomText(static_cast<int>(n)); text != RoomText{})
                setText(texts, newNumber[n], text);
    edited.roomTexts = std::move(texts);
    Furnishing furnishing = furnishingOf(plan);
    if (furnishing.furnished()) {
        std::vector<RoomFurnishing> rooms(static_cast<std::size_t>(now.largestNumber()));
        for (std::size_t n = 1; n < newNumber.size(); ++n)
            if (newNumber[n] != 0 && n <= furnishing.rooms.size()) {
                rooms[static_cast<std::size_t>(newNumber[n] - 1)] = furnishing.rooms[n - 1];
                rooms[static_cast<std::size_t>(newNumber[n] - 1)].room = newNumber[n];
            }
        furnishing.rooms = std::move(rooms);
    }
    for (FloorFurnishing &floor : furnishing.floors)
        for (Window &window : floor.windows)
            window.room = newNumber[static_cast<std::size_t>(window.room)];
    edited.building.setFurnishing(std::move(furnishing));
    std::map<int, int> heirs;
    for (std::size_t n = 1; n < newNumber.size(); ++n)
        if (newNumber[n] != 0)
            heirs[static_cast<int>(n)] = newNumber[n];
    edited.inhabitants = carriedInhabitants(plan, edited, heirs);
    edited.origin.changed = true;
    return edited;
}

// Replaces the room's pieces and windows as a whole. The new ones are put in as given, so they
// have to fit the room already, and each window has to carry this room's number: the windows to be
// replaced are found by it.
Plan refurnishRoom(const Plan &plan, int number, std::vector<PlacedPiece> pieces, std::vector<Window> windows)
{
    requireFurnished(plan);
    const Room &room = roomOf(plan, number);
    Furnishing furnishing = furnishingOf(plan);
    furnishedRoom(furnishing, number).pieces = std::move(pieces);
    ensureFloors(furnishing, plan.floorCount());
    std::vector<Window> &kept = furnishing.floors[static_cast<std::size_t>(room.level - 1)].windows;
    std::erase_if(kept, [&](const Window &window) { return window.room == number; });
    kept.insert(kept.end(), windows.begin(), windows.end());
    std::ranges::stable_sort(kept, [](const Window &a, const Window &b) { return readsBefore(a.at, b.at); });
    return withFurnishing(plan, std::move(furnishing));
}

Plan furnishAs(const Plan &plan, Kind kind, SecretDoorAmount amount)
{
    if (kind == plan.building.options.FurnishAs && amount == plan.building.options.SecretDoors)
        throw EditRefused("The plan is already furnished so.");
    Plan edited = plan;
    Building &building = edited.building;
    building.options.FurnishAs = kind;
    building.options.SecretDoors = amount;
    // Made from the seed for the new choice and kept, so that the plan holds what it shows.
    Furnishing made = building.furnishing();
    edited.ownPurposes.keepOnly(made);
    building.setFurnishing(std::move(made));
    const bool asItsCode = !plan.origin.changed && !plan.origin.code.empty();
    // A plan never changed has only the lights of the table: those of the new pieces, as its new code gives them.
    edited.lights = lightsOfPieces(building, asItsCode ? std::vector<Light>{} : std::move(edited.lights));
    // The cast fits the kind and the rooms behind the secret doors: made again for the new furnishing.
    edited.inhabitants = inhabit(building, building.furnishing(), plan.inhabitants.time);
    edited.inhabitants.time = plan.inhabitants.time;
    if (asItsCode)
        edited.origin.code = formatBuildingCode(building.options);
    return edited;
}

} // namespace Edit

} // namespace Plotwright::Document
