// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// plotwright-cli run as a user runs it.
#include "clirun.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

using namespace Plotwright::Cli::Testing;

TEST(Cli, DefaultTinyBuildingAsJson)
{
    // Without a seed option the program uses 68026724, and without --format it writes JSON.
    const CliRun run = runCli("--size tiny --walls few");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Only parts are compared, among them the start and the end of the line. The numbers hang
    // together: room 1 has five runs of 8 cells in rows 12 to 16, which gives the box of 8 by 5
    // and the area 40.
    for (const char *part :
         {"{\"seed\": 68026724, \"grid_width\": 14, \"grid_height\": 18, \"wall_count\": 4, \"lump_size\": 5, "
          "\"entry\": [10, 16], \"stair\": [7, 2], \"draws\": 164, \"fallback\": [], \"floors\": [{\"level\": 1, "
          "\"doors\": [\"000800110\", \"000900061\", \"000400151\", \"000100110\", \"000400011\"], \"rows\": "
          "[\"##############\", \"#...|....w...#\"",
          // A room's cells are runs along its rows: [x, y, length].
          "\"##########E###\"], \"rooms\": [{\"number\": 1, \"cells\": [[5, 12, 8], [5, 13, 8], [5, 14, 8], "
          "[5, 15, 8], [5, 16, 8]], \"box\": {\"x\": 5, \"y\": 12, \"width\": 8, \"height\": 5}, \"area\": 40, "
          "\"corridor\": false, "
          "\"doors\": [{\"at\": [8, 11], \"to\": 2, \"side\": \"N\"}, {\"at\": [4, 15], \"to\": 3, \"side\": \"W\"}], "
          "\"entrances\": [{\"at\": [10, 17], \"main\": true, \"side\": \"S\"}], \"stair\": false}",
          "]}], \"title\": \"\", \"options\": {\"size\": \"tiny\", "
          "\"shape\": \"rectangular\", \"walls\": \"few\", \"entrances\": 1, \"floors\": 1}, "
          "\"code\": \"PW1-68026724-tiny-rectangular-few-1e-1f\"}\n"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin\n" << run.out;
    }
}

TEST(Cli, CountWrapsTheSeedAsSigned32Bits)
{
    const CliRun run = runCli("--seed 2147483647 --count 3 --size tiny");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Adding 1 to 2147483647 wraps to -2147483648, and the third seed is -2147483647. The line
    // break before the later two shows that each building has a line of its own.
    EXPECT_NE(run.out.find("{\"seed\": 2147483647,"), std::string::npos);
    EXPECT_NE(run.out.find("\n{\"seed\": -2147483648,"), std::string::npos);
    EXPECT_NE(run.out.find("\n{\"seed\": -2147483647,"), std::string::npos);
}

TEST(Cli, SeedTextIsConvertedLikeTheSeedBox)
{
    // The same building; only the code keeps the seed as it was written.
    const auto withoutCode = [](std::string json) {
        // The code is the last member, so cutting there also drops the closing brace and line
        // break, equally on both sides of a comparison.
        const std::size_t code = json.find(", \"code\": ");
        return code == std::string::npos ? json : json.substr(0, code);
    };
    // The quotes matter: unquoted, the shell would expand $2 and pass on only the A.
    const CliRun hex = runCli("--seed-text '$2A' --size tiny");
    const CliRun decimal = runCli("--seed 42 --size tiny");
    EXPECT_EQ(withoutCode(hex.out), withoutCode(decimal.out));
    // The code writes the hexadecimal seed as h2A, while the same number given as 42 stays 42.
    EXPECT_NE(hex.out.find("\"code\": \"PW1-h2A-tiny-"), std::string::npos) << hex.out;
    EXPECT_NE(decimal.out.find("\"code\": \"PW1-42-tiny-"), std::string::npos) << decimal.out;
    // 0x40E0164 is 67108864 + 917504 + 356 = 68026724, the seed used when none is given.
    EXPECT_EQ(withoutCode(runCli("--seed-text 0x40E0164 --size tiny").out), withoutCode(runCli("--size tiny").out));
}

TEST(Cli, BadArgumentsEndWithExitCodeTwo)
{
    const CliRun seedText = runCli("--seed-text abc");
    EXPECT_EQ(seedText.exitCode, 2);
    // Compared as a whole, so a bad seed text brings the message alone, unlike the cases below,
    // which must also print the usage.
    EXPECT_EQ(seedText.out, "plotwright-cli: 'abc' is not a valid integer value.\n");

    struct Case
    {
        const char *arguments, *message;
    };
    // Several values lie just past a limit: 7 entrances where 6 is the most, seed 2147483648 one
    // above the maximum. Each message is matched by a part of it that names the option at fault.
    const Case cases[] = {
        {"--size enormous", "--size takes one of"},
        {"--entrances 7", "--entrances takes a whole number from 1 to 6"},
        {"--floors 0", "--floors takes"},
        {"--count x", "--count takes"},
        {"--seed 1 --seed-text 2", "either --seed"},
        {"--frobnicate 1", "unknown option '--frobnicate'"},
        {"--format xml", "--format takes"},
        {"--title", "--title needs a value"},
        {"--seed 2147483648", "--seed takes"},
        {"--", "unknown option '--'"},
        {"--size tiny --bogus", "unknown option '--bogus'"},
        {"--size tiny --size huge", "--size is given twice"},
        {"--format png --output a.png --level 1 --level 1", "--level is given twice"},
        {"--format uvtt --output plans/", "names a folder"},
        {"--format pdf --output a.pdf --square 2in", "--square takes 25.6mm, 1in or 25mm, not '2in'"},
        {"--format png --output a.png --square 1in", "--square goes with --format pdf"},
        {"--format pdf --output a.pdf --layout tiles", "--layout takes one of scale, fit, rooms, not 'tiles'"},
    };
    for (const Case &c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
        EXPECT_NE(run.out.find("usage: plotwright-cli"), std::string::npos) << c.arguments;
    }
}

TEST(Cli, TextFormatShowsTheLevelsAsThePlanDoes)
{
    const CliRun run = runCli("--size tiny --walls few --floors 2 --title 'Old Mill' --format text");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Title: Old Mill"), std::string::npos);
    EXPECT_NE(run.out.find("Level 2\n"), std::string::npos);
    EXPECT_NE(run.out.find("Legend: # outer wall"), std::string::npos);
    // Doors by cell and direction, not as raw door list lines; the stair cell marked on both levels.
    EXPECT_NE(run.out.find("Doors: [8, 11] up-down, [9, 6] left-right"), std::string::npos) << run.out;
    // In the raw form 000800110, four digits give x, four give y and the last the direction: 8, 11
    // and up-down, the first door in the line above.
    EXPECT_EQ(run.out.find("000800110"), std::string::npos);
    // Splits the output at the second heading, so that each level has to show its own stair mark.
    const std::size_t level2 = run.out.find("Level 2\n");
    EXPECT_NE(run.out.substr(0, level2).find('S'), std::string::npos);
    EXPECT_NE(run.out.substr(level2).find('S'), std::string::npos);
    // Entrances are drawn as doors on the ground floor and as wall above it.
    EXPECT_EQ(run.out.find('E'), std::string::npos);

    // A title's control characters cannot reach the terminal.
    const CliRun escaped = runCli("--size tiny --title \"$(printf 'a\\033[2Jb')\" --format text");
    // printf makes the real escape byte from \033. The output must hold the four visible
    // characters \x1b in its place.
    EXPECT_NE(escaped.out.find("Title: a\\x1b[2Jb"), std::string::npos) << escaped.out;
}

TEST(Cli, MessagesAndTheKeyShowTheUsersTextWithoutItsControlsOrMarkup)
{
    // An escape sequence in a seed text, a newline in a path: shown, never acted on.
    const CliRun seed = runCli("--seed-text \"$(printf '1\033[2J')\"");
    EXPECT_EQ(seed.exitCode, 2);
    // The whole output is compared, so a raw escape byte anywhere in it would fail.
    EXPECT_EQ(seed.out, "plotwright-cli: '1\\x1b[2J' is not a valid integer value.\n");
    const CliRun path = runCli("--format svg --output \"$(printf 'no/such\nplotwright-cli: forged')\"");
    // Exit code 1, not 2: the arguments are in order, but the file cannot be written.
    EXPECT_EQ(path.exitCode, 1);
    // The line break appears as \x0a, which keeps the forged text within one line, where it cannot
    // pass for a second message of the program.
    EXPECT_EQ(path.out, "plotwright-cli: cannot write no/such\\x0aplotwright-cli: forged: No such file or directory\n");

    // C1 controls, bidirectional overrides and bytes that are no UTF-8, in a value, a code and a
    // file name; and a code of 128 KB, quoted short.
    struct Case
    {
        const char *arguments;
        const char *message;
    };
    // The octal bytes 302 233 are U+009B in UTF-8, and 342 200 256 are U+202E; 377 occurs nowhere
    // in UTF-8, so it is shown as the single byte \xff. An octal escape ends after three digits,
    // which keeps the 2J after \233 as text.
    const Case cases[] = {
        {"--seed-text \"$(printf '1\302\2332J\342\200\256x\377')\"",
         "plotwright-cli: '1\\u009b2J\\u202ex\\xff' is not a valid integer value.\n"},
        {"--size \"$(printf 'big\342\201\246')\"",
         "plotwright-cli: --size takes one of tiny, small, medium, large, huge, not 'big\\u2066'\n"},
        {"--code \"$(printf 'PW1-\302\233-huge-irregular-lots-6e-5f')\"",
         "plotwright-cli: building code 'PW1-\\u009b-huge-irregular-lots-6e-5f': the seed '\\u009b' is not a whole "
         "number from -2147483648 to 2147483647\n"},
        {"--check-uvtt \"$(printf 'no\342\200\256such\377')\"",
         "plotwright-cli: cannot read no\\u202esuch\\xff: No such file or directory\n"},
        {"--code \"PW1-$(printf '%0128000d' 0 | tr 0 7)-huge-irregular-lots-6e-5f\"",
         "plotwright-cli: building code 'PW1-77777777777777777777777777777777777777777777777777777777\u2026': the seed "
         "'77777777777777777777\u2026' is not a whole number from -2147483648 to 2147483647\n"},
    };
    for (const Case &c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        // The message line first; a mistaken option value brings the usage after it.
        EXPECT_EQ(run.out.substr(0, std::string_view(c.message).size()), c.message) << c.arguments;
    }

    // Strikethrough and entities are markup in common Markdown: the key writes them as text.
    const CliRun key = runCli("--size tiny --title '~~gone~~ &lt;b&gt;' --format key");
    EXPECT_EQ(key.exitCode, 0);
    // rfind from position 0 asks whether the text starts with this line. Each tilde and ampersand
    // has a backslash before it; without one, a Markdown viewer would turn the entities into angle
    // brackets.
    EXPECT_EQ(key.out.rfind("# \\~\\~gone\\~\\~ \\&lt;b\\&gt;\n", 0), 0U) << key.out.substr(0, 60);
}

TEST(Cli, HelpAnywhereShowsTheHelp)
{
    // The wrong size and the unknown option would each end with exit code 2 on their own. Help has
    // to win wherever it stands, even after the mistake.
    for (const char *arguments : {"--help", "--size enormous --help", "--bogus -h", "--seed 1 --help --seed 2"}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments;
        EXPECT_EQ(run.out.rfind("usage: plotwright-cli", 0), 0U) << arguments << ": " << run.out;
    }
}

TEST(Cli, TitleThatIsNotUtf8IsRefused)
{
    // Octal 351 opens a three-byte sequence in UTF-8, but a plain t follows, so the text is
    // invalid. A bad byte in a seed text is merely quoted visibly; a title holding one is refused
    // outright.
    const CliRun run = runCli("--title \"$(printf 'Ch\\351teau')\"");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "plotwright-cli: --title is not valid UTF-8 text\n");
}

