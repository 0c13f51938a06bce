// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "inhabitants.h"

#include "rooms.h"
#include "secretdoors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

namespace Plotwright::Generator {

namespace {

/** A place a role may be at one time of day: a room of a purpose, what they do there, and the piece they are at. */
struct Station
{
    std::string_view purpose; ///< "" for any room open to the building, OwnRoom for the person's own
    std::string_view doing;
    std::optional<Piece> piece;
    int chance = 100; ///< how likely the station is tried at all, in a hundred
};

/** The station of a person's own room: a guest's room at the inn. */
constexpr std::string_view OwnRoom = "@own";

using Stations = std::vector<Station>;

/** A role of a kind's cast, how many of them there are at each time of day, and where each time finds them. */
struct Member
{
    std::string_view role;
    std::array<int, 4> count{}; ///< morning, day, evening, night
    std::array<Stations, 4> stations;
    /**
     * Whether they are placed only where a station puts them: one hiding in a secret room is no one elsewhere,
     * and a visitor with nowhere to drink, pray or buy is not there.
     */
    bool onlyThere = false;
    /** Watch by rota: the odd ones of them take the other stations, those of @p offDuty. */
    const std::array<Stations, 4> *offDuty = nullptr;
};

std::array<int, 4> all(int count)
{
    return {count, count, count, count};
}

/** The random source of the people and things: a stream of its own, away from the furniture's. */
class CastRandom
{
public:
    CastRandom(std::int32_t seed, Kind kind, TimeOfDay time) noexcept
        : m_random(OverlayRandom::fromState(
              static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0xA0761D6478BD642FULL ^
              (static_cast<std::uint64_t>(kind) + 1) * 0xE7037ED1A0B428DBULL ^
              (static_cast<std::uint64_t>(time) + 1) * 0x8EBC6AF09C88C6E3ULL ^ 0x589965CC75374CC3ULL))
    {
    }
    // The furniture's source, the same on every platform, on a stream of its own.
    int below(int bound) noexcept { return m_random.below(bound); }
    bool chance(int percent) noexcept { return below(100) < percent; }
    template <typename T> const T &pick(const std::vector<T> &from) noexcept
    {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }

private:
    OverlayRandom m_random;
};

constexpr std::array<std::string_view, 96> Names{
    "Marta", "Tam",   "Hild", "Osric", "Bren",  "Edda",  "Garth", "Isolde", "Jory", "Kell",  "Lise", "Merek",
    "Nell",  "Odo",   "Pim",  "Quill", "Rosa",  "Sten",  "Tilda", "Ulf",    "Vera", "Wat",   "Yrsa", "Aldo",
    "Berta", "Cade",  "Dunn", "Elsa",  "Finn",  "Greta", "Hob",   "Ines",   "Jeb",  "Kira",  "Lorn", "Mags",
    "Ned",   "Orla",  "Piet", "Rolf",  "Sela",  "Tobin", "Una",   "Vic",    "Wren", "Alys",  "Bran", "Cora",
    "Dag",   "Esme",  "Fenn", "Gil",   "Hanne", "Ivo",   "Joss",  "Kat",    "Leof", "Mira",  "Nils", "Oona",
    "Perr",  "Ria",   "Sim",  "Tess",  "Ugo",   "Vala",  "Will",  "Ada",    "Bex",  "Col",   "Dora", "Emrys",
    "Fay",   "Gund",  "Hew",  "Ida",   "Jan",   "Kitt",  "Lud",   "Maud",   "Nyle", "Olwen", "Pell", "Runa",
    "Saul",  "Trude", "Ulla", "Vond",  "Wyn",   "Agna",  "Birk",  "Clem",   "Dirk", "Eira",  "Fulk", "Gwen",
};

// The casts. Each role's stations are tried in order at each time; the first that finds a room (and a
// free piece where it names one) is where they are.

Stations sleep(std::initializer_list<std::string_view> rooms)
{
    Stations stations;
    for (std::string_view room : rooms)
        stations.push_back({room, "asleep", Piece::Bed});
    return stations;
}

Stations operator+(Stations a, const Stations &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Stations cookStations(TimeOfDay time)
{
    switch (time) {
    case TimeOfDay::Morning:
        return {{"kitchen", "stirring the porridge over the hearth", Piece::Hearth},
                {"kitchen", "taking bread out of the oven", Piece::Oven},
                {"kitchen", "slicing bread", {}}};
    case TimeOfDay::Day:
        return {{"kitchen", "chopping onions at the table", Piece::Table},
                {"kitchen", "plucking a hen by the barrels", Piece::Barrel},
                {"kitchen", "scouring a pot", {}}};
    case TimeOfDay::Evening:
        return {{"kitchen", "basting a joint over the hearth", Piece::Hearth},
                {"kitchen", "pulling pies from the oven", Piece::Oven},
                {"kitchen", "ladling stew", {}}};
    case TimeOfDay::Night:
        return sleep({"bunk room", "servants' quarters", "barracks", "dormitory", "bedroom", "loft", "attic"}) +
               Stations{{"kitchen", "asleep by the banked fire", Piece::Hearth}};
    }
    return {};
}

Member cook()
{
    return {"cook",
            {1, 1, 1, 1},
            {cookStations(TimeOfDay::Morning), cookStations(TimeOfDay::Day), cookStations(TimeOfDay::Evening),
             cookStations(TimeOfDay::Night)}};
}

Member hiddenPriest()
{
    const Stations hiding{{"priest hole", "hiding, a candle cupped in one hand", Piece::Bench},
                          {"priest hole", "hiding by the chest", Piece::Chest},
                          {"priest hole", "hiding in the dark", {}}};
    return {"hunted priest", all(1), {hiding, hiding, hiding, hiding}, true};
}

Member smuggler(int count)
{
    const Stations store{{"smugglers' store", "stacking casks", Piece::Barrel},
                         {"smugglers' store", "prising open a crate", Piece::Crate}};
    return {"smuggler", {0, 0, count, count}, {store, store, store, store}, true};
}

/** The rooms of a kind that hold people; the ones whose sizes the cast follows. */
struct CastSize
{
    int rooms = 0; ///< rooms open to the building, corridors left out
    int guestRooms = 0;
    bool has(std::string_view purpose) const;
    const std::vector<std::string_view> *purposes = nullptr;
};

bool CastSize::has(std::string_view purpose) const
{
    return std::ranges::find(*purposes, purpose) != purposes->end();
}

std::vector<Member> innCast(const CastSize &size, CastRandom &random)
{
    const int r = size.rooms;
    std::vector<Member> cast;
    cast.push_back({"innkeeper",
                    all(1),
                    {Stations{{"common room", "wiping down the counter", Piece::Counter},
                              {"kitchen", "tasting the porridge", Piece::Hearth}},
                     Stations{{"taproom", "tapping a new cask", Piece::Barrel},
                              {"common room", "haggling with a carter over the price of ale", Piece::Counter}},
                     Stations{{"common room", "pouring ale behind the counter", Piece::Counter},
                              {"taproom", "pouring ale behind the counter", Piece::Counter}},
                     Stations{{"innkeeper's room", "counting the day's takings at the desk", Piece::Desk, 30}} +
                         sleep({"innkeeper's room", "bedroom", "bunk room", "loft"})}});
    cast.push_back(
        {"innkeeper's spouse",
         all(1),
         {Stations{{"kitchen", "kneading dough at the table", Piece::Table},
                   {"common room", "laying out bowls", Piece::Table}},
          Stations{{"linen store", "folding sheets", Piece::Shelf}, {"guest room", "making a bed", Piece::Bed}},
          Stations{{"common room", "carrying plates to the tables", Piece::Table}},
          sleep({"innkeeper's room", "bedroom", "bunk room"})}});
    const int children = r >= 8 ? 1 + (r >= 20) : 0;
    cast.push_back(
        {"innkeeper's child",
         all(children),
         {Stations{{"common room", "sweeping the floor", {}}},
          Stations{{"common room", "scrubbing a table", Piece::Table}},
          Stations{{"kitchen", "washing pots", Piece::Barrel}, {"common room", "fetching mugs", {}}},
          sleep({"innkeeper's room", "bunk room", "bedroom"}) + Stations{{"loft", "asleep in the straw", {}}}}});
    if (size.has("kitchen"))
        cast.push_back(cook());
    const int servers = std::min(4, 1 + r / 15);
    cast.push_back({"server",
                    all(servers),
                    {Stations{{"common room", "laying out bowls", Piece::Table}},
                     Stations{{"common room", "sweeping the floor", {}}},
                     Stations{{"common room", "carrying ale to the tables", Piece::Table},
                              {"taproom", "carrying ale to the tables", Piece::Table}},
                     sleep({"bunk room", "loft", "bedroom"})}});
    const int guests = (size.guestRooms * 2 + 2) / 3;
    cast.push_back(
        {"guest",
         {guests, guests / 2, guests, guests},
         {Stations{{"common room", "eating breakfast", Piece::Bench}, {OwnRoom, "packing a bag", Piece::Bed}},
          Stations{{OwnRoom, "resting on the bed", Piece::Bed}},
          Stations{{"common room", "eating stew", Piece::Bench},
                   {OwnRoom, "writing a letter at the table", Piece::Table, 40},
                   {OwnRoom, "unpacking", Piece::Bed}},
          Stations{{OwnRoom, "asleep", Piece::Bed}}}});
    const Stations drinking{{"common room", "singing by the hearth", Piece::Hearth, 20},
                            {"common room", "leaning on the counter with a mug", Piece::Counter, 30},
                            {"common room", "drinking ale at a table", Piece::Bench},
                            {"common room", "playing dice at a table", Piece::Chair},
                            {"taproom", "drinking ale", Piece::Chair},
                            {"common room", "drinking ale", {}}};
    cast.push_back({"patron", {0, 1 + r / 15, std::min(12, 2 + r / 5), 0}, {drinking, drinking, drinking, {}}, true});
    if (size.has("smugglers' store") && random.chance(30))
        cast.push_back(smuggler(1 + random.below(2)));
    if (size.has("priest hole") && random.chance(25))
        cast.push_back(hiddenPriest());
    return cast;
}

const std::array<Stations, 4> &watchOffDuty()
{
    static const std::array<Stations, 4> stations{
        Stations{{"mess hall", "eating porridge", Piece::Bench}, {"great hall", "eating porridge", Piece::Bench}},
        Stations{{"drill yard", "drilling with spears", Piece::WeaponRack},
                 {"barracks", "mending a boot", Piece::Bed},
                 {"guardroom", "sharpening a sword", Piece::WeaponRack}},
        Stations{{"mess hall", "eating supper", Piece::Bench}, {"great hall", "eating supper", Piece::Bench}},
        sleep({"barracks", "dormitory", "bedroom"})};
    return stations;
}

std::vector<Member> keepCast(const CastSize &size, CastRandom &random)
{
    const int r = size.rooms;
    std::vector<Member> cast;
    cast.push_back({"commander",
                    all(1),
                    {Stations{{"great hall", "breaking fast at the high table", Piece::Throne},
                              {"mess hall", "breaking fast", Piece::Bench}},
                     Stations{{"drill yard", "watching the drill", {}},
                              {"armoury", "checking the armoury's tally", Piece::WeaponRack},
                              {"guardroom", "inspecting the watch", Piece::WeaponRack}},
                     Stations{{"great hall", "dining at the high table", Piece::Bench},
                              {"mess hall", "dining with the watch", Piece::Bench}},
                     sleep({"lord's chamber", "bedroom", "barracks"})}});
    const Stations onWatch{{"gatehouse", "keeping watch at the gate", {}},
                           {"watch room", "keeping watch", Piece::WeaponRack},
                           {"guardroom", "playing dice at the table while on watch", Piece::Bench},
                           {"guardroom", "keeping watch", {}},
                           {"", "keeping watch on the rounds", {}}};
    Member watch{"watch", all(std::min(10, 2 + r / 8)), {onWatch, onWatch, onWatch, onWatch}};
    watch.offDuty = &watchOffDuty();
    cast.push_back(watch);
    if (size.has("kitchen"))
        cast.push_back(cook());
    cast.push_back(
        {"servant",
         all(std::min(6, 1 + r / 12)),
         {Stations{{"kitchen", "hauling water", Piece::Barrel}, {"great hall", "laying the tables", Piece::Table}},
          Stations{{"storehouse", "counting sacks", Piece::Crate},
                   {"great hall", "scrubbing the floor", {}},
                   {"storeroom", "counting sacks", Piece::Crate}},
          Stations{{"great hall", "serving at table", Piece::Table}, {"mess hall", "serving stew", Piece::Table}},
          sleep({"barracks", "dormitory", "bedroom"}) + Stations{{"kitchen", "asleep by the hearth", Piece::Hearth}}}});
    if (size.has("smithy"))
        cast.push_back({"smith",
                        all(1),
                        {Stations{{"smithy", "stoking the forge", Piece::Hearth}},
                         Stations{{"smithy", "hammering a blade at the anvil", Piece::Anvil}},
                         Stations{{"smithy", "quenching a horseshoe", Piece::Anvil}},
                         sleep({"barracks"}) + Stations{{"smithy", "asleep by the forge", Piece::Hearth}}}});
    if (size.has("cell") && random.chance(60)) {
        const Stations cell{{"cell", "sitting in chains on the bench", Piece::Bench}, {"cell", "pacing", {}}};
        const Stations night{{"cell", "asleep on the bench", Piece::Bench}, {"cell", "huddled in a corner", {}}};
        cast.push_back({"prisoner", all(1), {cell, cell, cell, night}, true});
    }
    return cast;
}

std::vector<Member> templeCast(const CastSize &size, CastRandom &)
{
    const int r = size.rooms;
    std::vector<Member> cast;
    cast.push_back({"high priest",
                    all(1),
                    {Stations{{"sanctuary", "leading the morning prayers at the altar", Piece::Altar},
                              {"nave", "leading the morning prayers at the altar", Piece::Altar}},
                     Stations{{"scriptorium", "reading at a desk", Piece::Desk},
                              {"vestry", "counting the offerings", Piece::Chest},
                              {"library", "reading", Piece::Bookcase}},
                     Stations{{"nave", "leading the evening service at the altar", Piece::Altar},
                              {"sanctuary", "leading the evening service at the altar", Piece::Altar}},
                     sleep({"priests' cell", "dormitory", "bedroom"})}});
    const Stations priestNight = Stations{{"hidden shrine", "praying in secret at the altar", Piece::Altar, 15}} +
                                 sleep({"priests' cell", "dormitory"});
    cast.push_back(
        {"priest",
         all(std::min(5, 1 + r / 12)),
         {Stations{{"chapel", "praying at the altar", Piece::Altar}, {"nave", "chanting", Piece::Pew}},
          Stations{{"scriptorium", "copying a manuscript", Piece::Desk},
                   {"library", "reading", Piece::Bookcase},
                   {"chapter house", "debating a point of doctrine", Piece::Bench}},
          Stations{{"nave", "singing in the choir", Piece::Pew}, {"chapel", "praying", Piece::Pew}}, priestNight}});
    cast.push_back({"acolyte",
                    all(std::min(8, 1 + r / 8)),
                    {Stations{{"nave", "lighting the candles at the altar", Piece::Altar},
                              {"refectory", "laying the tables", Piece::Table}},
                     Stations{{"nave", "sweeping between the pews", Piece::Pew},
                              {"refectory", "scrubbing the tables", Piece::Table},
                              {"kitchen", "peeling turnips", Piece::Table}},
                     Stations{{"nave", "swinging a censer", Piece::Pew}}, sleep({"dormitory", "priests' cell"})}});
    if (size.has("kitchen"))
        cast.push_back(cook());
    const Stations praying{{"nave", "praying on a pew", Piece::Pew},
                           {"chapel", "praying on a pew", Piece::Pew},
                           {"shrine", "praying at the shrine", Piece::Statue},
                           {"nave", "praying", {}},
                           {"chapel", "praying", {}},
                           {"sanctuary", "praying", {}},
                           {"oratory", "praying", Piece::Bench},
                           {"narthex", "waiting for the service to begin", {}}};
    cast.push_back({"worshipper", {2 + r / 8, 1, std::min(16, 3 + r / 5), 0}, {praying, praying, praying, {}}, true});
    return cast;
}

std::vector<Member> shopCast(const CastSize &size, CastRandom &random)
{
    const int r = size.rooms;
    std::vector<Member> cast;
    cast.push_back({"owner",
                    all(1),
                    {Stations{{"shop floor", "unlocking the till behind the counter", Piece::Counter}},
                     Stations{{"shop floor", "serving a customer at the counter", Piece::Counter}},
                     Stations{{"office", "counting the day's takings at the desk", Piece::Desk},
                              {"shop floor", "counting the day's takings at the counter", Piece::Counter}},
                     sleep({"bedroom", "living room", "loft"})}});
    if (r >= 6)
        cast.push_back(
            {"owner's spouse",
             all(1),
             {Stations{{"kitchen", "cooking breakfast at the hearth", Piece::Hearth}},
              Stations{{"stockroom", "taking stock", Piece::Shelf}, {"workshop", "at the workbench", Piece::Workbench}},
              Stations{{"living room", "mending by the hearth", Piece::Hearth},
                       {"living room", "mending", Piece::Chair}},
              sleep({"bedroom", "living room"})}});
    if (size.has("kitchen"))
        cast.push_back(cook());
    cast.push_back({"apprentice",
                    all(std::min(5, 1 + r / 10)),
                    {Stations{{"workshop", "sweeping shavings", Piece::Workbench},
                              {"shop floor", "dusting the shelves", Piece::Shelf}},
                     Stations{{"workshop", "at work at the bench", Piece::Workbench},
                              {"workroom", "at work at the bench", Piece::Workbench},
                              {"shop floor", "stacking the shelves", Piece::Shelf}},
                     Stations{{"living room", "eating supper", Piece::Chair}, {"kitchen", "washing up", Piece::Table}},
                     sleep({"apprentices' room", "bedroom"}) +
                         Stations{{"workshop", "asleep under the bench", Piece::Workbench}, {"loft", "asleep", {}}}}});
    const Stations browsing{{"shop floor", "haggling at the counter", Piece::Counter, 50},
                            {"shop floor", "looking over the goods", Piece::Shelf},
                            {"showroom", "looking over the goods", Piece::Shelf},
                            {"shop floor", "waiting to be served", {}}};
    cast.push_back(
        {"customer", {1, std::min(6, 2 + r / 12), r >= 10 ? 1 : 0, 0}, {browsing, browsing, browsing, {}}, true});
    if (size.has("smugglers' store") && random.chance(25))
        cast.push_back(smuggler(1));
    if (size.has("priest hole") && random.chance(20))
        cast.push_back(hiddenPriest());
    return cast;
}

std::vector<Member> householdCast(const CastSize &size, CastRandom &random, bool manor)
{
    const int r = size.rooms;
    std::vector<Member> cast;
    const Stations headNight =
        Stations{{"hidden study", "poring over letters by candlelight", Piece::Desk, 10}} + sleep({"bedroom", "solar"});
    const Stations morning{{"dining room", "breaking fast", Piece::Chair},
                           {"great room", "breaking fast", Piece::Bench},
                           {"kitchen", "breaking fast", Piece::Bench}};
    const Stations day{{"study", "going over the accounts at the desk", Piece::Desk},
                       {"library", "reading", Piece::Chair},
                       {"workroom", "at work at the bench", Piece::Workbench},
                       {"workshop", "at work at the bench", Piece::Workbench},
                       {"drawing room", "receiving a visitor", Piece::Chair},
                       {"parlour", "receiving a visitor", Piece::Chair}};
    const Stations evening{{"dining room", "dining", Piece::Chair},
                           {"drawing room", "reading by the hearth", Piece::Hearth},
                           {"parlour", "reading by the hearth", Piece::Hearth},
                           {"great room", "eating supper", Piece::Bench},
                           {"kitchen", "eating supper", Piece::Bench}};
    cast.push_back({manor ? "lord" : "householder", all(1), {morning, day, evening, headNight}});
    const Stations spouseDay{{"drawing room", "writing letters", Piece::Chair},
                             {"sitting room", "sewing", Piece::Chair},
                             {"parlour", "sewing", Piece::Chair},
                             {"music room", "playing the lute", Piece::Chair},
                             {"kitchen", "salting beans", Piece::Table}};
    cast.push_back({manor ? "lady" : "spouse", all(1), {morning, spouseDay, evening, sleep({"bedroom", "solar"})}});
    const int children = manor ? std::min(3, 1 + r / 20) : std::min(3, r / 8);
    cast.push_back({"child",
                    all(children),
                    {Stations{{"nursery", "at lessons on the rug", Piece::Rug}} + morning,
                     Stations{{"long gallery", "playing tag", {}},
                              {"nursery", "playing with a wooden horse", Piece::Rug},
                              {"hall", "playing with a wooden horse", {}}},
                     Stations{{"nursery", "being put to bed", Piece::Bed}} + evening,
                     sleep({"nursery", "bedroom", "loft", "attic"})}});
    if (size.has("kitchen"))
        cast.push_back(cook());
    const Stations servantNight = sleep({"servants' quarters", "bunk room", "loft", "attic", "bedroom"});
    if (manor) {
        cast.push_back(
            {"steward",
             all(1),
             {Stations{{"servants' hall", "giving out the day's work", Piece::Table}},
              Stations{{"storeroom", "checking the stores", Piece::Shelf}, {"study", "copying accounts", Piece::Desk}},
              Stations{{"dining room", "overseeing the service", {}}}, servantNight}});
        cast.push_back(
            {"maid",
             all(std::min(6, 1 + r / 10)),
             {Stations{{"bedroom", "making the bed", Piece::Bed}, {"nursery", "airing the bedding", Piece::Bed}},
              Stations{{"ballroom", "polishing the floor", {}},
                       {"long gallery", "dusting the statues", Piece::Statue},
                       {"drawing room", "dusting", Piece::Chair}},
              Stations{{"dining room", "serving at table", Piece::Table},
                       {"servants' hall", "eating supper", Piece::Bench}},
              servantNight}});
        if (r >= 12)
            cast.push_back({"footman",
                            all(1),
                            {Stations{{"entrance hall", "polishing the silver", {}}},
                             Stations{{"entrance hall", "waiting by the door", {}}},
                             Stations{{"dining room", "pouring the wine", Piece::Table}}, servantNight}});
    } else {
        const int servants = std::min(2, r / 10);
        cast.push_back(
            {"servant",
             all(servants),
             {Stations{{"scullery", "scrubbing pots", Piece::Barrel}, {"hall", "sweeping the hearth", {}}},
              Stations{{"bedroom", "making the bed", Piece::Bed}, {"hall", "sweeping", {}}},
              Stations{{"dining room", "serving at table", Piece::Table}, {"kitchen", "washing up", Piece::Table}},
              servantNight}});
    }
    if (size.has("priest hole") && random.chance(manor ? 30 : 20))
        cast.push_back(hiddenPriest());
    if (size.has("smugglers' store") && random.chance(20))
        cast.push_back(smuggler(1));
    return cast;
}

/** What one room offers the people: its purpose and furniture, whether it is open and where people already are. */
struct RoomPlace
{
    const Room *room = nullptr;
    const RoomFurnishing *furnishing = nullptr;
    bool open = false;   ///< it has a way in and is not behind a secret door
    bool hidden = false; ///< behind a secret door
    std::vector<Cell> taken;
    std::vector<int> sleepers; ///< by piece: how many lie in each bed
};

/** How many sleep in a bed: one in a bed of two squares, two in one of four. */
int bedPlaces(const PlacedPiece &bed)
{
    return std::max(1, bed.width * bed.height / 2);
}

bool covered(const RoomFurnishing &furnishing, Cell cell)
{
    return std::ranges::any_of(furnishing.pieces, [&](const PlacedPiece &piece) {
        return !isWalkable(piece.piece) && piece.covers(cell.x, cell.y);
    });
}

bool isSeat(Piece piece)
{
    return piece == Piece::Chair || piece == Piece::Bench || piece == Piece::Pew || piece == Piece::Throne;
}

/** A free square at @p piece in @p place: on it for a seat, beside it for anything else. */
std::optional<Cell> squareAt(const RoomPlace &place, const FloorRooms &floor, const PlacedPiece &piece)
{
    const auto free = [&](Cell cell) { return std::ranges::find(place.taken, cell) == place.taken.end(); };
    if (isSeat(piece.piece) || piece.piece == Piece::Rug) {
        for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
            for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
                if (free({x, y}))
                    return Cell{x, y};
        return std::nullopt;
    }
    // Beside it, in reading order: above, the sides, below.
    for (int y = piece.at.y - 1; y <= piece.at.y + piece.height; ++y)
        for (int x = piece.at.x - 1; x <= piece.at.x + piece.width; ++x) {
            const bool beside =
                (x >= piece.at.x && x < piece.at.x + piece.width) != (y >= piece.at.y && y < piece.at.y + piece.height);
            const Cell cell{x, y};
            if (beside && floor.roomAt(x, y) == place.room->number && !covered(*place.furnishing, cell) && free(cell))
                return cell;
        }
    return std::nullopt;
}

std::string numberWords(int n)
{
    static constexpr std::array<std::string_view, 20> Ones{
        "no",  "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
        "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static constexpr std::array<std::string_view, 10> Tens{"",      "",      "twenty",  "thirty", "forty",
                                                           "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n >= 100) {
        std::string words = numberWords(n / 100) + " hundred";
        if (n % 100 != 0)
            words += " and " + numberWords(n % 100);
        return words;
    }
    if (n < 20)
        return std::string(Ones[static_cast<std::size_t>(std::max(0, n))]);
    std::string words(Tens[static_cast<std::size_t>(n / 10)]);
    if (n % 10 != 0)
        words.append("-").append(Ones[static_cast<std::size_t>(n % 10)]);
    return words;
}

/** Where something lies at a piece: in plain sight and hidden. Each names the piece. */
struct PieceHiding
{
    Piece piece;
    std::string_view plain;
    std::string_view hidden;
};

constexpr std::array<PieceHiding, 18> Hidings{{
    {Piece::Chest, "in the chest", "in the false bottom of the chest"},
    {Piece::Desk, "on the desk", "in a hidden drawer of the desk"},
    {Piece::Bed, "on the bed", "sewn into the mattress of the bed"},
    {Piece::Hearth, "on the mantel over the hearth", "under a loose stone by the hearth"},
    {Piece::Bookcase, "on the bookcase", "behind a row of books in the bookcase"},
    {Piece::Shelf, "on a shelf", "behind the jars on a shelf"},
    {Piece::Wardrobe, "in the wardrobe", "sewn into a cloak in the wardrobe"},
    {Piece::Altar, "on the altar", "in a hollow beneath the altar"},
    {Piece::Counter, "behind the counter", "in a locked drawer under the counter"},
    {Piece::Barrel, "on a barrel", "at the bottom of a barrel"},
    {Piece::Crate, "on a crate", "under the straw packing of a crate"},
    {Piece::Statue, "at the foot of the statue", "in a hollow in the base of the statue"},
    {Piece::Table, "on the table", "wedged under the table"},
    {Piece::Workbench, "on the workbench", "in a hidden drawer of the workbench"},
    {Piece::Oven, "on top of the oven", "behind a loose brick of the oven"},
    {Piece::Throne, "beside the throne", "in a hidden compartment of the throne"},
    {Piece::Rug, "on the rug", "under the rug"},
    {Piece::WeaponRack, "on the weapon rack", "behind the weapon rack"},
}};

/** A place in @p furnishing to put something, hidden or not, naming one of its pieces; nothing where none serves. */
std::optional<std::string> placeIn(const RoomFurnishing &furnishing, bool hidden, CastRandom &random)
{
    std::vector<std::string_view> places;
    for (const PieceHiding &hiding : Hidings)
        if (std::ranges::any_of(furnishing.pieces, [&](const PlacedPiece &p) { return p.piece == hiding.piece; }))
            places.push_back(hidden ? hiding.hidden : hiding.plain);
    if (places.empty())
        return std::nullopt;
    return std::string(random.pick(places));
}

/** What the rooms behind secret doors were made to hide, by purpose. */
struct SecretHoard
{
    std::string_view purpose;
    std::vector<std::string_view> what; ///< "{n}" is a count of coins, "{metal}" their metal
};

const std::vector<SecretHoard> &secretHoards()
{
    static const std::vector<SecretHoard> hoards{
        {"strongroom", {"a strongbox of {n} {metal} coins", "an iron-bound coffer of {n} {metal} coins and a deed"}},
        {"vault",
         {"the treasure of the house: {n} {metal} coins in sacks", "{n} {metal} coins and a crown of old gold"}},
        {"smugglers' store",
         {"casks of untaxed brandy and {n} {metal} coins of takings",
          "bolts of smuggled silk and a purse of {n} {metal} coins"}},
        {"hidden shrine",
         {"an idol of a forbidden god and {n} {metal} coins of offerings",
          "a forbidden scripture and {n} {metal} coins"}},
        {"priest hole",
         {"a hunted priest's vestments and {n} {metal} coins", "a prayer book and a purse of {n} {metal} coins"}},
        {"hidden study", {"letters in cipher and {n} {metal} coins", "a ledger of bribes and {n} {metal} coins"}},
        {"bolt-hole",
         {"a packed bag with a change of clothes and {n} {metal} coins", "a rope, a lantern and {n} {metal} coins"}},
    };
    return hoards;
}

/** What a room of a purpose may hold, in plain sight or hidden, besides a purse. */
const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> &roomValuables()
{
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> valuables{
        {"treasury", {"the temple's plate: {n} silver chalices", "a reliquary of gold holding a saint's finger"}},
        {"vestry", {"a silver censer", "the offerings: {n} {metal} coins"}},
        {"sanctuary", {"a gold-leafed holy book", "a silver bell"}},
        {"study", {"a signet ring", "a ledger with a page torn out"}},
        {"office", {"the day's takings: {n} {metal} coins", "a ledger with a page torn out"}},
        {"lord's chamber", {"a jewelled dagger", "a gold signet ring"}},
        {"innkeeper's room", {"the inn's takings: {n} {metal} coins", "a silver locket"}},
        {"guest room", {"a traveller's purse of {n} {metal} coins", "a silver-handled razor"}},
        {"bedroom", {"a silver locket", "a purse of {n} {metal} coins"}},
        {"armoury", {"a sword with a silvered hilt", "a pouch of {n} {metal} coins"}},
        {"shop floor", {"the till: {n} {metal} coins", "a pair of fine brass scales"}},
        {"kitchen", {"a silver ladle", "the housekeeping purse of {n} {metal} coins"}},
        {"dining room", {"{n} silver spoons", "a silver salt cellar"}},
        {"library", {"a rare illuminated book", "a map of the old tunnels"}},
        {"common room", {"a lost purse of {n} {metal} coins", "a dropped silver ring"}},
        {"nursery", {"a child's hoard of {n} {metal} coins", "a wooden box of painted soldiers"}},
    };
    return valuables;
}

/** Whether only a room behind a secret door has @p purpose: the rooms whose hoards are listed. */
bool isSecretPurpose(std::string_view purpose)
{
    return std::ranges::find(secretHoards(), purpose, &SecretHoard::purpose) != secretHoards().end();
}

int wealthOf(Kind kind, BuildingSize size)
{
    int wealth = static_cast<int>(size);
    if (kind == Kind::Keep || kind == Kind::Manor)
        wealth += 3;
    else if (kind == Kind::Temple || kind == Kind::Shop)
        wealth += 2;
    else
        wealth += 1;
    return wealth; // 1 to 7
}

std::string filled(std::string_view pattern, int count, std::string_view metal)
{
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 3) == "{n}") {
            text += numberWords(count);
            i += 2;
        } else if (pattern.substr(i, 7) == "{metal}") {
            text += metal;
            i += 6;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

constexpr std::array<std::string_view, 4> Traps{"a poisoned needle in the lock", "a spring blade in the door frame",
                                                "a falling block over the threshold",
                                                "a jar of hornets above the door"};

/** Which rooms' doors are locked, how likely, who holds the key (the first of the roles there is) and a trap's chance.
 */
struct LockRule
{
    std::string_view purpose;
    int chance = 0;
    std::vector<std::string_view> keyRoles; ///< the building's head where none of them is
    int trapChance = 0;
};

const std::vector<LockRule> &lockRules()
{
    static const std::vector<LockRule> rules{
        {"treasury", 100, {"high priest"}, 50},
        {"vault", 100, {}, 60},
        {"strongroom", 100, {}, 40},
        {"smugglers' store", 80, {"smuggler"}, 40},
        {"hidden study", 60, {}, 0},
        {"study", 70, {}, 0},
        {"office", 80, {"owner"}, 0},
        {"lord's chamber", 60, {"commander"}, 0},
        {"innkeeper's room", 80, {"innkeeper"}, 0},
        {"guest room", 60, {OwnRoom, "innkeeper"}, 0},
        {"armoury", 80, {"commander"}, 0},
        {"cell", 100, {"watch", "commander"}, 0},
        {"vestry", 60, {"high priest"}, 0},
        {"stockroom", 50, {"owner"}, 0},
        {"linen store", 40, {"innkeeper's spouse", "innkeeper"}, 0},
        {"box room", 30, {}, 0},
    };
    return rules;
}

constexpr std::array<std::string_view, 8> HookTexts{
    "{who} carries a letter sewn into a sleeve, addressed to someone who died last winter.",
    "{who} owes a great deal of money to someone dangerous, and is looking for a way out.",
    "{who} swears there is digging under the floor at night, and nobody believes it.",
    "{who} saw a stranger in a grey hood slip something under a door two nights ago.",
    "{who} is not who they claim to be: the name is borrowed from a dead cousin.",
    "{who} wants someone to carry a sealed packet to the next town and ask no questions.",
    "{who} keeps glancing at one wall, as if expecting it to open.",
    "{who} has lost a ring of great worth to the family and blames a guest.",
};

constexpr std::array<std::string_view, 5> RoomHookTexts{
    "A ledger here has a page torn out; the stub shows the last entry was a large payment.",
    "Scratched low on the wall here: a map of the building with one room circled.",
    "A half-burned letter in the ashes here names a meeting at midnight.",
    "Muddy footprints here lead to a wall and stop.",
    "Someone has carved fresh marks here, counting days.",
};

} // namespace

Inhabitants inhabit(const Building &building, const Furnishing &furnishing, TimeOfDay time)
{
    Inhabitants result;
    result.time = time;
    if (!furnishing.furnished())
        return result;
    CastRandom random(building.seed, furnishing.kind, time);
    const BuildingRooms &rooms = building.rooms();

    // The rooms as the people see them.
    std::vector<RoomPlace> places;
    std::vector<std::string_view> openPurposes;
    std::vector<int> placeOf(static_cast<std::size_t>(rooms.largestNumber()) + 1, -1);
    CastSize size;
    for (const FloorRooms &floor : rooms.floors) {
        const std::vector<int> hidden = hiddenRooms(building, furnishing, floor.level);
        for (const Room &room : floor.rooms) {
            RoomPlace place;
            place.room = &room;
            const auto furnished = std::ranges::find(furnishing.rooms, room.number, &RoomFurnishing::room);
            if (furnished == furnishing.rooms.end())
                continue;
            place.furnishing = &*furnished;
            place.hidden = std::ranges::binary_search(hidden, room.number);
            place.open = wayInCount(room) > 0 && !place.hidden;
            place.sleepers.assign(furnished->pieces.size(), 0);
            if (place.open) {
                openPurposes.push_back(furnished->purpose);
                if (!room.corridor)
                    ++size.rooms;
                if (furnished->purpose == "guest room")
                    ++size.guestRooms;
            } else if (place.hidden && wayInCount(room) > 0 && isSecretPurpose(furnished->purpose)) {
                openPurposes.push_back(furnished->purpose);
            }
            placeOf[static_cast<std::size_t>(room.number)] = static_cast<int>(places.size());
            places.push_back(std::move(place));
        }
    }
    size.purposes = &openPurposes;

    std::vector<Member> cast;
    switch (furnishing.kind) {
    case Kind::Inn:
        cast = innCast(size, random);
        break;
    case Kind::Keep:
        cast = keepCast(size, random);
        break;
    case Kind::Temple:
        cast = templeCast(size, random);
        break;
    case Kind::Shop:
        cast = shopCast(size, random);
        break;
    case Kind::House:
        cast = householdCast(size, random, false);
        break;
    case Kind::Manor:
        cast = householdCast(size, random, true);
        break;
    case Kind::None:
        break;
    }

    // The guests' own rooms, given out in the order of the rooms.
    std::vector<int> guestRooms;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i].open && places[i].furnishing->purpose == "guest room")
            guestRooms.push_back(static_cast<int>(i));
    for (std::size_t i = guestRooms.size(); i > 1; --i)
        std::swap(guestRooms[i - 1], guestRooms[static_cast<std::size_t>(random.below(static_cast<int>(i)))]);

