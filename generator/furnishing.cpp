// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "furnishing.h"

#include "secretdoors.h"
#include "tilecodes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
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
constexpr std::array<PieceNames, 23> PieceTable{{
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
}};

constexpr std::array<Piece, 23> Pieces = [] {
    std::array<Piece, 23> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = PieceTable[i].piece;
    return all;
}();

const PieceNames &names(Piece piece)
{
    const auto index = static_cast<std::size_t>(piece);
    return PieceTable[index < PieceTable.size() ? index : 0];
}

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
    Middle,    ///< touching no wall
    Any,
};

/**
 * One kind of piece in a purpose: its size facing south (width across, depth along the facing), how it stands,
 * and how many: @p least, one more for every @p perSquares of area (none when 0), @p most at most.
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
};

/** How much light a purpose takes. */
enum class Light
{
    None,
    Some,
    More
};

struct Purpose
{
    std::string_view name;
    int minArea = 1;
    int maxArea = 10000;
    Floors floors = Floors::Any;
    int most = 0; ///< 0 for any number, 1 for one of a kind, N for at most N
    Prefer prefer = Prefer::None;
    std::string_view nextTo;
    Light light = Light::Some;
    std::vector<PieceRule> pieces;
    int weight = 1;     ///< how often the rooms left over take it, against the others that fit
    bool hides = false; ///< a room worth hiding behind a secret door: its door is likelier to be one
};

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

struct KindTable
{
    std::vector<Purpose>
        purposes; ///< the rooms of four squares or more, the one-of-a-kind ones in the order they are placed
    Purpose corridor;
    std::vector<Purpose> small; ///< rooms of one to three squares
    std::string_view fallback;  ///< for a room no rule fits
};

// Shared pieces of the tables.
const PieceRule HearthOuter{Piece::Hearth, 2, 1, Stand::OuterWall, 1, 0, 1};
const PieceRule SmallRug{Piece::Rug, 2, 2, Stand::Middle, 0, 12, 1};

Purpose kitchen(Floors floors, Prefer prefer, std::string_view nextTo)
{
    return {"kitchen",
            4,
            80,
            floors,
            1,
            prefer,
            nextTo,
            Light::Some,
            {HearthOuter,
             {Piece::Oven, 1, 1, Stand::Wall, 1, 0, 1},
             {Piece::Table, 2, 1, Stand::Middle, 1, 20, 2},
             {Piece::Bench, 2, 1, Stand::Any, 0, 12, 2},
             {Piece::Barrel, 1, 1, Stand::Corner, 1, 10, 3},
             {Piece::Shelf, 2, 1, Stand::Wall, 1, 16, 2}}};
}

Purpose storeroom(int most = 0)
{
    return hiding(Purpose{"storeroom",
                          2,
                          10000,
                          Floors::Any,
                          most,
                          Prefer::None,
                          {},
                          Light::None,
                          {{Piece::Crate, 1, 1, Stand::Corner, 1, 5, 6},
                           {Piece::Barrel, 1, 1, Stand::Wall, 1, 6, 5},
                           {Piece::Shelf, 2, 1, Stand::Wall, 0, 8, 3}}});
}

Purpose bedroom(std::string_view name = "bedroom")
{
    return weighted(name == "bedroom" ? 4 : 1, Purpose{name,
                                                       4,
                                                       10000,
                                                       Floors::Upper,
                                                       0,
                                                       Prefer::None,
                                                       {},
                                                       Light::More,
                                                       {{Piece::Bed, 1, 2, Stand::Wall, 1, 16, 2},
                                                        {Piece::Chest, 1, 1, Stand::Wall, 1, 0, 1},
                                                        {Piece::Wardrobe, 2, 1, Stand::Wall, 0, 9, 1},
                                                        {Piece::Rug, 2, 1, Stand::Middle, 0, 10, 1}}});
}

Purpose study(int most = 1, Prefer prefer = Prefer::OneDoor)
{
    return hiding(Purpose{"study",
                          4,
                          60,
                          Floors::Any,
                          most,
                          prefer,
                          {},
                          Light::Some,
                          {{Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1},
                           {Piece::Chair, 1, 1, Stand::Any, 1, 0, 1},
                           {Piece::Bookcase, 2, 1, Stand::Wall, 1, 10, 3},
                           SmallRug}});
}

Purpose library(int most)
{
    return {"library",
            6,
            10000,
            Floors::Any,
            most,
            Prefer::None,
            {},
            Light::Some,
            {{Piece::Bookcase, 2, 1, Stand::Wall, 2, 5, 10},
             {Piece::Table, 2, 1, Stand::Middle, 1, 25, 2},
             {Piece::Chair, 1, 1, Stand::Any, 1, 12, 3},
             {Piece::Desk, 2, 1, Stand::Wall, 0, 20, 1}}};
}

Purpose chapel(int most)
{
    return weighted(2, Purpose{"chapel",
                               4,
                               10000,
                               Floors::Any,
                               most,
                               Prefer::None,
                               {},
                               Light::More,
                               {{Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1},
                                {Piece::Pew, 2, 1, Stand::Middle, 0, 8, 4},
                                {Piece::Statue, 1, 1, Stand::Corner, 0, 16, 2}}});
}

Purpose privy(int most)
{
    return {"privy",     1,           3,
            Floors::Any, most,        Prefer::None,
            {},          Light::Some, {{Piece::PrivySeat, 1, 1, Stand::Wall, 1, 0, 1}}};
}