namespace {

// Returns the file's bytes unchanged, or an empty string when it cannot be opened. Callers that
// need the file must check for empty, because two missing files would compare as equal.
std::string fileText(const std::string &path)
{
    std::string text;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        // Appends exactly n bytes each time, so zero bytes in a PNG are kept and a short last
        // block brings no leftovers from the block before.
        while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
            text.append(buffer.data(), n);
        std::fclose(file);
    }
    return text;
}

} // namespace

TEST(Cli, KeyOfTheDefaultTinyBuildingIsItsGoldenFile)
{
    // Checked by eye against the numbered picture of the same building.
    const CliRun run = runCli("--seed 68026724 --size tiny --walls few --format key");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::string golden = fileText(std::string(PLAN_CLI_GOLDEN_DIR) + "/key-68026724-tiny-few.md");
    // Stops at an unreadable golden file, which would otherwise look like a wrong key.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(run.out, golden);

    TempFolder folder;
    // With an empty path the output would go to /key.md in the root folder.
    ASSERT_FALSE(folder.path.empty());
    const CliRun toFile =
        runCli("--seed 68026724 --size tiny --walls few --format key --output " + folder.path + "/key.md");
    EXPECT_EQ(toFile.exitCode, 0) << toFile.out;
    // With --output the key goes to the file alone, and success prints nothing.
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(fileText(folder.path + "/key.md"), golden) << "--output writes the same key";
}

