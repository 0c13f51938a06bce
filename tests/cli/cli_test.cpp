// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// plotwright-cli run as a user runs it.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct CliRun
{
    int exitCode = -1;
    std::string out;
};

/** Runs plotwright-cli with @p arguments (already quoted for the shell); standard error joins standard output. */
CliRun runCli(const std::string &arguments)
{
    CliRun run;
    const std::string command = std::string(PLAN_CLI_PATH) + " " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(Cli, DefaultTinyBuildingAsJson)
{
    const CliRun run = runCli("--size tiny --walls few");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const char *part :
         {"{\"seed\": 68026724, \"grid_width\": 14, \"grid_height\": 18, \"wall_count\": 4, \"lump_size\": 5, "
          "\"entry\": [10, 16], \"stair\": [7, 2], \"draws\": 164, \"fallback\": [], \"floors\": [{\"level\": 1, "
          "\"doors\": [\"000800110\", \"000900061\", \"000400151\", \"000100110\", \"000400011\"], \"rows\": "
          "[\"##############\", \"#...|....w...#\"",
          "\"##########E###\"]}], \"title\": \"\", \"options\": {\"size\": \"tiny\", "
          "\"shape\": \"rectangular\", \"walls\": \"few\", \"entrances\": 1, \"floors\": 1}}\n"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nin\n" << run.out;
    }
}

TEST(Cli, CountWrapsTheSeedAsSigned32Bits)
{
    const CliRun run = runCli("--seed 2147483647 --count 3 --size tiny");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("{\"seed\": 2147483647,"), std::string::npos);
    EXPECT_NE(run.out.find("\n{\"seed\": -2147483648,"), std::string::npos);
    EXPECT_NE(run.out.find("\n{\"seed\": -2147483647,"), std::string::npos);
}

TEST(Cli, SeedTextIsConvertedLikeTheSeedBox)
{
    EXPECT_EQ(runCli("--seed-text '$2A' --size tiny").out, runCli("--seed 42 --size tiny").out);
    EXPECT_EQ(runCli("--seed-text 0x40E0164 --size tiny").out, runCli("--size tiny").out);
}

TEST(Cli, BadArgumentsEndWithExitCodeTwo)
{
    const CliRun seedText = runCli("--seed-text abc");
    EXPECT_EQ(seedText.exitCode, 2);
    EXPECT_EQ(seedText.out, "plotwright-cli: 'abc' is not a valid integer value.\n");

    struct Case
    {
        const char *arguments, *message;
    };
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
    EXPECT_EQ(run.out.find("000800110"), std::string::npos);
    const std::size_t level2 = run.out.find("Level 2\n");
    EXPECT_NE(run.out.substr(0, level2).find('S'), std::string::npos);
    EXPECT_NE(run.out.substr(level2).find('S'), std::string::npos);
    // Entrances are drawn as doors on the ground floor and as wall above it.
    EXPECT_EQ(run.out.find('E'), std::string::npos);

    // A title's control characters cannot reach the terminal.
    const CliRun escaped = runCli("--size tiny --title \"$(printf 'a\\033[2Jb')\" --format text");
    EXPECT_NE(escaped.out.find("Title: a\\x1b[2Jb"), std::string::npos) << escaped.out;
}

TEST(Cli, HelpAnywhereShowsTheHelp)
{
    for (const char *arguments : {"--help", "--size enormous --help", "--bogus -h", "--seed 1 --help --seed 2"}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments;
        EXPECT_EQ(run.out.rfind("usage: plotwright-cli", 0), 0U) << arguments << ": " << run.out;
    }
}

TEST(Cli, TitleThatIsNotUtf8IsRefused)
{
    const CliRun run = runCli("--title \"$(printf 'Ch\\351teau')\"");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "plotwright-cli: --title is not valid UTF-8 text\n");
}
