// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "building.h"
#include "rooms.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Generator {

/** A piece of furniture. */
enum class Piece
{
    Bed,
    Table,
    Chair,
    Bench,
    Hearth,
    Barrel,
    Crate,
    Shelf,
    Bookcase,
    Chest,
    Desk,
    Counter,
    Altar,
    Pew,
    Oven,
    Wardrobe,
    WeaponRack,
    Rug,
    Statue,
    Throne,
    PrivySeat,
    Workbench,
    Anvil,
    Brazier,
    CandleStand,
    WallSconce,
    AltarCandles
};

/** Every piece, in the order of the enum. */
[[nodiscard]] std::span<const Piece> allPieces() noexcept;

/** The piece's name as the key and the JSON write it: "bed", "weapon rack". */
[[nodiscard]] std::string_view pieceName(Piece piece) noexcept;
/** The plural of pieceName(): "benches", "shelves". */
[[nodiscard]] std::string_view piecePlural(Piece piece) noexcept;
/** The letter that stands for the piece in the text format's plans. */
[[nodiscard]] char pieceLetter(Piece piece) noexcept;
/** Whether the piece lies on the floor and can be walked over (a rug). */
[[nodiscard]] constexpr bool isWalkable(Piece piece) noexcept
{
    return piece == Piece::Rug;
}

/**
 * What a piece that gives light sheds: how far in squares it lights brightly and dimly (the dim
 * reach is the whole reach, twice the bright one as the tabletops reckon it), how strongly, its
 * colour as 0xAARRGGBB with the alpha always 0xff, and whether walls stop it.
 */
struct LightValues
{
    int bright = 1;
    int dim = 2;
    double intensity = 1.0;
    std::uint32_t colour = 0xffffffff;
    bool shadows = true;
    friend bool operator==(const LightValues &, const LightValues &) = default;
};

/** The light @p piece gives, from the one table of light sources; nothing for a piece that gives none. */
[[nodiscard]] std::optional<LightValues> pieceLight(Piece piece) noexcept;

/**
 * One piece standing in a room: the top-left cell it covers, its size in cells and the way its
 * front faces (a bed's foot, a bench's seat, an altar's front; for a piece against a wall, away from it).
 */
struct PlacedPiece
{
    Piece piece = Piece::Table;
    Cell at;
    int width = 1;
    int height = 1;
    RoomSide facing = RoomSide::South;

    [[nodiscard]] bool covers(int x, int y) const noexcept
    {
        return x >= at.x && x < at.x + width && y >= at.y && y < at.y + height;
    }
    /** The square a light of the piece stands on: the one nearest its middle, the first of two. */
    [[nodiscard]] Cell lightCell() const noexcept { return {at.x + (width - 1) / 2, at.y + (height - 1) / 2}; }
    friend bool operator==(const PlacedPiece &, const PlacedPiece &) = default;
};

/** A window: a cell of the outline beside a room, and the side of the room the wall is on. */
struct Window
{
    Cell at;
    RoomSide side = RoomSide::North;
    int room = 0;
    friend bool operator==(const Window &, const Window &) = default;
};

/** What one room is and what stands in it. */
struct RoomFurnishing
{
    int room = 0;
    /** What the room is used for, in lower case as the JSON writes it: "kitchen", "guest room". */
    std::string_view purpose;
    std::vector<PlacedPiece> pieces; ///< the order they were placed in, rugs first
    friend bool operator==(const RoomFurnishing &, const RoomFurnishing &) = default;
};

/** The windows and secret doors of one floor, each in reading order. */
struct FloorFurnishing
{
    int level = 1;
    std::vector<Window> windows;
    /** The door cells drawn as wall on the plan; the rooms still count them as doors. */
    std::vector<Cell> secretDoors;
    friend bool operator==(const FloorFurnishing &, const FloorFurnishing &) = default;
};

/**
 * The furnishing of a whole building: every room (by number, room 1 first) and every floor. A
 * building furnished as None has no rooms here, but its floors still carry any secret doors.
 */
struct Furnishing
{
    Kind kind = Kind::None;
    SecretDoorAmount secretDoorAmount = SecretDoorAmount::None;
    std::vector<RoomFurnishing> rooms;
    std::vector<FloorFurnishing> floors;

    /** Room @p number's furnishing; throws std::out_of_range for a room the building does not have. */
    [[nodiscard]] const RoomFurnishing &room(int number) const;
    /** The windows of @p level, nothing for a level out of range. */
    [[nodiscard]] const std::vector<Window> &windows(int level) const noexcept;
    /** The secret doors of @p level, nothing for a level out of range. */
    [[nodiscard]] const std::vector<Cell> &secretDoors(int level) const noexcept;
    /** Whether the building has a secret door on any floor. */
    [[nodiscard]] bool hasSecretDoors() const noexcept;
    /** Whether the rooms have purposes, furniture and windows: a kind other than None. */
    [[nodiscard]] bool furnished() const noexcept { return kind != Kind::None; }
    /** Nothing at all is laid over the plan: no kind and no secret door. */
    [[nodiscard]] bool empty() const noexcept { return !furnished() && !hasSecretDoors(); }
    friend bool operator==(const Furnishing &, const Furnishing &) = default;
};

/**
 * The random source of everything laid over a finished building (furniture, windows, and what
 * else is chosen after them): seeded from the building's seed and the kind, never from the
 * generator's own draws, so the walls and doors stay exactly as they are.
 */
