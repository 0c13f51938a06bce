// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// With the sanitizers on, GCC 12 takes a std::function inside std::regex's own automaton for
// uninitialised (-Wmaybe-uninitialized): the library's code, not ours.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/planfile.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <regex>
#include <string>
#include <typeinfo>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::GenerationOptions;

namespace {

GenerationOptions optionsOf(const char *code, const char *title = "")
{
    GenerationOptions options = Generator::parseBuildingCode(code);
    options.Title = title;
    return options;
}

std::string errorOf(const std::string &text)
{
    try {
        (void)readPlan(text);
    } catch (const PlanFileError &error) {
        return error.what();
    }
    return "accepted";
}

/** @p text with the first match of @p pattern replaced; fails the test when nothing matches. */
std::string edited(const std::string &text, const std::string &pattern, const std::string &replacement)
{
    const std::regex expression(pattern);
    if (!std::regex_search(text, expression)) {
        ADD_FAILURE() << "nothing matches " << pattern;
        return text;
    }
    return std::regex_replace(text, expression, replacement, std::regex_constants::format_first_only);
}

TEST(PlanFile, EveryKindSizeShapeAndFloorCountReadsBackAsItWasWritten)
{
    int made = 0;
    for (const auto &kind : Generator::optionValues<Generator::Kind>())
        for (const auto &secrets : Generator::optionValues<Generator::SecretDoorAmount>())
            for (int i = 0; i < 3; ++i) {
                GenerationOptions options;
                const int n = made++;
                options.SeedText = std::to_string(7000 + n * 37);
                options.SizeClass = static_cast<Generator::BuildingSize>(n % 5);
                options.Shape = static_cast<Generator::BuildingShape>((n / 5) % 3);
                options.WallDensity = static_cast<Generator::WallAmount>(n % 3);
                options.EntranceCount = 1 + n % 6;
                options.FloorCount = 1 + (n / 3) % 5;
                options.FurnishAs = kind.value;
                options.SecretDoors = secrets.value;
                // Titles as the command line takes them: long, with quotes and control characters too.
                options.Title = n % 3 == 0   ? ""
                                : n % 3 == 1 ? "Tower \"of\" Ulm — ☃"
                                             : std::string(1000, 'x') + "\x01\x1b[31m\t\n";
                const Plan plan = makePlan(options);
                const std::string text = writePlan(plan);
                Plan read;
                ASSERT_NO_THROW(read = readPlan(text)) << plan.origin.code << ": " << errorOf(text);
                EXPECT_TRUE(read == plan) << plan.origin.code;
                EXPECT_EQ(read.furnishing(), plan.furnishing()) << plan.origin.code;
                EXPECT_EQ(read.rooms(), plan.rooms()) << plan.origin.code;
                EXPECT_EQ(writePlan(read), text) << plan.origin.code;
            }
}

TEST(PlanFile, KeepsNamesNotesLightsAndTheOriginAsGiven)
{
    Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s1", "The Drowned Rat"));
    ASSERT_GE(plan.rooms().count(), 3);
    plan.roomTexts.resize(3);
    plan.roomTexts[0] = {"Taproom", "Smells of \"ale\".\nThe cellar key hangs\tbehind the bar."};
    plan.roomTexts[2] = {"", "Only notes here"};
    const Generator::Room &room = plan.rooms().floor(2).rooms.front();
    plan.lights.push_back({.level = 2, .at = room.cells.front(), .radius = 4, .bright = 2, .piece = {}});
    plan.origin.changed = true;

    const std::string text = writePlan(plan);
    const Plan read = readPlan(text);
    EXPECT_TRUE(read == plan);
    EXPECT_EQ(read.roomName(1), "Taproom");
    EXPECT_EQ(read.roomName(3), Generator::purposeTitle(read.furnishing().room(3).purpose));
    EXPECT_EQ(read.roomText(3).notes, "Only notes here");
    EXPECT_EQ(read.building.options.Title, "The Drowned Rat");
    EXPECT_EQ(writePlan(read), text);

    // A plan no code made (cut from its origin) still reads, with the seed 0 a bare plan gets.
    plan.origin = {"", true};
    const Plan uncoded = readPlan(writePlan(plan));
    EXPECT_EQ(uncoded.origin.code, "");
    EXPECT_EQ(uncoded.building.seed, 0);
    EXPECT_EQ(uncoded.furnishing(), plan.furnishing());
}

TEST(PlanFile, IsVersionedJsonWithARowToALine)
{
    const Plan plan = makePlan(optionsOf("PW1-12-tiny-square-few-1e-1f"));
    const std::string text = writePlan(plan);
    EXPECT_TRUE(text.starts_with("{\n  \"plotwright\": 1,\n  \"title\": \"\",\n  \"origin\": {\"code\": "
                                 "\"PW1-12-tiny-square-few-1e-1f\", \"changed\": false},\n"));
    EXPECT_TRUE(text.ends_with("\n  ]\n}\n"));
    // Every row of the plan stands alone on its line, so a diff of two files reads like the map.
    const Generator::TileGrid &cells = plan.building.floor(1).cells;
    for (int y = 0; y < plan.building.GridHeight; ++y) {
        std::string row;
        for (int x = 0; x < plan.building.GridWidth; ++x)
            row += Generator::tileChar(cells[x][y]);
        EXPECT_NE(text.find("\n        \"" + row + "\""), std::string::npos) << "row " << y;
    }
}

TEST(PlanFile, TheLargestBuildingFitsInHalfAMegabyte)
{
    const Plan plan = makePlan(optionsOf("PW1-605-huge-irregular-lots-6e-5f-keep-s2"));
    const std::string text = writePlan(plan);
    EXPECT_LE(text.size(), 512u * 1024u);
    EXPECT_TRUE(readPlan(text) == plan);
}

struct BrokenFile
{
    const char *name;
    std::function<std::string(const std::string &)> breaks;
    std::string says;
};

TEST(PlanFile, RefusesEachFaultWithOneLineNamingThePlace)
{
    // A keep with furniture, windows and secret doors on two floors: every kind of field is present.
    const Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2", "Keep"));
    const std::string good = writePlan(plan);
    ASSERT_TRUE(readPlan(good) == plan);
    const int width = plan.building.GridWidth;
    const int height = plan.building.GridHeight;
    const std::string grid = std::to_string(width) + " x " + std::to_string(height);
    const Generator::Room &firstRoom = plan.rooms().floor(1).rooms.front();
    const Generator::Cell floorSquare = firstRoom.cells.front();
    ASSERT_FALSE(plan.furnishing().windows(1).empty());

    const std::string outside = std::to_string(width + 1);
    const BrokenFile cases[] = {
        {"a newer format", [](const std::string &t) { return edited(t, "\"plotwright\": 1", "\"plotwright\": 2"); },
         "made by a newer Plotwright (format 2); this one reads format 1"},
        {"another JSON document", [](const std::string &) { return std::string("[1, 2]"); }, "not a Plotwright plan"},
        {"no format key", [](const std::string &t) { return edited(t, "\"plotwright\": 1", "\"plotwrong\": 1"); },
         "not a Plotwright plan: the key \"plotwright\" is missing"},
        // Cut inside the first row of squares: wherever the half of a file falls, this is in a string.
        {"truncated", [](const std::string &t) { return t.substr(0, t.find("\"rows\"") + 20); },
         "the text ends inside a string"},
        {"a byte-order mark", [](const std::string &t) { return "\xEF\xBB\xBF" + t; }, "byte-order mark"},
        {"deep nesting",
         [](const std::string &t) {
             return edited(t, "\"fallback\": \\[\\]", "\"fallback\": " + std::string(80, '[') + std::string(80, ']'));
         },
         "nested more than 64 deep"},
        {"not UTF-8", [](const std::string &t) { return edited(t, "\"title\": \"Keep\"", "\"title\": \"K\xFF\""); },
         "not UTF-8"},
        {"NaN", [](const std::string &t) { return edited(t, "\"wall_count\": \\d+", "\"wall_count\": NaN"); },
         "a value was expected"},
        {"a huge number", [](const std::string &t) { return edited(t, "\"width\": \\d+", "\"width\": 1e999"); },
         "a number too large"},
        {"a number past 64 bits",
         [](const std::string &t) { return edited(t, "\"width\": \\d+", "\"width\": 99999999999999999999"); },
         "width: is not a whole number from 10 to 58"},
        {"a width out of range", [](const std::string &t) { return edited(t, "\"width\": \\d+", "\"width\": 59"); },
         "width: 59 is not from 10 to 58"},
        {"a duplicate key",
         [](const std::string &t) { return edited(t, "\"kind\": ", "\"kind\": \"inn\",\n  \"kind\": "); },
         "the key \"kind\" appears twice in one object"},
        {"an unknown key", [](const std::string &t) { return edited(t, "\"kind\": ", "\"colour\": 1,\n  \"kind\": "); },
         "unknown key \"colour\""},
        {"a missing key", [](const std::string &t) { return edited(t, "  \"stair\": \\[\\d+, \\d+\\],\n", ""); },
         "the key \"stair\" is missing"},
        {"a wrong type", [](const std::string &t) { return edited(t, "\"height\": (\\d+)", "\"height\": \"$1\""); },
         "height: is a string, not a number"},
        {"an unknown kind",
         [](const std::string &t) { return edited(t, "\"kind\": \"keep\"", "\"kind\": \"castle\""); },
         "kind: \"castle\" is not one of none, house, inn, temple, keep, shop, manor"},
        {"a short row",
         [](const std::string &t) { return edited(t, "\"rows\": \\[\n        \"(.)", "\"rows\": [\n        \""); },
         "level 1, rows[0]: is " + std::to_string(width - 1) + " squares long, not " + std::to_string(width)},
        {"an unknown square",
         [](const std::string &t) { return edited(t, "\"rows\": \\[\n        \"(.)", "\"rows\": [\n        \"x"); },
         "level 1, rows[0]: square [0, 0] holds 'x', which is none of r # . w E | - S ~"},
        {"a row missing",
         [](const std::string &t) { return edited(t, "\"rows\": \\[\n        \"[^\"]*\",", "\"rows\": ["); },
         "level 1, rows: holds " + std::to_string(height - 1) + " rows, not " + std::to_string(height)},
        {"a room square outside the grid",
         [&](const std::string &t) {
             return edited(t, "\"cells\": \\[\\[\\d+, (\\d+)", "\"cells\": [[" + outside + ", $1");
         },
         "level 1, rooms[0].cells: square [" + outside + ", " + std::to_string(floorSquare.y) + "] is outside the " +
             grid + " grid"},
        {"a square in two rooms",
         [&](const std::string &t) {
             const std::size_t second = t.find("\"cells\": [", t.find("\"cells\": [") + 1) + 10;
             return t.substr(0, second) + "[" + std::to_string(floorSquare.x) + ", " + std::to_string(floorSquare.y) +
                    ", 1], " + t.substr(second);
         },
         "level 1, rooms[1].cells: square [" + std::to_string(floorSquare.x) + ", " + std::to_string(floorSquare.y) +
             "] is in rooms[0] too"},
        {"a room numbered out of order",
         [](const std::string &t) { return edited(t, "\"number\": 1,", "\"number\": 2,"); },
         "level 1, rooms[0].number: 2, but rooms are numbered from the entrance through the doors, which makes this "
         "room 1"},
        {"a room that leaves a square out",
         [&](const std::string &t) {
             return edited(t, "\"cells\": \\[\\[(\\d+), (\\d+), (\\d+)\\]", "\"cells\": [[$1, $2, 1]");
         },
         "level 1, rooms[0].cells: misses square"},
        {"a door on floor",
         [&](const std::string &t) {
             return edited(t, "\\{\"at\": \\[\\d+, \\d+\\], \"opens\"",
                           "{\"at\": [" + std::to_string(floorSquare.x) + ", " + std::to_string(floorSquare.y) +
                               "], \"opens\"");
         },
         "is not a door that opens"},
        {"a door joining other rooms",
         [](const std::string &t) {
             return edited(t, "\"rooms\": \\[\\d+(, \\d+\\], \"secret\")", "\"rooms\": [999$1");
         },
         "level 1, doors[0].rooms: the door at square"},
        {"a piece outside its room",
         [](const std::string &t) {
             return edited(t, "(\"piece\": \"[a-z ]+\", \"at\": )\\[\\d+, \\d+\\]", "$1[0, 0]");
         },
         "which is not a floor square of room"},
        {"an unknown piece",
         [](const std::string &t) { return edited(t, "\\{\"piece\": \"[a-z ]+\"", "{\"piece\": \"sofa\""); },
         "\"sofa\" is not a piece of furniture"},
        {"a purpose of another kind",
         [](const std::string &t) { return edited(t, "\"purpose\": \"[a-z' ]+\"", "\"purpose\": \"spaceport\""); },
         "level 1, rooms[0].purpose: \"spaceport\" is not a purpose of a building furnished as keep"},
        {"a window inside the building",
         [&](const std::string &t) {
             return edited(t, "\\{\"at\": \\[\\d+, \\d+\\], \"side\"",
                           "{\"at\": [" + std::to_string(floorSquare.x) + ", " + std::to_string(floorSquare.y) +
                               "], \"side\"");
         },
         "level 1, windows[0].at: square"},
        {"a code that names other floors", [](const std::string &t) { return edited(t, "-2f-keep", "-3f-keep"); },
         "origin.code: names 3 floors, but the plan has 2 levels and is not marked changed"},
        {"a code that is no code",
         [](const std::string &t) { return edited(t, "\"code\": \"PW1-", "\"code\": \"PW9-"); }, "origin.code: "},
        {"no levels", [](const std::string &t) { return t.substr(0, t.find("\"levels\": [")) + "\"levels\": []\n}\n"; },
         "levels: holds 0 levels, not 1 to 5"},
        {"a control character in notes",
         [](const std::string &t) { return edited(t, "\"notes\": \"\"", "\"notes\": \"a\\u0007b\""); },
         "level 1, rooms[0].notes: holds a control character other than a line break or a tab"},
        {"a light on a wall",
         [](const std::string &t) {
             return edited(t, "\"lights\": \\[", "\"lights\": [{\"at\": [0, 0], \"radius\": 3}, ");
         },
         "level 1, lights[0].at: square [0, 0] is not floor"},
    }; // namespace
    for (const BrokenFile &broken : cases) {
        const std::string error = errorOf(broken.breaks(good));
        EXPECT_NE(error.find(broken.says), std::string::npos)
            << broken.name << ": \"" << error << "\" lacks \"" << broken.says << "\"";
        EXPECT_EQ(error.find('\n'), std::string::npos) << broken.name;
    }
}

TEST(PlanFile, DamageAnywhereIsEitherReadOrRefusedWithOneLine)
{
    // Bytes changed, cut out and repeated at random places: whatever the reader makes of it, it
    // answers with a plan or one line, never another exception or a crash (the sanitizers watch).
    const std::string good =
        writePlan(makePlan(optionsOf("PW1-77-small-irregular-lots-3e-3f-inn-s1", "Damaged \"inn\"")));
    std::mt19937 random(20261217);
    const char replacements[] = {'0', '9', '-', '"', '[', ']', '{', '}', ',', ':', '\\', 'e', '.', ' ', '\n', '\x80'};
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string damaged = good;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < changes; ++c) {
            const std::size_t at = random() % damaged.size();
            switch (random() % 3) {
            case 0:
                damaged[at] = replacements[random() % sizeof replacements];
                break;
            case 1:
                damaged.erase(at, 1 + random() % 40);
                break;
            default:
                damaged.insert(at, damaged.substr(at, 1 + random() % 40));
            }
        }
        try {
            const Plan read = readPlan(damaged);
            // What is accepted is a plan in full: written again, it reads back the same.
            EXPECT_TRUE(readPlan(writePlan(read)) == read) << "round " << round;
        } catch (const PlanFileError &error) {
            ++refused;
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << error.what();
        } catch (const std::exception &error) {
            ADD_FAILURE() << "round " << round << ": " << typeid(error).name() << ": " << error.what();
        }
    }
    EXPECT_GT(refused, 1000) << "the damage should break most files";
}

} // namespace
