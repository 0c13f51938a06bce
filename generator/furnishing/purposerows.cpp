// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The purposes the kinds' tables share, each with the furniture that makes it.
#include "generator/furnishing/purposerows.h"

namespace Plotwright::Generator::FurnishingParts {

namespace {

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

} // namespace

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

Purpose warehouse(std::string_view name, Floors floors, Light light, FloorMaterial material)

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

Purpose bedroom(std::string_view name, int minArea, Floors floors)
{
    return lit(make(name, minArea, 40, floors, Use::Private, Light::More,
                    {bedWithChest(1, 0, 1),
                     {Piece::Wardrobe, 2, 1, Stand::Wall, 0, 9, 1},
                     {Piece::Rug, 2, 1, Stand::Middle, 0, 10, 1},
                     {Piece::Chair, 1, 1, Stand::Any, 0, 14, 1},
                     {Piece::Bed, 1, 2, Stand::Wall, 0, 24, 1}}),
               {CandleStand});
}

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

Purpose diningRoom(std::string_view name, int minArea, int maxArea, Floors floors, Piece seat)
{
    return make(name, minArea, maxArea, floors, Use::Plain, Light::More,
                {needs(seated({Piece::Table, 2, 2, Stand::Middle, 1, 22, 14}, seat)),
                 HearthOuter,
                 {Piece::Shelf, 2, 1, Stand::Wall, 0, 20, 3},
                 {Piece::Barrel, 1, 1, Stand::Corner, 0, 40, 3}});
}

Purpose loft(std::string_view name)
{
    return make(name, 40, Unbounded, Floors::Top, Use::Plain, Light::None,
                {needs(inRows({Piece::Crate, 2, 1, Stand::Middle, 1, 24, 14})),
                 inRows({Piece::Barrel, 2, 1, Stand::Middle, 0, 40, 8}),
                 {Piece::Chest, 1, 1, Stand::Wall, 1, 20, 8},
                 {Piece::Shelf, 2, 1, Stand::Wall, 0, 20, 8}});
}

Purpose solar(std::string_view name, Floors floors)
{
    return make(name, 40, Unbounded, floors, Use::Plain, Light::More,
                {HearthOuter,
                 needs(seated({Piece::Table, 1, 1, Stand::Middle, 1, 20, 12}, Piece::Chair)),
                 {Piece::Bookcase, 2, 1, Stand::Wall, 0, 16, 10},
                 {Piece::Rug, 2, 2, Stand::Middle, 0, 40, 2},
                 {Piece::Chair, 1, 1, Stand::Wall, 0, 20, 6}});
}

Purpose sittingRoom(std::string_view name, int minArea, int maxArea, Floors floors)
{
    return make(name, minArea, maxArea, floors, Use::Plain, Light::More,
                {HearthOuter,
                 {Piece::Rug, 2, 2, Stand::Middle, 0, 9, 1},
                 needs({Piece::Chair, 1, 1, Stand::Any, 2, 8, 6}),
                 {Piece::Table, 1, 1, Stand::Middle, 1, 0, 1},
                 {Piece::Bookcase, 2, 1, Stand::Wall, 0, 14, 2}});
}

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

Purpose landing(int weight)
{
    Purpose made = weighted(weight, passage("landing", 150, Floors::Above));
    made.stairsOnly = true;
    return made;
}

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

Purpose corridor(std::string_view name, std::vector<PieceRule> pieces, std::vector<PieceRule> lights)
{
    return lit(make(name, 1, Unbounded, Floors::Any, Use::Passage, Light::Some, std::move(pieces)), std::move(lights));
}

Purpose privy(int most)
{
    return atMost(most, floored(FloorMaterial::Tiles, make("privy", 1, 3, Floors::Any, Use::Private, Light::Some,
                                                           {needs({Piece::PrivySeat, 1, 1, Stand::Wall, 1, 0, 1})})));
}

Purpose closet(Floors floors)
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

Purpose vestibule()
{
    return through(make("vestibule", 1, 3, Floors::Any, Use::Passage, Light::Some, {}));
}

Purpose alcove(std::string_view name, Piece piece)
{
    return make(name, 1, 3, Floors::Any, Use::Plain, Light::Some, {needs({piece, 1, 1, Stand::Wall, 1, 0, 1})});
}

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

Purpose boltHole()
{
    return secretRoom(
        floored(FloorMaterial::Earth, make("bolt-hole", 1, Unbounded, Floors::Any, Use::Private, Light::None,
                                           {{Piece::Chest, 1, 1, Stand::Corner, 0, 12, 1}})));
}

} // namespace Plotwright::Generator::FurnishingParts
