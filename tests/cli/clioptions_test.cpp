// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// plotwright-cli against the tables it reads: the options' words, the building code and the format table.
#include "clirun.h"
#include "export/formats.h"
#include "generator/generationoptions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Cli::Testing;
using namespace Plotwright::Generator;

namespace {

/** The value of "code" in a JSON line. */
std::string codeOf(const std::string &json)
{
    const std::string key = "\"code\": \"";
    const std::size_t start = json.find(key);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + key.size();
    return json.substr(from, json.find('"', from) - from);
}

std::size_t lineCount(const std::string &text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

/** Every value of @p Enum given by its word: the JSON, the code and the key say the same words. */
template <typename Enum> void expectTheSameWordsEverywhere()
{
    const std::string field(optionField<Enum>());
    for (const OptionValue<Enum> &value : optionValues<Enum>()) {
        const std::string word(value.word);
        const std::string flags = "--" + field + " " + word + " --seed 7";
        const CliRun json = runCli(flags);
        ASSERT_EQ(json.exitCode, 0) << flags << ": " << json.out;
        EXPECT_NE(json.out.find("\"" + field + "\": \"" + word + "\""), std::string::npos) << json.out;
        EXPECT_NE(codeOf(json.out).find("-" + word + "-"), std::string::npos) << codeOf(json.out);

        const CliRun key = runCli(flags + " --format key");
        ASSERT_EQ(key.exitCode, 0) << key.out;
        EXPECT_NE(key.out.find(" cells, "), std::string::npos);
        EXPECT_NE(key.out.find(std::string(value.key)), std::string::npos) << value.key << " in\n" << key.out;
        EXPECT_NE(key.out.find("Building code `" + codeOf(json.out) + "`"), std::string::npos) << key.out;
    }
    EXPECT_NE(runCli("--help").out.find("--" + field + " " + optionNames<Enum>(Vocabulary::Word, "|")),
              std::string::npos)
        << "the usage lists the words";
}

} // namespace

TEST(CliOptions, TheFlagsTheJsonTheCodeAndTheKeySayTheSameWords)
{
    expectTheSameWordsEverywhere<BuildingSize>();
    expectTheSameWordsEverywhere<BuildingShape>();
    expectTheSameWordsEverywhere<WallAmount>();
    const CliRun counts = runCli("--entrances 6 --floors 5 --size tiny --format key");
    EXPECT_NE(counts.out.find("6 entrances, 5 floors"), std::string::npos) << counts.out;
    EXPECT_NE(runCli("--help").out.find("[--entrances 1-6] [--floors 1-5]"), std::string::npos);
}

TEST(CliOptions, ACodeBuildsTheBuildingItNames)
{
    const char *seeds[] = {"68026724", "-42",  "+42",        "' 42'",       "'$2A'",
                           "x2a",      "0X2A", "2147483647", "-2147483648", "'$FFFFFFFF'"};
    for (const char *seed : seeds) {
        const std::string flags = std::string("--seed-text ") + seed +
                                  " --size tiny --shape irregular --walls lots "
                                  "--entrances 3 --floors 2";
        const CliRun made = runCli(flags);
        ASSERT_EQ(made.exitCode, 0) << flags << ": " << made.out;
        const std::string code = codeOf(made.out);
        ASSERT_FALSE(code.empty()) << made.out;
        const CliRun again = runCli("--code " + code);
        EXPECT_EQ(again.exitCode, 0) << again.out;
        EXPECT_EQ(again.out, made.out) << code;
        // Any format: the text names the same building by the same code.
        EXPECT_EQ(runCli("--code " + code + " --format text").out, runCli(flags + " --format text").out) << code;
    }
    // The title is no part of the code; given with it, it is kept.
    const CliRun titled = runCli("--title Keep --code PW1-605-huge-irregular-lots-6e-5f --format text");
    ASSERT_EQ(titled.exitCode, 0) << titled.out;
    EXPECT_NE(titled.out.find("Title: Keep\n"), std::string::npos);
    EXPECT_NE(titled.out.find("huge, irregular, lots of walls, 6 entrances, 5 floors\n"
                              "Building code PW1-605-huge-irregular-lots-6e-5f\n"),
              std::string::npos)
        << titled.out;
    // With --count the later buildings have codes of their own.
    const CliRun series = runCli("--code PW1-m1-tiny-square-few-1e-1f --count 3");
    EXPECT_NE(series.out.find("\"code\": \"PW1-m1-tiny-"), std::string::npos);
    EXPECT_NE(series.out.find("\"code\": \"PW1-0-tiny-"), std::string::npos);
    EXPECT_NE(series.out.find("\"code\": \"PW1-1-tiny-"), std::string::npos);
}

TEST(CliOptions, ACodeNamesItsKindAndSecretDoorsAndOneWithoutThemABareBuilding)
{
    const std::string bare = "PW1-605-huge-irregular-lots-6e-5f";
    const std::string flags = "--seed-text 605 --size huge --shape irregular --walls lots --entrances 6 --floors 5";
    struct Case
    {
        std::string code, choices;
    };
    const Case cases[] = {
        {bare + "-inn-s2", " --furnish inn --secret-doors some"},
        {bare + "-temple-s1", " --furnish temple --secret-doors few"},
        {bare + "-inn", " --furnish inn"},
        {bare + "-s2", " --secret-doors some"},
        {bare, ""},
    };
    std::vector<std::string> texts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const CliRun json = runCli("--code " + c.code);
        ASSERT_EQ(json.exitCode, 0) << json.out;
        EXPECT_EQ(codeOf(json.out), c.code);
        EXPECT_EQ(json.out, runCli(flags + c.choices).out);
        const CliRun text = runCli("--code " + c.code + " --format text");
        ASSERT_EQ(text.exitCode, 0) << text.out;
        EXPECT_EQ(text.out, runCli(flags + c.choices + " --format text").out);
        texts.push_back(text.out);
    }
    // Each code's kind and secret doors show in what is written, so no two of them read alike.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(texts[i], texts[j]) << cases[i].code << " and " << cases[j].code;
}

