// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "generator/inhabitants.h"
#include "generator/rooms.h"
#include "plan/planedit.h"
#include "plan/roomdescription.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::Kind;
using Generator::RoomSide;

namespace {

Plan planOf(Kind kind, int seed, Generator::BuildingSize size, Generator::BuildingShape shape, int floors,
            Generator::SecretDoorAmount secrets = Generator::SecretDoorAmount::None)
{
    Generator::GenerationOptions options;
    options.SeedText = std::to_string(seed);
    options.SizeClass = size;
    options.Shape = shape;
    options.FloorCount = floors;
    options.FurnishAs = kind;
    options.SecretDoors = secrets;
    return makePlan(options);
}

constexpr Kind Kinds[] = {Kind::House, Kind::Inn, Kind::Temple, Kind::Keep, Kind::Shop, Kind::Manor};

int sentences(const std::string &text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        count += text[i] == '.' && (i + 1 == text.size() || text[i + 1] == ' ');
    return count;
}

std::string sideWord(RoomSide side)
{
    static const char *const Words[] = {"north", "east", "south", "west"};
    return Words[static_cast<int>(side)];
}

/** The doors of @p room the players can see: those that are not secret. */
std::vector<Generator::RoomDoor> shownDoors(const Plan &plan, const Generator::Room &room)
{
    const std::vector<Generator::Cell> &secret = plan.furnishing().secretDoors(room.level);
    std::vector<Generator::RoomDoor> doors;
    for (const Generator::RoomDoor &door : room.doors)
        if (std::ranges::find(secret, door.at) == secret.end())
            doors.push_back(door);
    return doors;
}

} // namespace

TEST(RoomDescription, EveryRoomOfEveryKindAndSizeReadsInOneOrTwoSentencesUnlikeAnyOther)
{
    using Generator::BuildingShape;
    using Generator::BuildingSize;
    int rooms = 0;
    int alike = 0;
    for (Kind kind : Kinds)
        for (BuildingSize size :
             {BuildingSize::Tiny, BuildingSize::Small, BuildingSize::Medium, BuildingSize::Large, BuildingSize::Huge})
            for (BuildingShape shape : {BuildingShape::Square, BuildingShape::Rectangular, BuildingShape::Irregular})
                for (int seed : {17, 4242}) {
                    const Plan plan =
                        planOf(kind, seed, size, shape, seed % 3 + 1,
                               seed == 17 ? Generator::SecretDoorAmount::Some : Generator::SecretDoorAmount::None);
                    const std::vector<std::string> descriptions = roomDescriptions(plan);
                    ASSERT_EQ(descriptions.size(), static_cast<std::size_t>(plan.rooms().count()));
                    EXPECT_EQ(descriptions, roomDescriptions(plan)) << "the same building reads the same";
                    // The room's own words, then up to three sentences of who is there and its locked doors
                    // and entrances.
                    const std::vector<std::string> own = roomDescriptions(plan.building, plan.lights);
                    std::set<std::string> seen;
                    for (std::size_t i = 0; i < descriptions.size(); ++i) {
                        const std::string &text = own[i];
                        const std::string where = plan.origin.code + " room " + std::to_string(i + 1) + ": " + text;
                        ASSERT_EQ(descriptions[i].substr(0, text.size()), text) << where;
                        EXPECT_LE(sentences(descriptions[i]) - sentences(text), 3) << descriptions[i];
                        EXPECT_TRUE(seen.insert(descriptions[i]).second) << "two rooms read alike: " << where;
                        ASSERT_FALSE(text.empty()) << where;
                        EXPECT_TRUE(text.front() >= 'A' && text.front() <= 'Z') << where;
                        EXPECT_EQ(text.back(), '.') << where;
                        // Rooms alike in all the players can see are told apart by a third sentence for the
                        // game master: it must stay rare.
                        const bool matched = text.find(" It is much like room ") != std::string::npos;
                        alike += matched;
                        EXPECT_LE(sentences(text), matched ? 3 : 2) << where;
                        EXPECT_EQ(text.find("secret"), std::string::npos) << where;
                        EXPECT_EQ(text.find("  "), std::string::npos) << where;
                        EXPECT_EQ(text.find(" ,"), std::string::npos) << where;
                        ++rooms;
                    }
                }
    EXPECT_GT(rooms, 3000);
    EXPECT_LT(alike * 100, rooms) << alike << " of " << rooms << " rooms needed telling apart from a twin";
}

