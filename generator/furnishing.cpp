// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "furnishing.h"

#include "secretdoors.h"
#include "tilecodes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace Plotwright::Generator {

namespace {

struct PieceNames
{
    Piece piece;
    std::string_view name;
    std::string_view plural;
    char letter;
};

// The letters stay clear of the text format's own cell letters (r # . w E | - S ~).
constexpr std::array<PieceNames, 27> PieceTable{{
    {Piece::Bed, "bed", "beds", 'B'},
    {Piece::Table, "table", "tables", 'T'},
    {Piece::Chair, "chair", "chairs", 'h'},
    {Piece::Bench, "bench", "benches", 'n'},
    {Piece::Hearth, "hearth", "hearths", 'F'},
    {Piece::Barrel, "barrel", "barrels", 'O'},
    {Piece::Crate, "crate", "crates", 'X'},
    {Piece::Shelf, "shelf", "shelves", 's'},
    {Piece::Bookcase, "bookcase", "bookcases", 'K'},
    {Piece::Chest, "chest", "chests", 'C'},
    {Piece::Desk, "desk", "desks", 'D'},
    {Piece::Counter, "counter", "counters", 'Q'},
    {Piece::Altar, "altar", "altars", 'A'},
    {Piece::Pew, "pew", "pews", 'P'},
    {Piece::Oven, "oven", "ovens", 'V'},
    {Piece::Wardrobe, "wardrobe", "wardrobes", 'W'},
    {Piece::WeaponRack, "weapon rack", "weapon racks", 'R'},
    {Piece::Rug, "rug", "rugs", 'u'},
    {Piece::Statue, "statue", "statues", 'I'},
    {Piece::Throne, "throne", "thrones", 'Y'},
    {Piece::PrivySeat, "privy seat", "privy seats", 'p'},
    {Piece::Workbench, "workbench", "workbenches", 'k'},
    {Piece::Anvil, "anvil", "anvils", 'N'},
    {Piece::Brazier, "brazier", "braziers", 'z'},
    {Piece::CandleStand, "candle stand", "candle stands", 'c'},
    {Piece::WallSconce, "wall sconce", "wall sconces", 'l'},
    {Piece::AltarCandles, "altar candles", "altar candles", 'a'},
}};

constexpr std::array<Piece, 27> Pieces = [] {
    std::array<Piece, 27> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = PieceTable[i].piece;
    return all;
}();

const PieceNames &names(Piece piece)
{
    const auto index = static_cast<std::size_t>(piece);
    return PieceTable[index < PieceTable.size() ? index : 0];
}

struct PieceLight
{
    Piece piece;
    LightValues light;
};

// Every light source and what it sheds, in squares of 5 ft: a candle lights 5 ft brightly and 10 ft dimly, a
// hearth 15 and 30. The tabletops make the bright reach half the whole one, so every row keeps to that.
constexpr std::array<PieceLight, 6> LightTable{{
    {Piece::Hearth, {3, 6, 1.0, 0xffffa040, true}},
    {Piece::Oven, {1, 2, 1.0, 0xffff8030, true}},
    {Piece::Brazier, {2, 4, 1.0, 0xffff9a3c, true}},
    {Piece::CandleStand, {1, 2, 1.0, 0xffffd890, true}},
    {Piece::WallSconce, {2, 4, 1.0, 0xffffb868, true}},
    {Piece::AltarCandles, {1, 2, 1.0, 0xffffe0a8, true}},
}};

// ---------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------
// The kinds' tables.

using Floors = PurposeFloors;

/** Where a one-of-a-kind purpose would rather be. */
enum class Prefer
{
    None,
    Entrance,            ///< the main entrance's room
    LargestNearEntrance, ///< big, and few doors from the entrance
    Largest,             ///< the largest room
    Stair,               ///< a room with the stairs
    OneDoor,             ///< a room with one door
    Farthest,            ///< the room farthest from the entrance by doors
    NextTo,              ///< beside the room of another purpose
};

/** How a piece stands in its room. */
enum class Stand
{
    Wall,      ///< its back against a wall, facing into the room
    OuterWall, ///< against the outline where one touches the room, else any wall
    Corner,    ///< against a wall with one side against another
    Middle,    ///< touching no wall, with a square of walking room all round
    Any,
};

/** What comes with a piece, placed with it as one group. */
enum class Around
{
    None,
    Seats,     ///< seats (the rule's `with`) along both long sides of a table, facing it; one side where two do not fit
    FootChest, ///< a chest at a bed's foot, where there is room for it
    Row,       ///< `width` pieces of one square across and `depth` deep, side by side: a stack of crates, beds in a row
};

/** Which way a piece turns. */
enum class Face
{
    Free,
    Altar,     ///< towards the room's altar, in rows in front of it either side of an aisle
    Door,      ///< its front towards the room's first way in
    AltarSide, ///< beside the room's altar or throne where it can, against the wall
};

/**
 * One kind of piece in a purpose: its size facing south (width across, depth along the facing), how it stands,
 * and how many: @p least, one more for every @p perSquares of area (none when 0), @p most at most. A piece of a
 * need group (1, 2, …) is what makes the purpose: a room keeps the purpose only with a piece of each of its groups.
 */
struct PieceRule
{
    Piece piece;
    int width;
    int depth;
    Stand stand;
    int least;
    int perSquares;
    int most;
    int need = 0;
    Around around = Around::None;
    Piece with = Piece::Chair;
    Face face = Face::Free;
};

/** @p rule as a piece of need group @p group. */
PieceRule needs(PieceRule rule, int group = 1)
{
    rule.need = group;
    return rule;
}

/** A table of @p rule with @p seat along its long sides. */
PieceRule seated(PieceRule rule, Piece seat)
{
    rule.around = Around::Seats;
    rule.with = seat;
    return rule;
}

/** A bed of @p rule with a chest at its foot. */
PieceRule withChest(PieceRule rule)
{
    rule.around = Around::FootChest;
    return rule;
}

/** @p rule's width in pieces of one square side by side. */
PieceRule inRows(PieceRule rule)
{
    rule.around = Around::Row;
    return rule;
}

PieceRule facing(PieceRule rule, Face face)
{
    rule.face = face;
    return rule;
}

/** How much light a purpose takes. */
enum class Light
{
    None,
    Some,
    More
};

/** Who goes through a room of the purpose. */
enum class Use
{
    Private, ///< somebody's own room or a small one shut off: never a room people pass through
    Plain,
    Passage, ///< a room people pass through: the purposes for rooms of three ways in or more
};

struct Purpose
{
    std::string_view name;
    int minArea = 1;
    int maxArea = 10000;
    Floors floors = Floors::Any;
    Use use = Use::Plain;
    Light light = Light::Some;
    std::vector<PieceRule> pieces;
    /** The light sources, placed after everything else with draws of their own, so nothing else moves for them. */
    std::vector<PieceRule> lights;
    int most = 0; ///< 0 for any number, 1 for one of a kind, N for at most N
    Prefer prefer = Prefer::None;
    std::string_view nextTo;
    int weight = 1;     ///< how often the rooms left over take it, against the others that fit
    bool hides = false; ///< a room worth hiding behind a secret door: its door is likelier to be one
    int share = 3;      ///< in a building of many rooms, at most one in this many of the rooms that are not corridors
    bool entranceOnly = false; ///< only ever the room of the main entrance
    bool passThrough = false;  ///< its name says one goes through it: only for rooms of two ways in or more
    bool stairsOnly = false;   ///< only for a room that holds the stairs: a landing
    bool secret = false;       ///< only for a room reached through a secret door alone
    /** Where it opens from: a room with an entrance or one beside a room of this purpose (empty for anywhere). */
    std::string_view opensFrom;
    /** What its floor is made of; nothing for the building's own (flagstones below, boards above). */
    std::optional<FloorMaterial> material;
};

constexpr int Unbounded = 10000;

Purpose make(std::string_view name, int minArea, int maxArea, Floors floors, Use use, Light light,
             std::vector<PieceRule> pieces)
{
    Purpose purpose;
    purpose.name = name;
    purpose.minArea = minArea;
    purpose.maxArea = maxArea;
    purpose.floors = floors;
    purpose.use = use;
    purpose.light = light;
    purpose.pieces = std::move(pieces);
    return purpose;
}

/** @p purpose once in a building, in the room @p prefer says. */
Purpose once(Purpose purpose, Prefer prefer = Prefer::None, std::string_view nextTo = {})
{
    purpose.most = 1;
    purpose.prefer = prefer;
    purpose.nextTo = nextTo;
    return purpose;
}

Purpose atMost(int most, Purpose purpose)
{
    purpose.most = most;
    return purpose;
}

/** @p purpose taken by the rooms left over @p weight times as often as a purpose of weight 1. */
Purpose weighted(int weight, Purpose purpose)
{
    purpose.weight = weight;
    return purpose;
}

/** @p purpose as a room worth hiding. */
Purpose hiding(Purpose purpose)
{
    purpose.hides = true;
    return purpose;
}

/** @p purpose in at most one in @p share of a large building's rooms. */
Purpose shareOf(int share, Purpose purpose)
{
    purpose.share = share;
    return purpose;
}

/** @p purpose with the light sources @p lights besides whatever of its pieces give light. */
Purpose lit(Purpose purpose, std::vector<PieceRule> lights)
{
    purpose.lights = std::move(lights);
    return purpose;
}

/** @p purpose as one whose name says people go through it. */
Purpose through(Purpose purpose)
{
    purpose.passThrough = true;
    return purpose;
}

/** @p purpose with a floor of @p material. */
Purpose floored(FloorMaterial material, Purpose purpose)
{
    purpose.material = material;
    return purpose;
}

/** @p purpose only in a room beside one of @p from or with an entrance. */
Purpose opening(std::string_view from, Purpose purpose)
{
    purpose.opensFrom = from;
    return purpose;
}

/** @p purpose for the room of the main entrance and no other. */
Purpose entranceRoom(Purpose purpose)
{
    purpose.most = 1;
    purpose.prefer = Prefer::Entrance;
    purpose.entranceOnly = true;
    return purpose;
}

struct KindTable
{
    /** The purposes the main entrance's room takes, the first whose area fits. */
    std::vector<std::string_view> entrance;
    /** The rooms of four squares or more, the one-of-a-kind ones in the order they are placed. */
    std::vector<Purpose> purposes;
    Purpose corridor;
    std::vector<Purpose> small; ///< rooms of one to three squares
    /** The rooms worth hiding that only a room behind a secret door takes, the last one needing nothing. */
    std::vector<Purpose> hidden;
};

// Shared pieces of the tables.
const PieceRule HearthOuter{Piece::Hearth, 2, 1, Stand::OuterWall, 1, 0, 1};
const PieceRule SmallRug{Piece::Rug, 2, 2, Stand::Middle, 0, 12, 1};
// The light sources.
const PieceRule Sconces{Piece::WallSconce, 1, 1, Stand::Wall, 1, 16, 4};
const PieceRule CandleStand{Piece::CandleStand, 1, 1, Stand::Corner, 1, 0, 1};
const PieceRule Braziers{Piece::Brazier, 1, 1, Stand::Middle, 1, 40, 3};
/** Candles for a room of many beds or desks: one more for every thirty squares. */
const PieceRule Candles{Piece::CandleStand, 1, 1, Stand::Corner, 1, 30, 3};
/** Lanterns on the walls of a room where people work at benches or counters. */
const PieceRule Lanterns{Piece::WallSconce, 1, 1, Stand::Wall, 1, 24, 3};
const PieceRule AltarCandles{Piece::AltarCandles, 1, 1, Stand::Wall, 2, 0, 2, 0, Around::None, Piece::Chair,
                             Face::AltarSide};

Purpose kitchen(Floors floors, std::string_view nextTo)
{
    return once(floored(FloorMaterial::Tiles, make("kitchen", 6, 90, floors, Use::Plain, Light::Some,
                                                   {needs(HearthOuter),
                                                    needs({Piece::Oven, 1, 1, Stand::Wall, 1, 40, 2}),
                                                    seated({Piece::Table, 2, 1, Stand::Middle, 0, 20, 2}, Piece::Bench),
                                                    {Piece::Barrel, 1, 1, Stand::Corner, 1, 12, 4},
                                                    {Piece::Shelf, 2, 1, Stand::Wall, 1, 12, 4},
                                                    {Piece::Table, 2, 1, Stand::Wall, 0, 30, 2}})),
                nextTo.empty() ? Prefer::None : Prefer::NextTo, nextTo);
}

Purpose storeroom()
{
    return shareOf(
        6, hiding(floored(FloorMaterial::Earth, make("storeroom", 4, 60, Floors::Any, Use::Private, Light::None,
                                                     {needs({Piece::Crate, 1, 1, Stand::Corner, 1, 6, 6}),
                                                      needs({Piece::Barrel, 1, 1, Stand::Wall, 1, 8, 4}),
                                                      needs({Piece::Shelf, 2, 1, Stand::Wall, 0, 8, 4}),
                                                      inRows({Piece::Crate, 2, 1, Stand::Middle, 0, 20, 2})}))));
}

/** A big room of goods in rows: crates, barrels and shelves. */
Purpose warehouse(std::string_view name, Floors floors, Light light = Light::Some,
                  FloorMaterial material = FloorMaterial::Earth)
{
    return floored(material, make(name, 60, Unbounded, floors, Use::Plain, light,
                                  {needs(inRows({Piece::Crate, 3, 1, Stand::Middle, 1, 30, 14})),
                                   inRows({Piece::Barrel, 2, 1, Stand::Middle, 1, 45, 10}),
                                   {Piece::Shelf, 2, 1, Stand::Wall, 2, 14, 14},
                                   {Piece::Barrel, 1, 1, Stand::Corner, 1, 0, 4}}));
}

PieceRule bedWithChest(int least, int perSquares, int most)
{
    return needs(withChest({Piece::Bed, 1, 2, Stand::Wall, least, perSquares, most}));
}

Purpose bedroom(std::string_view name = "bedroom", int minArea = 4, Floors floors = Floors::Upper)
{
    return lit(make(name, minArea, 40, floors, Use::Private, Light::More,
                    {bedWithChest(1, 0, 1),
                     {Piece::Wardrobe, 2, 1, Stand::Wall, 0, 9, 1},
                     {Piece::Rug, 2, 1, Stand::Middle, 0, 10, 1},
                     {Piece::Chair, 1, 1, Stand::Any, 0, 14, 1},
                     {Piece::Bed, 1, 2, Stand::Wall, 0, 24, 1}}),
               {CandleStand});
}

/** A room of many beds in rows, chests at their feet. */
Purpose dormitory(std::string_view name, int minArea, Floors floors, Use use)
{
    return lit(make(name, minArea, Unbounded, floors, use, Light::Some,
                    {bedWithChest(2, 6, 12),
                     inRows({Piece::Bed, 2, 2, Stand::Middle, 0, 28, 10}),
                     {Piece::Chest, 1, 1, Stand::Corner, 0, 20, 3}}),
               {Candles});
}

Purpose study()
{
    return hiding(once(lit(make("study", 4, 30, Floors::Any, Use::Private, Light::Some,
                                {needs({Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1}),
                                 {Piece::Chair, 1, 1, Stand::Any, 1, 0, 1},
                                 {Piece::Bookcase, 2, 1, Stand::Wall, 1, 8, 3},
                                 SmallRug}),
                           {CandleStand}),
                       Prefer::OneDoor));
}

Purpose library(int most)
{
    return atMost(most, lit(make("library", 12, 150, Floors::Any, Use::Plain, Light::Some,
                                 {needs({Piece::Bookcase, 2, 1, Stand::Wall, 2, 5, 20}),
                                  seated({Piece::Table, 2, 1, Stand::Middle, 1, 30, 4}, Piece::Chair),
                                  {Piece::Desk, 2, 1, Stand::Wall, 0, 30, 2}}),
                            {CandleStand}));
}

Purpose chapel(int most)
{
    return atMost(most, lit(floored(FloorMaterial::Flagstones,
                                    make("chapel", 12, 120, Floors::Any, Use::Private, Light::More,
                                         {needs({Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1}),
                                          facing({Piece::Pew, 2, 1, Stand::Middle, 1, 7, 14}, Face::Altar),
                                          {Piece::Statue, 1, 1, Stand::Corner, 0, 16, 2}})),
                            {AltarCandles}));
}

/** A room to eat in: tables with @p seat round them. */
Purpose diningRoom(std::string_view name, int minArea, int maxArea, Floors floors, Piece seat)
{
    return make(name, minArea, maxArea, floors, Use::Plain, Light::More,
                {needs(seated({Piece::Table, 2, 2, Stand::Middle, 1, 22, 14}, seat)),
                 HearthOuter,
                 {Piece::Shelf, 2, 1, Stand::Wall, 0, 20, 3},
                 {Piece::Barrel, 1, 1, Stand::Corner, 0, 40, 3}});
}

/** A room under the roof for what is not wanted below: crates, barrels and chests. */
Purpose loft(std::string_view name)
{
    return make(name, 40, Unbounded, Floors::Top, Use::Plain, Light::None,
                {needs(inRows({Piece::Crate, 2, 1, Stand::Middle, 1, 24, 14})),
                 inRows({Piece::Barrel, 2, 1, Stand::Middle, 0, 40, 8}),
                 {Piece::Chest, 1, 1, Stand::Wall, 1, 20, 8},
                 {Piece::Shelf, 2, 1, Stand::Wall, 0, 20, 8}});
}

/** A large room to sit in: a hearth, small tables with chairs, bookcases along the walls. */
Purpose solar(std::string_view name, Floors floors)
{
    return make(name, 40, Unbounded, floors, Use::Plain, Light::More,
                {HearthOuter,
                 needs(seated({Piece::Table, 1, 1, Stand::Middle, 1, 20, 12}, Piece::Chair)),
                 {Piece::Bookcase, 2, 1, Stand::Wall, 0, 16, 10},
                 {Piece::Rug, 2, 2, Stand::Middle, 0, 40, 2},
                 {Piece::Chair, 1, 1, Stand::Wall, 0, 20, 6}});
}

/** A room to sit in: a hearth and chairs. */
Purpose sittingRoom(std::string_view name, int minArea, int maxArea, Floors floors)
{
    return make(name, minArea, maxArea, floors, Use::Plain, Light::More,
                {HearthOuter,
                 {Piece::Rug, 2, 2, Stand::Middle, 0, 9, 1},
                 needs({Piece::Chair, 1, 1, Stand::Any, 2, 8, 6}),
                 {Piece::Table, 1, 1, Stand::Middle, 1, 0, 1},
                 {Piece::Bookcase, 2, 1, Stand::Wall, 0, 14, 2}});
}

/** A room people pass through: benches along the walls, a chest, a rug; more of them as it grows. */
Purpose passage(std::string_view name, int maxArea, Floors floors)
{
    return through(lit(make(name, 4, maxArea, floors, Use::Passage, Light::Some,
                            {{Piece::Rug, 2, 1, Stand::Middle, 0, 10, 3},
                             {Piece::Bench, 2, 1, Stand::Wall, 0, 12, 8},
                             {Piece::Chest, 1, 1, Stand::Corner, 0, 16, 3},
                             {Piece::Statue, 1, 1, Stand::Corner, 0, 24, 4},
                             seated({Piece::Table, 1, 1, Stand::Middle, 0, 60, 2}, Piece::Chair)}),
                       {Sconces}));
}

/** The room that holds the stairs above the ground. */
Purpose landing(int weight = 1)
{
    Purpose made = weighted(weight, passage("landing", 150, Floors::Above));
    made.stairsOnly = true;
    return made;
}

/** The room the main entrance opens into: a rug, benches, a chest. */
Purpose entryHall(std::string_view name)
{
    return entranceRoom(lit(make(name, 1, Unbounded, Floors::Ground, Use::Passage, Light::More,
                                 {{Piece::Rug, 2, 2, Stand::Middle, 0, 9, 2},
                                  {Piece::Bench, 2, 1, Stand::Wall, 0, 6, 10},
                                  {Piece::Chest, 1, 1, Stand::Wall, 0, 12, 4},
                                  {Piece::Statue, 1, 1, Stand::Corner, 0, 16, 6},
                                  {Piece::Table, 1, 1, Stand::Wall, 0, 30, 4},
                                  seated({Piece::Table, 2, 1, Stand::Middle, 0, 50, 3}, Piece::Bench)}),
                            {Sconces}));
}

Purpose workroom(std::string_view name, int minArea, int maxArea, Floors floors)
{
    return lit(make(name, minArea, maxArea, floors, Use::Plain, Light::Some,
                    {needs({Piece::Workbench, 2, 1, Stand::Wall, 1, 10, 8}),
                     {Piece::Workbench, 2, 1, Stand::Middle, 0, 30, 6},
                     {Piece::Crate, 1, 1, Stand::Corner, 1, 16, 4},
                     {Piece::Shelf, 2, 1, Stand::Wall, 0, 12, 4},
                     {Piece::Anvil, 1, 1, Stand::Middle, 0, 40, 2}}),
               {Lanterns});
}

Purpose corridor(std::string_view name, std::vector<PieceRule> pieces = {}, std::vector<PieceRule> lights = {})
{
    return lit(make(name, 1, Unbounded, Floors::Any, Use::Passage, Light::Some, std::move(pieces)), std::move(lights));
}

Purpose privy(int most)
{
    return atMost(most, floored(FloorMaterial::Tiles, make("privy", 1, 3, Floors::Any, Use::Private, Light::Some,
                                                           {needs({Piece::PrivySeat, 1, 1, Stand::Wall, 1, 0, 1})})));
}

Purpose closet(Floors floors = Floors::Any)
{
    return make("closet", 1, 3, floors, Use::Private, Light::None,
                {needs({Piece::Shelf, 1, 1, Stand::Wall, 1, 0, 1}), needs({Piece::Chest, 1, 1, Stand::Wall, 0, 3, 1})});
}

Purpose pantry()
{
    return floored(FloorMaterial::Tiles, make("pantry", 1, 3, Floors::Ground, Use::Private, Light::None,
                                              {needs({Piece::Shelf, 1, 1, Stand::Wall, 1, 0, 1}),
                                               needs({Piece::Barrel, 1, 1, Stand::Wall, 0, 3, 1})}));
}

/** A small room between others, with nothing in it. */
Purpose vestibule()
{
    return through(make("vestibule", 1, 3, Floors::Any, Use::Passage, Light::Some, {}));
}

/** A small room between others, with a bench, a chest or a barrel against its wall. */
Purpose alcove(std::string_view name, Piece piece)
{
    return make(name, 1, 3, Floors::Any, Use::Plain, Light::Some, {needs({piece, 1, 1, Stand::Wall, 1, 0, 1})});
}

/** The small rooms every kind has besides its own: the ones between others. */
std::vector<Purpose> smallRooms(std::vector<Purpose> own)
{
    own.push_back(vestibule());
    own.push_back(through(
        make("lobby", 1, 3, Floors::Any, Use::Passage, Light::Some, {{Piece::Chest, 1, 1, Stand::Wall, 0, 3, 1}})));
    own.push_back(through(
        floored(FloorMaterial::Flagstones, make("crossing", 1, 3, Floors::Any, Use::Passage, Light::Some, {}))));
    own.push_back(alcove("alcove", Piece::Chest));
    own.push_back(alcove("nook", Piece::Barrel));
    return own;
}

Purpose treasury()
{
    return floored(FloorMaterial::Flagstones, make("treasury", 4, 30, Floors::Any, Use::Private, Light::None,
                                                   {needs({Piece::Chest, 1, 1, Stand::Wall, 2, 3, 6}),
                                                    {Piece::Statue, 1, 1, Stand::Corner, 0, 12, 1}}));
}

// The rooms behind secret doors. None has a window (a window would show the room from outside); those
// where somebody works or prays by candlelight have their light.

/** @p purpose as one only a room behind a secret door takes. */
Purpose secretRoom(Purpose purpose)
{
    purpose.secret = true;
    purpose.hides = true;
    purpose.use = Use::Private;
    purpose.light = Light::None;
    return purpose;
}

Purpose strongroom()
{
    return secretRoom(
        floored(FloorMaterial::Flagstones, make("strongroom", 2, 40, Floors::Any, Use::Private, Light::None,
                                                {needs({Piece::Chest, 1, 1, Stand::Wall, 1, 4, 8}),
                                                 {Piece::Crate, 1, 1, Stand::Corner, 0, 8, 2},
                                                 {Piece::Shelf, 2, 1, Stand::Wall, 0, 12, 2}})));
}

Purpose vault()
{
    return secretRoom(
        floored(FloorMaterial::Flagstones, make("vault", 12, Unbounded, Floors::Any, Use::Private, Light::None,
                                                {needs({Piece::Chest, 1, 1, Stand::Wall, 2, 5, 16}),
                                                 inRows({Piece::Chest, 2, 1, Stand::Middle, 0, 24, 6}),
                                                 {Piece::Statue, 1, 1, Stand::Corner, 0, 30, 4},
                                                 {Piece::Crate, 1, 1, Stand::Corner, 0, 20, 4}})));
}

Purpose hiddenShrine()
{
    return once(lit(secretRoom(floored(FloorMaterial::Flagstones,
                                       make("hidden shrine", 4, 60, Floors::Any, Use::Private, Light::None,
                                            {needs({Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1}),
                                             {Piece::Statue, 1, 1, Stand::Corner, 0, 12, 2},
                                             {Piece::Rug, 2, 1, Stand::Middle, 0, 12, 1}}))),
                    {AltarCandles}));
}

Purpose priestHole()
{
    return lit(secretRoom(make("priest hole", 1, 12, Floors::Any, Use::Private, Light::None,
                               {needs({Piece::Bench, 2, 1, Stand::Wall, 0, 4, 1}),
                                needs({Piece::Chest, 1, 1, Stand::Wall, 1, 0, 1})})),
               {CandleStand});
}

Purpose smugglersStore()
{
    return secretRoom(floored(
        FloorMaterial::Earth,
        make("smugglers' store", 4, Unbounded, Floors::Any, Use::Private, Light::None,
             {needs({Piece::Barrel, 1, 1, Stand::Wall, 1, 6, 8}), needs({Piece::Crate, 1, 1, Stand::Corner, 1, 6, 8}),
              inRows({Piece::Crate, 2, 1, Stand::Middle, 0, 20, 6}),
              inRows({Piece::Barrel, 2, 1, Stand::Middle, 0, 30, 4})})));
}

Purpose hiddenStudy()
{
    return once(lit(secretRoom(make("hidden study", 4, 40, Floors::Any, Use::Private, Light::None,
                                    {needs({Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1}),
                                     {Piece::Chair, 1, 1, Stand::Any, 1, 0, 1},
                                     {Piece::Bookcase, 2, 1, Stand::Wall, 1, 8, 3},
                                     {Piece::Chest, 1, 1, Stand::Corner, 0, 10, 1}})),
                    {CandleStand}));
}

/** A way to slip out unseen, of any size and shape: the hidden room that always fits, as it needs nothing. */
Purpose boltHole()
{
    return secretRoom(
        floored(FloorMaterial::Earth, make("bolt-hole", 1, Unbounded, Floors::Any, Use::Private, Light::None,
                                           {{Piece::Chest, 1, 1, Stand::Corner, 0, 12, 1}})));
}

KindTable houseTable()
{
    return {{"hall"},
            {entryHall("hall"),
             once(diningRoom("dining room", 8, 80, Floors::Ground, Piece::Chair), Prefer::NextTo, "hall"),
             kitchen(Floors::Ground, "dining room"),
             once(sittingRoom("parlour", 8, 80, Floors::Ground), Prefer::Largest), study(),
             once(floored(FloorMaterial::Tiles, lit(make("scullery", 4, 30, Floors::Ground, Use::Plain, Light::Some,
                                                         {needs({Piece::Barrel, 1, 1, Stand::Wall, 1, 8, 3}),
                                                          {Piece::Shelf, 2, 1, Stand::Wall, 1, 12, 2},
                                                          {Piece::Table, 1, 1, Stand::Wall, 0, 10, 1}}),
                                                    {CandleStand})),
                  Prefer::NextTo, "kitchen"),
             weighted(4, bedroom()), weighted(2, bedroom("guest room", 6, Floors::Any)),
             weighted(2, sittingRoom("sitting room", 6, 60, Floors::Any)),
             weighted(2, workroom("workroom", 6, 60, Floors::Ground)), landing(),
             passage("hallway", 150, Floors::Ground), storeroom(),
             // A small room at the end of a way for what the household keeps.
             make("box room", 4, 16, Floors::Any, Use::Private, Light::None,
                  {needs({Piece::Chest, 1, 1, Stand::Wall, 1, 4, 4}), {Piece::Crate, 1, 1, Stand::Corner, 0, 6, 2}}),
             weighted(2, diningRoom("great room", 60, Unbounded, Floors::Any, Piece::Bench)),
             floored(FloorMaterial::Boards, workroom("workshop", 40, Unbounded, Floors::Ground)),
             warehouse("barn", Floors::Ground, Light::Some, FloorMaterial::Straw),
             // Large rooms upstairs need more than one purpose, or a big house is all great rooms.
             loft("loft"), solar("solar", Floors::Upper)},
            corridor("corridor"),
            smallRooms({pantry(), closet(), privy(2)}),
            {hiddenStudy(), strongroom(), smugglersStore(), priestHole(), boltHole()}};
}

KindTable innTable()
{
    return {{"common room", "entry"},
            {once(make("common room", 20, Unbounded, Floors::Ground, Use::Passage, Light::More,
                       {HearthOuter,
                        needs(seated({Piece::Table, 2, 2, Stand::Middle, 1, 22, 14}, Piece::Bench)),
                        facing({Piece::Counter, 2, 1, Stand::Wall, 1, 60, 3}, Face::Door),
                        {Piece::Barrel, 1, 1, Stand::Corner, 1, 30, 4},
                        seated({Piece::Table, 1, 1, Stand::Middle, 0, 60, 4}, Piece::Chair)}),
                  Prefer::NextTo, "entry"),
             entryHall("entry"), kitchen(Floors::Ground, "common room"),
             once(make("taproom", 6, 80, Floors::Ground, Use::Plain, Light::Some,
                       {needs(facing({Piece::Counter, 2, 1, Stand::Wall, 1, 20, 3}, Face::Door)),
                        {Piece::Barrel, 1, 1, Stand::Corner, 2, 6, 6},
                        seated({Piece::Table, 1, 1, Stand::Middle, 0, 16, 4}, Piece::Chair),
                        inRows({Piece::Barrel, 2, 1, Stand::Middle, 0, 30, 3})}),
                  Prefer::NextTo, "common room"),
             once(make("innkeeper's room", 4, 40, Floors::Any, Use::Private, Light::Some,
                       {bedWithChest(1, 0, 1),
                        {Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1},
                        {Piece::Chest, 1, 1, Stand::Corner, 0, 12, 1},
                        {Piece::Wardrobe, 2, 1, Stand::Wall, 0, 10, 1}}),
                  Prefer::OneDoor),
             once(floored(FloorMaterial::Boards, make("linen store", 4, 20, Floors::Any, Use::Private, Light::None,
                                                      {needs({Piece::Shelf, 2, 1, Stand::Wall, 1, 4, 4}),
                                                       {Piece::Chest, 1, 1, Stand::Corner, 1, 8, 2}}))),
             shareOf(2, weighted(6, make("guest room", 4, 40, Floors::Upper, Use::Private, Light::More,
                                         {bedWithChest(1, 14, 3),
                                          {Piece::Table, 1, 1, Stand::Any, 0, 8, 1},
                                          {Piece::Chair, 1, 1, Stand::Any, 0, 10, 1},
                                          {Piece::Wardrobe, 2, 1, Stand::Wall, 0, 16, 1}}))),
             weighted(2, diningRoom("private room", 8, 60, Floors::Ground, Piece::Chair)),
             weighted(2, dormitory("bunk room", 10, Floors::Any, Use::Private)), storeroom(),
             floored(FloorMaterial::Tiles, lit(make("wash room", 4, 24, Floors::Any, Use::Plain, Light::Some,
                                                    {needs({Piece::Barrel, 1, 1, Stand::Wall, 1, 8, 3}),
                                                     {Piece::Bench, 2, 1, Stand::Wall, 1, 0, 1},
                                                     {Piece::Shelf, 2, 1, Stand::Wall, 0, 10, 1}}),
                                               {CandleStand})),
             landing(2), passage("hallway", 150, Floors::Ground),
             diningRoom("dining hall", 60, Unbounded, Floors::Any, Piece::Bench),
             warehouse("cellar", Floors::Ground, Light::None), loft("loft"), solar("assembly room", Floors::Any)},
            corridor("corridor"),
            smallRooms({privy(0), closet()}),
            {smugglersStore(), strongroom(), priestHole(), boltHole()}};
}

KindTable templeTable()
{
    return {
        {"nave", "narthex"},
        {once(floored(FloorMaterial::Flagstones,
                      make("nave", 20, Unbounded, Floors::Ground, Use::Passage, Light::More,
                           {needs({Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1}),
                            needs(facing({Piece::Pew, 2, 1, Stand::Middle, 2, 6, 40}, Face::Altar), 2),
                            {Piece::Statue, 1, 1, Stand::Corner, 2, 30, 4}})),
              Prefer::NextTo, "narthex"),
         floored(FloorMaterial::Flagstones, entryHall("narthex")),
         once(floored(FloorMaterial::Flagstones, make("sanctuary", 6, 60, Floors::Any, Use::Plain, Light::More,
                                                      {needs({Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1}),
                                                       {Piece::Statue, 1, 1, Stand::Corner, 2, 0, 2},
                                                       {Piece::Rug, 2, 2, Stand::Middle, 0, 9, 1}})),
              Prefer::Farthest),
         hiding(once(floored(FloorMaterial::Flagstones, make("vestry", 4, 30, Floors::Any, Use::Private, Light::Some,
                                                             {needs({Piece::Wardrobe, 2, 1, Stand::Wall, 1, 0, 2}),
                                                              {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1},
                                                              {Piece::Shelf, 2, 1, Stand::Wall, 0, 10, 2}})),
                     Prefer::NextTo, "sanctuary")),
         hiding(once(treasury(), Prefer::OneDoor)),
         once(diningRoom("refectory", 16, Unbounded, Floors::Any, Piece::Bench)), kitchen(Floors::Any, "refectory"),
         library(1), chapel(3),
         // A small room of prayer at the end of a way, where a chapel would not fit.
         weighted(2,
                  lit(floored(FloorMaterial::Flagstones, make("oratory", 4, 20, Floors::Any, Use::Private, Light::Some,
                                                              {needs({Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1}),
                                                               {Piece::Statue, 1, 1, Stand::Corner, 0, 10, 1},
                                                               {Piece::Bench, 2, 1, Stand::Wall, 0, 8, 2}})),
                      {AltarCandles})),
         shareOf(2, weighted(5, make("priests' cell", 4, 20, Floors::Upper, Use::Private, Light::Some,
                                     {bedWithChest(1, 0, 1),
                                      {Piece::Desk, 1, 1, Stand::Wall, 0, 6, 1},
                                      {Piece::Chair, 1, 1, Stand::Any, 0, 10, 1}}))),
         weighted(2, dormitory("dormitory", 24, Floors::Upper, Use::Plain)),
         make("scriptorium", 12, 100, Floors::Any, Use::Plain, Light::More,
              {needs({Piece::Desk, 2, 1, Stand::Wall, 1, 8, 10}),
               {Piece::Bookcase, 2, 1, Stand::Wall, 1, 16, 4},
               seated({Piece::Table, 2, 1, Stand::Middle, 0, 24, 4}, Piece::Chair)}),
         floored(FloorMaterial::Flagstones,
                 make("chapter house", 30, Unbounded, Floors::Any, Use::Plain, Light::More,
                      {needs(facing({Piece::Pew, 2, 1, Stand::Middle, 2, 8, 30}, Face::Altar)),
                       {Piece::Throne, 1, 1, Stand::Wall, 1, 0, 1},
                       {Piece::Bench, 2, 1, Stand::Wall, 1, 16, 8},
                       {Piece::Statue, 1, 1, Stand::Corner, 0, 40, 4}})),
         weighted(2, floored(FloorMaterial::Flagstones, passage("ambulatory", 150, Floors::Any))), storeroom(),
         warehouse("undercroft", Floors::Ground, Light::None, FloorMaterial::Flagstones),
         solar("hall of study", Floors::Any)},
        floored(FloorMaterial::Flagstones,
                corridor("cloister", {{Piece::Statue, 1, 1, Stand::Corner, 0, 8, 2}}, {Sconces})),
        smallRooms({closet(), privy(2),
                    floored(FloorMaterial::Flagstones, make("shrine", 1, 3, Floors::Any, Use::Plain, Light::Some,
                                                            {needs({Piece::Statue, 1, 1, Stand::Wall, 1, 0, 1})}))}),
        {hiddenShrine(), vault(), priestHole(), boltHole()}};
}

KindTable keepTable()
{
    return {{"guardroom", "gatehouse"},
            {once(floored(FloorMaterial::Flagstones,
                          make("guardroom", 9, 80, Floors::Ground, Use::Passage, Light::Some,
                               {needs({Piece::WeaponRack, 2, 1, Stand::Wall, 1, 20, 4}),
                                seated({Piece::Table, 2, 1, Stand::Middle, 0, 20, 2}, Piece::Bench),
                                {Piece::Bench, 2, 1, Stand::Wall, 1, 16, 2},
                                {Piece::Chest, 1, 1, Stand::Corner, 0, 10, 2}})),
                  Prefer::NextTo, "gatehouse"),
             entranceRoom(floored(FloorMaterial::Flagstones,
                                  make("gatehouse", 1, Unbounded, Floors::Ground, Use::Passage, Light::Some,
                                       {{Piece::WeaponRack, 2, 1, Stand::Wall, 1, 12, 10},
                                        {Piece::Bench, 2, 1, Stand::Wall, 0, 10, 6},
                                        {Piece::Barrel, 1, 1, Stand::Corner, 0, 12, 4},
                                        {Piece::Chest, 1, 1, Stand::Corner, 0, 30, 3},
                                        seated({Piece::Table, 2, 1, Stand::Middle, 0, 50, 3}, Piece::Bench),
                                        inRows({Piece::Barrel, 3, 1, Stand::Middle, 0, 80, 3})}))),
             once(floored(FloorMaterial::Flagstones,
                          make("great hall", 30, Unbounded, Floors::Ground, Use::Plain, Light::More,
                               {{Piece::Throne, 1, 1, Stand::Wall, 1, 0, 1},
                                HearthOuter,
                                needs(seated({Piece::Table, 2, 2, Stand::Middle, 1, 22, 14}, Piece::Bench)),
                                {Piece::Rug, 2, 2, Stand::Middle, 0, 30, 1},
                                {Piece::Barrel, 1, 1, Stand::Corner, 0, 40, 3}})),
                  Prefer::Largest),
             kitchen(Floors::Ground, "great hall"),
             hiding(once(make("lord's chamber", 8, 60, Floors::Upper, Use::Private, Light::More,
                              {needs(withChest({Piece::Bed, 2, 2, Stand::Wall, 1, 0, 1})),
                               HearthOuter,
                               {Piece::Wardrobe, 2, 1, Stand::Wall, 1, 0, 1},
                               {Piece::Desk, 2, 1, Stand::Wall, 0, 14, 1},
                               {Piece::Chair, 1, 1, Stand::Any, 0, 20, 2},
                               {Piece::Rug, 2, 2, Stand::Middle, 1, 0, 1}}),
                         Prefer::Farthest)),
             once(floored(FloorMaterial::Flagstones, make("armoury", 6, 80, Floors::Any, Use::Plain, Light::None,
                                                          {needs({Piece::WeaponRack, 2, 1, Stand::Wall, 2, 5, 12}),
                                                           {Piece::Anvil, 1, 1, Stand::Middle, 0, 12, 1},
                                                           {Piece::Chest, 1, 1, Stand::Corner, 1, 12, 3},
                                                           inRows({Piece::Crate, 2, 1, Stand::Middle, 0, 30, 2})})),
                  Prefer::OneDoor),
             once(floored(FloorMaterial::Earth, make("smithy", 12, 80, Floors::Ground, Use::Plain, Light::Some,
                                                     {needs({Piece::Anvil, 1, 1, Stand::Middle, 1, 30, 2}),
                                                      HearthOuter,
                                                      {Piece::Workbench, 2, 1, Stand::Wall, 1, 16, 3},
                                                      {Piece::WeaponRack, 2, 1, Stand::Wall, 0, 20, 2},
                                                      {Piece::Barrel, 1, 1, Stand::Corner, 1, 0, 2}})),
                  Prefer::NextTo, "armoury"),
             chapel(1),
             hiding(atMost(4, make("cell", 4, 12, Floors::Ground, Use::Private, Light::None,
                                   {needs({Piece::Bench, 2, 1, Stand::Wall, 1, 0, 1}),
                                    {Piece::PrivySeat, 1, 1, Stand::Corner, 0, 6, 1}}))),
             shareOf(2, weighted(3, dormitory("barracks", 10, Floors::Any, Use::Plain))),
             diningRoom("mess hall", 30, Unbounded, Floors::Any, Piece::Bench),
             floored(FloorMaterial::Earth, make("drill yard", 60, Unbounded, Floors::Ground, Use::Plain, Light::Some,
                                                {needs({Piece::WeaponRack, 2, 1, Stand::Wall, 2, 12, 16}),
                                                 {Piece::Bench, 2, 1, Stand::Wall, 1, 25, 6},
                                                 {Piece::Anvil, 1, 1, Stand::Middle, 0, 60, 2},
                                                 inRows({Piece::Barrel, 3, 1, Stand::Middle, 0, 45, 6}),
                                                 {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 2}})),
             weighted(2, passage("antechamber", 60, Floors::Any)),
             weighted(2, make("watch room", 4, 40, Floors::Upper, Use::Passage, Light::More,
                              {needs({Piece::WeaponRack, 2, 1, Stand::Wall, 1, 0, 1}),
                               {Piece::Bench, 2, 1, Stand::Wall, 0, 10, 1},
                               {Piece::Chest, 1, 1, Stand::Corner, 0, 12, 1}})),
             storeroom(), warehouse("storehouse", Floors::Any, Light::None)},
            corridor("passage", {}, {Sconces}),
            smallRooms({privy(0), closet()}),
            {strongroom(), vault(), hiddenShrine(), boltHole()}};
}

KindTable shopTable()
{
    return {{"shop floor"},
            {once(make("shop floor", 1, Unbounded, Floors::Ground, Use::Passage, Light::More,
                       {needs(facing({Piece::Counter, 2, 1, Stand::Any, 1, 30, 3}, Face::Door)),
                        needs({Piece::Shelf, 2, 1, Stand::Wall, 1, 6, 12}),
                        needs({Piece::Shelf, 1, 1, Stand::Wall, 0, 0, 1}),
                        needs({Piece::Counter, 1, 1, Stand::Any, 0, 0, 1}),
                        inRows({Piece::Crate, 2, 1, Stand::Middle, 0, 30, 4}),
                        {Piece::Barrel, 1, 1, Stand::Corner, 0, 14, 2}}),
                  Prefer::Entrance),
             once(floored(FloorMaterial::Boards, workroom("workshop", 8, Unbounded, Floors::Ground)), Prefer::NextTo,
                  "shop floor"),
             kitchen(Floors::Any, "living room"),
             hiding(once(make("office", 4, 30, Floors::Any, Use::Private, Light::Some,
                              {needs({Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1}),
                               {Piece::Chair, 1, 1, Stand::Any, 1, 0, 1},
                               {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1},
                               {Piece::Bookcase, 2, 1, Stand::Wall, 0, 10, 1}}),
                         Prefer::OneDoor)),
             once(make("living room", 8, 80, Floors::Upper, Use::Plain, Light::More,
                       {HearthOuter,
                        needs(seated({Piece::Table, 2, 1, Stand::Middle, 1, 30, 2}, Piece::Chair)),
                        {Piece::Chair, 1, 1, Stand::Any, 0, 12, 2},
                        {Piece::Rug, 2, 2, Stand::Middle, 0, 12, 1}}),
                  Prefer::Stair),
             weighted(4, bedroom()), weighted(2, dormitory("apprentices' room", 8, Floors::Upper, Use::Private)),
             weighted(2, workroom("workroom", 6, 60, Floors::Ground)),
             weighted(2, floored(FloorMaterial::Boards, make("stockroom", 4, 40, Floors::Any, Use::Private, Light::None,
                                                             {needs({Piece::Shelf, 2, 1, Stand::Wall, 1, 5, 8}),
                                                              {Piece::Crate, 1, 1, Stand::Corner, 1, 10, 3}}))),
             // A showroom is where the shop floor's customers are shown on to, not a room deep behind the stock.
             once(opening("shop floor", make("showroom", 20, Unbounded, Floors::Ground, Use::Plain, Light::More,
                                             {needs(facing({Piece::Counter, 2, 1, Stand::Any, 1, 40, 3}, Face::Door)),
                                              {Piece::Shelf, 2, 1, Stand::Wall, 2, 8, 14},
                                              seated({Piece::Table, 1, 1, Stand::Middle, 0, 40, 3}, Piece::Chair),
                                              inRows({Piece::Crate, 2, 1, Stand::Middle, 0, 40, 4})})),
                  Prefer::NextTo, "shop floor"),
             landing(), passage("hallway", 150, Floors::Ground), storeroom(), warehouse("warehouse", Floors::Any),
             loft("loft")},
            corridor("corridor"),
            smallRooms({pantry(), closet(), privy(2)}),
            {strongroom(), smugglersStore(), priestHole(), boltHole()}};
}

KindTable manorTable()
{
    return {{"entrance hall"},
            {floored(FloorMaterial::Flagstones, entryHall("entrance hall")),
             once(floored(FloorMaterial::Boards,
                          make("ballroom", 40, Unbounded, Floors::Ground, Use::Plain, Light::More,
                               {needs({Piece::Chair, 1, 1, Stand::Wall, 4, 5, 40}),
                                {Piece::Statue, 1, 1, Stand::Corner, 2, 0, 4},
                                HearthOuter,
                                {Piece::Bench, 2, 1, Stand::Wall, 1, 20, 6},
                                seated({Piece::Table, 2, 1, Stand::Middle, 0, 50, 4}, Piece::Chair)})),
                  Prefer::Largest),
             once(diningRoom("dining room", 12, 100, Floors::Ground, Piece::Chair), Prefer::NextTo, "ballroom"),
             kitchen(Floors::Ground, "dining room"),
             once(make("servants' hall", 8, 60, Floors::Ground, Use::Plain, Light::Some,
                       {needs(seated({Piece::Table, 2, 1, Stand::Middle, 1, 20, 2}, Piece::Bench)),
                        {Piece::Chest, 1, 1, Stand::Corner, 0, 10, 2}}),
                  Prefer::NextTo, "kitchen"),
             library(1), study(),
             once(make("nursery", 6, 40, Floors::Upper, Use::Private, Light::More,
                       {needs({Piece::Bed, 1, 2, Stand::Wall, 1, 8, 3}),
                        {Piece::Chest, 1, 1, Stand::Wall, 1, 0, 1},
                        {Piece::Rug, 2, 2, Stand::Middle, 1, 0, 1}})),
             chapel(1), weighted(4, bedroom()), weighted(2, bedroom("guest room", 6, Floors::Upper)),
             weighted(2, dormitory("servants' quarters", 8, Floors::Upper, Use::Private)),
             weighted(3, sittingRoom("drawing room", 6, 80, Floors::Any)),
             weighted(2, passage("antechamber", 60, Floors::Any)),
             make("long gallery", 30, Unbounded, Floors::Any, Use::Passage, Light::More,
                  {needs({Piece::Statue, 1, 1, Stand::Wall, 2, 8, 24}),
                   {Piece::Bench, 2, 1, Stand::Wall, 1, 12, 10},
                   {Piece::Rug, 2, 2, Stand::Middle, 0, 30, 2},
                   inRows({Piece::Chair, 2, 1, Stand::Middle, 0, 40, 6})}),
             floored(FloorMaterial::Flagstones, diningRoom("banquet hall", 60, Unbounded, Floors::Any, Piece::Chair)),
             solar("music room", Floors::Any), loft("attic"), atMost(2, storeroom())},
            corridor("gallery", {{Piece::Statue, 1, 1, Stand::Corner, 0, 6, 2}}, {Sconces}),
            smallRooms({closet(), privy(0)}),
            {hiddenStudy(), priestHole(), strongroom(), vault(), hiddenShrine(), boltHole()}};
}

/** @p table with the rooms every kind has besides its own: an anteroom between others, and a landing upstairs. */
KindTable withShared(KindTable table)
{
    table.purposes.push_back(passage("anteroom", 80, Floors::Any));
    if (std::ranges::find(table.purposes, std::string_view("landing"), &Purpose::name) == table.purposes.end())
        table.purposes.push_back(landing());
    return table;
}

using LightRules = std::vector<std::pair<std::string_view, std::vector<PieceRule>>>;

/** @p table with the light sources of @p lights given to its purposes of those names. */
KindTable lighting(KindTable table, const LightRules &lights)
{
    for (const auto &[name, rules] : lights)
        for (Purpose &purpose : table.purposes)
            if (purpose.name == name)
                purpose.lights = rules;
    return table;
}

const KindTable &kindTable(Kind kind)
{
    static const std::array<KindTable, 6> tables{
        withShared(houseTable()),
        withShared(lighting(
            innTable(), {{"taproom", {Sconces}}, {"innkeeper's room", {CandleStand}}, {"guest room", {CandleStand}}})),
        withShared(lighting(templeTable(), {{"nave", {AltarCandles, Braziers}},
                                            {"sanctuary", {AltarCandles}},
                                            {"priests' cell", {CandleStand}},
                                            {"scriptorium", {CandleStand}},
                                            {"chapter house", {Braziers}}})),
        withShared(lighting(keepTable(), {{"guardroom", {Braziers}},
                                          {"gatehouse", {Sconces}},
                                          {"great hall", {Sconces}},
                                          {"lord's chamber", {CandleStand}},
                                          {"drill yard", {Braziers}},
                                          {"watch room", {Braziers}}})),
        withShared(
            lighting(shopTable(), {{"office", {CandleStand}}, {"shop floor", {Lanterns}}, {"showroom", {Lanterns}}})),
        withShared(lighting(manorTable(),
                            {{"ballroom", {Sconces}}, {"nursery", {CandleStand}}, {"long gallery", {Sconces}}}))};
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index >= static_cast<int>(tables.size()))
        throw std::invalid_argument("no furnishing for kind " + std::to_string(static_cast<int>(kind)));
    return tables[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// What the rules read of each room.

struct RoomFacts
{
    const Room *room = nullptr;
    bool mainEntrance = false;
    bool entrance = false;
    int doorCount = 0;           ///< doors and stair openings to other rooms
    int ways = 0;                ///< ways in: doors, entrances and the stairs (wayInCount())
    bool through = false;        ///< three ways in or more
    std::vector<int> neighbours; ///< rooms through a door or the stairs, this floor or the next
    int distance = 0;            ///< doors from the main entrance's room
};

bool isOutside(const TileGrid &cells, int x, int y)
{
    if (!TileGrid::inBounds(x, y))
        return true;
    const TileCode code = cells[x][y];
    return code == 0 || code == tcOutside;
}

std::vector<RoomFacts> roomFacts(const BuildingRooms &rooms)
{
    std::vector<RoomFacts> facts(static_cast<std::size_t>(rooms.count()) + 1);
    std::vector<const Room *> stairRooms[MaxFloors + 2];
    for (const FloorRooms &floor : rooms.floors)
        for (const Room &room : floor.rooms) {
            RoomFacts &fact = facts[static_cast<std::size_t>(room.number)];
            fact.room = &room;
            fact.entrance = !room.entrances.empty();
            fact.mainEntrance = std::ranges::any_of(room.entrances, [](const RoomEntrance &e) { return e.main; });
            fact.ways = wayInCount(room);
            fact.through = fact.ways >= 3;
            fact.neighbours.reserve(room.doors.size() + room.stairOpenTo.size() + 1);
            for (const RoomDoor &door : room.doors)
                if (door.to > 0)
                    fact.neighbours.push_back(door.to);
            for (int other : room.stairOpenTo)
                fact.neighbours.push_back(other);
            if (room.stair && room.level >= 1 && room.level <= MaxFloors)
                stairRooms[room.level].push_back(&room);
        }
    // The stairs join the rooms that hold them on one floor to those on the next.
    for (int level = 1; level < MaxFloors; ++level)
        for (const Room *below : stairRooms[level])
            for (const Room *above : stairRooms[level + 1]) {
                facts[static_cast<std::size_t>(below->number)].neighbours.push_back(above->number);
                facts[static_cast<std::size_t>(above->number)].neighbours.push_back(below->number);
            }
    for (RoomFacts &fact : facts) {
        std::ranges::sort(fact.neighbours);
        fact.neighbours.erase(std::unique(fact.neighbours.begin(), fact.neighbours.end()), fact.neighbours.end());
        if (fact.room)
            fact.doorCount = static_cast<int>(fact.room->doors.size() + fact.room->stairOpenTo.size());
    }

    // Doors from the main entrance's room, breadth first; rooms nothing reaches count as far.
    int start = 0;
    for (std::size_t n = 1; n < facts.size(); ++n)
        if (facts[n].mainEntrance)
            start = static_cast<int>(n);
    if (start == 0 && facts.size() > 1)
        start = 1;
    for (RoomFacts &fact : facts)
        fact.distance = -1;
    if (start > 0) {
        std::vector<int> queue{start};
        facts[static_cast<std::size_t>(start)].distance = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const RoomFacts &here = facts[static_cast<std::size_t>(queue[head])];
            for (int next : here.neighbours) {
                RoomFacts &there = facts[static_cast<std::size_t>(next)];
                if (there.distance < 0) {
                    there.distance = here.distance + 1;
                    queue.push_back(next);
                }
            }
        }
    }
    int farthest = 0;
    for (const RoomFacts &fact : facts)
        farthest = std::max(farthest, fact.distance);
    for (RoomFacts &fact : facts)
        if (fact.distance < 0)
            fact.distance = farthest + 1;
    return facts;
}

bool floorFits(Floors floors, int level, int floorCount)
{
    switch (floors) {
    case Floors::Any:
        return true;
    case Floors::Ground:
        return level == 1;
    case Floors::Upper:
        // A building of one floor has no upper floor: its bedrooms are on the ground.
        return level > 1 || floorCount == 1;
    case Floors::Above:
        return level > 1;
    case Floors::Top:
        return level > 1 && level == floorCount;
    }
    return true;
}

bool areaFits(const Purpose &purpose, int area)
{
    return area >= purpose.minArea && area <= purpose.maxArea;
}

/**
 * Gives every room of the building a purpose of a kind's table, and another when the first one's
 * furniture cannot stand in it. Every purpose given fits the room's floor and area, a room of three
 * ways in never gets a private one, and in a building of many rooms no purpose takes more than its share.
 */
class PurposeChooser
{
public:
    PurposeChooser(const KindTable &table, const std::vector<RoomFacts> &facts, int floorCount)
        : m_table(table), m_facts(facts), m_floorCount(floorCount), m_chosen(facts.size(), nullptr)
    {
        int rooms = 0;
        for (std::size_t n = 1; n < facts.size(); ++n)
            rooms += facts[n].room->corridor ? 0 : 1;
        m_shared = rooms >= ManyRooms;
        m_rooms = rooms;
    }

