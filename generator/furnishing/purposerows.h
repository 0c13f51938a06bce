// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// What the kinds' tables are written with: the rows' modifiers, the pieces they share and the purposes common
// to several kinds.
#include "generator/furnishing/furnishingparts.h"

#include <string_view>
#include <utility>
#include <vector>

namespace Plotwright::Generator::FurnishingParts {

/** @p rule as a piece of need group @p group. */
inline PieceRule needs(PieceRule rule, int group = 1)
{
    rule.need = group;
    return rule;
}

/** A table of @p rule with @p seat along its long sides. */
inline PieceRule seated(PieceRule rule, Piece seat)
{
    rule.around = Around::Seats;
    rule.with = seat;
    return rule;
}

/** A bed of @p rule with a chest at its foot. */
inline PieceRule withChest(PieceRule rule)
{
    rule.around = Around::FootChest;
    return rule;
}

/** @p rule's width in pieces of one square side by side. */
inline PieceRule inRows(PieceRule rule)
{
    rule.around = Around::Row;
    return rule;
}

inline PieceRule facing(PieceRule rule, Face face)
{
    rule.face = face;
    return rule;
}

inline constexpr int Unbounded = 10000;

inline Purpose make(std::string_view name, int minArea, int maxArea, Floors floors, Use use, Light light,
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
inline Purpose once(Purpose purpose, Prefer prefer = Prefer::None, std::string_view nextTo = {})
{
    purpose.most = 1;
    purpose.prefer = prefer;
    purpose.nextTo = nextTo;
    return purpose;
}

inline Purpose atMost(int most, Purpose purpose)
{
    purpose.most = most;
    return purpose;
}

/** @p purpose taken by the rooms left over @p weight times as often as a purpose of weight 1. */
inline Purpose weighted(int weight, Purpose purpose)
{
    purpose.weight = weight;
    return purpose;
}

/** @p purpose as a room worth hiding. */
inline Purpose hiding(Purpose purpose)
{
    purpose.hides = true;
    return purpose;
}

/** @p purpose in at most one in @p share of a large building's rooms. */
inline Purpose shareOf(int share, Purpose purpose)
{
    purpose.share = share;
    return purpose;
}

/** @p purpose with the light sources @p lights besides whatever of its pieces give light. */
inline Purpose lit(Purpose purpose, std::vector<PieceRule> lights)
{
    purpose.lights = std::move(lights);
    return purpose;
}

/** @p purpose as one whose name says people go through it. */
inline Purpose through(Purpose purpose)
{
    purpose.passThrough = true;
    return purpose;
}

/** @p purpose with a floor of @p material. */
inline Purpose floored(FloorMaterial material, Purpose purpose)
{
    purpose.material = material;
    return purpose;
}

/** @p purpose only in a room beside one of @p from or with an entrance. */
inline Purpose opening(std::string_view from, Purpose purpose)
{
    purpose.opensFrom = from;
    return purpose;
}

/** @p purpose for the room of the main entrance and no other. */
inline Purpose entranceRoom(Purpose purpose)
{
    purpose.most = 1;
    purpose.prefer = Prefer::Entrance;
    purpose.entranceOnly = true;
    return purpose;
}

// Shared pieces of the tables.
inline constexpr PieceRule HearthOuter{Piece::Hearth, 2, 1, Stand::OuterWall, 1, 0, 1};
inline constexpr PieceRule SmallRug{Piece::Rug, 2, 2, Stand::Middle, 0, 12, 1};
// The light sources.
inline constexpr PieceRule Sconces{Piece::WallSconce, 1, 1, Stand::Wall, 1, 16, 4};
inline constexpr PieceRule CandleStand{Piece::CandleStand, 1, 1, Stand::Corner, 1, 0, 1};
inline constexpr PieceRule Braziers{Piece::Brazier, 1, 1, Stand::Middle, 1, 40, 3};
/** Candles for a room of many beds or desks: one more for every thirty squares. */
inline constexpr PieceRule Candles{Piece::CandleStand, 1, 1, Stand::Corner, 1, 30, 3};
/** Lanterns on the walls of a room where people work at benches or counters. */
inline constexpr PieceRule Lanterns{Piece::WallSconce, 1, 1, Stand::Wall, 1, 24, 3};
inline constexpr PieceRule AltarCandles{Piece::AltarCandles, 1, 1, Stand::Wall, 2, 0, 2, 0, Around::None, Piece::Chair,
                                        Face::AltarSide};

Purpose kitchen(Floors floors, std::string_view nextTo);

Purpose storeroom();

/** A big room of goods in rows: crates, barrels and shelves. */
Purpose warehouse(std::string_view name, Floors floors, Light light = Light::Some,
                  FloorMaterial material = FloorMaterial::Earth);

PieceRule bedWithChest(int least, int perSquares, int most);

Purpose bedroom(std::string_view name = "bedroom", int minArea = 4, Floors floors = Floors::Upper);

/** A room of many beds in rows, chests at their feet. */
Purpose dormitory(std::string_view name, int minArea, Floors floors, Use use);

Purpose study();

Purpose library(int most);

Purpose chapel(int most);

/** A room to eat in: tables with @p seat round them. */
Purpose diningRoom(std::string_view name, int minArea, int maxArea, Floors floors, Piece seat);

/** A room under the roof for what is not wanted below: crates, barrels and chests. */
Purpose loft(std::string_view name);

/** A large room to sit in: a hearth, small tables with chairs, bookcases along the walls. */
Purpose solar(std::string_view name, Floors floors);

/** A room to sit in: a hearth and chairs. */
Purpose sittingRoom(std::string_view name, int minArea, int maxArea, Floors floors);

/** A room people pass through: benches along the walls, a chest, a rug; more of them as it grows. */
Purpose passage(std::string_view name, int maxArea, Floors floors);

/** The room that holds the stairs above the ground. */
Purpose landing(int weight = 1);

/** The room the main entrance opens into: a rug, benches, a chest. */
Purpose entryHall(std::string_view name);

Purpose workroom(std::string_view name, int minArea, int maxArea, Floors floors);

Purpose corridor(std::string_view name, std::vector<PieceRule> pieces = {}, std::vector<PieceRule> lights = {});

Purpose privy(int most);

Purpose closet(Floors floors = Floors::Any);

Purpose pantry();

/** A small room between others, with nothing in it. */
Purpose vestibule();

/** A small room between others, with a bench, a chest or a barrel against its wall. */
Purpose alcove(std::string_view name, Piece piece);

/** The small rooms every kind has besides its own: the ones between others. */
std::vector<Purpose> smallRooms(std::vector<Purpose> own);

Purpose treasury();

Purpose strongroom();

Purpose vault();

Purpose hiddenShrine();

Purpose priestHole();

Purpose smugglersStore();

Purpose hiddenStudy();

/** A way to slip out unseen, of any size and shape: the hidden room that always fits, as it needs nothing. */
Purpose boltHole();

} // namespace Plotwright::Generator::FurnishingParts
