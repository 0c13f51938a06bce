// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Placing a room's furniture and light sources.
#include "generator/furnishing/floorspace.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace Plotwright::Generator::FurnishingParts {

namespace {

/** The size of a piece @p width across and @p depth deep when it faces @p facing. */
std::pair<int, int> footprint(const PieceRule &rule, RoomSide facing)
{
    const bool across = facing == RoomSide::North || facing == RoomSide::South;
    return across ? std::pair{rule.width, rule.depth} : std::pair{rule.depth, rule.width};
}

bool stands(const FloorSpace &space, const PlacedPiece &piece, Stand stand)
{
    if (!FloorSpace::onGrid(piece))
        return false;
    // The wall behind first: it turns away most places in a large room at the cost of a cell or two.
    const int back = oppositeStep(stepOfSide(piece.facing));
    const bool backed = stand == Stand::Wall || stand == Stand::Corner || stand == Stand::OuterWall;
    if (backed && !space.sideBacked(piece, back, stand == Stand::OuterWall))
        return false;
    if (!space.allOpen(piece, isWalkable(piece.piece), stand == Stand::Middle))
        return false;
    if (stand == Stand::Corner)
        return space.sideBacked(piece, (back + 1) % 4, false) || space.sideBacked(piece, (back + 3) % 4, false);
    return true;
}

/** Every way @p rule can stand in the room as @p stand, in reading order then facing. */
std::vector<PlacedPiece> candidates(const FloorSpace &space, const Room &room, const PieceRule &rule, Stand stand)
{
    std::vector<PlacedPiece> found;
    if (stand == Stand::Wall || stand == Stand::OuterWall || stand == Stand::Corner) {
        found.reserve(space.edges().size());
        // A piece against a wall is found from the first cell of its back, which must be a room cell
        // with wall beyond it: the room's edge, not all its cells four times over.
        for (const auto &[cell, back] : space.edges()) {
            if (!space.backed(cell.x, cell.y, back, stand == Stand::OuterWall))
                continue;
            const RoomSide facing = sideOfStep(oppositeStep(back));
            const auto [width, height] = footprint(rule, facing);
            const Cell at{back == StepRight ? cell.x - width + 1 : cell.x,
                          back == StepDown ? cell.y - height + 1 : cell.y};
            const PlacedPiece piece{rule.piece, at, width, height, facing};
            if (stands(space, piece, stand))
                found.push_back(piece);
        }
        return found;
    }
    constexpr std::array<RoomSide, 4> Facings{RoomSide::North, RoomSide::East, RoomSide::South, RoomSide::West};
    found.reserve(room.cells.size());
    for (const Cell &cell : room.cells)
        for (RoomSide facing : Facings) {
            // A square piece that may face any way is the same piece four times over.
            if (rule.width == rule.depth && facing != RoomSide::South)
                continue;
            const auto [width, height] = footprint(rule, facing);
            const PlacedPiece piece{rule.piece, cell, width, height, facing};
            if (stands(space, piece, stand))
                found.push_back(piece);
        }
    return found;
}

int pieceCount(const PieceRule &rule, int area)
{
    const int count = rule.least + (rule.perSquares > 0 ? area / rule.perSquares : 0);
    return std::min(count, rule.most);
}

/** A piece with what comes with it: put down, kept or taken up together. */
struct Group
{
    PlacedPiece box; ///< the cells the group covers, all of them
    std::vector<PlacedPiece> pieces;
};

/** The direction a piece facing @p side looks in. */
std::pair<int, int> lookOf(RoomSide side)
{
    const int step = stepOfSide(side);
    return {StepX[step], StepY[step]};
}

/** The cells a group of makeGroup() covers, without its pieces: enough to tell whether it stands. */
PlacedPiece groupBox(const PieceRule &rule, Cell at, RoomSide side, int sides)
{
    const bool across = side == RoomSide::North || side == RoomSide::South;
    const int width = across ? rule.width : rule.depth;
    const int height = across ? rule.depth : rule.width;
    if (rule.around != Around::Seats)
        return {rule.piece, at, width, height, side};
    // A seated table: its seat rows lie along the facing, one before it and one behind.
    const int rows = ((sides & 1) != 0 ? 1 : 0) + ((sides & 2) != 0 ? 1 : 0);
    return across ? PlacedPiece{rule.piece, at, width, height + rows, side}
                  : PlacedPiece{rule.piece, at, width + rows, height, side};
}

/**
 * The group of @p rule whose box has its top-left corner at @p at, facing @p side, with seats on
 * @p sides (1 the front long side, 2 the back, 3 both) for a seated table.
 */
Group makeGroup(const PieceRule &rule, Cell at, RoomSide side, int sides)
{
    Group group;
    group.box = groupBox(rule, at, side, sides);
    const bool across = side == RoomSide::North || side == RoomSide::South;
    const int width = across ? rule.width : rule.depth;
    const int height = across ? rule.depth : rule.width;
    if (rule.around == Around::Row) {
        // Pieces one square across and rule.depth deep, side by side across the row.
        const int pieceWidth = across ? 1 : rule.depth;
        const int pieceHeight = across ? rule.depth : 1;
        group.pieces.reserve(static_cast<std::size_t>(rule.width));
        for (int i = 0; i < rule.width; ++i)
            group.pieces.push_back(
                {rule.piece, {at.x + (across ? i : 0), at.y + (across ? 0 : i)}, pieceWidth, pieceHeight, side});
        return group;
    }
    if (rule.around != Around::Seats) {
        group.pieces.push_back(group.box);
        return group;
    }
    // A seated table: the long sides run across the facing; the seats face the table.
    const bool front = (sides & 1) != 0;
    const bool back = (sides & 2) != 0;
    const auto [lookX, lookY] = lookOf(side);
    const bool alongY = lookY != 0;
    // The table's top-left: shifted past the seat row that comes first in reading order.
    const bool firstIsBack = (lookX > 0 || lookY > 0); // facing east/south: the back row is top/left
    const int lead = firstIsBack ? (back ? 1 : 0) : (front ? 1 : 0);
    const Cell table{at.x + (alongY ? 0 : lead), at.y + (alongY ? lead : 0)};
    group.pieces.push_back({rule.piece, table, width, height, side});
    const int length = alongY ? width : height;
    const auto seatRow = [&](Cell first, RoomSide seatFacing) {
        if (rule.with == Piece::Bench) {
            group.pieces.push_back({Piece::Bench, first, alongY ? length : 1, alongY ? 1 : length, seatFacing});
            return;
        }
        for (int i = 0; i < length; ++i)
            group.pieces.push_back(
                {rule.with, {first.x + (alongY ? i : 0), first.y + (alongY ? 0 : i)}, 1, 1, seatFacing});
    };
    const RoomSide towardsTable = side; // a seat behind the table faces where the table faces
    const RoomSide backTowards = sideOfStep(oppositeStep(stepOfSide(side)));
    if (front) {
        // The row the table faces into, its seats turned back towards it.
        const Cell first{alongY ? table.x : (lookX > 0 ? table.x + width : table.x - 1),
                         alongY ? (lookY > 0 ? table.y + height : table.y - 1) : table.y};
        seatRow(first, backTowards);
    }
    if (back) {
        const Cell first{alongY ? table.x : (lookX > 0 ? table.x - 1 : table.x + width),
                         alongY ? (lookY > 0 ? table.y - 1 : table.y + height) : table.y};
        seatRow(first, towardsTable);
    }
    return group;
}

/** Whether no piece stands in the room within a square of @p box, so there is walking room round it. */
bool clearAround(const FloorSpace &space, const PlacedPiece &box)
{
    for (int x = box.at.x - 1; x <= box.at.x + box.width; ++x)
        for (int y = box.at.y - 1; y <= box.at.y + box.height; ++y) {
            const bool inside = x >= box.at.x && x < box.at.x + box.width && y >= box.at.y && y < box.at.y + box.height;
            if (!inside && space.inRoom(x, y) && space.taken(x, y))
                return false;
        }
    return true;
}

/** Whether a pew at @p box leaves the rows in front of and behind it free, for the rows to be walked between. */
bool rowsClear(const FloorSpace &space, const PlacedPiece &box)
{
    const auto [lookX, lookY] = lookOf(box.facing);
    for (int x = box.at.x; x < box.at.x + box.width; ++x)
        for (int y = box.at.y; y < box.at.y + box.height; ++y)
            for (int sign : {1, -1}) {
                const int nx = x + sign * lookX;
                const int ny = y + sign * lookY;
                if (!box.covers(nx, ny) && space.inRoom(nx, ny) && space.taken(nx, ny))
                    return false;
            }
    return true;
}

/** Whether a group covering @p box may stand there. */
bool groupStands(const FloorSpace &space, const PlacedPiece &box, Stand stand, Face face)
{
    if (!FloorSpace::onGrid(box))
        return false;
    const bool walkable = isWalkable(box.piece);
    if (!space.allOpen(box, walkable, stand == Stand::Middle))
        return false;
    if (walkable || stand != Stand::Middle)
        return true;
    return face == Face::Altar ? rowsClear(space, box) : clearAround(space, box);
}

/**
 * The boxes of every group of @p rule that can stand in the middle of the room (or anywhere, for Stand::Any), with
 * seats on @p sides: makeGroup() of a box's corner and facing gives the group.
 */
std::vector<PlacedPiece> groupCandidates(const FloorSpace &space, const Room &room, const PieceRule &rule, Stand stand,
                                         int sides)
{
    std::vector<PlacedPiece> found;
    constexpr std::array<RoomSide, 4> Facings{RoomSide::North, RoomSide::East, RoomSide::South, RoomSide::West};
    const bool seated = rule.around == Around::Seats;
    for (const Cell &cell : room.cells)
        for (RoomSide side : Facings) {
            // A square group that may face any way is the same group four times over; a table seated
            // on both sides the same twice.
            if (rule.around == Around::None && rule.width == rule.depth && side != RoomSide::South)
                continue;
            if (seated && sides == 3 && (side == RoomSide::North || side == RoomSide::West))
                continue;
            // Most places are turned away, and the pieces are made only for the one tried.
            const PlacedPiece box = groupBox(rule, cell, side, sides);
            if (groupStands(space, box, stand, rule.face))
                found.push_back(box);
        }
    return found;
}

/** Where the pieces facing @p face look: the room's altar, or its first way in. */
std::optional<Cell> faceTarget(const Room &room, const std::vector<PlacedPiece> &placed, Face face)
{
    if (face == Face::Altar) {
        for (const PlacedPiece &piece : placed)
            if (piece.piece == Piece::Altar || piece.piece == Piece::Throne)
                return Cell{piece.at.x + piece.width / 2, piece.at.y + piece.height / 2};
        return std::nullopt;
    }
    if (face == Face::Door) {
        if (!room.entrances.empty())
            return room.entrances.front().at;
        if (!room.doors.empty())
            return room.doors.front().at;
    }
    return std::nullopt;
}

/** Whether @p box looks towards @p target: its front is on the target's side of it. */
bool looksAt(const PlacedPiece &box, Cell target)
{
    const auto [lookX, lookY] = lookOf(box.facing);
    const int dx = 2 * target.x - (2 * box.at.x + box.width - 1);
    const int dy = 2 * target.y - (2 * box.at.y + box.height - 1);
    return dx * lookX + dy * lookY > 0;
}

/** Pews in front of the altar, nearest rows first, leaving the altar's middle free as an aisle. */
void orderTowardsAltar(std::vector<PlacedPiece> &ways, const std::vector<PlacedPiece> &placed, Cell target)
{
    const PlacedPiece *altar = nullptr;
    for (const PlacedPiece &piece : placed)
        if (piece.piece == Piece::Altar || piece.piece == Piece::Throne)
            altar = &piece;
    std::erase_if(ways, [&](const PlacedPiece &box) {
        if (!looksAt(box, target))
            return true;
        if (!altar)
            return false;
        // In rows facing the altar's front, never turned sideways to it.
        if (stepOfSide(box.facing) != oppositeStep(stepOfSide(altar->facing)))
            return true;
        // The aisle: the squares straight in front of the altar.
        const auto [lookX, lookY] = lookOf(altar->facing);
        for (int x = box.at.x; x < box.at.x + box.width; ++x)
            for (int y = box.at.y; y < box.at.y + box.height; ++y)
                if (lookY != 0 ? (x >= altar->at.x && x < altar->at.x + altar->width)
                               : (y >= altar->at.y && y < altar->at.y + altar->height))
                    return true;
        return false;
    });
    std::ranges::stable_sort(ways, {}, [target](const PlacedPiece &box) {
        const int cx = 2 * box.at.x + box.width - 1 - 2 * target.x;
        const int cy = 2 * box.at.y + box.height - 1 - 2 * target.y;
        return std::max(std::abs(cx), std::abs(cy)) * 1000 + std::abs(cx) + std::abs(cy);
    });
}

/** A chest at the foot of @p bed, if there is room for it and the floor stays in one piece. */
void chestAtFoot(FloorSpace &space, const PlacedPiece &bed, std::vector<PlacedPiece> &placed)
{
    const auto [lookX, lookY] = lookOf(bed.facing);
    const Cell foot{lookX > 0   ? bed.at.x + bed.width
                    : lookX < 0 ? bed.at.x - 1
                                : bed.at.x,
                    lookY > 0   ? bed.at.y + bed.height
                    : lookY < 0 ? bed.at.y - 1
                                : bed.at.y};
    const PlacedPiece chest{Piece::Chest, foot, 1, 1, bed.facing};
    if (!space.open(foot.x, foot.y, false))
        return;
    space.put(chest);
    if (space.stillJoinedWith(chest))
        placed.push_back(chest);
    else
        space.take(chest);
}

/** Puts @p group down if the room's free floor stays in one piece with it. */
bool tryGroup(FloorSpace &space, const Group &group, std::vector<PlacedPiece> &placed)
{
    for (const PlacedPiece &piece : group.pieces)
        space.put(piece);
    if (isWalkable(group.box.piece) || space.stillJoinedWith(group.box)) {
        placed.insert(placed.end(), group.pieces.begin(), group.pieces.end());
        return true;
    }
    for (const PlacedPiece &piece : group.pieces)
        space.take(piece);
    return false;
}

/** From this many squares, groups are tried at random squares rather than found everywhere first. */
constexpr int SampledArea = 60;

/**
 * Places up to @p count groups of @p rule at random squares and facings of a large room, where finding
 * every place first would cost far more than the few that are wanted.
 */
int sampleGroups(FloorSpace &space, const Room &room, const PieceRule &rule, Stand stand, int sides, int count,
                 std::vector<PlacedPiece> &placed, OverlayRandom &random)
{
    constexpr int SamplesPerGroup = 40;
    const bool seated = rule.around == Around::Seats;
    int done = 0;
    int misses = 0;
    while (done < count && misses < SamplesPerGroup) {
        const Cell at = room.cells[static_cast<std::size_t>(random.below(static_cast<int>(room.cells.size())))];
        auto side = sideOfStep(random.below(4));
        if (seated && sides == 3 && (side == RoomSide::North || side == RoomSide::West))
            side = sideOfStep(oppositeStep(stepOfSide(side)));
        if (groupStands(space, groupBox(rule, at, side, sides), stand, rule.face) &&
            tryGroup(space, makeGroup(rule, at, side, sides), placed)) {
            ++done;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return done;
}

/** How many places a piece is tried at, where it stands but would cut the room off, before it is given up. */
constexpr int Tries = 12;

/**
 * Places up to @p count groups of @p rule (a table and its seats, a row, pews facing the altar); returns how many
 * stand. A table is seated on both sides in the open where it fits, else on one, else against a wall.
 */
int placeGroups(FloorSpace &space, const Room &room, const PieceRule &rule, int count, std::vector<PlacedPiece> &placed,
                OverlayRandom &random)
{
    int done = 0;
    const std::vector<int> sideChoices = rule.around == Around::Seats ? std::vector<int>{3, 1, 2} : std::vector<int>{0};
    const std::vector<Stand> stands = rule.around == Around::Seats && rule.stand == Stand::Middle
                                          ? std::vector<Stand>{Stand::Middle, Stand::Any}
                                          : std::vector<Stand>{rule.stand};
    for (Stand stand : stands)
        for (int sides : sideChoices) {
            if (done > 0)
                break;
            const std::optional<Cell> target = faceTarget(room, placed, rule.face);
            const bool inOrder = rule.face == Face::Altar && target;
            if (!inOrder && room.area() >= SampledArea) {
                done += sampleGroups(space, room, rule, stand, sides, count, placed, random);
                continue;
            }
            std::vector<PlacedPiece> ways = groupCandidates(space, room, rule, stand, sides);
            if (inOrder)
                orderTowardsAltar(ways, placed, *target);
            std::size_t next = 0;
            for (int attempt = 0; done < count && attempt < Tries && next < ways.size();) {
                if (!inOrder) {
                    const std::size_t pick =
                        next + static_cast<std::size_t>(random.below(static_cast<int>(ways.size() - next)));
                    std::swap(ways[pick], ways[next]);
                }
                const PlacedPiece &box = ways[next++];
                if (!groupStands(space, box, stand, rule.face))
                    continue;
                if (tryGroup(space, makeGroup(rule, box.at, box.facing, sides), placed))
                    ++done;
                else
                    ++attempt;
            }
        }
    return done;
}

/**
 * Every place a single piece of @p rule may stand in @p room as it is furnished so far, and in @p stand how it
 * stands there: against any wall where the outline has no room for it, beside the altar or towards the door
 * where the rule asks and some place is.
 */
std::vector<PlacedPiece> piecePlaces(const FloorSpace &space, const Room &room, const PieceRule &rule,
                                     const std::vector<PlacedPiece> &placed, Stand &stand)
{
    stand = rule.stand;
    std::vector<PlacedPiece> ways = candidates(space, room, rule, stand);
    if (ways.empty() && stand == Stand::OuterWall) {
        stand = Stand::Wall;
        ways = candidates(space, room, rule, stand);
        // A fire never stands against a window.
        std::erase_if(ways, [&space](const PlacedPiece &piece) { return space.windowBehind(piece); });
    }
    if (rule.face == Face::AltarSide) {
        // Beside the altar (or throne) itself where there is room, else against any wall.
        std::vector<PlacedPiece> beside;
        for (const PlacedPiece &altar : placed)
            if (altar.piece == Piece::Altar || altar.piece == Piece::Throne)
                std::ranges::copy_if(ways, std::back_inserter(beside), [&](const PlacedPiece &piece) {
                    return piece.at.x + piece.width >= altar.at.x && piece.at.x <= altar.at.x + altar.width &&
                           piece.at.y + piece.height >= altar.at.y && piece.at.y <= altar.at.y + altar.height;
                });
        if (!beside.empty())
            ways = std::move(beside);
    }
    if (rule.face == Face::Door)
        if (const std::optional<Cell> target = faceTarget(room, placed, rule.face)) {
            std::vector<PlacedPiece> towards;
            std::ranges::copy_if(ways, std::back_inserter(towards),
                                 [&](const PlacedPiece &piece) { return looksAt(piece, *target); });
            if (!towards.empty())
                ways = std::move(towards);
        }
    return ways;
}

/**
 * Places up to @p count single pieces of @p rule at places drawn from @p ways, which stand as @p stand; returns
 * how many stand. The places are found once per kind of piece; one taken since is found out when it is drawn.
 */
int placeSingles(FloorSpace &space, std::vector<PlacedPiece> ways, Stand stand, const PieceRule &rule, int count,
                 std::vector<PlacedPiece> &placed, OverlayRandom &random)
{
    const auto drop = [&ways](std::size_t at) {
        ways[at] = ways.back();
        ways.pop_back();
    };
    int done = 0;
    for (int i = 0; i < count; ++i) {
        bool stood = false;
        for (int attempt = 0; attempt < Tries && !ways.empty() && !stood;) {
            const auto pick = static_cast<std::size_t>(random.below(static_cast<int>(ways.size())));
            const PlacedPiece piece = ways[pick];
            drop(pick);
            if (!stands(space, piece, stand) ||
                (stand == Stand::Middle && !isWalkable(piece.piece) && !clearAround(space, piece)))
                continue;
            space.put(piece);
            if (isWalkable(piece.piece) || space.stillJoinedWith(piece)) {
                placed.push_back(piece);
                // A square piece in the open was found facing one way; it may face any.
                if (piece.width == piece.height && (stand == Stand::Any || stand == Stand::Middle))
                    placed.back().facing = sideOfStep(random.below(4));
                if (rule.around == Around::FootChest)
                    chestAtFoot(space, piece, placed);
                stood = true;
            } else {
                space.take(piece);
                ++attempt;
            }
        }
        if (!stood)
            break;
        ++done;
    }
    return done;
}

/** Places up to @p count of @p rule; returns how many stand. */
int placeRule(FloorSpace &space, const Room &room, const PieceRule &rule, int count, std::vector<PlacedPiece> &placed,
              OverlayRandom &random)
{
    if (count <= 0)
        return 0;
    if (rule.around == Around::Seats || rule.around == Around::Row || rule.face == Face::Altar)
        return placeGroups(space, room, rule, count, placed, random);
    if ((rule.stand == Stand::Middle || rule.stand == Stand::Any) && rule.face == Face::Free &&
        rule.around == Around::None && room.area() >= SampledArea)
        return sampleGroups(space, room, rule, rule.stand, 0, count, placed, random);
    Stand stand = rule.stand;
    std::vector<PlacedPiece> ways = piecePlaces(space, room, rule, placed, stand);
    return placeSingles(space, std::move(ways), stand, rule, count, placed, random);
}

} // namespace

void placeLights(FloorSpace &space, const Room &room, const Purpose &purpose, std::vector<PlacedPiece> &pieces,
                 OverlayRandom &random)
{
    // One light of @p rule against a wall or anywhere free, where it would rather stand elsewhere.
    const auto anywhere = [&](const PieceRule &rule) {
        for (Stand instead : {Stand::Wall, Stand::Any}) {
            PieceRule elsewhere = rule;
            elsewhere.stand = instead;
            if (instead != rule.stand && placeRule(space, room, elsewhere, 1, pieces, random) > 0)
                return true;
        }
        return false;
    };
    for (const PieceRule &rule : purpose.lights) {
        const int count = pieceCount(rule, room.area());
        if (placeRule(space, room, rule, count, pieces, random) > 0 || rule.face != Face::Free || anywhere(rule))
            continue;
        // A room too full for its light gives up the last of the pieces that do not make its purpose, one by one.
        std::vector<std::pair<std::size_t, PlacedPiece>> given;
        for (std::size_t i = pieces.size(); i-- > 0 && given.size() < 3;) {
            const PlacedPiece piece = pieces[i];
            // A piece that makes the purpose stays where it is the only one of its kind in the room.
            const bool makes = std::ranges::count(pieces, piece.piece, &PlacedPiece::piece) == 1 &&
                               std::ranges::any_of(purpose.pieces, [&piece](const PieceRule &made) {
                                   return made.need > 0 && made.piece == piece.piece;
                               });
            if (makes || isWalkable(piece.piece) || pieceLight(piece.piece) || piece.piece == Piece::Table)
                continue;
            space.take(piece);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
            given.emplace_back(i, piece);
            if (anywhere(rule)) {
                // A piece that stood in a pocket leaves it empty and cut off: the light must not close it in.
                if (space.freeJoined()) {
                    given.clear();
                    break;
                }
                space.take(pieces.back());
                pieces.pop_back();
            }
        }
        // Nothing let it stand: the pieces stand again where they stood.
        for (auto it = given.rbegin(); it != given.rend(); ++it) {
            space.put(it->second);
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(it->first), it->second);
        }
    }
}

std::optional<std::vector<PlacedPiece>> furnishRoom(FloorSpace &space, const Room &room, const Purpose &purpose,
                                                    OverlayRandom &random)
{
    std::vector<PlacedPiece> placed;
    std::vector<const PieceRule *> order;
    // What the pews face (the altar, a chapter house's throne) stands before them, so they can be turned to it.
    const auto facedTo = [](const PieceRule &rule) {
        return rule.piece == Piece::Altar || rule.piece == Piece::Throne;
    };
    for (const PieceRule &rule : purpose.pieces)
        if (isWalkable(rule.piece))
            order.push_back(&rule);
    for (const PieceRule &rule : purpose.pieces)
        if (facedTo(rule))
            order.push_back(&rule);
    for (const PieceRule &rule : purpose.pieces)
        if (!isWalkable(rule.piece) && !facedTo(rule) && rule.need > 0)
            order.push_back(&rule);
    for (const PieceRule &rule : purpose.pieces)
        if (!isWalkable(rule.piece) && !facedTo(rule) && rule.need == 0)
            order.push_back(&rule);

    std::array<bool, 4> needMet{true, true, true, true};
    for (const PieceRule &rule : purpose.pieces)
        if (rule.need > 0)
            needMet[static_cast<std::size_t>(rule.need)] = false;
    for (const PieceRule *rule : order) {
        int count = pieceCount(*rule, room.area());
        // A piece that makes the purpose is wanted even where its rule asks for none yet.
        if (rule->need > 0 && !needMet[static_cast<std::size_t>(rule->need)])
            count = std::max(count, 1);
        const int done = placeRule(space, room, *rule, count, placed, random);
        if (rule->need > 0 && done > 0)
            needMet[static_cast<std::size_t>(rule->need)] = true;
    }
    if (std::ranges::all_of(needMet, [](bool met) { return met; }))
        return placed;
    for (const PlacedPiece &piece : placed)
        space.take(piece);
    return std::nullopt;
}

} // namespace Plotwright::Generator::FurnishingParts