    std::vector<const Purpose *> choose(OverlayRandom &random)
    {
        // Where you come in first: the main entrance's room is what the kind is entered through.
        for (std::size_t n = 1; n < m_facts.size(); ++n)
            if (m_facts[n].mainEntrance)
                for (std::string_view name : m_table.entrance)
                    if (const Purpose *purpose = find(name); purpose && !m_chosen[n] && fits(*purpose, n, false)) {
                        give(n, purpose);
                        break;
                    }
        // Corridors and small rooms: their purposes are their own.
        for (std::size_t n = 1; n < m_facts.size(); ++n) {
            if (m_chosen[n])
                continue;
            if (m_facts[n].room->corridor)
                m_chosen[n] = &m_table.corridor;
            else if (m_facts[n].room->area() <= 3)
                give(n, pick(m_table.small, n, {}, random));
        }
        // Upstairs, the room the stairs come up into is a landing, unless it is too large to be one.
        if (const Purpose *landing = find("landing"))
            for (std::size_t n = 1; n < m_facts.size(); ++n)
                if (!m_chosen[n] && m_facts[n].room->level > 1 && fits(*landing, n, true))
                    give(n, landing);
        // The one-of-a-kind purposes, each to the room that fits it best.
        for (const Purpose &purpose : m_table.purposes) {
            if (purpose.most != 1 || purpose.entranceOnly || count(purpose) > 0)
                continue;
            std::size_t best = 0;
            long bestScore = std::numeric_limits<long>::min();
            for (std::size_t n = 1; n < m_facts.size(); ++n) {
                if (m_chosen[n] || !fits(purpose, n, false))
                    continue;
                const long score = fitScore(purpose, n);
                if (score > bestScore) {
                    bestScore = score;
                    best = n;
                }
            }
            if (best > 0)
                give(best, &purpose);
        }
        // Every other room: any purpose that may repeat and fits it.
        for (std::size_t n = 1; n < m_facts.size(); ++n)
            if (!m_chosen[n])
                give(n, pick(m_table.purposes, n, {}, random));
        return m_chosen;
    }