    std::vector<std::size_t> names(Names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = i;
    std::size_t nextName = 0;
    const auto drawName = [&] {
        // A shuffle drawn as it goes: no two people share a name until every name is taken.
        if (nextName == names.size())
            nextName = 0;
        const std::size_t at =
            nextName + static_cast<std::size_t>(random.below(static_cast<int>(names.size() - nextName)));
        std::swap(names[nextName], names[at]);
        return std::string(Names[names[nextName++]]);
    };

    const std::size_t t = static_cast<std::size_t>(time);
    const int mainRoom = [&] {
        if (building.entry)
            if (const int number = rooms.floor(1).roomAt(building.entry->x, building.entry->y);
                number > 0 && placeOf[static_cast<std::size_t>(number)] >= 0 &&
                places[static_cast<std::size_t>(placeOf[static_cast<std::size_t>(number)])].open)
                return placeOf[static_cast<std::size_t>(number)];
        for (std::size_t i = 0; i < places.size(); ++i)
            if (places[i].open)
                return static_cast<int>(i);
        return -1;
    }();
    if (mainRoom < 0)
        return result;

    // Tries a station for a person with @p own as their own room: the place and the square, or nothing.
    const auto tryStation = [&](const Station &station, int own, Person &person) -> bool {
        if (station.chance < 100 && !random.chance(station.chance))
            return false;
        std::vector<int> candidates;
        if (station.purpose == OwnRoom) {
            if (own >= 0)
                candidates.push_back(own);
        } else {
            for (std::size_t i = 0; i < places.size(); ++i) {
                const RoomPlace &place = places[i];
                if (station.purpose.empty() ? place.open
                                            : place.furnishing->purpose == station.purpose &&
                                                  (place.open || (place.hidden && wayInCount(*place.room) > 0 &&
                                                                  isSecretPurpose(station.purpose))))
                    candidates.push_back(static_cast<int>(i));
            }
        }
        if (candidates.empty())
            return false;
        const std::size_t start = static_cast<std::size_t>(random.below(static_cast<int>(candidates.size())));
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            RoomPlace &place = places[static_cast<std::size_t>(candidates[(start + k) % candidates.size()])];
            const FloorRooms &floor = rooms.floor(place.room->level);
            if (!station.piece) {
                person.room = place.room->number;
                person.doing = station.doing;
                return true;
            }
            const bool sleeping = *station.piece == Piece::Bed && station.doing == "asleep";
            const std::vector<PlacedPiece> &pieces = place.furnishing->pieces;
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                const PlacedPiece &piece = pieces[p];
                if (piece.piece != *station.piece)
                    continue;
                std::optional<Cell> at;
                if (sleeping) {
                    if (place.sleepers[p] >= bedPlaces(piece))
                        continue;
                    // The sleepers lie side by side: the first on the bed's first square, the next beside.
                    const int index = place.sleepers[p];
                    at = piece.width > 1 ? Cell{piece.at.x + index % piece.width, piece.at.y}
                                         : Cell{piece.at.x, piece.at.y + index % piece.height};
                    ++place.sleepers[p];
                } else {
                    at = squareAt(place, floor, piece);
                    if (!at)
                        continue;
                }
                place.taken.push_back(*at);
                person.room = place.room->number;
                person.at = at;
                person.doing = station.doing;
                return true;
            }
        }
        return false;
    };

    // Where the rooms their work is done in are missing or full: somewhere in the building, about it.
    static const Stations FallbackDay{{"", "mending something at the table", Piece::Table, 50},
                                      {"", "fetching something from a chest", Piece::Chest, 50},
                                      {"", "sweeping the floor", {}}};
    static const Stations FallbackNight{
        {"", "asleep", Piece::Bed}, {"", "asleep on a bench", Piece::Bench}, {"", "dozing in a chair", Piece::Chair}};
    for (const Member &member : cast) {
        for (int i = 0; i < member.count[t]; ++i) {
            Person person;
            person.role = member.role;
            const Stations &stations =
                member.offDuty && (i + static_cast<int>(t)) % 2 == 1 ? (*member.offDuty)[t] : member.stations[t];
            int own = -1;
            if (member.role == "guest") {
                if (static_cast<std::size_t>(i) >= guestRooms.size())
                    break;
                own = guestRooms[static_cast<std::size_t>(i)];
            }
            bool placed = false;
            for (const Station &station : stations)
                if ((placed = tryStation(station, own, person)))
                    break;
            if (!placed && member.onlyThere)
                continue;
            if (!placed)
                for (const Station &station : time == TimeOfDay::Night ? FallbackNight : FallbackDay)
                    if ((placed = tryStation(station, own, person)))
                        break;
            if (!placed) {
                const RoomPlace &place = places[static_cast<std::size_t>(mainRoom)];
                person.room = place.room->number;
                person.doing = time == TimeOfDay::Night ? "awake and restless" : "going about their work";
            }
            person.name = drawName();
            result.people.push_back(std::move(person));
        }
    }
    std::ranges::stable_sort(result.people, {}, &Person::room);

    const auto holder = [&](const Person &person) { return "the " + person.role + ", " + person.name; };
    const auto withRole = [&](std::string_view role) -> const Person * {
        const auto found = std::ranges::find(result.people, role, &Person::role);
        return found == result.people.end() ? nullptr : &*found;
    };

    // Things worth finding.
    const int wealth = wealthOf(furnishing.kind, building.options.SizeClass);
    // The coins of a room's hoard or takings are of the building's wealth; a purse dropped anywhere else, lesser.
    const auto metalOf = [](int worth) -> std::string_view {
        return worth >= 5 ? "gold" : worth >= 3 ? "silver" : "copper";
    };
    std::set<std::string> entries;
    const auto addThing = [&](const RoomPlace &place, std::vector<std::string_view> patterns, bool hidden, int scale,
                              std::string_view metal) {
        std::optional<std::string> where = placeIn(*place.furnishing, hidden, random);
        if (!where) {
            if (!hidden)
                return;
            where = "in a hollow under the floor";
        }
        for (int tries = 0; tries < 8 && !patterns.empty(); ++tries) {
            const std::string_view pattern = random.pick(patterns);
            const int count = scale * (2 + random.below(10)) + random.below(scale + 1);
            std::string what = filled(pattern, count, metal);
            if (entries.insert(what).second) {
                result.things.push_back({std::move(what), place.room->number, *where, hidden});
                return;
            }
        }
        if (hidden) {
            // Every room behind a secret door holds something: a cache no other room has.
            for (int count = scale * 12;; ++count) {
                std::string what = "a hidden cache of " + numberWords(count) + " " + std::string(metal) + " coins";
                if (entries.insert(what).second) {
                    result.things.push_back({std::move(what), place.room->number, *where, true});
                    return;
                }
            }
        }
    };
    for (const RoomPlace &place : places) {
        const std::string_view purpose = place.furnishing->purpose;
        if (place.hidden) {
            const auto hoard = std::ranges::find(secretHoards(), purpose, &SecretHoard::purpose);
            addThing(place, hoard == secretHoards().end() ? std::vector<std::string_view>{} : hoard->what, true,
                     wealth * 4, metalOf(wealth));
            continue;
        }
        const auto valuables = std::ranges::find(roomValuables(), purpose,
                                                 &std::pair<std::string_view, std::vector<std::string_view>>::first);
        const bool rich = valuables != roomValuables().end();
        if (random.chance(rich ? 55 : 8)) {
            std::vector<std::string_view> patterns = {"a purse of {n} {metal} coins", "a pouch of {n} {metal} coins"};
            if (rich)
                patterns = valuables->second;
            addThing(place, patterns, random.chance(45), wealth, metalOf(rich ? wealth : wealth - 2));
        }
    }

    // Locked doors.
    for (const RoomPlace &place : places) {
        const Room &room = *place.room;
        const auto rule = std::ranges::find(lockRules(), place.furnishing->purpose, &LockRule::purpose);
        if (rule == lockRules().end() || wayInCount(room) >= 3 || room.doors.empty() || !random.chance(rule->chance))
            continue;
        std::string key;
        for (std::string_view role : rule->keyRoles) {
            if (role == OwnRoom) {
                // The guest whose room it is holds the key when the time finds them there.
                const auto guest = std::ranges::find_if(
                    result.people, [&](const Person &p) { return p.role == "guest" && p.room == room.number; });
                if (guest != result.people.end()) {
                    key = holder(*guest);
                    break;
                }
                continue;
            }
            if (const Person *person = withRole(role)) {
                key = holder(*person);
                break;
            }
        }
        if (key.empty() && !result.people.empty()) {
            const auto head = std::ranges::find(result.people, cast.front().role, &Person::role);
            key = holder(head != result.people.end() ? *head : result.people.front());
        }
        if (key.empty())
            continue;
        for (const RoomDoor &door : room.doors) {
            if (std::ranges::any_of(result.locks,
                                    [&](const Lock &l) { return l.level == room.level && l.at == door.at; }))
                continue;
            Lock lock{room.level, door.at, key, {}};
            // A trap only on a door few pass through: neither of its rooms is one people cross.
            const Room *other = door.to > 0 ? rooms.room(door.to) : nullptr;
            const bool quiet = other && wayInCount(*other) < 3;
            if (rule->trapChance > 0 && quiet && random.chance(rule->trapChance))
                lock.trap = Traps[static_cast<std::size_t>(random.below(static_cast<int>(Traps.size())))];
            result.locks.push_back(std::move(lock));
        }
    }
    std::ranges::stable_sort(result.things, {}, &Thing::room);
    std::ranges::sort(result.locks, [](const Lock &a, const Lock &b) {
        return a.level != b.level ? a.level < b.level : readsBefore(a.at, b.at);
    });

    // Hooks: one to three, each on a person or a room.
    const int hooks = 1 + random.below(3);
    std::vector<std::size_t> usedPeople;
    std::vector<std::size_t> usedTexts;
    std::vector<std::size_t> usedRoomTexts;
    for (int h = 0; h < hooks; ++h) {
        if (!result.people.empty() && random.chance(65)) {
            std::size_t who = static_cast<std::size_t>(random.below(static_cast<int>(result.people.size())));
            std::size_t text = static_cast<std::size_t>(random.below(static_cast<int>(HookTexts.size())));
            if (std::ranges::find(usedPeople, who) != usedPeople.end() ||
                std::ranges::find(usedTexts, text) != usedTexts.end()) {
                --h;
                if (usedPeople.size() >= result.people.size() || usedTexts.size() >= HookTexts.size())
                    break;
                continue;
            }
            usedPeople.push_back(who);
            usedTexts.push_back(text);
            const Person &person = result.people[who];
            std::string name = person.name + " the " + person.role;
            std::string line(HookTexts[text]);
            line.replace(line.find("{who}"), 5, name);
            result.hooks.push_back({std::move(line), person.room, static_cast<int>(who)});
        } else {
            std::size_t text = static_cast<std::size_t>(random.below(static_cast<int>(RoomHookTexts.size())));
            if (std::ranges::find(usedRoomTexts, text) != usedRoomTexts.end())
                text = (text + 1) % RoomHookTexts.size();
            if (std::ranges::find(usedRoomTexts, text) != usedRoomTexts.end())
                continue;
            usedRoomTexts.push_back(text);
            std::vector<int> open;
            for (const RoomPlace &place : places)
                if (place.open && !place.room->corridor)
                    open.push_back(place.room->number);
            if (open.empty())
                open.push_back(places[static_cast<std::size_t>(mainRoom)].room->number);
            result.hooks.push_back({std::string(RoomHookTexts[text]), random.pick(open), std::nullopt});
        }
    }
    if (result.hooks.empty()) {
        result.hooks.push_back(
            {std::string(RoomHookTexts[0]), places[static_cast<std::size_t>(mainRoom)].room->number, std::nullopt});
    }
    return result;
}

} // namespace Plotwright::Generator