TEST(RoomDescription, AnUnfurnishedBuildingHasNone)
{
    const Plan plan =
        planOf(Kind::None, 4242, Generator::BuildingSize::Medium, Generator::BuildingShape::Rectangular, 2);
    const std::vector<std::string> descriptions = roomDescriptions(plan);
    ASSERT_EQ(descriptions.size(), static_cast<std::size_t>(plan.rooms().count()));
    EXPECT_TRUE(std::ranges::all_of(descriptions, [](const std::string &text) { return text.empty(); }));
}

TEST(RoomDescription, AnEditedPlanWithAGapInItsRoomNumbersIsDescribedByNumber)
{
    // A small inn with one wall square between two rooms erased: the rooms merge and a number below
    // the largest is free, which a list sized by the count of rooms cannot hold.
    const Plan original =
        planOf(Kind::Inn, 702, Generator::BuildingSize::Small, Generator::BuildingShape::Rectangular, 1);
    const Generator::FloorRooms &floor = original.rooms().floor(1);
    const Generator::TileGrid &cells = original.building.floor(1).cells;
    std::optional<Plan> edited;
    for (int y = 1; y < original.building.GridHeight - 1 && !edited; ++y)
        for (int x = 1; x < original.building.GridWidth - 1 && !edited; ++x) {
            if (cells[x][y] != Generator::tcIntWall || !Generator::isFloor(cells[x - 1][y]) ||
                !Generator::isFloor(cells[x + 1][y]))
                continue;
            const int a = floor.roomAt(x - 1, y);
            const int b = floor.roomAt(x + 1, y);
            if (a == b || std::max(a, b) == original.rooms().largestNumber())
                continue;
            const std::vector<Generator::Cell> square{{x, y}};
            Plan merged = Edit::strokeWalls(original, 1, square, WallStroke::Erase).plan;
            if (merged.rooms().count() < merged.rooms().largestNumber())
                edited = std::move(merged);
        }
    ASSERT_TRUE(edited) << "no wall square parts two rooms below the largest number";
    const Generator::BuildingRooms &rooms = edited->rooms();
    const std::vector<std::string> descriptions = roomDescriptions(*edited);
    ASSERT_EQ(descriptions.size(), static_cast<std::size_t>(rooms.largestNumber()));
    for (int number = 1; number <= rooms.largestNumber(); ++number) {
        const std::string &text = descriptions[static_cast<std::size_t>(number - 1)];
        if (rooms.room(number) == nullptr) {
            EXPECT_TRUE(text.empty()) << "the free number " << number << " is described";
        } else {
            EXPECT_FALSE(text.empty()) << "room " << number;
            EXPECT_GE(sentences(text), 1) << text;
        }
    }
}

TEST(RoomDescription, WaysOutAndWindowsAreNamedByTheSidesTheyLieOn)
{
    int doorsChecked = 0;
    int windowsChecked = 0;
    int shutIn = 0;
    for (Kind kind : Kinds) {
        const Plan plan = planOf(kind, 605, Generator::BuildingSize::Large, Generator::BuildingShape::Rectangular, 2,
                                 Generator::SecretDoorAmount::Some);
        const std::vector<std::string> descriptions = roomDescriptions(plan);
        for (const Generator::FloorRooms &floor : plan.rooms().floors)
            for (const Generator::Room &room : floor.rooms) {
                const std::string &text = descriptions[static_cast<std::size_t>(room.number - 1)];
                const std::vector<Generator::RoomDoor> doors = shownDoors(plan, room);
                if (doors.size() == 1) {
                    const std::string side = sideWord(doors.front().side);
                    EXPECT_TRUE(text.find("door is to the " + side) != std::string::npos ||
                                text.find("door leads " + side) != std::string::npos ||
                                text.find("door out lies to the " + side) != std::string::npos ||
                                text.find("way out is a door to the " + side) != std::string::npos ||
                                text.find("single door in the " + side + " wall") != std::string::npos)
                        << "room " << room.number << ", its door " << side << ": " << text;
                    ++doorsChecked;
                }
                // A secret door is never a way out the players are told of.
                if (doors.empty() && room.entrances.empty() && !room.stair) {
                    EXPECT_TRUE(text.find("no other way out") != std::string::npos ||
                                text.find("no way on from here") != std::string::npos ||
                                text.find("o door leads on") != std::string::npos)
                        << room.number << ": " << text;
                    shutIn += !room.doors.empty();
                }
                std::set<RoomSide> windowSides;
                int windows = 0;
                for (const Generator::Window &window : plan.furnishing().windows(room.level))
                    if (window.room == room.number) {
                        windowSides.insert(window.side);
                        ++windows;
                    }
                if (windowSides.size() == 1) {
                    const std::string side = sideWord(*windowSides.begin());
                    const bool named = windows == 1
                                           ? text.find("window looks " + side) != std::string::npos ||
                                                 text.find("window opens to the " + side) != std::string::npos ||
                                                 text.find("a window to the " + side) != std::string::npos
                                           : text.find("windows look " + side) != std::string::npos ||
                                                 text.find("light from the " + side) != std::string::npos ||
                                                 text.find("windows open to the " + side) != std::string::npos ||
                                                 text.find("windows face " + side) != std::string::npos;
                    EXPECT_TRUE(named) << "room " << room.number << ", " << windows << " windows " << side << ": "
                                       << text;
                    ++windowsChecked;
                } else if (windowSides.empty()) {
                    EXPECT_EQ(text.find("window"), std::string::npos) << room.number << ": " << text;
                }
            }
    }
    EXPECT_GT(doorsChecked, 50);
    EXPECT_GT(windowsChecked, 50);
    EXPECT_GT(shutIn, 0) << "no room was reached by secret doors alone";
}