    /**
     * Another purpose for room @p n, none of @p tried (whose furniture did not fit): one that may repeat
     * and fits, else the kind's corridor, which needs nothing.
     */
    const Purpose *instead(std::size_t n, const std::vector<const Purpose *> &tried, OverlayRandom &random)
    {
        take(n);
        if (m_facts[n].mainEntrance)
            for (std::string_view name : m_table.entrance)
                if (const Purpose *purpose = find(name);
                    purpose && std::ranges::find(tried, purpose) == tried.end() && fits(*purpose, n, false)) {
                    give(n, purpose);
                    return purpose;
                }
        const std::vector<Purpose> &rows = m_facts[n].room->area() <= 3 ? m_table.small : m_table.purposes;
        give(n, pick(rows, n, tried, random));
        return m_chosen[n];
    }

    [[nodiscard]] const std::vector<const Purpose *> &chosen() const noexcept { return m_chosen; }

private:
    /** From this many rooms that are not corridors, no purpose takes more than its share of them. */
    static constexpr int ManyRooms = 12;

    const Purpose *find(std::string_view name) const
    {
        const auto found = std::ranges::find(m_table.purposes, name, &Purpose::name);
        return found == m_table.purposes.end() ? nullptr : &*found;
    }

    int count(const Purpose &purpose) const
    {
        const auto found = m_used.find(&purpose);
        return found == m_used.end() ? 0 : found->second;
    }