class OverlayRandom
{
public:
    OverlayRandom(std::int32_t seed, Kind kind) noexcept;
    /** A source of the same kind started at @p state, for a stream of its own (the people of a building). */
    [[nodiscard]] static OverlayRandom fromState(std::uint64_t state) noexcept
    {
        OverlayRandom random(0, Kind::None);
        random.m_state = state;
        return random;
    }
    /** A whole number from 0 to @p bound − 1 (0 for a bound below 2). */
    [[nodiscard]] int below(int bound) noexcept;
    /** True with a chance of @p percent in a hundred. */
    [[nodiscard]] bool chance(int percent) noexcept { return below(100) < percent; }

private:
    std::uint64_t m_state;
};

/**
 * Furnishes @p building as @p kind: every room a purpose, furniture fitting it, and windows in the
 * outline. Nothing of the building changes. A piece never stands on or in front of a door, an
 * entrance or the stairs, and a room's free floor (rugs included) stays in one piece, so everything
 * in it can still be walked to. Kind::None gives an empty furnishing.
 */
[[nodiscard]] Furnishing furnish(const Building &building, Kind kind);

/** The same, continuing with @p random, so that later choices draw after the furnishing's. */
[[nodiscard]] Furnishing furnish(const Building &building, Kind kind, OverlayRandom &random);

/**
 * Furnishes @p building as @p kind, then hides @p secrets of its doors (chooseSecretDoors()) with
 * the draws that follow the furnishing's, and makes every room a secret door alone leads into one worth
 * hiding (a strongroom, a priest hole, a bolt-hole), furnished for it with draws of its own. Every other
 * room's purpose and furniture are the same with or without the secret doors.
 */
[[nodiscard]] Furnishing furnish(const Building &building, Kind kind, SecretDoorAmount secrets);

/** What furnishing one room again gives: its pieces and the windows beside it. */
struct RoomRefurnishing
{
    std::vector<PlacedPiece> pieces;
    std::vector<Window> windows;
};

/**
 * Furnishes room @p number of @p building again for its purpose in @p furnishing, with @p random:
 * new pieces and new windows beside it, kept clear of the other rooms' windows, which stay as
 * they are. Nothing for a room the building does not have or a furnishing of Kind::None.
 */
[[nodiscard]] RoomRefurnishing refurnishRoom(const Building &building, const Furnishing &furnishing, int number,
                                             OverlayRandom &random);

/** What a room's floor is made of, as the table style draws it; a rug lies over it as a piece. */
enum class FloorMaterial
{
    Boards,
    Flagstones,
    Tiles,
    Earth,
    Straw
};

/**
 * The floor of a room of @p purpose (empty for a bare building's rooms) in a building of @p kind on
 * @p level: the purpose's own where its row has one, else the building's: flagstones on the ground floor
 * and boards above it, stone on every floor of a keep or a temple.
 */
[[nodiscard]] FloorMaterial floorMaterial(Kind kind, std::string_view purpose, int level) noexcept;

/** Which floors a purpose may stand on; Upper means above the ground wherever the building has an above. */
enum class PurposeFloors
{
    Any,
    Ground,
    Upper,
    Above, ///< above the ground only: none in a building of one floor
    Top,   ///< under the roof: the top floor of a building of two floors or more
};

/** Who goes through a room of a purpose. */
enum class PurposeUse
{
    Private, ///< somebody's own room or one shut off: never a room of three ways in or more
    Plain,
    Passage, ///< a room people pass through
};

/** A piece that makes a purpose what it is; a room of the purpose has one piece of each of its groups. */
struct PurposeNeed
{
    int group = 1;
    Piece piece = Piece::Table;
};

/** What a kind's table says of one purpose: its floors and how many a building may have (0 for any number). */
struct PurposeRule
{
    std::string_view name;
    PurposeFloors floors = PurposeFloors::Any;
    int most = 0;
    bool hides = false; ///< a room worth hiding: a secret door is likelier to lead into it
    int minArea = 1;    ///< the squares a room of the purpose has, at least and at most
    int maxArea = 10000;
    PurposeUse privacy = PurposeUse::Plain;
    /** In a building of twelve rooms or more that are not corridors, at most one in this many of them. */
    int share = 3;
    std::vector<PurposeNeed> needs;
    /** Its name says people go through it (an anteroom, a lobby): only a room of two ways in or more takes it. */
    bool passThrough = false;
    /** Only a room that holds the stairs takes it (a landing). */
    bool stairsOnly = false;
    /** Only a room reached through a secret door alone takes it (a strongroom, a priest hole). */
    bool secret = false;
    /** What its floor is made of; nothing for the building's own (floorMaterial()). */
    std::optional<FloorMaterial> material;
};

/** A room's ways in: its doors, its entrances, and the stairs where it holds them. Three or more make it a
 * through-room. */
[[nodiscard]] int wayInCount(const Room &room) noexcept;

/** Every purpose a room of @p kind can be given, corridors' and small rooms' included. */
[[nodiscard]] std::vector<PurposeRule> purposeRules(Kind kind);

/** Whether rooms of @p purpose are worth hiding in a building of @p kind (a treasury, a study, a cell). */
[[nodiscard]] bool purposeHides(Kind kind, std::string_view purpose);

/**
 * How fitting a room of @p purpose in a building of @p kind is to hide behind a secret door, as a weight: 4 for
 * one worth hiding (a treasury, a study), 1 for an everyday room, 0 for one the building has one of and needs
 * (its kitchen), which is hidden only where no other room is left to hide.
 */
[[nodiscard]] int hidingWeight(Kind kind, std::string_view purpose);

/** A room's purpose as the key writes it: "Kitchen", "Guest room". */
[[nodiscard]] std::string purposeTitle(std::string_view purpose);

} // namespace Plotwright::Generator