TEST(Cli, KeyListsEveryFloorWithItsStairs)
{
    const CliRun run = runCli("--size tiny --floors 3 --title 'Old *Mill*' --format key");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.rfind("# Old \\*Mill\\*\n", 0), 0u) << run.out;
    // The three floors cover each case: the lowest has stairs up only, the middle one both ways,
    // the top one down only.
    for (const char *part : {"\n## Level 1\n", "\n## Level 2\n", "\n## Level 3\n", "stairs up to level 2",
                             "stairs down to level 1 and up to level 3", "stairs down to level 2", "main entrance"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin\n" << run.out;
}

TEST(Cli, RoomsGoWithPlansOnly)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // Ends with the folder's path, so each call below adds its file name directly, beginning with
    // the slash.
    const std::string base = "--size tiny --walls few --output " + folder.path;
    // These are ASSERTs because the comparisons below read the files that these runs write.
    ASSERT_EQ(runCli("--format png " + base + "/plain.png").exitCode, 0);
    ASSERT_EQ(runCli("--format png --rooms " + base + "/rooms.png").exitCode, 0);
    ASSERT_EQ(runCli("--format png --rooms --ppg 48 " + base + "/rooms48.png").exitCode, 0);
    ASSERT_EQ(runCli("--format svg --rooms " + base + "/rooms.svg").exitCode, 0);
    // Seed, size and walls are the same in both, so only --rooms can make the bytes differ. If
    // neither file could be read, both texts would be empty and this would fail too.
    EXPECT_NE(fileText(folder.path + "/plain.png"), fileText(folder.path + "/rooms.png"));
    EXPECT_FALSE(fileText(folder.path + "/rooms48.png").empty());
    // SVG is text, so the group that holds the rooms can be looked for directly.
    EXPECT_NE(fileText(folder.path + "/rooms.svg").find("<g id=\"rooms\""), std::string::npos);

    struct Case
    {
        const char *arguments, *message;
    };
    // The first case has no --format and so asks for JSON, which draws no plan. The others cover
    // the key, uvtt, a value given to a plain switch, and --level with a format that does not take
    // it.
    const Case cases[] = {
        {"--rooms", "--rooms goes with --format png, svg or pdf"},
        {"--format key --rooms", "--rooms goes with"},
        {"--format uvtt --output keep --rooms", "--rooms goes with"},
        {"--format png --output a.png --rooms=yes", "--rooms takes no value"},
        {"--format key --level 1", "--level goes with"},
    };
    for (const Case &c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.arguments << ": " << run.out;
    }
}