    void give(std::size_t n, const Purpose *purpose)
    {
        m_chosen[n] = purpose;
        if (purpose)
            ++m_used[purpose];
    }

    void take(std::size_t n)
    {
        if (const Purpose *purpose = m_chosen[n])
            --m_used[purpose];
        m_chosen[n] = nullptr;
    }

    /** Whether @p purpose may be room @p n's: floor, area, privacy, how many a building may have and, unless @p
     * anyNumber, its share. */
    bool fits(const Purpose &purpose, std::size_t n, bool anyNumber) const
    {
        const RoomFacts &fact = m_facts[n];
        if (purpose.secret || !floorFits(purpose.floors, fact.room->level, m_floorCount) ||
            !areaFits(purpose, fact.room->area()) || (fact.through && purpose.use == Use::Private) ||
            (purpose.passThrough && fact.ways < 2) || (purpose.stairsOnly && !fact.room->stair) ||
            !opensRightly(purpose, fact))
            return false;
        const int used = count(purpose);
        if (purpose.most > 0 && used >= purpose.most)
            return false;
        return anyNumber || !m_shared || used < std::max(1, m_rooms / purpose.share);
    }

    /** Whether a room of @p purpose may open where @p fact's room does: from the street or the room it opens from. */
    bool opensRightly(const Purpose &purpose, const RoomFacts &fact) const
    {
        if (purpose.opensFrom.empty() || fact.entrance)
            return true;
        return std::ranges::any_of(fact.neighbours, [&](int other) {
            const Purpose *there = m_chosen[static_cast<std::size_t>(other)];
            return there && there->name == purpose.opensFrom;
        });
    }