TEST(CliOptions, ACodeWithTheOptionFlagsOrWithABadFieldEndsWithExitCodeTwoInOneLine)
{
    struct Case
    {
        std::string arguments, message;
    };
    const std::string code = "PW1-605-huge-irregular-lots-6e-5f";
    std::vector<Case> cases;
    for (const char *flag : {"--seed 1", "--seed-text 1", "--size tiny", "--shape square", "--walls few",
                             "--entrances 2", "--floors 2", "--time night"}) {
        const std::string name = std::string(flag).substr(2, std::string(flag).find(' ') - 2);
        cases.push_back({std::string(flag) + " --code " + code,
                         "plotwright-cli: --code names the whole building; give it without --" +
                             (name == "seed-text" ? std::string("seed") : name) + "\n"});
    }
    cases.push_back({"--code PW2-605-huge-irregular-lots-6e-5f",
                     "plotwright-cli: building code 'PW2-605-huge-irregular-lots-6e-5f': unknown version tag 'PW2', "
                     "this program reads PW1\n"});
    cases.push_back({"--code PW1-605-huge-irregular-lots-6e-9f",
                     "plotwright-cli: building code 'PW1-605-huge-irregular-lots-6e-9f': the floors '9f' are not 1f "
                     "to 5f\n"});
    cases.push_back({"--code PW1-99999999999-huge-irregular-lots-6e-5f",
                     "plotwright-cli: building code 'PW1-99999999999-huge-irregular-lots-6e-5f': the seed "
                     "'99999999999' is not a whole number from -2147483648 to 2147483647\n"});
    cases.push_back({"--code PW1-1-tiny-oval-few-1e-1f",
                     "plotwright-cli: building code 'PW1-1-tiny-oval-few-1e-1f': the shape 'oval' is not one of "
                     "square, rectangular, irregular\n"});
    for (const Case &c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_EQ(run.out, c.message) << c.arguments;
        EXPECT_EQ(lineCount(run.out), 1U) << c.arguments;
    }
}