Purpose closet(Floors floors = Floors::Any)
{
    return {"closet",
            1,
            3,
            floors,
            0,
            Prefer::None,
            {},
            Light::None,
            {{Piece::Shelf, 1, 1, Stand::Wall, 1, 0, 1}, {Piece::Chest, 1, 1, Stand::Wall, 0, 3, 1}}};
}

Purpose pantry()
{
    return {"pantry",
            1,
            3,
            Floors::Ground,
            0,
            Prefer::None,
            {},
            Light::None,
            {{Piece::Shelf, 1, 1, Stand::Wall, 1, 0, 1}, {Piece::Barrel, 1, 1, Stand::Wall, 0, 3, 1}}};
}

Purpose workroom()
{
    return weighted(2, Purpose{"workroom",
                               4,
                               10000,
                               Floors::Ground,
                               2,
                               Prefer::None,
                               {},
                               Light::Some,
                               {{Piece::Workbench, 2, 1, Stand::Wall, 1, 12, 2},
                                {Piece::Crate, 1, 1, Stand::Corner, 1, 12, 2},
                                {Piece::Shelf, 2, 1, Stand::Wall, 0, 10, 2}}});
}

Purpose corridor(std::string_view name, std::vector<PieceRule> pieces = {})
{
    return {name, 1, 10000, Floors::Any, 0, Prefer::None, {}, Light::Some, std::move(pieces)};
}

Purpose hall(std::string_view name, Prefer prefer)
{
    return {name,
            4,
            10000,
            Floors::Ground,
            1,
            prefer,
            {},
            Light::More,
            {{Piece::Rug, 2, 2, Stand::Middle, 1, 0, 1},
             {Piece::Bench, 2, 1, Stand::Wall, 1, 0, 1},
             {Piece::Chest, 1, 1, Stand::Wall, 0, 12, 1},
             {Piece::Statue, 1, 1, Stand::Corner, 0, 20, 2}}};
}

KindTable houseTable()
{
    return {{hall("hall", Prefer::Entrance),
             kitchen(Floors::Ground, Prefer::NextTo, "hall"),
             {"parlour",
              6,
              10000,
              Floors::Ground,
              1,
              Prefer::Largest,
              {},
              Light::More,
              {HearthOuter,
               {Piece::Rug, 2, 2, Stand::Middle, 1, 0, 1},
               {Piece::Chair, 1, 1, Stand::Any, 2, 12, 4},
               {Piece::Table, 1, 1, Stand::Middle, 1, 0, 1},
               {Piece::Bookcase, 2, 1, Stand::Wall, 0, 14, 2}}},
             study(),
             bedroom(),
             workroom(),
             storeroom()},
            corridor("corridor"),
            {pantry(), closet(), privy(1)},
            "storeroom"};
}

KindTable innTable()
{
    return {{{"common room",
              8,
              10000,
              Floors::Ground,
              1,
              Prefer::LargestNearEntrance,
              {},
              Light::More,
              {HearthOuter,
               {Piece::Table, 2, 2, Stand::Middle, 1, 14, 5},
               {Piece::Bench, 2, 1, Stand::Any, 2, 8, 8},
               {Piece::Counter, 2, 1, Stand::Wall, 1, 30, 2},
               {Piece::Barrel, 1, 1, Stand::Corner, 1, 15, 3}}},
             kitchen(Floors::Ground, Prefer::NextTo, "common room"),
             {"taproom",
              4,
              10000,
              Floors::Ground,
              1,
              Prefer::NextTo,
              "common room",
              Light::Some,
              {{Piece::Counter, 2, 1, Stand::Wall, 1, 10, 2},
               {Piece::Barrel, 1, 1, Stand::Corner, 2, 5, 6},
               {Piece::Table, 1, 1, Stand::Middle, 0, 10, 3},
               {Piece::Chair, 1, 1, Stand::Any, 0, 6, 4}}},
             {"innkeeper's room",
              4,
              40,
              Floors::Any,
              1,
              Prefer::OneDoor,
              {},
              Light::Some,
              {{Piece::Bed, 1, 2, Stand::Wall, 1, 0, 1},
               {Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1},
               {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1},
               {Piece::Wardrobe, 2, 1, Stand::Wall, 0, 10, 1}}},
             {"linen store",
              2,
              20,
              Floors::Any,
              1,
              Prefer::None,
              {},
              Light::None,
              {{Piece::Shelf, 2, 1, Stand::Wall, 1, 4, 4}, {Piece::Chest, 1, 1, Stand::Corner, 1, 8, 2}}},
             weighted(6, Purpose{"guest room",
                                 4,
                                 10000,
                                 Floors::Upper,
                                 0,
                                 Prefer::None,
                                 {},
                                 Light::More,
                                 {{Piece::Bed, 1, 2, Stand::Wall, 1, 12, 3},
                                  {Piece::Chest, 1, 1, Stand::Wall, 1, 12, 2},
                                  {Piece::Table, 1, 1, Stand::Any, 0, 8, 1},
                                  {Piece::Chair, 1, 1, Stand::Any, 0, 10, 1}}}),
             weighted(2, Purpose{"private room",
                                 6,
                                 10000,
                                 Floors::Ground,
                                 2,
                                 Prefer::None,
                                 {},
                                 Light::More,
                                 {HearthOuter,
                                  {Piece::Table, 2, 1, Stand::Middle, 1, 0, 1},
                                  {Piece::Chair, 1, 1, Stand::Any, 2, 8, 4},
                                  {Piece::Rug, 2, 2, Stand::Middle, 0, 16, 1}}}),
             weighted(
                 2, Purpose{"bunk room",
                            6,
                            10000,
                            Floors::Any,
                            2,
                            Prefer::None,
                            {},
                            Light::Some,
                            {{Piece::Bed, 1, 2, Stand::Wall, 2, 5, 8}, {Piece::Chest, 1, 1, Stand::Corner, 0, 10, 2}}}),
             storeroom()},
            corridor("corridor"),
            {privy(0), closet()},
            "storeroom"};
}