TEST(RoomDescription, APieceAgainstOneWallIsPlacedByThatWall)
{
    // Where a room holds a single hearth, altar or throne standing against one wall only, away from the
    // doors, the opening names that wall.
    int checked = 0;
    for (Kind kind : Kinds) {
        const Plan plan = planOf(kind, 4242, Generator::BuildingSize::Large, Generator::BuildingShape::Rectangular, 3);
        const std::vector<std::string> descriptions = roomDescriptions(plan);
        for (const Generator::FloorRooms &floor : plan.rooms().floors)
            for (const Generator::Room &room : floor.rooms) {
                const auto &pieces = plan.furnishing().room(room.number).pieces;
                for (Generator::Piece landmark :
                     {Generator::Piece::Altar, Generator::Piece::Throne, Generator::Piece::Hearth}) {
                    const auto count = std::ranges::count_if(pieces, [&](auto &p) { return p.piece == landmark; });
                    if (count != 1)
                        continue;
                    const auto &piece = *std::ranges::find_if(pieces, [&](auto &p) { return p.piece == landmark; });
                    std::set<RoomSide> walls;
                    bool nearDoor = false;
                    for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
                        for (int y = piece.at.y; y < piece.at.y + piece.height; ++y) {
                            if (floor.roomAt(x, y - 1) != room.number)
                                walls.insert(RoomSide::North);
                            if (floor.roomAt(x + 1, y) != room.number)
                                walls.insert(RoomSide::East);
                            if (floor.roomAt(x, y + 1) != room.number)
                                walls.insert(RoomSide::South);
                            if (floor.roomAt(x - 1, y) != room.number)
                                walls.insert(RoomSide::West);
                            for (const Generator::RoomDoor &door : room.doors)
                                nearDoor |= std::abs(door.at.x - x) <= 2 && std::abs(door.at.y - y) <= 2;
                        }
                    if (walls.size() != 1 || nearDoor)
                        continue;
                    const std::string &text = descriptions[static_cast<std::size_t>(room.number - 1)];
                    const std::string opening = text.substr(0, text.find(". "));
                    EXPECT_NE(opening.find(sideWord(*walls.begin()) + " wall"), std::string::npos)
                        << "room " << room.number << ", " << Generator::pieceName(landmark) << " against the "
                        << sideWord(*walls.begin()) << " wall: " << text;
                    ++checked;
                    break;
                }
            }
    }
    EXPECT_GT(checked, 5);
}