TEST(CliOptions, EachRowOfTheFormatTableDrivesWhatTheCommandLineTakes)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    for (const Export::FormatInfo &row : Export::formats()) {
        const std::string name(row.name);
        const std::string output = folder.path + "/" + name + "-out";
        const std::string base = "--size tiny --floors 2 --format " + name;
        const bool writesFile =
            row.destination == Export::Destination::File || row.destination == Export::Destination::Prefix;
        const std::string withOutput = base + " --output " + output;
        const std::string usual = writesFile ? withOutput : base;
        const bool tabletop = row.format == Export::Format::Uvtt || row.format == Export::Format::Foundry;

        struct Case
        {
            std::string arguments;
            bool accepted;
        };
        const Case cases[] = {
            {base, row.destination != Export::Destination::File && row.destination != Export::Destination::Prefix},
            {withOutput, row.destination != Export::Destination::StandardOutput},
            {usual + " --level 2", row.takesLevel()},
            {usual + " --level all", row.levels == Export::Levels::OneOrEvery},
            {usual + " --ppg 32", row.scalable()},
            {usual + " --style plan", row.styled},
            {usual + " --style table", row.styled},
            // Ink is for paper: the tabletops' pictures are shown on a screen.
            {usual + " --style ink", row.styled && !tabletop},
            {usual + " --grid off", row.styled},
            {usual + " --grid on --style plan", row.styled},
            {usual + " --grid maybe", false},
            {usual + " --picture webp", tabletop},
            {usual + " --picture png", tabletop},
            {usual + " --picture gif", false},
            {usual + " --rooms", row.roomNumbers},
            {usual + " --for players --secret-doors some", row.audience},
            {usual + " --for gm", row.audience},
            {usual + " --for everyone", false},
            {usual + " --paper letter --overlap 3 --no-marks", row.paper},
            {usual + " --square 1in --layout rooms --level all", row.paper},
            {usual + " --paper a4 --overlap 100", false},
        };
        for (const Case &c : cases) {
            const CliRun run = runCli(c.arguments);
            EXPECT_EQ(run.exitCode, c.accepted ? 0 : 2) << c.arguments << ": " << run.out;
        }
        if (row.levels == Export::Levels::One) {
            EXPECT_EQ(runCli(usual + " --level 3").exitCode, 2) << name << ": above the floor count";
        }
    }
}

TEST(CliOptions, EachScalableFormatTakesItsRowsDefaultScale)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string vtt = folder.path + "/keep";
    ASSERT_EQ(runCli("--size tiny --format uvtt --output " + vtt).exitCode, 0);
    std::string text;
    if (FILE *file = std::fopen((vtt + "-L1.dd2vtt").c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    EXPECT_NE(text.find("\"pixels_per_grid\":" + std::to_string(Export::DefaultVttPixelsPerGrid)), std::string::npos)
        << text.substr(0, 300);
    EXPECT_EQ(Export::formatInfo(Export::Format::Uvtt).defaultPixelsPerGrid, 100);
    EXPECT_NE(runCli("--help").out.find("doors and the picture at N pixels per cell (16 to 256, default 100)"),
              std::string::npos);
}

TEST(CliOptions, TheTimeOfDayTakesItsFourWordsAndNothingElse)
{
    for (const OptionValue<TimeOfDay> &time : optionValues<TimeOfDay>()) {
        const std::string flags = "--furnish inn --seed 3 --time " + std::string(time.word);
        const CliRun key = runCli(flags + " --format key");
        EXPECT_EQ(key.exitCode, 0) << flags << ": " << key.out;
        const CliRun json = runCli(flags);
        // The evening is named where the building has people to show at it.
        if (time.value != TimeOfDay::Evening || json.out.find("\"people\": [{") != std::string::npos) {
            EXPECT_NE(key.out.find(", furnished as an inn, " + std::string(time.key) + ". "), std::string::npos)
                << key.out;
            EXPECT_NE(json.out.find("\"time\": \"" + std::string(time.word) + "\""), std::string::npos) << json.out;
        }
        // The evening is the code's without a word for it.
        const std::string end = time.value == TimeOfDay::Evening ? "-inn" : "-inn-" + std::string(time.word);
        EXPECT_EQ(codeOf(json.out).substr(codeOf(json.out).size() - end.size()), end) << codeOf(json.out);
    }
    const CliRun noon = runCli("--time noon");
    EXPECT_EQ(noon.exitCode, 2);
    EXPECT_EQ(noon.out.rfind("plotwright-cli: --time takes one of morning, day, evening, night, not 'noon'\n", 0), 0u)
        << noon.out;
    EXPECT_NE(runCli("--help").out.find("[--time morning|day|evening|night]"), std::string::npos);
}