    /** One of @p rows for room @p n, none of @p tried, by weight; passages weigh more in a room people pass through. */
    const Purpose *pick(const std::vector<Purpose> &rows, std::size_t n, const std::vector<const Purpose *> &tried,
                        OverlayRandom &random) const
    {
        const bool through = m_facts[n].through;
        std::vector<std::pair<const Purpose *, int>> fitting;
        // Within the shares first; where every purpose that fits has had its share, the one used least.
        for (bool anyNumber : {false, true}) {
            for (const Purpose &purpose : rows)
                if (!purpose.entranceOnly && (purpose.most != 1 || count(purpose) == 0) &&
                    std::ranges::find(tried, &purpose) == tried.end() && fits(purpose, n, anyNumber))
                    fitting.emplace_back(&purpose, purpose.weight * (through && purpose.use == Use::Passage ? 4 : 1));
            if (anyNumber && !fitting.empty()) {
                const auto least =
                    std::ranges::min_element(fitting, {}, [this](const auto &entry) { return count(*entry.first); });
                return least->first;
            }
            if (!fitting.empty())
                break;
        }
        if (fitting.empty())
            return &m_table.corridor;
        int total = 0;
        for (const auto &entry : fitting)
            total += entry.second;
        int at = random.below(total);
        for (const auto &[purpose, weight] : fitting) {
            at -= weight;
            if (at < 0)
                return purpose;
        }
        return fitting.back().first;
    }

