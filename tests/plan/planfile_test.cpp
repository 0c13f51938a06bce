// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// With the sanitizers on, GCC 12 takes a std::function inside std::regex's own automaton for
// uninitialised (-Wmaybe-uninitialized): the library's code, not ours.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "generator/doorentry.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/inhabitantedits.h"
#include "plan/planedit.h"
#include "plan/planfile.h"
#include "plan/roomtext.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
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
    EXPECT_TRUE(text.ends_with("\n  ],\n  \"people\": [],\n  \"things\": [],\n  \"locks\": [],\n  \"hooks\": []\n}\n"));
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

/** What the reader makes of @p text, written again: a file that has been through one round. */
std::string roundOf(const std::string &text)
{
    return writePlan(readPlan(text));
}

struct HostileText
{
    const char *name;
    std::string given;
    std::string kept; ///< what the edit keeps; empty with refused set
    bool refused = false;
};

TEST(RoomText, WhatAnEditKeepsTheReaderTakesAndGivesBack)
{
    const std::string longName(MaxRoomNameBytes - 1, 'n');
    const HostileText names[] = {
        {"a tab", "Bar\troom", "Bar room"},
        {"a bell", "Bar\aroom", "Barroom"},
        {"delete", "Bar\x7froom", "Barroom"},
        {"an invalid byte", "Caf\xe9", "Caf\xEF\xBF\xBD"},
        {"a cut sequence", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"escape sequences", "\x1b[31mRed\x1b[0m", "[31mRed[0m"},
        {"a character over the limit", longName + "\xC3\xA9", longName},
        {"plain UTF-8", "Salle \xC3\xA0 manger \xE2\x98\x83", "Salle \xC3\xA0 manger \xE2\x98\x83"},
        {"a line break", "Bar\nroom", "", true},
        {"a carriage return", "Bar\rroom", "", true},
    };
    const HostileText notes[] = {
        {"CRLF", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"a lone CR", "one\rtwo", "one\ntwo"},
        {"tabs and line breaks", "a\tb\nc\t\td", "a\tb\nc\t\td"},
        {"delete and bell",
         "\x7f"
         "a\ab",
         "ab"},
        {"NUL", std::string("a\0b", 3), "ab"},
        {"an invalid byte", "\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past the limit", std::string(MaxRoomNotesBytes + 10, 'x'), std::string(MaxRoomNotesBytes, 'x')},
    };
    const HostileText purposes[] = {
        {"a tab", "wine\tcellar", "wine cellar"},
        {"a bell", "wine\acellar", "winecellar"},
        {"an invalid byte", "cell\xFFr", "cell\xEF\xBF\xBDr"},
        {"only control characters", "\a\x7f", "", true},
        {"a line break", "wine\ncellar", "", true},
        {"past the limit", std::string(MaxRoomNameBytes + 1, 'p'), "", true},
    };
    const Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s1"));
    const int number = plan.rooms().floor(1).rooms.front().number;
    const auto check = [&](const HostileText &text, RoomTextField field, auto edit, auto keptOf) {
        SCOPED_TRACE(text.name);
        Plan edited;
        try {
            edited = edit(text.given);
        } catch (const EditRefused &) {
            EXPECT_TRUE(text.refused) << "refused";
            return;
        }
        EXPECT_FALSE(text.refused) << "kept";
        EXPECT_EQ(keptOf(edited), text.kept);
        EXPECT_EQ(cleanRoomText(text.given, field), text.kept);
        EXPECT_EQ(roomTextFault(text.kept, field), std::nullopt);
        // The file takes it and gives the same text back, and the cleaning leaves it as it is.
        Plan read;
        ASSERT_NO_THROW(read = readPlan(writePlan(edited))) << errorOf(writePlan(edited));
        EXPECT_EQ(keptOf(read), text.kept);
        EXPECT_EQ(cleanRoomText(text.kept, field), text.kept);
    };
    for (const HostileText &text : names)
        check(
            text, RoomTextField::Name, [&](const std::string &t) { return Edit::renameRoom(plan, number, t); },
            [&](const Plan &p) { return p.roomText(number).name; });
    for (const HostileText &text : notes)
        check(
            text, RoomTextField::Notes, [&](const std::string &t) { return Edit::setRoomNotes(plan, number, t); },
            [&](const Plan &p) { return p.roomText(number).notes; });
    for (const HostileText &text : purposes)
        check(
            text, RoomTextField::Purpose, [&](const std::string &t) { return Edit::setRoomPurpose(plan, number, t); },
            [&](const Plan &p) { return std::string(p.furnishing().room(number).purpose); });
}

