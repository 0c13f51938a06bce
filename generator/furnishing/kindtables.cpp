// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Each kind's table of purposes, and looking a purpose up in it.
#include "generator/furnishing/purposerows.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Plotwright::Generator::FurnishingParts {

namespace {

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

} // namespace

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

const Purpose *purposeRow(const KindTable &table, std::string_view name)
{
    const auto named = [name](const Purpose &row) { return row.name == name; };
    for (const std::vector<Purpose> *rows : {&table.purposes, &table.small, &table.hidden})
        if (const auto found = std::ranges::find_if(*rows, named); found != rows->end())
            return &*found;
    return named(table.corridor) ? &table.corridor : nullptr;
}

bool hiddenKind(const KindTable &table, const Purpose &purpose)
{
    return purpose.secret || (purpose.hides && purpose.name == "treasury") ||
           std::ranges::find(table.hidden, purpose.name, &Purpose::name) != table.hidden.end();
}

} // namespace Plotwright::Generator::FurnishingParts