    long fitScore(const Purpose &purpose, std::size_t n) const
    {
        const RoomFacts &fact = m_facts[n];
        const int area = fact.room->area();
        long score = fact.through && purpose.use == Use::Passage ? 200 : 0;
        switch (purpose.prefer) {
        case Prefer::None:
            score += area / 4;
            break;
        case Prefer::Entrance:
            score += fact.mainEntrance ? 100000 : fact.entrance ? 50000 : 0;
            score += area - 20L * fact.distance;
            break;
        case Prefer::LargestNearEntrance:
            score += 4L * area - 40L * fact.distance + (fact.mainEntrance ? 40 : 0);
            break;
        case Prefer::Largest:
            score += 10L * area;
            break;
        case Prefer::Stair:
            score += (fact.room->stair ? 100000 : 0) + area;
            break;
        case Prefer::OneDoor:
            score += (fact.doorCount == 1 && !fact.entrance ? 100000 : 0) - 10L * fact.doorCount - area;
            break;
        case Prefer::Farthest:
            score += 1000L * fact.distance + area;
            break;
        case Prefer::NextTo: {
            bool beside = false;
            for (int other : fact.neighbours)
                if (const Purpose *there = m_chosen[static_cast<std::size_t>(other)])
                    beside = beside || there->name == purpose.nextTo;
            score += (beside ? 100000 : 0) + area - 20L * fact.distance;
            break;
        }
        }
        return score;
    }

    const KindTable &m_table;
    const std::vector<RoomFacts> &m_facts;
    int m_floorCount;
    std::vector<const Purpose *> m_chosen;
    std::map<const Purpose *, int> m_used;
    bool m_shared = false;
    int m_rooms = 0;
};

// Windows.

int stepOfSide(RoomSide side)
{
    switch (side) {
    case RoomSide::North:
        return StepUp;
    case RoomSide::East:
        return StepRight;
    case RoomSide::South:
        return StepDown;
    case RoomSide::West:
        return StepLeft;
    }
    return StepUp;
}

/** Whether @p (x, y) is outline with open ground beyond it in direction @p out. */
bool outlineFacing(const TileGrid &cells, int x, int y, int out)
{
    return TileGrid::inBounds(x, y) && cells[x][y] == tcExtWall && isOutside(cells, x + StepX[out], y + StepY[out]);
}

/** The windows of @p floor, whose cells as shown are @p cells, for rooms of @p purposes. */
std::vector<Window> placeWindows(const Building &building, const TileGrid &cells, const FloorRooms &floor,
                                 const std::vector<const Purpose *> &purposes, OverlayRandom &random)
{
    const bool upper = floor.level > 1;
    std::vector<Window> windows;
    TileGrid placed;
    for (int y = 0; y < building.GridHeight; ++y)
        for (int x = 0; x < building.GridWidth; ++x) {
            if (cells[x][y] != tcExtWall)
                continue;
            for (int out = 0; out < 4; ++out) {
                const int inX = x - StepX[out];
                const int inY = y - StepY[out];
                if (!isOutside(cells, x + StepX[out], y + StepY[out]) || !TileGrid::inBounds(inX, inY) ||
                    !isFloor(cells[inX][inY]))
                    continue;
                const int room = floor.roomAt(inX, inY);
                if (room == 0)
                    continue;
                // A straight run of outline on both sides: no corner of the outline or of a notch, and
                // nothing but wall beside it (no door, entrance or other window).
                const int along = (out + 1) % 4;
                bool straight = true;
                for (int side : {along, oppositeStep(along)}) {
                    const int sx = x + StepX[side];
                    const int sy = y + StepY[side];
                    straight = straight && outlineFacing(cells, sx, sy, out) && placed[sx][sy] == 0;
                }
                if (!straight)
                    continue;
                const Purpose &purpose = *purposes[static_cast<std::size_t>(room)];
                if (purpose.light == Light::None)
                    continue;
                int percent = upper ? 30 : 18;
                if (purpose.light == Light::More)
                    percent += percent / 2;
                if (!random.chance(percent))
                    continue;
                placed[x][y] = 1;
                windows.push_back({{x, y}, sideOfStep(out), room});
                break;
            }
        }
    return windows;
}

// ---------------------------------------------------------------------------------------------
// Furniture.

/**
 * A byte for every cell of a floor, with a border of one cell round the grid: a step off a cell of the grid, or
 * off a piece that lies within it, needs no bounds test and reads as nothing.
 */
class CellMarks
{
public:
    [[nodiscard]] std::uint8_t at(int x, int y) const noexcept { return m_marks[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) noexcept { m_marks[index(x, y)] = value; }
    void add(int x, int y, std::uint8_t bits) noexcept { m_marks[index(x, y)] |= bits; }
    void remove(int x, int y, std::uint8_t bits) noexcept { m_marks[index(x, y)] &= static_cast<std::uint8_t>(~bits); }

    /** Whether each of the @p length cells from (x, y) on, one step of (dx, dy) >= 0 apart, has a bit of @p bits. */
    [[nodiscard]] bool runHas(int x, int y, int dx, int dy, int length, std::uint8_t bits) const noexcept
    {
        std::size_t at = index(x, y);
        const auto stride = static_cast<std::size_t>(dx * Side + dy);
        for (int i = 0; i < length; ++i, at += stride)
            if ((m_marks[at] & bits) == 0)
                return false;
        return true;
    }

    /** Whether every cell of the box at (x, y), @p width by @p height, reads @p value under @p mask. */
    [[nodiscard]] bool boxIs(int x, int y, int width, int height, std::uint8_t mask, std::uint8_t value) const noexcept
    {
        std::size_t column = index(x, y);
        for (int dx = 0; dx < width; ++dx, column += Side)
            for (int dy = 0; dy < height; ++dy)
                if ((m_marks[column + static_cast<std::size_t>(dy)] & mask) != value)
                    return false;
        return true;
    }

private:
    static constexpr int Side = GridSize + 2;
    static std::size_t index(int x, int y) noexcept
    {
        assert(x >= -1 && x <= GridSize && y >= -1 && y <= GridSize);
        return static_cast<std::size_t>((x + 1) * Side + y + 1);
    }
    std::array<std::uint8_t, Side * Side> m_marks{};
};

/**
 * The floor of one level as the furniture sees it: which cells are the room's, what a piece may not
 * cover, and what stands where. Made once per floor and used room by room: pieces of different rooms
 * never share a cell, so nothing needs clearing between rooms.
 */
class FloorSpace
{
public:
    FloorSpace(const Building &building, const TileGrid &cells, const FloorRooms &floor,
               const std::vector<Window> &windows)
    {
        const bool stairs = building.options.FloorCount >= 2;
        // The stairs, and the square in front of every door, entrance and stair opening, stay free: found from
        // those cells, a few on a floor, rather than from every cell of every room.
        const auto keepFree = [&floor, this](int x, int y) {
            if (TileGrid::inBounds(x, y) && floor.numbers[x][y] != 0)
                m_flags.add(x, y, Reserved);
        };
        for (int x = 0; x < GridSize; ++x)
            for (int y = 0; y < GridSize; ++y) {
                const TileCode code = cells[x][y];
                if (isWall(code))
                    m_flags.add(x, y, code == tcExtWall ? Wall | Outline : Wall);
                const bool stair = stairs && Cell{x, y} == building.stair;
                if (stair)
                    keepFree(x, y);
                if (stair || isDoor(code) || code == tcEntrance || code == tcStairs)
                    for (int step = 0; step < 4; ++step)
                        keepFree(x + StepX[step], y + StepY[step]);
            }
        for (const Window &window : windows)
            m_flags.add(window.at.x, window.at.y, WindowHere);
    }

    /** Makes @p room the one the questions below are about. */
    void setRoom(const Room &room)
    {
        if (m_room)
            for (const Cell &cell : m_room->cells)
                m_flags.remove(cell.x, cell.y, Here | NearWall);
        m_room = &room;
        for (const Cell &cell : room.cells)
            m_flags.add(cell.x, cell.y, Here);
        m_queue.reserve(room.cells.size());
        // The room's edge: every cell and step that leads out of it, in the order of its cells.
        m_edges.clear();
        m_edges.reserve(2 * room.cells.size() + 4);
        // A cell within the room keeps no backing: no other room's cells are ever marked.
        for (const Cell &cell : room.cells) {
            bool nearWall = false;
            for (int step = 0; step < 4; ++step) {
                const int nx = cell.x + StepX[step];
                const int ny = cell.y + StepY[step];
                if (!inRoom(nx, ny)) {
                    nearWall = true;
                    if (TileGrid::inBounds(nx, ny))
                        m_edges.push_back({cell, step});
                }
            }
            if (nearWall) {
                m_flags.add(cell.x, cell.y, NearWall);
                markBacking(cell.x, cell.y);
            }
        }
    }

    /** A cell of the room with a step that leads out of it. */
    struct Edge
    {
        Cell cell;
        int step;
    };

    /** Every cell and step of the room that leads out of it, in the order of the room's cells, then steps. */
    [[nodiscard]] const std::vector<Edge> &edges() const noexcept { return m_edges; }

    /** Whether @p piece lies within the grid: only then may the questions below be asked of its cells. */
    [[nodiscard]] static bool onGrid(const PlacedPiece &piece) noexcept
    {
        return piece.at.x >= 0 && piece.at.y >= 0 && piece.at.x + piece.width <= GridSize &&
               piece.at.y + piece.height <= GridSize;
    }

    /** Whether (x, y) is the room's, for a cell of the grid or one step off it. */
    [[nodiscard]] bool inRoom(int x, int y) const noexcept { return (m_flags.at(x, y) & Here) != 0; }

    /** Whether a piece may cover (x, y): in the room, not kept free and, unless @p walkable, not under another piece.
     */
    [[nodiscard]] bool open(int x, int y, bool walkable) const noexcept
    {
        return (m_flags.at(x, y) & (Here | refusedBy(walkable, false))) == Here;
    }

    /**
     * Whether a piece may cover every cell of @p piece, which lies on the grid: open() of each, and for @p inOpen
     * with room on all four sides of each.
     */
    [[nodiscard]] bool allOpen(const PlacedPiece &piece, bool walkable, bool inOpen) const noexcept
    {
        return m_flags.boxIs(piece.at.x, piece.at.y, piece.width, piece.height, Here | refusedBy(walkable, inOpen),
                             Here);
    }

    /**
     * Whether the cell beyond (x, y), a cell of the room, in @p step is wall, and for @p outer, outline without a
     * window. Of a cell outside the room the answer means nothing.
     */
    [[nodiscard]] bool backed(int x, int y, int step, bool outer) const noexcept
    {
        return (m_backing.at(x, y) & backingBit(step, outer)) != 0;
    }

    /**
     * Whether every cell along the side of @p piece, which lies on the grid, towards @p step is backed(): of a piece
     * not all in the room the answer means nothing.
     */
    [[nodiscard]] bool sideBacked(const PlacedPiece &piece, int step, bool outer) const noexcept
    {
        const bool horizontalEdge = step == StepUp || step == StepDown;
        const int x = piece.at.x + (step == StepRight ? piece.width - 1 : 0);
        const int y = piece.at.y + (step == StepDown ? piece.height - 1 : 0);
        return m_backing.runHas(x, y, horizontalEdge ? 1 : 0, horizontalEdge ? 0 : 1,
                                horizontalEdge ? piece.width : piece.height, backingBit(step, outer));
    }

    void put(const PlacedPiece &piece, bool standing = true) noexcept
    {
        const std::uint8_t bit = isWalkable(piece.piece) ? Rug : Blocked;
        for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
            for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
                if (standing)
                    m_flags.add(x, y, bit);
                else
                    m_flags.remove(x, y, bit);
    }

    void take(const PlacedPiece &piece) noexcept { put(piece, false); }