KindTable templeTable()
{
    return {
        {{"nave",
          8,
          10000,
          Floors::Ground,
          1,
          Prefer::LargestNearEntrance,
          {},
          Light::More,
          {{Piece::Pew, 2, 1, Stand::Middle, 2, 6, 16},
           {Piece::Statue, 1, 1, Stand::Corner, 2, 30, 4},
           {Piece::Altar, 2, 1, Stand::Wall, 0, 30, 1}}},
         {"sanctuary",
          4,
          10000,
          Floors::Any,
          1,
          Prefer::Farthest,
          {},
          Light::More,
          {{Piece::Altar, 2, 1, Stand::Wall, 1, 0, 1},
           {Piece::Statue, 1, 1, Stand::Corner, 2, 0, 2},
           {Piece::Rug, 2, 2, Stand::Middle, 0, 9, 1}}},
         hiding(Purpose{"vestry",
                        4,
                        40,
                        Floors::Any,
                        1,
                        Prefer::NextTo,
                        "sanctuary",
                        Light::Some,
                        {{Piece::Wardrobe, 2, 1, Stand::Wall, 1, 0, 2},
                         {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1},
                         {Piece::Shelf, 2, 1, Stand::Wall, 0, 10, 2}}}),
         hiding(Purpose{"treasury",
                        2,
                        30,
                        Floors::Any,
                        1,
                        Prefer::OneDoor,
                        {},
                        Light::None,
                        {{Piece::Chest, 1, 1, Stand::Wall, 2, 3, 6}, {Piece::Statue, 1, 1, Stand::Corner, 0, 12, 1}}}),
         library(1),
         chapel(3),
         weighted(5, Purpose{"priests' cell",
                             4,
                             30,
                             Floors::Upper,
                             0,
                             Prefer::None,
                             {},
                             Light::Some,
                             {{Piece::Bed, 1, 2, Stand::Wall, 1, 0, 1},
                              {Piece::Desk, 1, 1, Stand::Wall, 0, 6, 1},
                              {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1}}}),
         storeroom()},
        corridor("cloister", {{Piece::Statue, 1, 1, Stand::Corner, 0, 8, 2}}),
        {closet(), privy(1)},
        "storeroom"};
}

KindTable keepTable()
{
    return {{{"guardroom",
              4,
              10000,
              Floors::Ground,
              1,
              Prefer::Entrance,
              {},
              Light::Some,
              {{Piece::WeaponRack, 2, 1, Stand::Wall, 1, 0, 1},
               {Piece::Table, 1, 1, Stand::Middle, 1, 0, 1},
               {Piece::Bench, 2, 1, Stand::Wall, 1, 12, 2},
               {Piece::Chest, 1, 1, Stand::Corner, 0, 10, 1}}},
             {"great hall",
              10,
              10000,
              Floors::Ground,
              1,
              Prefer::Largest,
              {},
              Light::More,
              {{Piece::Throne, 1, 1, Stand::Wall, 1, 0, 1},
               HearthOuter,
               {Piece::Table, 2, 2, Stand::Middle, 1, 20, 4},
               {Piece::Bench, 2, 1, Stand::Any, 2, 10, 8},
               {Piece::Rug, 2, 2, Stand::Middle, 0, 30, 1}}},
             kitchen(Floors::Ground, Prefer::NextTo, "great hall"),
             hiding(Purpose{"lord's chamber",
                            6,
                            10000,
                            Floors::Upper,
                            1,
                            Prefer::Farthest,
                            {},
                            Light::More,
                            {{Piece::Bed, 2, 2, Stand::Wall, 1, 0, 1},
                             HearthOuter,
                             {Piece::Wardrobe, 2, 1, Stand::Wall, 1, 0, 1},
                             {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1},
                             {Piece::Desk, 2, 1, Stand::Wall, 0, 14, 1},
                             {Piece::Rug, 2, 2, Stand::Middle, 1, 0, 1}}}),
             {"armoury",
              4,
              10000,
              Floors::Any,
              1,
              Prefer::OneDoor,
              {},
              Light::None,
              {{Piece::WeaponRack, 2, 1, Stand::Wall, 2, 5, 8},
               {Piece::Anvil, 1, 1, Stand::Middle, 0, 12, 1},
               {Piece::Chest, 1, 1, Stand::Corner, 1, 12, 3}}},
             chapel(1),
             hiding(Purpose{
                 "cell",
                 2,
                 12,
                 Floors::Ground,
                 4,
                 Prefer::OneDoor,
                 {},
                 Light::None,
                 {{Piece::Bench, 2, 1, Stand::Wall, 1, 0, 1}, {Piece::PrivySeat, 1, 1, Stand::Corner, 0, 6, 1}}}),
             weighted(3, Purpose{"barracks",
                                 6,
                                 10000,
                                 Floors::Any,
                                 0,
                                 Prefer::None,
                                 {},
                                 Light::Some,
                                 {{Piece::Bed, 1, 2, Stand::Wall, 2, 6, 10},
                                  {Piece::Chest, 1, 1, Stand::Wall, 1, 8, 6},
                                  {Piece::WeaponRack, 2, 1, Stand::Wall, 0, 20, 1}}}),
             storeroom()},
            corridor("passage"),
            {privy(0), closet()},
            "storeroom"};
}