TEST(RoomText, TheReaderRefusesWhatTheRuleRefusesInEachField)
{
    Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s1"));
    plan = Edit::setRoomPurpose(plan, 1, "odd room");
    const std::string good = writePlan(plan);
    struct Case
    {
        const char *key;
        const char *value;
        const char *says;
    };
    const Case cases[] = {
        {"name", "a\\tb", "level 1, rooms[0].name: holds a control character"},
        {"name", "a\\nb", "level 1, rooms[0].name: holds a control character"},
        {"notes", "a\\r\\nb", "level 1, rooms[0].notes: holds a control character other than a line break or a tab"},
        {"notes", "a\\u007fb", "level 1, rooms[0].notes: holds a control character"},
        {"purpose", "odd\\troom", "level 1, rooms[0].purpose: holds a control character"},
    };
    for (const Case &c : cases) {
        const std::string pattern = std::string("\"") + c.key + "\": \"[^\"]*\"";
        const std::string text = edited(good, pattern, std::string("\"") + c.key + "\": \"" + c.value + "\"");
        EXPECT_NE(errorOf(text).find(c.says), std::string::npos) << c.key << " " << c.value << ": " << errorOf(text);
    }
    // Names count bytes, as the file does: 100 two-byte letters fit, 101 do not.
    std::string letters;
    for (int i = 0; i < 101; ++i)
        letters += "\xC3\xA9";
    EXPECT_EQ(roomTextFault(letters.substr(2), RoomTextField::Name), std::nullopt);
    EXPECT_EQ(roomTextFault(letters, RoomTextField::Name), "is longer than 200 bytes");
    EXPECT_EQ(cleanRoomText(letters, RoomTextField::Name), letters.substr(2));
}

TEST(RoomText, AllTheRoomsTextsTogetherHaveALimitTheEditsKeepToo)
{
    Plan plan = makePlan(optionsOf("PW1-605-huge-irregular-lots-6e-5f-keep-s2"));
    const std::string notes(MaxRoomNotesBytes, 'n');
    const int rooms = plan.rooms().largestNumber();
    ASSERT_GT(static_cast<std::size_t>(rooms) * MaxRoomNotesBytes, MaxRoomTextBytesInAll);
    int number = 1;
    try {
        for (; number <= rooms; ++number)
            plan = Edit::setRoomNotes(plan, number, notes);
        FAIL() << "every room took 64 KB of notes";
    } catch (const EditRefused &refused) {
        EXPECT_NE(std::string(refused.what()).find("more than 4 MB"), std::string::npos) << refused.what();
    }
    EXPECT_LE(roomTextBytes(plan), MaxRoomTextBytesInAll);
    EXPECT_GT(roomTextBytes(plan) + MaxRoomNotesBytes, MaxRoomTextBytesInAll);
    // What the edits kept is a plan the reader takes; one more room's notes by hand it refuses.
    const std::string text = writePlan(plan);
    EXPECT_TRUE(readPlan(text) == plan);
    EXPECT_LT(text.size(), MaxPlanFileBytes);
    Plan over = plan;
    over.roomTexts.resize(static_cast<std::size_t>(number));
    over.roomTexts[static_cast<std::size_t>(number - 1)].notes = notes;
    EXPECT_NE(errorOf(writePlan(over)).find("levels: the names, notes and purposes of the rooms come to"),
              std::string::npos)
        << errorOf(writePlan(over));
}