    /** Whether a window is in the wall right behind @p piece, which lies on the grid, as it faces. */
    [[nodiscard]] bool windowBehind(const PlacedPiece &piece) const noexcept
    {
        const int back = oppositeStep(stepOfSide(piece.facing));
        const bool horizontalEdge = back == StepUp || back == StepDown;
        const int x = piece.at.x + (back == StepRight ? piece.width : back == StepLeft ? -1 : 0);
        const int y = piece.at.y + (back == StepDown ? piece.height : back == StepUp ? -1 : 0);
        for (int i = 0; i < (horizontalEdge ? piece.width : piece.height); ++i)
            if ((m_flags.at(x + (horizontalEdge ? i : 0), y + (horizontalEdge ? 0 : i)) & WindowHere) != 0)
                return true;
        return false;
    }

    /** Whether a piece other than a rug stands on (x, y). */
    [[nodiscard]] bool taken(int x, int y) const noexcept { return (m_flags.at(x, y) & Blocked) != 0; }

    /** Forgets the window at (x, y): its wall may back a piece after all. */
    void clearWindow(int x, int y) noexcept
    {
        m_flags.remove(x, y, WindowHere);
        for (int step = 0; step < 4; ++step)
            if (inRoom(x - StepX[step], y - StepY[step]))
                markBacking(x - StepX[step], y - StepY[step]);
    }

    /**
     * Whether the room's free floor is still one piece with @p piece just put down. It was one piece
     * before, so whatever went through the piece's cells went through the free cells round it: it is
     * still one piece exactly when those cells reach each other. When they make one unbroken run
     * round it nothing needs searching; else a search from one run stops as soon as it has met them all.
     */
    [[nodiscard]] bool stillJoinedWith(const PlacedPiece &piece)
    {
        const int left = piece.at.x - 1;
        const int top = piece.at.y - 1;
        const int right = piece.at.x + piece.width;
        const int bottom = piece.at.y + piece.height;
        m_ring.clear();
        for (int x = left; x < right; ++x)
            m_ring.push_back({x, top});
        for (int y = top; y < bottom; ++y)
            m_ring.push_back({right, y});
        for (int x = right; x > left; --x)
            m_ring.push_back({x, bottom});
        for (int y = bottom; y > top; --y)
            m_ring.push_back({left, y});
        // The ring's runs of free cells, each known by its first cell going round.
        m_runs.clear();
        bool before = isFree(m_ring.back().x, m_ring.back().y);
        bool anyFree = false;
        for (const Cell &cell : m_ring) {
            const bool free = isFree(cell.x, cell.y);
            if (free && !before)
                m_runs.push_back(cell);
            anyFree = anyFree || free;
            before = free;
        }
        if (m_runs.empty())
            return anyFree; // the ring all free is one run round it; all taken, nothing is left
        if (m_runs.size() == 1)
            return true;
        return runsMeet();
    }

    /** Whether the room's free floor is one piece, so every door, entrance and the stairs reach each other. */
    [[nodiscard]] bool freeJoined()
    {
        int free = 0;
        Cell start{-1, -1};
        for (const Cell &cell : m_room->cells)
            if (!taken(cell.x, cell.y)) {
                ++free;
                if (start.x < 0)
                    start = cell;
            }
        if (free == 0)
            return false;
        return static_cast<int>(search(start, [](const Cell &) { return false; }).size()) == free;
    }

private:
    /** What a cell is, a bit each. */
    enum Flag : std::uint8_t
    {
        Here = 1,        ///< a cell of the room the questions are about
        Reserved = 2,    ///< kept free: the stairs, the square in front of a door, entrance or stair opening
        Blocked = 4,     ///< under a piece other than a rug
        Rug = 8,         ///< under a rug
        WindowHere = 16, ///< a window in the outline
        Wall = 32,       ///< any wall
        Outline = 64,    ///< the building's outline
        NearWall = 128,  ///< a cell of the room with a side that is not the room's
    };

    /** The flags of a cell that a piece may not cover. */
    static std::uint8_t refusedBy(bool walkable, bool inOpen) noexcept
    {
        return static_cast<std::uint8_t>(Reserved | (walkable ? Rug : Blocked) | (inOpen ? NearWall : 0));
    }

    static std::uint8_t backingBit(int step, bool outer) noexcept
    {
        return static_cast<std::uint8_t>(1u << (outer ? step + 4 : step));
    }

    /** Notes for the room's cell (x, y) which of its sides are wall (bits 0-3) and outline with no window (4-7). */
    void markBacking(int x, int y) noexcept
    {
        std::uint8_t sides = 0;
        for (int step = 0; step < 4; ++step) {
            const std::uint8_t beyond = m_flags.at(x + StepX[step], y + StepY[step]);
            if ((beyond & (Here | Wall)) == Wall)
                sides |= static_cast<std::uint8_t>(1u << step);
            if ((beyond & (Here | Outline | WindowHere)) == Outline)
                sides |= static_cast<std::uint8_t>(1u << (step + 4));
        }
        m_backing.set(x, y, sides);
    }

    [[nodiscard]] bool isFree(int x, int y) const noexcept { return (m_flags.at(x, y) & (Here | Blocked)) == Here; }

    /** Whether a search of the free floor from the first run of the ring meets every other run. */
    [[nodiscard]] bool runsMeet()
    {
        // The runs' first cells are told apart from the rest of the floor by a mark of their own.
        for (std::size_t i = 1; i < m_runs.size(); ++i)
            m_target.set(m_runs[i].x, m_runs[i].y, 1);
        std::size_t missing = m_runs.size() - 1;
        search(m_runs.front(), [&](const Cell &cell) {
            if (m_target.at(cell.x, cell.y) != 0)
                --missing;
            return missing == 0;
        });
        for (std::size_t i = 1; i < m_runs.size(); ++i)
            m_target.set(m_runs[i].x, m_runs[i].y, 0);
        return missing == 0;
    }

    /**
     * The free floor reached from @p start, searched breadth first until @p done says so for a cell just
     * reached.
     */
    template <typename Done> const std::vector<Cell> &search(Cell start, Done done)
    {
        // Visits are told apart by a stamp, so the marks are never cleared; a wrap starts them afresh.
        if (++m_visit == 0) {
            m_seen = CellMarks();
            m_visit = 1;
        }
        m_queue.clear();
        m_queue.push_back(start);
        m_seen.set(start.x, start.y, m_visit);
        if (done(start))
            return m_queue;
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const Cell here = m_queue[head];
            for (int step = 0; step < 4; ++step) {
                const int nx = here.x + StepX[step];
                const int ny = here.y + StepY[step];
                if (isFree(nx, ny) && m_seen.at(nx, ny) != m_visit) {
                    m_seen.set(nx, ny, m_visit);
                    m_queue.push_back({nx, ny});
                    if (done(m_queue.back()))
                        return m_queue;
                }
            }
        }
        return m_queue;
    }

    const Room *m_room = nullptr;
    std::vector<Edge> m_edges;
    std::vector<Cell> m_ring;
    std::vector<Cell> m_runs;
    CellMarks m_flags;
    CellMarks m_backing; ///< markBacking() of each cell of the room
    CellMarks m_target;
    CellMarks m_seen;
    std::uint8_t m_visit = 0;
    std::vector<Cell> m_queue;
};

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

/** Places up to @p count of @p rule; returns how many stand. */
int placeRule(FloorSpace &space, const Room &room, const PieceRule &rule, int count, std::vector<PlacedPiece> &placed,
              OverlayRandom &random)
{
    constexpr int Tries = 12;
    if (count <= 0)
        return 0;
    const bool grouped = rule.around == Around::Seats || rule.around == Around::Row;
    if (grouped || rule.face == Face::Altar) {
        int done = 0;
        // A table seated on both sides in the open where it fits, else on one, else against a wall.
        const std::vector<int> sideChoices =
            rule.around == Around::Seats ? std::vector<int>{3, 1, 2} : std::vector<int>{0};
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

    if ((rule.stand == Stand::Middle || rule.stand == Stand::Any) && rule.face == Face::Free &&
        rule.around == Around::None && room.area() >= SampledArea)
        return sampleGroups(space, room, rule, rule.stand, 0, count, placed, random);

    // The places are found once per kind of piece; one taken since is found out when it is drawn.
    Stand stand = rule.stand;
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

/**
 * Puts the light sources of @p purpose into @p room after its other @p pieces, as many as stand. A light that
 * finds no place where it would rather stand (a brazier in the open, candles in a corner) goes against a wall,
 * else anywhere free, so a room whose purpose is lit is never left dark for want of the best place.
 */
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

/** The light sources' own random source: its draws never shift those of the furniture, windows or secret doors. */
OverlayRandom lightRandomOf(std::int32_t seed, Kind kind)
{
    return OverlayRandom(static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) ^ 0x4c696768u), kind);
}

/**
 * Furnishes @p room as @p purpose: rugs first (what stands on them is drawn over them), then what makes
 * the purpose, then the rest. Returns nothing, with nothing left standing, when a need group got no piece.
 */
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

/** The row of @p kind's table named @p name, wherever it stands in the table; nothing for a name it lacks. */
const Purpose *purposeRow(const KindTable &table, std::string_view name)
{
    const auto named = [name](const Purpose &row) { return row.name == name; };
    for (const std::vector<Purpose> *rows : {&table.purposes, &table.small, &table.hidden})
        if (const auto found = std::ranges::find_if(*rows, named); found != rows->end())
            return &*found;
    return named(table.corridor) ? &table.corridor : nullptr;
}

/** Whether a room of @p purpose may stay as it is behind a secret door: a room worth hiding of the hidden kind. */
bool hiddenKind(const KindTable &table, const Purpose &purpose)
{
    return purpose.secret || (purpose.hides && purpose.name == "treasury") ||
           std::ranges::find(table.hidden, purpose.name, &Purpose::name) != table.hidden.end();
}

/**
 * Gives every room reached only through a secret door of @p furnishing a purpose worth hiding for its kind, and
 * furnishes it for that purpose, with @p random: one of the kind's hidden rows that fits its size (a corridor is
 * a bolt-hole), taking those not yet in the building first. Its windows go, for they would give it away.
 */
void furnishHiddenRooms(const Building &building, Furnishing &furnishing, OverlayRandom &random)
{
    const KindTable &table = kindTable(furnishing.kind);
    const BuildingRooms &rooms = building.rooms();
    // How many rooms of each hidden row the building has: none yet but a temple's treasury.
    std::map<const Purpose *, int> used;
    for (const RoomFurnishing &room : furnishing.rooms)
        for (const Purpose &row : table.hidden)
            used[&row] += row.name == room.purpose ? 1 : 0;
    for (const FloorRooms &floor : rooms.floors) {
        // The rooms cut off by the secret doors, and any whose one door is secret even where the way to it is
        // not the players' (a part of a floor the stairs do not reach).
        std::vector<int> hidden = hiddenRooms(building, furnishing, floor.level);
        const std::vector<Cell> &secrets = furnishing.secretDoors(floor.level);
        for (const Room &room : floor.rooms)
            if (room.doors.size() == 1 && room.entrances.empty() && !room.stair && room.stairOpenTo.empty() &&
                std::ranges::find(secrets, room.doors.front().at) != secrets.end() &&
                std::ranges::find(hidden, room.number) == hidden.end())
                hidden.push_back(room.number);
        // A room that is already one worth hiding stays as it is.
        std::erase_if(hidden, [&](int number) {
            const Purpose *before = purposeRow(table, furnishing.rooms[static_cast<std::size_t>(number - 1)].purpose);
            return before && hiddenKind(table, *before);
        });
        if (hidden.empty())
            continue;
        FloorFurnishing &floorFurnishing = furnishing.floors[static_cast<std::size_t>(floor.level - 1)];
        std::erase_if(floorFurnishing.windows, [&hidden](const Window &window) {
            return std::ranges::find(hidden, window.room) != hidden.end();
        });
        const TileGrid cells = shownCells(building, floor.level);
        FloorSpace space(building, cells, floor, floorFurnishing.windows);
        for (const int number : hidden) {
            const Room &room = *rooms.room(number);
            RoomFurnishing &furnished = furnishing.rooms[static_cast<std::size_t>(number - 1)];
            // The rows that fit, those the building lacks first (one of them drawn to lead), the bolt-hole last.
            const Purpose *boltHole = &table.hidden.back();
            std::vector<const Purpose *> fitting;
            if (!room.corridor)
                for (const Purpose &row : table.hidden)
                    if (&row != boltHole && areaFits(row, room.area()))
                        fitting.push_back(&row);
            std::ranges::stable_sort(fitting, {}, [&used](const Purpose *row) { return used[row] > 0 ? 1 : 0; });
            const auto fresh = std::ranges::count_if(fitting, [&used](const Purpose *row) { return used[row] == 0; });
            const int lead = static_cast<int>(fresh > 0 ? fresh : static_cast<long>(fitting.size()));
            if (lead > 1)
                std::swap(fitting.front(), fitting[static_cast<std::size_t>(random.below(lead))]);
            fitting.push_back(boltHole);
            space.setRoom(room);
            for (const Purpose *row : fitting)
                if (std::optional<std::vector<PlacedPiece>> pieces = furnishRoom(space, room, *row, random)) {
                    placeLights(space, room, *row, *pieces, random);
                    furnished.purpose = row->name;
                    furnished.pieces = std::move(*pieces);
                    ++used[row];
                    break;
                }
        }
    }
}

} // namespace