TEST(RoomDescription, LightsAreToldWhereThePlanHasThem)
{
    Plan bare = planOf(Kind::Keep, 4242, Generator::BuildingSize::Medium, Generator::BuildingShape::Rectangular, 2);
    // Its furniture's lights taken out: the lights below are the test's own.
    bare.lights.clear();
    // A windowless room with something in it, and another windowless room.
    std::vector<const Generator::Room *> dark;
    for (const Generator::FloorRooms &floor : bare.rooms().floors)
        for (const Generator::Room &room : floor.rooms) {
            const auto &windows = bare.furnishing().windows(room.level);
            if (std::ranges::none_of(windows, [&](auto &w) { return w.room == room.number; }))
                dark.push_back(&room);
        }
    ASSERT_GE(dark.size(), 2u);
    const std::vector<std::string> unlit = roomDescriptions(bare);
    // With no lights in the plan at all, nothing is said of the dark.
    for (const Generator::Room *room : dark) {
        const std::string &text = unlit[static_cast<std::size_t>(room->number - 1)];
        for (const char *word : {"dark", "lamp", "light but"})
            EXPECT_EQ(text.find(word), std::string::npos) << room->number << ": " << text;
    }

    struct Case
    {
        int lights;
        std::vector<std::string> words; ///< one of them must be in the lit room's description
    };
    const std::vector<Case> cases{{1, {"a lamp burns", "a single light glows"}},
                                  {3, {"three lamps light the room", "lit by three lamps"}}};
    for (const Case &c : cases) {
        Plan lit = bare;
        const Generator::Room &room = *dark.front();
        for (int i = 0; i < c.lights; ++i)
            lit.lights.push_back({.level = room.level,
                                  .at = room.cells[static_cast<std::size_t>(i) % room.cells.size()],
                                  .radius = 3,
                                  .piece = {}});
        const std::vector<std::string> descriptions = roomDescriptions(lit);
        const std::string &text = descriptions[static_cast<std::size_t>(room.number - 1)];
        // The clause may open the second sentence, capitalised there.
        std::string lower = text;
        std::ranges::transform(lower, lower.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        EXPECT_TRUE(
            std::ranges::any_of(c.words, [&](const std::string &w) { return lower.find(w) != std::string::npos; }))
            << c.lights << " lights: " << text;
        // The other windowless rooms are now dark, where before nothing was said.
        std::string other = descriptions[static_cast<std::size_t>(dark[1]->number - 1)];
        std::ranges::transform(other, other.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        EXPECT_TRUE(other.find("dark") != std::string::npos || other.find("no light but") != std::string::npos)
            << other;
    }
}

TEST(RoomDescription, TheWordingVariesFromRoomToRoomAndBuildingToBuilding)
{
    std::map<std::string, int> openings;
    std::set<std::string> firstRooms;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        const Plan plan =
            planOf(Kind::Manor, seed, Generator::BuildingSize::Large, Generator::BuildingShape::Square, 2);
        const std::vector<std::string> descriptions = roomDescriptions(plan);
        for (const std::string &text : descriptions)
            ++openings[text.substr(0, text.find(' '))];
        firstRooms.insert(descriptions.front());
    }
    EXPECT_GE(openings["You"], 10);
    EXPECT_GE(openings["Before"], 10);
    EXPECT_GE(openings["A"] + openings["An"], 10);
    EXPECT_EQ(firstRooms.size(), 6u);
}

namespace {

/** @p text in lower case. */
std::string lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

/** The clauses of a description: its sentences, each cut at its semicolons, without the full stops. */
std::vector<std::string> clausesOf(const std::string &text)
{
    std::vector<std::string> clauses;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const bool end = (ch == '.' && (i + 1 == text.size() || text[i + 1] == ' ')) || ch == ';';
        if (!end) {
            current += ch;
            continue;
        }
        clauses.push_back(current);
        current.clear();
        if (i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    if (!current.empty())
        clauses.push_back(current);
    return clauses;
}

/**
 * The shape of a clause: in lower case, with every number ("a", "an", "two", "18"), every piece's name and
 * every direction replaced by a placeholder, so that clauses differing only in those read as one.
 */
std::string clauseShape(const std::string &clause)
{
    std::string text = " " + lowered(clause) + " ";
    // The pieces' names, the longest first so that "wall sconces" is not read as "wall" and a "sconces".
    std::vector<std::string> names;
    for (const Generator::Piece piece : Generator::allPieces()) {
        names.emplace_back(Generator::pieceName(piece));
        names.emplace_back(Generator::piecePlural(piece));
    }
    std::ranges::sort(names, [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
    const auto replaceWords = [&text](const std::string &word, const std::string &placeholder) {
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
            const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
            const std::size_t after = at + word.size();
            const bool ends = after >= text.size() || !std::isalnum(static_cast<unsigned char>(text[after]));
            if (starts && ends) {
                text.replace(at, word.size(), placeholder);
                at += placeholder.size();
            } else {
                at += word.size();
            }
        }
    };
    for (const std::string &name : names)
        replaceWords(name, "<piece>");
    for (const char *side : {"north", "east", "south", "west"})
        replaceWords(side, "<dir>");
    for (const char *number :
         {"a", "an", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve"})
        replaceWords(number, "<n>");
    // Numbers written in digits.
    std::string shape;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
                ++i;
            shape += "<n>";
        } else {
            shape += text[i];
        }
    }
    return shape.substr(1, shape.size() - 2);
}

/** The share of @p shapes' clauses that their @p top most common shapes hold. */
double topShare(const std::map<std::string, int> &shapes, std::size_t top)
{
    std::vector<int> counts;
    int total = 0;
    for (const auto &[shape, count] : shapes) {
        counts.push_back(count);
        total += count;
    }
    std::ranges::sort(counts, std::greater<>());
    int held = 0;
    for (std::size_t i = 0; i < std::min(top, counts.size()); ++i)
        held += counts[i];
    return total == 0 ? 0.0 : static_cast<double>(held) / total;
}

/** How the words of a kind of piece that burns are found in a clause; candles of both kinds share a word. */
const char *burningWord(Generator::Piece piece)
{
    switch (piece) {
    case Generator::Piece::Hearth:
        return "hearth";
    case Generator::Piece::Oven:
        return "oven";
    case Generator::Piece::Brazier:
        return "brazier";
    case Generator::Piece::WallSconce:
        return "sconce";
    case Generator::Piece::CandleStand:
    case Generator::Piece::AltarCandles:
        return "candle";
    default:
        return nullptr;
    }
}

/** The phrases only the clause of the ways out has, in whatever place of the line it stands. */
bool tellsWaysOut(const std::string &clause)
{
    for (const char *phrase :
         {"door is to the", "door leads", "door out lies", "doors lead ", "doors open to the", "doors to the",
          "main entrance opens", "door to the outside lies", "stairs lead", "no other way out", "no way on",
          "way out is a door", "doors lead out", "ways out lie", "no door leads on"})
        if (clause.find(phrase) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(ClauseShape, NumbersPiecesAndDirectionsArePlaceholders)
{
    struct Case
    {
        const char *clause;
        const char *shape;
    };
    const Case cases[] = {
        {"Two wall sconces burn along the east wall", "<n> <piece> burn along the <dir> wall"},
        {"a shelf stands in the north-west corner", "<n> <piece> stands in the <dir>-<dir> corner"},
        {"18 crates about the room", "<n> <piece> about the room"},
        {"An oven glows by the south door", "<n> <piece> glows by the <dir> door"},
        {"candles burn beside the altar", "candles burn beside the <piece>"},
        {"doors lead north, east and west", "doors lead <dir>, <dir> and <dir>"},
        {"warm from the fire in the hearth against the stand", "warm from the fire in the <piece> against the stand"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clauseShape(c.clause), c.shape) << c.clause;
    EXPECT_EQ(clausesOf("A room, bare. A chest; it is dark."),
              (std::vector<std::string>{"A room, bare", "A chest", "it is dark"}));
    EXPECT_DOUBLE_EQ(topShare({{"a", 3}, {"b", 1}}, 1), 0.75);
}

TEST(RoomDescription, LinesOverThirtyBuildingsNameEachLightOnceAgreeAndVaryTheirShape)
{
    // Every kind, five seeds each, large, two and three floors, some secret doors: the plans' own lights.
    std::map<std::string, int> shapes;
    int lines = 0;
    int aboutTheRoom = 0;
    int opening = 0;
    int middle = 0;
    int closing = 0;
    int lights = 0;
    for (const Kind kind : Kinds)
        for (const int seed : {700, 701, 702, 703, 3000}) {
            const Plan plan = planOf(kind, seed, Generator::BuildingSize::Large, Generator::BuildingShape::Rectangular,
                                     2 + seed % 2, Generator::SecretDoorAmount::Some);
            // The room's own words: who is in it and its locked doors are told after them.
            const std::vector<std::string> descriptions = roomDescriptions(plan.building, plan.lights);
            for (const Generator::FloorRooms &floor : plan.rooms().floors)
                for (const Generator::Room &room : floor.rooms) {
                    const std::string &text = descriptions[static_cast<std::size_t>(room.number - 1)];
                    const std::string where = plan.origin.code + " room " + std::to_string(room.number) + ": " + text;
                    const std::string lower = lowered(text);
                    ++lines;
                    aboutTheRoom += lower.find("about the room") != std::string::npos;
                    // Every light of these plans is a piece's, told as the piece: none is a lamp.
                    EXPECT_EQ(lower.find("lamp"), std::string::npos) << where;
                    EXPECT_EQ(lower.find("single light"), std::string::npos) << where;
                    // Articles agree with the word after them.
                    std::string previous;
                    std::string word;
                    for (const char ch : lower + " ") {
                        if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '-') {
                            word += ch;
                            continue;
                        }
                        if (word.empty())
                            continue;
                        const bool vowel = std::string_view("aeiou").find(word.front()) != std::string_view::npos;
                        EXPECT_FALSE(previous == "a" && vowel) << "\"a " << word << "\": " << where;
                        EXPECT_FALSE(previous == "an" && !vowel) << "\"an " << word << "\": " << where;
                        previous = word;
                        word.clear();
                    }
                    EXPECT_EQ(lower.find("an altar candles"), std::string::npos) << where;
                    EXPECT_EQ(lower.find("a altar candles"), std::string::npos) << where;

                    const std::vector<std::string> clauses = clausesOf(text);
                    for (const std::string &clause : clauses)
                        ++shapes[clauseShape(clause)];
                    // Each kind of piece that burns is told in one clause, candles of both kinds in one each.
                    const std::vector<Generator::PlacedPiece> &pieces = plan.furnishing().room(room.number).pieces;
                    std::map<std::string, int> burning;
                    for (const Generator::Piece piece : Generator::allPieces())
                        if (const char *word = burningWord(piece);
                            word && std::ranges::find(pieces, piece, &Generator::PlacedPiece::piece) != pieces.end())
                            ++burning[word];
                    for (const auto &[burningKind, kinds] : burning) {
                        const auto told = std::ranges::count_if(clauses, [&](const std::string &clause) {
                            return lowered(clause).find(burningKind) != std::string::npos;
                        });
                        EXPECT_EQ(told, kinds) << burningKind << " in " << where;
                        ++lights;
                    }
                    // Where the ways out are told.
                    if (clauses.front().find(" lead into ") != std::string::npos ||
                        clauses.front().find(" leads into ") != std::string::npos) {
                        ++opening;
                    } else {
                        const auto at = std::ranges::find_if(
                            clauses, [](const std::string &clause) { return tellsWaysOut(lowered(clause)); });
                        ASSERT_NE(at, clauses.end()) << "no ways out told: " << where;
                        (at + 1 == clauses.end() ? closing : middle) += 1;
                    }
                }
        }
    ASSERT_GT(lines, 600);
    EXPECT_GT(lights, 300);
    EXPECT_LE(aboutTheRoom * 10, lines) << aboutTheRoom << " of " << lines << " lines say \"about the room\"";
    // The ways out open the line, ride in the middle or close it, each in a good share of the lines.
    for (const int share : {opening, middle, closing})
        EXPECT_GT(share * 6, lines) << opening << " open, " << middle << " in the middle, " << closing << " close";
    int clauses = 0;
    for (const auto &[shape, count] : shapes)
        clauses += count;
    const double top = topShare(shapes, 20);
    EXPECT_LE(top, 1.0 / 3.0) << "the 20 most common of " << shapes.size() << " clause shapes hold " << top * 100
                              << " % of " << clauses << " clauses";
}

TEST(RoomDescription, APieceThatBurnsIsToldAsItsLightAndOnlyOnce)
{
    // A room's hearth as the plan lights it, and as a plan that has taken its light away: a cold hearth.
    Plan plan = planOf(Kind::Inn, 702, Generator::BuildingSize::Large, Generator::BuildingShape::Rectangular, 2);
    const Generator::Room *hearthRoom = nullptr;
    for (const Generator::FloorRooms &floor : plan.rooms().floors)
        for (const Generator::Room &room : floor.rooms) {
            const auto &pieces = plan.furnishing().room(room.number).pieces;
            if (!hearthRoom &&
                std::ranges::count(pieces, Generator::Piece::Hearth, &Generator::PlacedPiece::piece) == 1 &&
                std::ranges::count_if(
                    pieces, [](const Generator::PlacedPiece &p) { return burningWord(p.piece) != nullptr; }) == 1)
                hearthRoom = &room;
        }
    ASSERT_NE(hearthRoom, nullptr) << "no room with a hearth and no other light";
    const std::size_t index = static_cast<std::size_t>(hearthRoom->number - 1);
    const std::string lit = roomDescriptions(plan)[index];
    EXPECT_NE(lit.find("fire"), std::string::npos) << lit;
    EXPECT_EQ(lit.find("lamp"), std::string::npos) << lit;
    EXPECT_EQ(lit.find("light glows"), std::string::npos) << lit;
    std::erase_if(plan.lights, [&](const Light &light) {
        return light.level == hearthRoom->level &&
               plan.rooms().floor(light.level).roomAt(light.at.x, light.at.y) == hearthRoom->number;
    });
    ASSERT_FALSE(plan.lights.empty());
    const std::string cold = roomDescriptions(plan)[index];
    EXPECT_EQ(cold.find("fire"), std::string::npos) << cold;
    EXPECT_NE(cold.find("hearth"), std::string::npos) << cold;
}

namespace {

/** The first room of @p plan's ground floor with a door the players can see, and that door. */
std::pair<const Generator::Room *, Generator::RoomDoor> roomWithShownDoor(const Plan &plan)
{
    for (const Generator::Room &room : plan.rooms().floor(1).rooms)
        if (const auto doors = shownDoors(plan, room); !doors.empty() && !room.stair)
            return {&room, doors.front()};
    return {nullptr, {}};
}

} // namespace

TEST(RoomDescription, ThePlayersHearWhoIsThereAndWhichDoorsAreLockedButNothingHidden)
{
    Plan plan = planOf(Kind::Inn, 4242, Generator::BuildingSize::Large, Generator::BuildingShape::Rectangular, 1,
                       Generator::SecretDoorAmount::Some);
    const auto [room, door] = roomWithShownDoor(plan);
    ASSERT_NE(room, nullptr);
    // A room only a secret door leads into: its lock is no door the players can see.
    const Generator::Room *hidden = nullptr;
    Generator::Cell secretDoor;
    for (const Generator::Room &other : plan.rooms().floor(1).rooms)
        for (const Generator::RoomDoor &d : other.doors)
            if (!hidden && other.number != room->number &&
                std::ranges::find(plan.furnishing().secretDoors(1), d.at) != plan.furnishing().secretDoors(1).end()) {
                hidden = &other;
                secretDoor = d.at;
            }
    ASSERT_NE(hidden, nullptr) << "the fixture needs a secret door";

    Generator::Inhabitants &cast = plan.inhabitants;
    cast = {};
    const std::vector<std::string> bare = roomDescriptions(plan);
    cast.people.push_back({"cook", "Marta", room->number, std::nullopt, "chopping onions at the table"});
    cast.things.push_back({"a purse of twelve silver coins", room->number, "under a loose stone by the hearth", true});
    cast.things.push_back({"a brass candlestick", room->number, "on the shelf", false});
    cast.locks.push_back({1, door.at, "the innkeeper, Oswin", "a poisoned needle in the lock"});
    cast.locks.push_back({1, secretDoor, "the innkeeper, Oswin", "a falling block"});
    cast.people.push_back({"smuggler", "Ebba", hidden->number, std::nullopt, "asleep"});
    cast.people.push_back({"innkeeper", "Oswin", hidden->number, std::nullopt, "counting the day's takings"});
    cast.hooks.push_back({"A letter sealed with black wax", room->number, 0});

    const std::vector<std::string> told = roomDescriptions(plan);
    ASSERT_EQ(told.size(), bare.size());
    const std::string &line = told[static_cast<std::size_t>(room->number - 1)];
    const std::string &hiddenLine = told[static_cast<std::size_t>(hidden->number - 1)];
    EXPECT_EQ(line.substr(0, bare[static_cast<std::size_t>(room->number - 1)].size()),
              bare[static_cast<std::size_t>(room->number - 1)]);
    EXPECT_NE(line.find("A cook is here, chopping onions at the table."), std::string::npos) << line;
    // Every door the room has on that side is named once, locked or not.
    EXPECT_NE(line.find("The door " + sideWord(door.side) + " is locked."), std::string::npos) << line;
    EXPECT_NE(hiddenLine.find("Two people are here: a smuggler, asleep; an innkeeper, counting the day's takings."),
              std::string::npos)
        << hiddenLine;
    EXPECT_EQ(hiddenLine.find("locked"), std::string::npos) << "a secret door's lock is no door to see: " << hiddenLine;
    for (const std::string &text : told)
        for (const char *never :
             {"Marta", "Oswin", "Ebba", "purse", "loose stone", "needle", "falling block", "letter", "candlestick"})
            EXPECT_EQ(text.find(never), std::string::npos) << never << " in: " << text;
    // The room beyond the locked door sees it locked from its side; the other rooms read as they did.
    if (door.to != 0) {
        EXPECT_NE(told[static_cast<std::size_t>(door.to - 1)].find(" is locked."), std::string::npos);
    }
    for (std::size_t i = 0; i < told.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        if (number != room->number && number != hidden->number && number != door.to) {
            EXPECT_EQ(told[i], bare[i]) << "room " << i + 1;
        }
    }
}

namespace {

/** Whether @p text holds @p word as a word of its own, not inside a longer one. */
bool holdsWord(const std::string &text, const std::string &word)
{
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !letter(text[at - 1])) && (at + word.size() == text.size() || !letter(text[at + word.size()])))
            return true;
    return false;
}

} // namespace

TEST(RoomDescription, OverEveryKindSizeAndTimeTheLineNamesNoOneNothingHiddenNoTrapAndNoKey)
{
    using Generator::TimeOfDay;
    int people = 0;
    int hidden = 0;
    int traps = 0;
    for (const Kind kind : Kinds)
        for (const Generator::BuildingSize size :
             {Generator::BuildingSize::Tiny, Generator::BuildingSize::Medium, Generator::BuildingSize::Huge})
            for (const int floors : {1, 3})
                for (const TimeOfDay time :
                     {TimeOfDay::Morning, TimeOfDay::Day, TimeOfDay::Evening, TimeOfDay::Night}) {
                    Generator::GenerationOptions options;
                    options.SeedText = std::to_string(31 + floors);
                    options.SizeClass = size;
                    options.FloorCount = floors;
                    options.FurnishAs = kind;
                    options.SecretDoors = Generator::SecretDoorAmount::Some;
                    options.Time = time;
                    Plan plan = makePlan(options);
                    // The building's own cast at that hour.
                    plan.inhabitants = Generator::inhabit(plan.building, plan.furnishing(), time);
                    plan.inhabitants.time = time;
                    const Generator::Inhabitants &cast = plan.inhabitants;
                    const std::vector<std::string> lines = roomDescriptions(plan);
                    std::vector<std::string> never;
                    for (const Generator::Person &person : cast.people)
                        if (!person.name.empty())
                            never.push_back(person.name);
                    for (const Generator::Thing &thing : cast.things)
                        if (thing.hidden) {
                            never.push_back(thing.what);
                            never.push_back(thing.where);
                        }
                    for (const Generator::Lock &lock : cast.locks) {
                        if (!lock.trap.empty())
                            never.push_back(lock.trap);
                        if (!lock.keyHolder.empty())
                            never.push_back(lock.keyHolder);
                        traps += !lock.trap.empty();
                    }
                    for (const Generator::Hook &hook : cast.hooks)
                        never.push_back(hook.text);
                    people += static_cast<int>(cast.people.size());
                    hidden += static_cast<int>(std::ranges::count(cast.things, true, &Generator::Thing::hidden));
                    for (std::size_t i = 0; i < lines.size(); ++i)
                        for (const std::string &word : never)
                            EXPECT_FALSE(holdsWord(lines[i], word))
                                << plan.origin.code << " room " << i + 1 << " names '" << word << "': " << lines[i];
                    // Everyone in a room the players can walk into is told there, by role.
                    for (const Generator::Person &person : cast.people) {
                        const std::string &line = lines.at(static_cast<std::size_t>(person.room - 1));
                        EXPECT_NE(line.find(" here"), std::string::npos) << plan.origin.code << ": " << line;
                    }
                }
    // The sweep meets people, hidden things and traps, or it proves nothing.
    EXPECT_GT(people, 1000);
    EXPECT_GT(hidden, 50);
    EXPECT_GT(traps, 5);
}