/** Makes a comma-decimal locale of its own in a temporary folder and switches the process to it while it lives. */
class CommaLocale
{
public:
    CommaLocale()
    {
        m_folder = std::filesystem::temp_directory_path() / ("plotwright-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string made = "localedef -i de_DE -f UTF-8 " + (m_folder / "de_DE.UTF-8").string() + " 2>&1";
        m_made = std::system(made.c_str()) == 0;
        const char *old = std::getenv("LOCPATH");
        m_oldPath = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("LOCPATH", m_folder.c_str(), 1);
        m_oldLocale = std::setlocale(LC_ALL, nullptr);
        m_active = m_made && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, m_oldLocale.c_str());
        if (m_oldPath)
            ::setenv("LOCPATH", m_oldPath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;

    [[nodiscard]] bool active() const noexcept { return m_active; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_oldPath;
    std::string m_oldLocale;
    bool m_made = false;
    bool m_active = false;
};

TEST(PlanFile, NumbersReadAndWriteTheSameUnderACommaDecimalLocale)
{
    Plan plan = makePlan(optionsOf("PW1-31-small-rectangular-normal-1e-2f-inn"));
    ASSERT_FALSE(plan.lights.empty());
    plan.lights.front().intensity = 0.75;
    plan.lights.back().intensity = 0.125;
    plan.origin.changed = true;
    const std::string inC = writePlan(plan);
    ASSERT_NE(inC.find("\"intensity\": 0.75,"), std::string::npos);

    const CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "localedef could not make de_DE.UTF-8 (the locales package holds its source)";
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%.2f", 0.75);
    ASSERT_STREQ(decimal, "0,75") << "the locale made has a decimal comma";
    EXPECT_EQ(writePlan(plan), inC);
    const Plan read = readPlan(inC);
    EXPECT_EQ(read.lights.front().intensity, 0.75);
    EXPECT_EQ(read.lights.back().intensity, 0.125);
    EXPECT_TRUE(read == plan);
    EXPECT_EQ(writePlan(read), inC);
}

/** A one-floor plan with nothing laid over it, its floor changed by @p change, as the writer writes it. */
std::string withFloorChanged(const std::function<bool(Generator::BuildingFloor &, const Generator::Building &)> &change)
{
    Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-1f"));
    std::vector<Generator::BuildingFloor> floors = plan.building.floors();
    if (!change(floors.front(), plan.building)) {
        ADD_FAILURE() << "no door to change";
        return {};
    }
    plan.building.setFloors(std::move(floors));
    plan.origin.changed = true;
    return writePlan(plan);
}

std::array<Generator::Cell, 2> sidesOf(const Generator::DoorEntryCell &door)
{
    if (door.code == Generator::tcDoorV)
        return {Generator::Cell{door.x - 1, door.y}, Generator::Cell{door.x + 1, door.y}};
    return {Generator::Cell{door.x, door.y - 1}, Generator::Cell{door.x, door.y + 1}};
}

TEST(PlanFile, RefusesADoorIntoWallOrWithOneRoomOnBothSides)
{
    // A wall painted on a door's side: the door opens into wall.
    const std::string intoWall =
        withFloorChanged([](Generator::BuildingFloor &floor, const Generator::Building &building) {
            // The first door with a side that is neither the square inside the entrance nor the stairs.
            for (const std::string &entry : floor.doors)
                for (const Generator::Cell side : sidesOf(Generator::readDoorEntry(entry)))
                    if (side != building.entry && side != building.stair &&
                        Generator::isFloor(floor.cells[side.x][side.y])) {
                        floor.cells[side.x][side.y] = Generator::tcIntWall;
                        return true;
                    }
            return false;
        });
    EXPECT_NE(errorOf(intoWall).find("level 1, doors["), std::string::npos) << errorOf(intoWall);
    EXPECT_NE(errorOf(intoWall).find("opens into an interior wall at square ["), std::string::npos)
        << errorOf(intoWall);

    // The wall beside a door erased so that the rooms on its two sides are one.
    std::size_t changedDoor = 0;
    const std::string oneRoom =
        withFloorChanged([&](Generator::BuildingFloor &floor, const Generator::Building &building) {
            for (std::size_t i = 0; i < floor.doors.size(); ++i) {
                const Generator::DoorEntryCell door = Generator::readDoorEntry(floor.doors[i]);
                const std::array<Generator::Cell, 2> sides = sidesOf(door);
                if (!Generator::isFloor(floor.cells[sides[0].x][sides[0].y]) ||
                    !Generator::isFloor(floor.cells[sides[1].x][sides[1].y]))
                    continue;
                // Along the wall, one square each way.
                const int alongX = door.code == Generator::tcDoorV ? 0 : 1;
                const int alongY = 1 - alongX;
                for (const int step : {-1, 1}) {
                    const Generator::Cell wall{door.x + step * alongX, door.y + step * alongY};
                    if (floor.cells[wall.x][wall.y] != Generator::tcIntWall)
                        continue;
                    Generator::BuildingFloor tried = floor;
                    tried.cells[wall.x][wall.y] = Generator::tcFloor;
                    Generator::Building changed = building;
                    changed.setFloors({tried});
                    const Generator::FloorRooms &rooms = changed.rooms().floor(1);
                    if (rooms.roomAt(sides[0].x, sides[0].y) == rooms.roomAt(sides[1].x, sides[1].y)) {
                        floor = tried;
                        changedDoor = i;
                        return true;
                    }
                }
            }
            return false;
        });
    EXPECT_NE(errorOf(oneRoom).find("level 1, doors[" + std::to_string(changedDoor) + "].rooms: the door at square ["),
              std::string::npos)
        << errorOf(oneRoom);
    EXPECT_NE(errorOf(oneRoom).find("on both sides"), std::string::npos) << errorOf(oneRoom);
}

TEST(PlanFile, RefusalsQuoteAValueCutTo60Characters)
{
    const std::string good = writePlan(makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-keep-s2")));
    const std::string huge(2'000'000, 'k');
    const std::string texts[] = {
        edited(good, "\"kind\": \"keep\"", "\"kind\": \"" + huge + "\""),
        edited(good, "\"kind\": ", "\"" + huge + "\": 1,\n  \"kind\": "),
        edited(good, "\"kind\": ", "\"" + huge + "\": 1,\n  \"" + huge + "\": 1,\n  \"kind\": "),
        edited(good, "\"opens\": \"[a-z-]+\"", "\"opens\": \"" + huge + "\""),
        edited(good, "\\{\"piece\": \"[a-z ]+\"", "{\"piece\": \"" + huge + "\""),
    };
    for (const std::string &text : texts) {
        const std::string error = errorOf(text);
        EXPECT_NE(error.find(std::string(60, 'k') + "\xE2\x80\xA6\""), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
    }
}

TEST(PlanFile, AHandWrittenFileSettlesAfterOneRound)
{
    Plan plan = makePlan(optionsOf("PW1-31-small-rectangular-normal-1e-2f-inn-s1", "Settled"));
    plan.origin.changed = true;
    plan = Edit::renameRoom(plan, 1, "Tap \"room\"");
    const std::string good = writePlan(plan);
    const std::string variants[] = {
        edited(good, "\"intensity\": [0-9.e-]+", "\"intensity\": -0.0"),
        edited(good, "\"intensity\": [0-9.e-]+", "\"intensity\": -0"),
        edited(good, "\"intensity\": [0-9.e-]+", "\"intensity\": 5E-1"),
        edited(good, "\"intensity\": [0-9.e-]+", "\"intensity\": 0.750000000000000000001"),
        edited(good, "\"intensity\": [0-9.e-]+", "\"intensity\": 1e-320"),
        edited(good, "\"color\": \"([0-9a-f]+)\"", "\"color\": \"FFAb12Cd\""),
        // Keys in another order, an old light without values of its own, escapes and blanks of one's own.
        edited(good, "\\{\"at\": (\\[\\d+, \\d+\\]), \"radius\": (\\d+)[^}]*\\}", "{\"radius\": $2, \"at\": $1}"),
        edited(good, "\"name\": \"Tap", "\"name\": \"\\u0054\\/ap"),
        edited(good, ",\n  \"kind\"", " ,\r\n\t\"kind\""),
        edited(good, "\"changed\": true", "\"changed\": false"),
        edited(good, "\"secret\": false", "\"secret\": true"),
    };
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        std::string once;
        ASSERT_NO_THROW(once = roundOf(variants[i])) << "variant " << i << ": " << errorOf(variants[i]);
        EXPECT_EQ(roundOf(once), once) << "variant " << i;
    }
}

TEST(PlanFile, AnUnchangedPlanThatIsNotItsCodesBuildingIsReadAsChanged)
{
    // Furnished, with secret doors, on two floors: every part the code makes is in the file.
    const Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s2", "Kept"));
    const std::string good = writePlan(plan);
    ASSERT_FALSE(readPlan(good).origin.changed);
    // Names and notes of the game master's own are not the building: they keep it unchanged.
    Plan named = plan;
    named.roomTexts = {{"Taproom", "Ale."}};
    EXPECT_FALSE(readPlan(writePlan(named)).origin.changed);

    const std::pair<const char *, std::string> altered[] = {
        {"a secret flag", edited(good, "\"secret\": false", "\"secret\": true")},
        {"a window dropped",
         edited(good, "\\{\"at\": \\[\\d+, \\d+\\], \"side\": \"[NESW]\", \"room\": \\d+\\},?", "")},
        {"a light dropped", edited(good, "\\{\"at\": \\[\\d+, \\d+\\], \"radius\": [^}]*\\},?", "")},
        {"a light's values", edited(good, "\"intensity\": [0-9.e-]+", "\"intensity\": 0.5")},
        {"a piece dropped", edited(good, "\\{\"piece\": \"(bed|table|chair|bench)\", [^}]*\\},?", "")},
        {"a purpose", edited(good, "\"purpose\": \"[a-z' ]+\"", "\"purpose\": \"storeroom\"")},
        {"the draws", edited(good, "\"draws\": \\d+", "\"draws\": 1")},
        {"the lump size", edited(good, "\"lump_size\": \\d+", "\"lump_size\": 999")},
    };
    for (const auto &[name, text] : altered) {
        Plan read;
        // A cut that leaves a trailing comma is refused; every other alteration reads as changed.
        try {
            read = readPlan(text);
        } catch (const PlanFileError &error) {
            EXPECT_NE(std::string(error.what()).find("a value was expected"), std::string::npos)
                << name << ": " << error.what();
            continue;
        }
        if (text == good)
            continue;
        EXPECT_TRUE(read.origin.changed) << name;
        // And it settles: the next round keeps it changed, byte for byte.
        EXPECT_EQ(roundOf(writePlan(read)), writePlan(read)) << name;
    }
}

TEST(PlanFile, CountsHaveLimitsAndWhatTheyAllowIsWrittenAndReadBack)
{
    Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s1"));
    plan.origin.changed = true;
    const Generator::Room &room = plan.rooms().floor(1).rooms.front();
    // As many lights as a level keeps, then one more.
    Plan lit = plan;
    std::erase_if(lit.lights, [](const Light &light) { return light.level == 1; });
    for (std::size_t i = 0; i < MaxLightsPerLevel; ++i)
        lit.lights.insert(lit.lights.begin(), Light{.level = 1, .at = room.cells.front(), .radius = 2, .piece = {}});
    ASSERT_EQ(std::ranges::count(lit.lights, 1, &Light::level), static_cast<long>(MaxLightsPerLevel));
    const std::string most = writePlan(lit);
    Plan read;
    ASSERT_NO_THROW(read = readPlan(most)) << errorOf(most);
    EXPECT_TRUE(read == lit);
    EXPECT_EQ(writePlan(read), most);
    lit.lights.insert(lit.lights.begin(), lit.lights.front());
    EXPECT_NE(errorOf(writePlan(lit)).find("level 1, lights: holds 1001 lights; a level has at most 1000"),
              std::string::npos)
        << errorOf(writePlan(lit));

    // Pieces: the furniture lists of a level together.
    Generator::Furnishing furnishing = plan.furnishing();
    Generator::RoomFurnishing &furnished = furnishing.rooms[static_cast<std::size_t>(room.number - 1)];
    const Generator::PlacedPiece rug{Generator::Piece::Rug, room.cells.front(), 1, 1, Generator::RoomSide::South};
    std::size_t onLevel = 0;
    for (const Generator::Room &r : plan.rooms().floor(1).rooms)
        onLevel += plan.furnishing().room(r.number).pieces.size();
    furnished.pieces.insert(furnished.pieces.end(), MaxPiecesPerLevel - onLevel, rug);
    Plan furnishedPlan = plan;
    furnishedPlan.building.setFurnishing(furnishing);
    const std::string full = writePlan(furnishedPlan);
    ASSERT_NO_THROW(read = readPlan(full)) << errorOf(full);
    EXPECT_EQ(writePlan(read), full);
    furnished.pieces.push_back(rug);
    furnishedPlan.building.setFurnishing(furnishing);
    EXPECT_NE(errorOf(writePlan(furnishedPlan)).find("level 1, rooms: hold 2001 pieces of furniture"),
              std::string::npos)
        << errorOf(writePlan(furnishedPlan));

    // Windows and the title.
    const std::string good = writePlan(plan);
    std::string windows;
    for (std::size_t i = 0; i <= MaxWindowsPerLevel; ++i)
        windows += "{\"at\": [0, 0], \"side\": \"N\", \"room\": 1}, ";
    const std::string tooMany = errorOf(edited(good, "\"windows\": \\[", "\"windows\": [" + windows));
    const std::size_t held = MaxWindowsPerLevel + 1 + plan.furnishing().windows(1).size();
    EXPECT_NE(tooMany.find("level 1, windows: holds " + std::to_string(held) + " windows; a level has at most 500"),
              std::string::npos)
        << tooMany;
    EXPECT_NE(errorOf(edited(good, "\"title\": \"\"", "\"title\": \"" + std::string(MaxTitleBytes + 1, 't') + "\""))
                  .find("title: is longer than 1048576 bytes"),
              std::string::npos);
}

/** A furnished plan with people and things given by hand, each field of each kind of entry used. */
Plan peopledPlan()
{
    Plan plan = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s1", "The Drowned Bell"));
    const Generator::Room &one = *plan.rooms().room(1);
    const Generator::Room &top = plan.rooms().floor(2).rooms.front();
    Generator::Cell door{};
    for (const std::string &entry : plan.building.floor(1).doors) {
        const Generator::DoorEntryCell read = Generator::readDoorEntry(entry);
        door = {read.x, read.y};
        break;
    }
    // The time first: setting it makes the people again.
    plan = Edit::setTimeOfDay(plan, Generator::TimeOfDay::Morning);
    // Only the entries below, whatever the building's own cast is.
    plan.inhabitants = Generator::Inhabitants{plan.inhabitants.time, {}, {}, {}, {}};
    plan = Edit::addPerson(plan, {"innkeeper", "Marta \"Red\" Øby", 1, one.cells.back(), "counting the day's takings"});
    plan = Edit::addPerson(plan, {"guest", "Tam", top.number, std::nullopt, "asleep"});
    plan = Edit::addThing(plan, {"a strongbox", 1, "under the counter", false});
    plan = Edit::addThing(plan, {"a purse of twelve silver coins", top.number, "in a false-bottomed chest", true});
    plan = Edit::lockDoor(plan, {1, door, "the innkeeper, Marta", ""});
    plan = Edit::addHook(plan, {"A letter, unsent.\n\tSealed in green wax.", 1, 0});
    plan = Edit::addHook(plan, {"A rumour of a drowned bell.", top.number, std::nullopt});
    return plan;
}

TEST(PlanFile, PeopleThingsLocksAndHooksAreKeptAnEntryToALine)
{
    const Plan plan = peopledPlan();
    const std::string text = writePlan(plan);
    const Plan read = readPlan(text);
    EXPECT_TRUE(read == plan);
    EXPECT_EQ(read.inhabitants, plan.inhabitants);
    EXPECT_EQ(read.building.options.Time, Generator::TimeOfDay::Morning);
    EXPECT_EQ(writePlan(read), text);
    EXPECT_NE(text.find("\n  \"time\": \"morning\",\n"), std::string::npos);
    const std::regex person("\n    \\{\"role\": \"innkeeper\", \"name\": \"Marta \\\\\"Red\\\\\" Øby\", \"room\": 1, "
                            "\"at\": \\[\\d+, \\d+\\], \"doing\": \"counting the day's takings\"\\},\n");
    EXPECT_TRUE(std::regex_search(text, person)) << text.substr(text.find("\"people\""));
    EXPECT_NE(text.find("\"name\": \"Tam\", \"room\": "), std::string::npos);
    EXPECT_NE(text.find(", \"at\": null, \"doing\": \"asleep\"}\n  ],\n  \"things\": [\n"), std::string::npos);
    EXPECT_NE(text.find("\"where\": \"in a false-bottomed chest\", \"hidden\": true}\n  ],\n"), std::string::npos);
    EXPECT_NE(text.find("\"key\": \"the innkeeper, Marta\", \"trap\": \"\"}\n  ],\n"), std::string::npos);
    EXPECT_NE(text.find("{\"text\": \"A letter, unsent.\\n\\tSealed in green wax.\", \"room\": 1, \"person\": 0},\n"),
              std::string::npos);
    EXPECT_NE(text.find(", \"person\": null}\n  ]\n}\n"), std::string::npos);

    // A plan of none writes its lists empty, and reads back so.
    const Plan bare = makePlan(optionsOf("PW1-13-tiny-square-few-1e-1f"));
    const std::string bareText = writePlan(bare);
    EXPECT_NE(bareText.find("\"people\": [],\n  \"things\": [],\n  \"locks\": [],\n  \"hooks\": []\n}\n"),
              std::string::npos);
    EXPECT_TRUE(readPlan(bareText) == bare);
}

TEST(PlanFile, AFileWrittenBeforePeopleAndThingsReadsAsAPlanWithNone)
{
    const Plan plan = peopledPlan();
    std::string older = edited(writePlan(plan), "\n  \"time\": \"[a-z]+\",", "");
    older = edited(older, ",\n  \"people\": \\[[\\s\\S]*\\]\n\\}\n$", "\n}\n");
    const Plan read = readPlan(older);
    EXPECT_TRUE(read.inhabitants.empty());
    EXPECT_EQ(read.inhabitants.time, Generator::parseBuildingCode(plan.origin.code).Time) << "the time its code names";
    EXPECT_EQ(read.title(), plan.title());
    EXPECT_EQ(writePlan(readPlan(writePlan(read))), writePlan(read));

    // An unchanged plan is its code's, people and all: one whose people were altered by hand reads as changed.
    const Plan fresh = makePlan(optionsOf("PW1-4242-medium-rectangular-normal-1e-2f-inn-s1"));
    Plan altered = fresh;
    altered.inhabitants.things.push_back({"a tin whistle", 1, "on the floor", false});
    EXPECT_FALSE(readPlan(writePlan(fresh)).origin.changed);
    EXPECT_TRUE(readPlan(writePlan(altered)).origin.changed);
}

TEST(PlanFile, RefusesEachBadPersonThingLockOrHookWithOneLine)
{
    const Plan plan = peopledPlan();
    const std::string good = writePlan(plan);
    ASSERT_TRUE(readPlan(good) == plan);
    const Generator::Cell steward = *plan.inhabitants.people[0].at;
    const std::string stewardAt =
        "\"at\": \\[" + std::to_string(steward.x) + ", " + std::to_string(steward.y) + "\\], \"doing\"";
    const Generator::Room &two = *plan.rooms().room(2);
    const std::string inRoomTwo =
        "\"at\": [" + std::to_string(two.cells.front().x) + ", " + std::to_string(two.cells.front().y) + "], \"doing\"";
    const Generator::Cell lock = plan.inhabitants.locks.front().at;
    const std::string lockAt =
        "\"level\": 1, \"at\": \\[" + std::to_string(lock.x) + ", " + std::to_string(lock.y) + "\\]";
    const Generator::Cell floor = plan.rooms().room(1)->cells.front();
    const std::string onFloor =
        "\"level\": 1, \"at\": [" + std::to_string(floor.x) + ", " + std::to_string(floor.y) + "]";
    const std::string longName(MaxRoomNameBytes + 1, 'a');
    std::string tooMany = "\"things\": [";
    for (std::size_t i = 0; i <= MaxThings; ++i)
        tooMany += "{\"what\": \"a pin\", \"room\": 1, \"where\": \"\", \"hidden\": false}, ";

    const BrokenFile cases[] = {
        {"an unknown time",
         [](const std::string &t) { return edited(t, "\"time\": \"morning\"", "\"time\": \"noon\""); },
         "time: \"noon\" is not one of morning, day, evening, night"},
        {"a person in no room",
         [](const std::string &t) {
             return edited(t, "\"name\": \"Tam\", \"room\": \\d+", "\"name\": \"Tam\", \"room\": 99");
         },
         "people[1].room: the plan has no room 99"},
        {"a person's square in another room", [&](const std::string &t) { return edited(t, stewardAt, inRoomTwo); },
         "people[0].at: square [" + std::to_string(two.cells.front().x) + ", " + std::to_string(two.cells.front().y) +
             "] is not a floor square of room 1"},
        {"a person's square off the grid",
         [&](const std::string &t) { return edited(t, stewardAt, "\"at\": [80, 1], \"doing\""); },
         "people[0].at: square [80, 1] is outside the"},
        {"a person without a name", [](const std::string &t) { return edited(t, "\"name\": \"Tam\", ", ""); },
         "people[1]: the key \"name\" is missing"},
        {"a person with a key of no one's",
         [](const std::string &t) { return edited(t, "\"name\": \"Tam\", ", "\"name\": \"Tam\", \"age\": 3, "); },
         "people[1]: unknown key \"age\""},
        {"a name too long",
         [&](const std::string &t) { return edited(t, "\"name\": \"Tam\"", "\"name\": \"" + longName + "\""); },
         "people[1].name: is longer than 200 bytes"},
        {"a line break in what someone does",
         [](const std::string &t) { return edited(t, "\"doing\": \"asleep\"", "\"doing\": \"a\\nsleep\""); },
         "people[1].doing: holds a control character"},
        {"a thing's text not UTF-8",
         [](const std::string &t) { return edited(t, "\"what\": \"a strongbox\"", "\"what\": \"a \xC3 box\""); },
         "not UTF-8"},
        {"a thing hidden as a word",
         [](const std::string &t) { return edited(t, "\"hidden\": true", "\"hidden\": \"yes\""); },
         "things[1].hidden: is a string, not true or false"},
        {"too many things", [&](const std::string &t) { return edited(t, "\"things\": \\[", tooMany); },
         "things: holds " + std::to_string(MaxThings + 1 + plan.inhabitants.things.size()) +
             " entries; a plan keeps at most 2000"},
        {"a lock where no door is", [&](const std::string &t) { return edited(t, lockAt, onFloor); },
         "locks[0].at: square [" + std::to_string(floor.x) + ", " + std::to_string(floor.y) +
             "] is not a door of level 1"},
        {"a lock on a level the plan has not",
         [&](const std::string &t) { return edited(t, "\\{\"level\": 1, \"at\"", "{\"level\": 3, \"at\""); },
         "locks[0].level: 3 is not from 1 to 2"},
        {"a door locked twice",
         [](const std::string &t) { return edited(t, "(\\{\"level\": 1, \"at\": [^}]*\\})", "$1,\n    $1"); },
         "locks[1].at: the door at square ["},
        {"a hook's person past the people",
         [](const std::string &t) { return edited(t, "\"person\": 0", "\"person\": 2"); },
         "hooks[0].person: 2 is not from 0 to 1"},
        {"a hook in no room",
         [](const std::string &t) { return edited(t, "\"room\": 1, \"person\": 0", "\"room\": 0, \"person\": 0"); },
         "hooks[0].room: 0 is not from 1 to"},
        {"a hook that is a word",
         [](const std::string &t) { return edited(t, "\"hooks\": \\[", "\"hooks\": [\"x\", "); },
         "hooks[0]: is a string, not an object"},
        {"people that are not a list",
         [](const std::string &t) { return edited(t, "\"people\": \\[[\\s\\S]*?\n  \\],", "\"people\": 5,"); },
         "people: is a number, not a list"},
    };
    for (const BrokenFile &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.breaks(good);
        ASSERT_TRUE(text != good) << "the case breaks nothing";
        const std::string error = errorOf(text);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(PlanFile, PeopleAndThingsReadAndWriteTheSameUnderACommaDecimalLocale)
{
    const Plan plan = peopledPlan();
    const std::string inC = writePlan(plan);
    const CommaLocale locale;
    ASSERT_TRUE(locale.active()) << "localedef could not make de_DE.UTF-8 (the locales package holds its source)";
    EXPECT_EQ(writePlan(plan), inC);
    const Plan read = readPlan(inC);
    EXPECT_TRUE(read == plan);
    EXPECT_EQ(writePlan(read), inC);
}

} // namespace