std::span<const Piece> allPieces() noexcept
{
    return Pieces;
}

std::optional<LightValues> pieceLight(Piece piece) noexcept
{
    for (const PieceLight &row : LightTable)
        if (row.piece == piece)
            return row.light;
    return std::nullopt;
}

std::string_view pieceName(Piece piece) noexcept
{
    return names(piece).name;
}

std::string_view piecePlural(Piece piece) noexcept
{
    return names(piece).plural;
}

char pieceLetter(Piece piece) noexcept
{
    return names(piece).letter;
}

const RoomFurnishing &Furnishing::room(int number) const
{
    if (number < 1 || number > static_cast<int>(rooms.size()))
        throw std::out_of_range("room " + std::to_string(number) + " is not furnished");
    return rooms[static_cast<std::size_t>(number - 1)];
}

const std::vector<Window> &Furnishing::windows(int level) const noexcept
{
    static const std::vector<Window> none;
    return level >= 1 && level <= static_cast<int>(floors.size()) ? floors[static_cast<std::size_t>(level - 1)].windows
                                                                  : none;
}

const std::vector<Cell> &Furnishing::secretDoors(int level) const noexcept
{
    static const std::vector<Cell> none;
    return level >= 1 && level <= static_cast<int>(floors.size())
               ? floors[static_cast<std::size_t>(level - 1)].secretDoors
               : none;
}

bool Furnishing::hasSecretDoors() const noexcept
{
    return std::ranges::any_of(floors, [](const FloorFurnishing &floor) { return !floor.secretDoors.empty(); });
}

OverlayRandom::OverlayRandom(std::int32_t seed, Kind kind) noexcept
    // Its own stream, far from any the generator's seed gives, and one per kind.
    : m_state(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x9E3779B97F4A7C15ULL ^
              (static_cast<std::uint64_t>(kind) + 1) * 0xD1B54A32D192ED03ULL)
{
}

int OverlayRandom::below(int bound) noexcept
{
    // splitmix64: small, fast, and the same on every platform (std's distributions are not).
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return bound < 2 ? 0 : static_cast<int>(z % static_cast<std::uint64_t>(bound));
}

Furnishing furnish(const Building &building, Kind kind)
{
    OverlayRandom random(building.seed, kind);
    return furnish(building, kind, random);
}

Furnishing furnish(const Building &building, Kind kind, OverlayRandom &random)
{
    Furnishing furnishing;
    furnishing.kind = kind;
    if (kind == Kind::None)
        return furnishing;
    const KindTable &table = kindTable(kind);
    const BuildingRooms &rooms = building.rooms();
    const std::vector<RoomFacts> facts = roomFacts(rooms);
    PurposeChooser chooser(table, facts, building.floorCount());
    const std::vector<const Purpose *> purposes = chooser.choose(random);
    OverlayRandom lightRandom = lightRandomOf(building.seed, kind);

    furnishing.rooms.resize(static_cast<std::size_t>(rooms.count()));
    for (const FloorRooms &floor : rooms.floors) {
        const TileGrid cells = shownCells(building, floor.level);
        FloorFurnishing floorFurnishing{
            floor.level, placeWindows(building, cells, floor, chooser.chosen(), random), {}};
        FloorSpace space(building, cells, floor, floorFurnishing.windows);
        for (const Room &room : floor.rooms) {
            space.setRoom(room);
            const auto n = static_cast<std::size_t>(room.number);
            // A purpose whose furniture cannot stand gives way to another that fits the room.
            std::vector<const Purpose *> tried;
            const Purpose *purpose = chooser.chosen()[n];
            std::optional<std::vector<PlacedPiece>> pieces = furnishRoom(space, room, *purpose, random);
            while (!pieces) {
                tried.push_back(purpose);
                purpose = chooser.instead(n, tried, random);
                pieces = furnishRoom(space, room, *purpose, random);
            }
            if (purpose->light == Light::None)
                std::erase_if(floorFurnishing.windows, [&](const Window &window) {
                    if (window.room != room.number)
                        return false;
                    space.clearWindow(window.at.x, window.at.y);
                    return true;
                });
            // The light sources last, with draws of their own. They stand against inner walls or in the open,
            // so no other room's furniture or windows can change where they go.
            placeLights(space, room, *purpose, *pieces, lightRandom);
            RoomFurnishing &furnished = furnishing.rooms[n - 1];
            furnished.room = room.number;
            furnished.purpose = purpose->name;
            furnished.pieces = std::move(*pieces);
        }
        furnishing.floors.push_back(std::move(floorFurnishing));
    }
    return furnishing;
}

Furnishing furnish(const Building &building, Kind kind, SecretDoorAmount secrets)
{
    OverlayRandom random(building.seed, kind);
    Furnishing furnishing = furnish(building, kind, random);
    chooseSecretDoors(building, furnishing, secrets, random);
    if (furnishing.furnished() && furnishing.hasSecretDoors())
        furnishHiddenRooms(building, furnishing, random);
    return furnishing;
}

RoomRefurnishing refurnishRoom(const Building &building, const Furnishing &furnishing, int number,
                               OverlayRandom &random)
{
    RoomRefurnishing result;
    const BuildingRooms &rooms = building.rooms();
    const Room *room = rooms.room(number);
    if (!furnishing.furnished() || room == nullptr || static_cast<std::size_t>(number) > furnishing.rooms.size())
        return result;
    const KindTable &table = kindTable(furnishing.kind);
    // The room's own purpose where the table has it; a name of the game master's own is furnished as a passage.
    const Purpose *purpose = purposeRow(table, furnishing.room(number).purpose);
    if (!purpose)
        purpose = &table.corridor; // needs nothing, so something always stands

    const FloorRooms &floor = rooms.floor(room->level);
    std::vector<const Purpose *> purposes(static_cast<std::size_t>(rooms.largestNumber()) + 1, purpose);
    std::vector<Window> windows = furnishing.windows(room->level);
    std::erase_if(windows, [&](const Window &window) { return window.room == number; });
    const TileGrid cells = shownCells(building, floor.level);
    // Windows drawn for the whole floor, of which this room's are kept where they keep clear of the others.
    for (const Window &window : placeWindows(building, cells, floor, purposes, random)) {
        if (window.room != number || purpose->light == Light::None)
            continue;
        const bool crowded = std::ranges::any_of(windows, [&](const Window &other) {
            return std::abs(other.at.x - window.at.x) + std::abs(other.at.y - window.at.y) <= 1;
        });
        if (!crowded)
            result.windows.push_back(window);
    }
    windows.insert(windows.end(), result.windows.begin(), result.windows.end());
    FloorSpace space(building, cells, floor, windows);
    space.setRoom(*room);
    // What makes the purpose may not stand at every draw: a few more tries, then a bare room rather than another
    // purpose.
    for (int tries = 0; tries < 8; ++tries)
        if (std::optional<std::vector<PlacedPiece>> pieces = furnishRoom(space, *room, *purpose, random)) {
            result.pieces = std::move(*pieces);
            placeLights(space, *room, *purpose, result.pieces, random);
            break;
        }
    return result;
}

std::vector<PurposeRule> purposeRules(Kind kind)
{
    std::vector<PurposeRule> rules;
    if (kind == Kind::None)
        return rules;
    const KindTable &table = kindTable(kind);
    const auto rule = [](const Purpose &purpose) {
        PurposeRule made;
        made.name = purpose.name;
        made.floors = purpose.floors;
        made.most = purpose.most;
        made.hides = purpose.hides;
        made.minArea = purpose.minArea;
        made.maxArea = purpose.maxArea;
        made.privacy = purpose.use == Use::Private   ? PurposeUse::Private
                       : purpose.use == Use::Passage ? PurposeUse::Passage
                                                     : PurposeUse::Plain;
        made.share = purpose.share;
        made.passThrough = purpose.passThrough;
        made.stairsOnly = purpose.stairsOnly;
        made.secret = purpose.secret;
        made.material = purpose.material;
        for (const PieceRule &piece : purpose.pieces)
            if (piece.need > 0)
                made.needs.push_back({piece.need, piece.piece});
        return made;
    };
    for (const Purpose &purpose : table.purposes)
        rules.push_back(rule(purpose));
    rules.push_back(rule(table.corridor));
    for (const Purpose &purpose : table.small)
        rules.push_back(rule(purpose));
    for (const Purpose &purpose : table.hidden)
        rules.push_back(rule(purpose));
    return rules;
}

bool purposeHides(Kind kind, std::string_view purpose)
{
    if (kind == Kind::None)
        return false;
    const Purpose *row = purposeRow(kindTable(kind), purpose);
    return row && row->hides;
}

int hidingWeight(Kind kind, std::string_view purpose)
{
    if (kind == Kind::None)
        return 1;
    const Purpose *row = purposeRow(kindTable(kind), purpose);
    if (!row)
        return 1;
    if (row->hides)
        return 4;
    // The building's one kitchen or common room is wanted by everyone: hidden only where nothing else is left.
    return row->most == 1 ? 0 : 1;
}

FloorMaterial floorMaterial(Kind kind, std::string_view purpose, int level) noexcept
{
    if (kind != Kind::None && !purpose.empty()) {
        const KindTable &table = kindTable(kind);
        if (const Purpose *row = purposeRow(table, purpose); row && row->material)
            return *row->material;
    }
    // Stone buildings keep stone underfoot on every floor; the others are boarded above the ground.
    const bool stone = kind == Kind::Keep || kind == Kind::Temple;
    return level == 1 || stone ? FloorMaterial::Flagstones : FloorMaterial::Boards;
}

int wayInCount(const Room &room) noexcept
{
    return static_cast<int>(room.doors.size() + room.entrances.size()) + (room.stair ? 1 : 0);
}

std::optional<Cell> numberCell(const Room &room, const std::vector<PlacedPiece> &pieces, std::optional<Cell> stairShown)
{
    if (room.cells.empty())
        return room.label;
    double sumX = 0, sumY = 0;
    for (const Cell &cell : room.cells) {
        sumX += cell.x;
        sumY += cell.y;
    }
    const double centreX = sumX / static_cast<double>(room.cells.size());
    const double centreY = sumY / static_cast<double>(room.cells.size());
    // 0: nothing on it; 1: a rug; 2: a piece.
    const auto cover = [&pieces](const Cell &cell) {
        int worst = 0;
        for (const PlacedPiece &piece : pieces)
            if (piece.covers(cell.x, cell.y))
                worst = std::max(worst, isWalkable(piece.piece) ? 1 : 2);
        return worst;
    };
    std::optional<Cell> best;
    int bestCover = 2;
    double bestDistance = std::numeric_limits<double>::max();
    for (const Cell &cell : room.cells) {
        if (stairShown && cell == *stairShown)
            continue;
        const int covered = cover(cell);
        if (covered == 2)
            continue;
        const double distance = (cell.x - centreX) * (cell.x - centreX) + (cell.y - centreY) * (cell.y - centreY);
        if (covered < bestCover || (covered == bestCover && distance < bestDistance - 1e-9)) {
            best = cell;
            bestCover = covered;
            bestDistance = distance;
        }
    }
    return best ? best : room.label;
}

std::optional<Cell> numberCell(const Building &building, const Room &room)
{
    const Furnishing &furnishing = building.furnishing();
    if (!furnishing.furnished() || room.number < 1 || room.number > static_cast<int>(furnishing.rooms.size()))
        return room.label;
    const std::optional<Cell> stair = building.floorCount() >= 2 ? std::optional<Cell>(building.stair) : std::nullopt;
    return numberCell(room, furnishing.room(room.number).pieces, stair);
}

std::string purposeTitle(std::string_view purpose)
{
    std::string title(purpose);
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

} // namespace Plotwright::Generator