KindTable shopTable()
{
    return {{{"shop floor",
              4,
              10000,
              Floors::Ground,
              1,
              Prefer::Entrance,
              {},
              Light::More,
              {{Piece::Counter, 2, 1, Stand::Wall, 1, 20, 2},
               {Piece::Shelf, 2, 1, Stand::Wall, 1, 6, 6},
               {Piece::Crate, 1, 1, Stand::Corner, 0, 10, 3},
               {Piece::Barrel, 1, 1, Stand::Corner, 0, 14, 2}}},
             {"workshop",
              4,
              10000,
              Floors::Ground,
              1,
              Prefer::NextTo,
              "shop floor",
              Light::Some,
              {{Piece::Workbench, 2, 1, Stand::Wall, 1, 8, 4},
               {Piece::Anvil, 1, 1, Stand::Middle, 0, 10, 1},
               {Piece::Crate, 1, 1, Stand::Corner, 1, 10, 3},
               {Piece::Shelf, 2, 1, Stand::Wall, 0, 12, 2}}},
             kitchen(Floors::Any, Prefer::None, {}),
             {"office",
              4,
              30,
              Floors::Any,
              1,
              Prefer::OneDoor,
              {},
              Light::Some,
              {{Piece::Desk, 2, 1, Stand::Wall, 1, 0, 1},
               {Piece::Chair, 1, 1, Stand::Any, 1, 0, 1},
               {Piece::Chest, 1, 1, Stand::Corner, 1, 0, 1},
               {Piece::Bookcase, 2, 1, Stand::Wall, 0, 10, 1}}},
             {"living room",
              6,
              10000,
              Floors::Upper,
              1,
              Prefer::Stair,
              {},
              Light::More,
              {HearthOuter,
               {Piece::Table, 2, 1, Stand::Middle, 1, 0, 1},
               {Piece::Chair, 1, 1, Stand::Any, 2, 10, 4},
               {Piece::Rug, 2, 2, Stand::Middle, 0, 12, 1}}},
             bedroom(),
             workroom(),
             storeroom()},
            corridor("corridor"),
            {pantry(), closet(), privy(1)},
            "storeroom"};
}

KindTable manorTable()
{
    return {
        {hall("entrance hall", Prefer::Entrance),
         {"ballroom",
          12,
          10000,
          Floors::Ground,
          1,
          Prefer::Largest,
          {},
          Light::More,
          {{Piece::Statue, 1, 1, Stand::Corner, 2, 0, 4}, {Piece::Bench, 2, 1, Stand::Wall, 1, 15, 4}, HearthOuter}},
         {"dining room",
          6,
          10000,
          Floors::Ground,
          1,
          Prefer::NextTo,
          "ballroom",
          Light::More,
          {{Piece::Table, 2, 2, Stand::Middle, 1, 16, 3},
           {Piece::Chair, 1, 1, Stand::Any, 2, 4, 10},
           {Piece::Shelf, 2, 1, Stand::Wall, 0, 16, 1},
           HearthOuter}},
         kitchen(Floors::Ground, Prefer::NextTo, "dining room"),
         {"servants' hall",
          4,
          10000,
          Floors::Ground,
          1,
          Prefer::NextTo,
          "kitchen",
          Light::Some,
          {{Piece::Table, 2, 1, Stand::Middle, 1, 0, 1},
           {Piece::Bench, 2, 1, Stand::Any, 1, 8, 3},
           {Piece::Chest, 1, 1, Stand::Corner, 0, 10, 2}}},
         library(1),
         study(),
         {"nursery",
          4,
          40,
          Floors::Upper,
          1,
          Prefer::None,
          {},
          Light::More,
          {{Piece::Bed, 1, 2, Stand::Wall, 1, 8, 3},
           {Piece::Chest, 1, 1, Stand::Wall, 1, 0, 1},
           {Piece::Rug, 2, 2, Stand::Middle, 1, 0, 1}}},
         chapel(1),
         bedroom(),
         storeroom(2),
         weighted(3, Purpose{"drawing room",
                             4,
                             10000,
                             Floors::Any,
                             0,
                             Prefer::None,
                             {},
                             Light::More,
                             {HearthOuter,
                              {Piece::Rug, 2, 2, Stand::Middle, 0, 9, 1},
                              {Piece::Chair, 1, 1, Stand::Any, 2, 8, 4},
                              {Piece::Table, 1, 1, Stand::Middle, 1, 0, 1},
                              {Piece::Bookcase, 2, 1, Stand::Wall, 0, 16, 1}}})},
        corridor("gallery", {{Piece::Statue, 1, 1, Stand::Corner, 0, 6, 2}}),
        {closet(), privy(0)},
        "drawing room"};
}

const KindTable &kindTable(Kind kind)
{
    static const std::array<KindTable, 6> tables{houseTable(), innTable(),  templeTable(),
                                                 keepTable(),  shopTable(), manorTable()};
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

std::vector<RoomFacts> roomFacts(const Building &building, const BuildingRooms &rooms)
{
    std::vector<RoomFacts> facts(static_cast<std::size_t>(rooms.count()) + 1);
    std::vector<const Room *> stairRooms[MaxFloors + 2];
    for (const FloorRooms &floor : rooms.floors)
        for (const Room &room : floor.rooms) {
            RoomFacts &fact = facts[static_cast<std::size_t>(room.number)];
            fact.room = &room;
            fact.entrance = !room.entrances.empty();
            fact.mainEntrance =
                std::any_of(room.entrances.begin(), room.entrances.end(), [](const RoomEntrance &e) { return e.main; });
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
        std::sort(fact.neighbours.begin(), fact.neighbours.end());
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
    (void)building;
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
    }
    return true;
}

bool areaFits(const Purpose &purpose, int area)
{
    return area >= purpose.minArea && area <= purpose.maxArea;
}

int areaMiss(const Purpose &purpose, int area)
{
    return area < purpose.minArea ? purpose.minArea - area : area > purpose.maxArea ? area - purpose.maxArea : 0;
}

/** Assigns every room of the building a purpose of @p table, by index into it (corridor and small ones after). */
class PurposeChooser
{
public:
    PurposeChooser(const KindTable &table, const std::vector<RoomFacts> &facts, int floorCount)
        : m_table(table), m_facts(facts), m_floorCount(floorCount), m_chosen(facts.size(), nullptr)
    {
    }

    std::vector<const Purpose *> choose(OverlayRandom &random)
    {
        std::vector<int> used(m_table.purposes.size(), 0);
        std::vector<int> smallUsed(m_table.small.size(), 0);
        // Corridors and small rooms first: their purposes are their own.
        for (std::size_t n = 1; n < m_facts.size(); ++n) {
            const Room &room = *m_facts[n].room;
            if (room.corridor)
                m_chosen[n] = &m_table.corridor;
            else if (room.area() <= 3)
                m_chosen[n] = pickSmall(room, smallUsed, random);
        }
        // The one-of-a-kind purposes, each to the room that fits it best.
        for (std::size_t p = 0; p < m_table.purposes.size(); ++p) {
            const Purpose &purpose = m_table.purposes[p];
            if (purpose.most != 1)
                continue;
            std::size_t best = 0;
            long bestScore = std::numeric_limits<long>::min();
            for (std::size_t n = 1; n < m_facts.size(); ++n) {
                if (m_chosen[n] || !floorFits(purpose.floors, m_facts[n].room->level, m_floorCount))
                    continue;
                const long score = fitScore(purpose, n);
                if (score > bestScore) {
                    bestScore = score;
                    best = n;
                }
            }
            if (best > 0) {
                m_chosen[best] = &purpose;
                used[p] = 1;
            }
        }
        // Every other room: any purpose that may repeat and fits it, else the nearest fit.
        for (std::size_t n = 1; n < m_facts.size(); ++n)
            if (!m_chosen[n])
                m_chosen[n] = pickRepeatable(n, used, random);
        return m_chosen;
    }

private:
    const Purpose *pickSmall(const Room &room, std::vector<int> &used, OverlayRandom &random) const
    {
        std::vector<std::size_t> fits;
        for (std::size_t s = 0; s < m_table.small.size(); ++s) {
            const Purpose &purpose = m_table.small[s];
            if (floorFits(purpose.floors, room.level, m_floorCount) && (purpose.most == 0 || used[s] < purpose.most))
                fits.push_back(s);
        }
        if (fits.empty())
            for (std::size_t s = 0; s < m_table.small.size(); ++s)
                if (m_table.small[s].most == 0 && floorFits(m_table.small[s].floors, room.level, m_floorCount))
                    fits.push_back(s);
        if (fits.empty())
            fits.push_back(m_table.small.size() - 1);
        const std::size_t s = fits[static_cast<std::size_t>(random.below(static_cast<int>(fits.size())))];
        ++used[s];
        return &m_table.small[s];
    }

    long fitScore(const Purpose &purpose, std::size_t n) const
    {
        const RoomFacts &fact = m_facts[n];
        const int area = fact.room->area();
        long score = -20L * areaMiss(purpose, area);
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

    const Purpose *pickRepeatable(std::size_t n, std::vector<int> &used, OverlayRandom &random) const
    {
        const Room &room = *m_facts[n].room;
        std::vector<std::size_t> fits;
        std::size_t nearest = m_table.purposes.size();
        int nearestMiss = std::numeric_limits<int>::max();
        for (std::size_t p = 0; p < m_table.purposes.size(); ++p) {
            const Purpose &purpose = m_table.purposes[p];
            if (purpose.most == 1 || (purpose.most > 1 && used[p] >= purpose.most) ||
                !floorFits(purpose.floors, room.level, m_floorCount))
                continue;
            if (areaFits(purpose, room.area()))
                fits.push_back(p);
            else if (areaMiss(purpose, room.area()) < nearestMiss) {
                nearestMiss = areaMiss(purpose, room.area());
                nearest = p;
            }
        }
        if (fits.empty() && nearest < m_table.purposes.size())
            fits.push_back(nearest);
        if (fits.empty()) {
            // No rule fits at all: the kind's plainest room, which may be anywhere any number of times.
            for (const Purpose &purpose : m_table.purposes)
                if (purpose.name == m_table.fallback && purpose.most == 0)
                    return &purpose;
            throw std::logic_error("the plainest room of a kind must be allowed anywhere, any number of times");
        }
        int total = 0;
        for (std::size_t p : fits)
            total += m_table.purposes[p].weight;
        int pick = random.below(total);
        std::size_t p = fits.front();
        for (std::size_t candidate : fits) {
            pick -= m_table.purposes[candidate].weight;
            if (pick < 0) {
                p = candidate;
                break;
            }
        }
        ++used[p];
        return &m_table.purposes[p];
    }

    const KindTable &m_table;
    const std::vector<RoomFacts> &m_facts;
    int m_floorCount;
    std::vector<const Purpose *> m_chosen;
};

// ---------------------------------------------------------------------------------------------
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

std::vector<Window> placeWindows(const Building &building, const FloorRooms &floor,
                                 const std::vector<const Purpose *> &purposes, OverlayRandom &random)
{
    const TileGrid cells = shownCells(building, floor.level);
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

/** A byte per cell of the grid: cheap to make once per floor. */
class CellMarks
{
public:
    [[nodiscard]] std::uint8_t at(int x, int y) const noexcept { return m_marks[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) noexcept { m_marks[index(x, y)] = value; }

private:
    static std::size_t index(int x, int y) noexcept { return static_cast<std::size_t>(x * GridSize + y); }
    std::array<std::uint8_t, GridSize * GridSize> m_marks{};
};

/**
 * The floor of one level as the furniture sees it: which room each cell is in, what a piece may not
 * cover, and what stands where. Made once per floor and used room by room: pieces of different rooms
 * never share a cell, so nothing needs clearing between rooms.
 */
class FloorSpace
{
public:
    FloorSpace(const Building &building, const TileGrid &cells, const FloorRooms &floor,
               const std::vector<Window> &windows)
        : m_cells(cells), m_floor(floor)
    {
        for (const Window &window : windows)
            m_window.set(window.at.x, window.at.y, 1);
        const bool stairs = building.options.FloorCount >= 2;
        for (const Room &room : floor.rooms)
            for (const Cell &cell : room.cells) {
                // The stairs, and the square in front of every door, entrance and stair opening, stay free.
                bool keep = stairs && cell == building.stair;
                for (int step = 0; step < 4 && !keep; ++step) {
                    const int nx = cell.x + StepX[step];
                    const int ny = cell.y + StepY[step];
                    if (!TileGrid::inBounds(nx, ny))
                        continue;
                    const TileCode code = cells[nx][ny];
                    keep = isDoor(code) || code == tcEntrance || code == tcStairs ||
                           (stairs && Cell{nx, ny} == building.stair);
                }
                if (keep)
                    m_reserved.set(cell.x, cell.y, 1);
            }
    }

    /** Makes @p room the one the questions below are about. */
    void setRoom(const Room &room) noexcept
    {
        m_room = &room;
        m_queue.reserve(room.cells.size());
    }

    [[nodiscard]] bool inRoom(int x, int y) const noexcept
    {
        return TileGrid::inBounds(x, y) && m_floor.numbers[x][y] == m_room->number;
    }

    /** Whether a piece may cover (x, y): in the room, not kept free and, unless @p walkable, not under another piece.
     */
    [[nodiscard]] bool open(int x, int y, bool walkable) const noexcept
    {
        return inRoom(x, y) && m_reserved.at(x, y) == 0 && (walkable ? m_rug.at(x, y) : m_blocked.at(x, y)) == 0;
    }

    /** Whether the cell beyond (x, y) in @p step is wall (not the room), and for @p outer, outline without a window. */
    [[nodiscard]] bool backed(int x, int y, int step, bool outer) const noexcept
    {
        const int bx = x + StepX[step];
        const int by = y + StepY[step];
        if (!TileGrid::inBounds(bx, by) || inRoom(bx, by))
            return false;
        const TileCode code = m_cells[bx][by];
        if (outer)
            return code == tcExtWall && m_window.at(bx, by) == 0;
        return isWall(code);
    }

    void put(const PlacedPiece &piece, std::uint8_t value = 1) noexcept
    {
        CellMarks &mark = isWalkable(piece.piece) ? m_rug : m_blocked;
        for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
            for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
                mark.set(x, y, value);
    }

    void take(const PlacedPiece &piece) noexcept { put(piece, 0); }

    /**
     * Whether the room's free floor is still one piece with @p piece just put down. The free cells
     * around it are looked at first: when they make one unbroken run round it, whatever went
     * through its cells can go round them, and nothing needs searching.
     */
    [[nodiscard]] bool stillJoinedWith(const PlacedPiece &piece)
    {
        const int left = piece.at.x - 1;
        const int top = piece.at.y - 1;
        const int right = piece.at.x + piece.width;
        const int bottom = piece.at.y + piece.height;
        m_ring.clear();
        for (int x = left; x < right; ++x)
            m_ring.push_back(isFree(x, top));
        for (int y = top; y < bottom; ++y)
            m_ring.push_back(isFree(right, y));
        for (int x = right; x > left; --x)
            m_ring.push_back(isFree(x, bottom));
        for (int y = bottom; y > top; --y)
            m_ring.push_back(isFree(left, y));
        int runs = 0;
        for (std::size_t i = 0; i < m_ring.size(); ++i)
            if (m_ring[i] && !m_ring[(i + m_ring.size() - 1) % m_ring.size()])
                ++runs;
        return runs == 1 || freeJoined();
    }

    /** Whether the room's free floor is one piece, so every door, entrance and the stairs reach each other. */
    [[nodiscard]] bool freeJoined()
    {
        int free = 0;
        Cell start{-1, -1};
        for (const Cell &cell : m_room->cells)
            if (m_blocked.at(cell.x, cell.y) == 0) {
                ++free;
                if (start.x < 0)
                    start = cell;
            }
        if (free == 0)
            return false;
        // Visits are told apart by a stamp, so the marks are never cleared; a wrap starts them afresh.
        if (++m_visit == 0) {
            m_seen = CellMarks();
            m_visit = 1;
        }
        m_queue.clear();
        m_queue.push_back(start);
        m_seen.set(start.x, start.y, m_visit);
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const Cell here = m_queue[head];
            for (int step = 0; step < 4; ++step) {
                const int nx = here.x + StepX[step];
                const int ny = here.y + StepY[step];
                if (inRoom(nx, ny) && m_blocked.at(nx, ny) == 0 && m_seen.at(nx, ny) != m_visit) {
                    m_seen.set(nx, ny, m_visit);
                    m_queue.push_back({nx, ny});
                }
            }
        }
        return static_cast<int>(m_queue.size()) == free;
    }

private:
    [[nodiscard]] bool isFree(int x, int y) const noexcept { return inRoom(x, y) && m_blocked.at(x, y) == 0; }

    const TileGrid &m_cells;
    const FloorRooms &m_floor;
    const Room *m_room = nullptr;
    std::vector<bool> m_ring;
    CellMarks m_reserved;
    CellMarks m_blocked;
    CellMarks m_rug;
    CellMarks m_window;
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

/** Whether every cell along the side of @p piece towards @p step is backed by wall. */
bool sideBacked(const FloorSpace &space, const PlacedPiece &piece, int step, bool outer)
{
    const bool horizontalEdge = step == StepUp || step == StepDown;
    const int length = horizontalEdge ? piece.width : piece.height;
    for (int i = 0; i < length; ++i) {
        int x = piece.at.x;
        int y = piece.at.y;
        if (horizontalEdge) {
            x += i;
            y += step == StepDown ? piece.height - 1 : 0;
        } else {
            y += i;
            x += step == StepRight ? piece.width - 1 : 0;
        }
        if (!space.backed(x, y, step, outer))
            return false;
    }
    return true;
}

bool touchesWall(const FloorSpace &space, const PlacedPiece &piece)
{
    for (int x = piece.at.x - 1; x <= piece.at.x + piece.width; ++x)
        for (int y = piece.at.y - 1; y <= piece.at.y + piece.height; ++y) {
            const bool edge =
                x < piece.at.x || x >= piece.at.x + piece.width || y < piece.at.y || y >= piece.at.y + piece.height;
            const bool diagonal =
                (x < piece.at.x || x >= piece.at.x + piece.width) && (y < piece.at.y || y >= piece.at.y + piece.height);
            if (edge && !diagonal && !space.inRoom(x, y))
                return true;
        }
    return false;
}

bool stands(const FloorSpace &space, const PlacedPiece &piece, Stand stand)
{
    // The wall behind first: it turns away most places in a large room at the cost of a cell or two.
    const int back = oppositeStep(stepOfSide(piece.facing));
    const bool backed = stand == Stand::Wall || stand == Stand::Corner || stand == Stand::OuterWall;
    if (backed && !sideBacked(space, piece, back, stand == Stand::OuterWall))
        return false;
    const bool walkable = isWalkable(piece.piece);
    for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
        for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
            if (!space.open(x, y, walkable))
                return false;
    switch (stand) {
    case Stand::Any:
    case Stand::Wall:
    case Stand::OuterWall:
        return true;
    case Stand::Middle:
        return !touchesWall(space, piece);
    case Stand::Corner:
        return sideBacked(space, piece, (back + 1) % 4, false) || sideBacked(space, piece, (back + 3) % 4, false);
    }
    return false;
}

/** Every way @p rule can stand in the room as @p stand, in reading order then facing. */
std::vector<PlacedPiece> candidates(const FloorSpace &space, const Room &room, const PieceRule &rule, Stand stand)
{
    std::vector<PlacedPiece> found;
    if (stand == Stand::Wall || stand == Stand::OuterWall || stand == Stand::Corner) {
        // A piece against a wall is found from the first cell of its back, which must be a room cell
        // with wall beyond it: the room's edge, not all its cells four times over.
        for (const Cell &cell : room.cells)
            for (int back = 0; back < 4; ++back) {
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

std::vector<PlacedPiece> furnishRoom(FloorSpace &space, const Room &room, const Purpose &purpose, OverlayRandom &random)
{
    std::vector<PlacedPiece> placed;
    // Rugs first, so that what stands on them is drawn over them.
    std::vector<const PieceRule *> order;
    for (const PieceRule &rule : purpose.pieces)
        if (isWalkable(rule.piece))
            order.push_back(&rule);
    for (const PieceRule &rule : purpose.pieces)
        if (!isWalkable(rule.piece))
            order.push_back(&rule);

    constexpr int Tries = 12;
    for (const PieceRule *rule : order) {
        // The places are found once per kind of piece; one taken since is found out when it is drawn.
        Stand stand = rule->stand;
        std::vector<PlacedPiece> ways = candidates(space, room, *rule, stand);
        if (ways.empty() && stand == Stand::OuterWall) {
            stand = Stand::Wall;
            ways = candidates(space, room, *rule, stand);
        }
        const auto drop = [&ways](std::size_t at) {
            ways[at] = ways.back();
            ways.pop_back();
        };
        const int count = pieceCount(*rule, room.area());
        for (int i = 0; i < count; ++i) {
            bool done = false;
            for (int attempt = 0; attempt < Tries && !ways.empty() && !done;) {
                const auto pick = static_cast<std::size_t>(random.below(static_cast<int>(ways.size())));
                const PlacedPiece piece = ways[pick];
                drop(pick);
                if (!stands(space, piece, stand))
                    continue;
                space.put(piece);
                if (isWalkable(piece.piece) || space.stillJoinedWith(piece)) {
                    placed.push_back(piece);
                    // A square piece in the open was found facing one way; it may face any.
                    if (piece.width == piece.height && (stand == Stand::Any || stand == Stand::Middle))
                        placed.back().facing = sideOfStep(random.below(4));
                    done = true;
                } else {
                    space.take(piece);
                    ++attempt;
                }
            }
            if (!done)
                break;
        }
    }
    return placed;
}

} // namespace

std::span<const Piece> allPieces() noexcept
{
    return Pieces;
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
    const std::vector<RoomFacts> facts = roomFacts(building, rooms);
    const std::vector<const Purpose *> purposes = PurposeChooser(table, facts, building.floorCount()).choose(random);

    furnishing.rooms.resize(static_cast<std::size_t>(rooms.count()));
    for (std::size_t n = 1; n < purposes.size(); ++n) {
        furnishing.rooms[n - 1].room = static_cast<int>(n);
        furnishing.rooms[n - 1].purpose = purposes[n]->name;
    }
    for (const FloorRooms &floor : rooms.floors) {
        FloorFurnishing floorFurnishing{floor.level, placeWindows(building, floor, purposes, random), {}};
        const TileGrid cells = shownCells(building, floor.level);
        FloorSpace space(building, cells, floor, floorFurnishing.windows);
        for (const Room &room : floor.rooms) {
            space.setRoom(room);
            furnishing.rooms[static_cast<std::size_t>(room.number - 1)].pieces =
                furnishRoom(space, room, *purposes[static_cast<std::size_t>(room.number)], random);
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
    // The room's own purpose where the table has it; a name of the game master's own is furnished as the plainest.
    const std::string_view name = furnishing.room(number).purpose;
    const Purpose *purpose = nullptr;
    const auto named = [&](const Purpose &row) { return row.name == name; };
    if (const auto found = std::ranges::find_if(table.purposes, named); found != table.purposes.end())
        purpose = &*found;
    else if (named(table.corridor))
        purpose = &table.corridor;
    else if (const auto small = std::ranges::find_if(table.small, named); small != table.small.end())
        purpose = &*small;
    else if (const auto plain =
                 std::ranges::find_if(table.purposes, [&](const Purpose &row) { return row.name == table.fallback; });
             plain != table.purposes.end())
        purpose = &*plain;
    else
        purpose = &table.purposes.front();

    const FloorRooms &floor = rooms.floor(room->level);
    std::vector<const Purpose *> purposes(static_cast<std::size_t>(rooms.largestNumber()) + 1, purpose);
    std::vector<Window> windows = furnishing.windows(room->level);
    std::erase_if(windows, [&](const Window &window) { return window.room == number; });
    // Windows drawn for the whole floor, of which this room's are kept where they keep clear of the others.
    for (const Window &window : placeWindows(building, floor, purposes, random)) {
        if (window.room != number)
            continue;
        const bool crowded = std::ranges::any_of(windows, [&](const Window &other) {
            return std::abs(other.at.x - window.at.x) + std::abs(other.at.y - window.at.y) <= 1;
        });
        if (!crowded)
            result.windows.push_back(window);
    }
    windows.insert(windows.end(), result.windows.begin(), result.windows.end());
    const TileGrid cells = shownCells(building, floor.level);
    FloorSpace space(building, cells, floor, windows);
    space.setRoom(*room);
    result.pieces = furnishRoom(space, *room, *purpose, random);
    return result;
}

std::vector<PurposeRule> purposeRules(Kind kind)
{
    std::vector<PurposeRule> rules;
    if (kind == Kind::None)
        return rules;
    const KindTable &table = kindTable(kind);
    for (const Purpose &purpose : table.purposes)
        rules.push_back({purpose.name, purpose.floors, purpose.most, purpose.hides});
    rules.push_back({table.corridor.name, table.corridor.floors, table.corridor.most, table.corridor.hides});
    for (const Purpose &purpose : table.small)
        rules.push_back({purpose.name, purpose.floors, purpose.most, purpose.hides});
    return rules;
}

bool purposeHides(Kind kind, std::string_view purpose)
{
    if (kind == Kind::None)
        return false;
    const KindTable &table = kindTable(kind);
    const auto named = [purpose](const Purpose &row) { return row.name == purpose && row.hides; };
    return std::ranges::any_of(table.purposes, named) || named(table.corridor) ||
           std::ranges::any_of(table.small, named);
}

std::string purposeTitle(std::string_view purpose)
{
    std::string title(purpose);
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

} // namespace Plotwright::Generator
