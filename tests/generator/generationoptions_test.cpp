// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The options' one home: their names in every vocabulary, their checks and the building code.
#include "generator/generationoptions.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Plotwright::Generator;

namespace {

constexpr Vocabulary AllVocabularies[] = {Vocabulary::Word, Vocabulary::Window, Vocabulary::Footer, Vocabulary::Key};

/** Every value of @p Enum has a name in every vocabulary, distinct there, that parses back to it. */
template <typename Enum> void expectEveryNameRoundTrips(std::size_t count)
{
    ASSERT_EQ(optionValues<Enum>().size(), count) << optionField<Enum>();
    for (Vocabulary vocabulary : AllVocabularies) {
        std::set<std::string_view> seen;
        for (std::size_t i = 0; i < count; ++i) {
            const auto value = static_cast<Enum>(i);
            EXPECT_EQ(optionValues<Enum>()[i].value, value) << "the table is in the order of the enum";
            const std::string_view name = optionName(value, vocabulary);
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(seen.insert(name).second) << name << " names two values";
            EXPECT_EQ(parseOption<Enum>(name, vocabulary), value) << name;
        }
    }
    EXPECT_EQ(parseOption<Enum>("", Vocabulary::Word), std::nullopt);
    EXPECT_TRUE(optionName(static_cast<Enum>(count), Vocabulary::Word).empty());
}

std::string errorOf(auto &&run)
{
    try {
        run();
    } catch (const std::invalid_argument &error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(OptionNames, EveryValueFormatsAndParsesBackInEveryVocabulary)
{
    expectEveryNameRoundTrips<BuildingSize>(5);
    expectEveryNameRoundTrips<BuildingShape>(3);
    expectEveryNameRoundTrips<WallAmount>(3);
    EXPECT_EQ(optionNames<BuildingSize>(Vocabulary::Word, "|"), "tiny|small|medium|large|huge");
    EXPECT_EQ(optionNames<BuildingShape>(Vocabulary::Window, ", "), "Square, Rectangular, Irregular");
    EXPECT_EQ(optionNames<WallAmount>(Vocabulary::Word, ","), "few,normal,lots");
    EXPECT_EQ(optionNames<WallAmount>(Vocabulary::Window, ","), "A Few,Normal,Lots");
    // Names are matched exactly: the words of one vocabulary are not taken in another.
    EXPECT_EQ(parseOption<WallAmount>("A Few", Vocabulary::Word), std::nullopt);
    EXPECT_EQ(parseOption<BuildingSize>("Huge", Vocabulary::Word), std::nullopt);
}

TEST(OptionNames, TheFooterAndTheKeyWordTheOptions)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = BuildingSize::Huge;
    options.Shape = BuildingShape::Irregular;
    options.WallDensity = WallAmount::Lots;
    options.EntranceCount = 6;
    options.FloorCount = 5;
    // The printed page's footer as it has always read, the missing blank included.
    EXPECT_EQ(footerOptionsText(options),
              "Random Seed - 605 Entrances - 6 Floors - 5 IrregularHuge Building - Lots of Internal Walls");
    EXPECT_EQ(keyOptionsText(options), "huge, irregular, lots of walls, 6 entrances, 5 floors");

    options = GenerationOptions{};
    options.Shape = BuildingShape::Square;
    options.WallDensity = WallAmount::AFew;
    EXPECT_EQ(footerOptionsText(options),
              "Random Seed - 68026724 Entrances - 1 Floors - 1  Square Medium Building - A Few Internal Walls");
    EXPECT_EQ(keyOptionsText(options), "medium, square, few walls, 1 entrance, 1 floor");
}

TEST(OptionNames, ValidateNamesTheFirstFieldThatCannotMakeABuilding)
{
    struct Case
    {
        const char *what;
        void (*change)(GenerationOptions &);
        const char *message; ///< empty when the options are fine
    };
    const Case cases[] = {
        {"defaults", [](GenerationOptions &) {}, ""},
        {"largest counts",
         [](GenerationOptions &o) {
             o.EntranceCount = MaxEntrances;
             o.FloorCount = MaxFloors;
         },
         ""},
        {"size", [](GenerationOptions &o) { o.SizeClass = static_cast<BuildingSize>(5); }, "unknown building size 5"},
        {"shape", [](GenerationOptions &o) { o.Shape = static_cast<BuildingShape>(-1); }, "unknown building shape -1"},
        {"walls", [](GenerationOptions &o) { o.WallDensity = static_cast<WallAmount>(3); },
         "unknown interior wall density 3"},
        {"no entrance", [](GenerationOptions &o) { o.EntranceCount = 0; }, "entrance count 0 is outside 1 to 6"},
        {"seven entrances", [](GenerationOptions &o) { o.EntranceCount = 7; }, "entrance count 7 is outside 1 to 6"},
        {"six floors", [](GenerationOptions &o) { o.FloorCount = 6; }, "floor count 6 is outside 1 to 5"},
        {"seed", [](GenerationOptions &o) { o.SeedText = "4 2"; }, "'4 2' is not a valid integer value"},
        {"title", [](GenerationOptions &o) { o.Title = "Ch\xe9teau"; }, "the title is not valid UTF-8 text"},
        {"time", [](GenerationOptions &o) { o.Time = static_cast<TimeOfDay>(4); }, "unknown time of day 4"},
        {"night", [](GenerationOptions &o) { o.Time = TimeOfDay::Night; }, ""},
        {"UTF-8 title", [](GenerationOptions &o) { o.Title = "Ch\xc3\xa2teau"; }, ""},
    };
    for (const Case &c : cases) {
        GenerationOptions options;
        c.change(options);
        const std::string error = errorOf([&] { validate(options); });
        EXPECT_EQ(error, *c.message ? c.message : "(no error)") << c.what;
    }
}

TEST(OptionNames, Utf8IsCheckedStrictly)
{
    for (const char *good : {"", "plain", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8f\xb0", "\xf4\x8f\xbf\xbf"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    // A lone continuation, a cut sequence, overlong forms, a surrogate, past U+10FFFF.
    for (const char *bad : {"\x80", "\xc3", "\xe2\x82", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

TEST(BuildingCode, NamesTheExampleBuilding)
{
    GenerationOptions options;
    options.SeedText = "605";
    options.SizeClass = BuildingSize::Huge;
    options.Shape = BuildingShape::Irregular;
    options.WallDensity = WallAmount::Lots;
    options.EntranceCount = 6;
    options.FloorCount = 5;
    options.Title = "The title is no part of it";
    EXPECT_EQ(formatBuildingCode(options), "PW1-605-huge-irregular-lots-6e-5f");
}

TEST(BuildingCode, RoundTripsEveryOptionValueAndSeedTextsAtTheEdges)
{
    const std::vector<std::pair<std::string, std::string>> seeds{
        {"68026724", "68026724"},
        {"0", "0"},
        {"-42", "m42"},
        {"+42", "p42"},
        {" 42", "_42"},
        {"   -7", "___m7"},
        {"$2A", "h2A"},
        {"x2a", "x2a"},
        {"X2A", "X2A"},
        {"0x2A", "0x2A"},
        {"0X2a", "0X2a"},
        {"2147483647", "2147483647"},
        {"-2147483648", "m2147483648"},
        {"$FFFFFFFF", "hFFFFFFFF"},
        {"0x80000000", "0x80000000"},
        {"00000042", "00000042"},
        {"-0", "m0"},
    };
    std::set<std::string> codes;
    for (const auto &[seed, field] : seeds) {
        for (std::size_t size = 0; size < optionValues<BuildingSize>().size(); ++size) {
            for (std::size_t shape = 0; shape < optionValues<BuildingShape>().size(); ++shape) {
                for (std::size_t walls = 0; walls < optionValues<WallAmount>().size(); ++walls) {
                    for (int entrances = MinEntrances; entrances <= MaxEntrances; ++entrances) {
                        for (int floors = MinFloors; floors <= MaxFloors; ++floors) {
                            GenerationOptions options;
                            options.SeedText = seed;
                            options.SizeClass = static_cast<BuildingSize>(size);
                            options.Shape = static_cast<BuildingShape>(shape);
                            options.WallDensity = static_cast<WallAmount>(walls);
                            options.EntranceCount = entrances;
                            options.FloorCount = floors;
                            const std::string code = formatBuildingCode(options);
                            ASSERT_EQ(parseBuildingCode(code), options) << code;
                            EXPECT_TRUE(codes.insert(code).second) << code << " names two buildings";
                            // Safe in chat, a file name and an address: letters, digits, '-' and '_'.
                            EXPECT_EQ(code.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
                                      std::string::npos)
                                << code;
                            EXPECT_TRUE(looksLikeBuildingCode(code));
                        }
                    }
                }
            }
        }
        GenerationOptions options;
        options.SeedText = seed;
        EXPECT_EQ(formatBuildingCode(options), "PW1-" + field + "-medium-rectangular-normal-1e-1f") << seed;
        EXPECT_FALSE(looksLikeBuildingCode(seed)) << "a seed text is never taken for a code";
    }
    // Blanks around a pasted code do not matter.
    EXPECT_EQ(parseBuildingCode(" PW1-h2A-tiny-square-few-2e-3f\n").SeedText, "$2A");
}

TEST(BuildingCode, AWrongFieldIsNamed)
{
    struct Case
    {
        const char *code;
        const char *message;
    };
    const Case cases[] = {
        {"PW2-605-huge-irregular-lots-6e-5f", "unknown version tag 'PW2', this program reads PW1"},
        {"pw1-605-huge-irregular-lots-6e-5f", "unknown version tag 'pw1'"},
        {"", "unknown version tag ''"},
        {"PW1-605-huge-irregular-lots-6e", "it has 6 fields, not 7"},
        {"PW1-605-huge-irregular-lots-6e-5f-inn-s1-night-x", "it has 11 fields, not 7"},
        {"PW1-605-huge-irregular-lots-6e-5f-inn-s1-x", "the secret doors 's1' come last, after the kind"},
        {"PW1-605-huge-irregular-lots-6e-5f-night-inn", "the time 'night' comes last, after the kind and the secret"},
        {"PW1-605-huge-irregular-lots-6e-5f-inn-night-s1", "the time 'night' comes last"},
        {"PW1-605-huge-irregular-lots-6e-5f-morning-day", "the time 'morning' comes last"},
        {"PW1-605-huge-irregular-lots-6e-5f-Night", "the kind 'Night' is not one of"},
        {"PW1-605-huge-irregular-lots-6e-5f-inn-Night", "the secret doors 'Night' are not s1 (few) or s2 (some)"},
        // One code a building: the evening is written as no field.
        {"PW1-605-huge-irregular-lots-6e-5f-inn-s1-evening",
         "the evening is written without '-evening', as PW1-605-huge-irregular-lots-6e-5f-inn-s1"},
        {"PW1-605-huge-irregular-lots-6e-5f-evening",
         "the evening is written without '-evening', as PW1-605-huge-irregular-lots-6e-5f"},
        {"PW1-605-huge-irregular-lots-6e-5f-x", "the kind 'x' is not one of none, house"},
        {"PW1-605-huge-irregular-lots-6e-5f-inn-s3", "the secret doors 's3' are not s1 (few) or s2 (some)"},
        {"PW1-605-huge-irregular-lots-6e-5f-s1-inn", "the secret doors 's1' come last, after the kind"},
        {"PW1-605-huge-irregular-lots-6e-5f-s1-s2", "the secret doors 's1' come last"},
        // A secret-door field of another amount is one, not a kind.
        {"PW1-605-huge-irregular-lots-6e-5f-s3", "the secret doors 's3' are not s1 (few) or s2 (some)"},
        {"PW1-605-huge-irregular-lots-6e-5f-s10-inn", "the secret doors 's10' are not s1 (few) or s2 (some)"},
        // One code a building: no kind is written as no field.
        {"PW1-605-huge-irregular-lots-6e-5f-none",
         "a building of no kind is written without '-none', as PW1-605-huge-irregular-lots-6e-5f"},
        {"PW1-605-huge-irregular-lots-6e-5f-none-s2",
         "a building of no kind is written without '-none', as PW1-605-huge-irregular-lots-6e-5f-s2"},
        {"PW1", "it has 1 field, not 7"},
        {"PW1-605-huge-irregular-lots-6e-5f-inn-x", "the secret doors 'x' are not s1 (few) or s2 (some)"},
        {"PW1--huge-irregular-lots-6e-5f", "the seed '' is not a whole number from -2147483648 to 2147483647"},
        {"PW1-2147483648-huge-irregular-lots-6e-5f", "the seed '2147483648' is not a whole number"},
        {"PW1-m2147483649-huge-irregular-lots-6e-5f", "the seed 'm2147483649'"},
        {"PW1-h100000000-huge-irregular-lots-6e-5f", "the seed 'h100000000'"},
        {"PW1-abc-huge-irregular-lots-6e-5f", "the seed 'abc'"},
        {"PW1-$2A-huge-irregular-lots-6e-5f", "the seed '$2A'"},
        {"PW1-42_-huge-irregular-lots-6e-5f", "the seed '42_'"},
        {"PW1-605-enormous-irregular-lots-6e-5f", "the size 'enormous' is not one of tiny, small, medium, large, huge"},
        {"PW1-605-Huge-irregular-lots-6e-5f", "the size 'Huge'"},
        {"PW1-605-huge-round-lots-6e-5f", "the shape 'round' is not one of square, rectangular, irregular"},
        {"PW1-605-huge-irregular-many-6e-5f", "the walls 'many' is not one of few, normal, lots"},
        {"PW1-605-huge-irregular-lots-7e-5f", "the entrances '7e' are not 1e to 6e"},
        {"PW1-605-huge-irregular-lots-0e-5f", "the entrances '0e'"},
        {"PW1-605-huge-irregular-lots-6-5f", "the entrances '6'"},
        {"PW1-605-huge-irregular-lots-06e-5f", "the entrances '06e'"},
        {"PW1-605-huge-irregular-lots-6e-6f", "the floors '6f' are not 1f to 5f"},
        {"PW1-605-huge-irregular-lots-6e-5e", "the floors '5e'"},
    };
    for (const Case &c : cases) {
        const std::string error = errorOf([&] { (void)parseBuildingCode(c.code); });
        EXPECT_EQ(error.rfind("building code '", 0), 0U) << c.code << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << ": " << error;
    }
}

TEST(OptionNames, TheTimesOfDayHaveTheirWords)
{
    ASSERT_EQ(optionValues<TimeOfDay>().size(), 4U);
    EXPECT_EQ(optionField<TimeOfDay>(), "time");
    EXPECT_EQ(optionNames<TimeOfDay>(Vocabulary::Word, "|"), "morning|day|evening|night");
    EXPECT_EQ(optionNames<TimeOfDay>(Vocabulary::Window, ","), "Morning,Day,Evening,Night");
    for (Vocabulary vocabulary : {Vocabulary::Word, Vocabulary::Window, Vocabulary::Key})
        for (std::size_t i = 0; i < 4; ++i) {
            const auto time = static_cast<TimeOfDay>(i);
            EXPECT_EQ(optionValues<TimeOfDay>()[i].value, time) << "the table is in the order of the enum";
            EXPECT_EQ(parseOption<TimeOfDay>(optionName(time, vocabulary), vocabulary), time);
        }
    // The printed page's footer and the key's option line stay as they were at every time.
    GenerationOptions options;
    const std::string footer = footerOptionsText(options);
    const std::string key = keyOptionsText(options);
    for (std::size_t i = 0; i < 4; ++i) {
        options.Time = static_cast<TimeOfDay>(i);
        EXPECT_EQ(footerOptionsText(options), footer);
        EXPECT_EQ(keyOptionsText(options), key);
    }
    EXPECT_EQ(GenerationOptions{}.Time, TimeOfDay::Evening);
}

TEST(BuildingCode, NamesTheTimeAfterTheOtherFieldsUnlessItIsTheEvening)
{
    struct Case
    {
        Kind kind;
        SecretDoorAmount secrets;
        TimeOfDay time;
        const char *code;
    };
    const Case cases[] = {
        {Kind::None, SecretDoorAmount::None, TimeOfDay::Evening, "PW1-605-huge-irregular-lots-6e-5f"},
        {Kind::None, SecretDoorAmount::None, TimeOfDay::Night, "PW1-605-huge-irregular-lots-6e-5f-night"},
        {Kind::Inn, SecretDoorAmount::None, TimeOfDay::Morning, "PW1-605-huge-irregular-lots-6e-5f-inn-morning"},
        {Kind::Keep, SecretDoorAmount::Some, TimeOfDay::Evening, "PW1-605-huge-irregular-lots-6e-5f-keep-s2"},
        {Kind::Keep, SecretDoorAmount::Some, TimeOfDay::Day, "PW1-605-huge-irregular-lots-6e-5f-keep-s2-day"},
        {Kind::None, SecretDoorAmount::Few, TimeOfDay::Night, "PW1-605-huge-irregular-lots-6e-5f-s1-night"},
    };
    for (const Case &c : cases) {
        GenerationOptions options;
        options.SeedText = "605";
        options.SizeClass = BuildingSize::Huge;
        options.Shape = BuildingShape::Irregular;
        options.WallDensity = WallAmount::Lots;
        options.EntranceCount = 6;
        options.FloorCount = 5;
        options.FurnishAs = c.kind;
        options.SecretDoors = c.secrets;
        options.Time = c.time;
        EXPECT_EQ(formatBuildingCode(options), c.code);
        EXPECT_EQ(parseBuildingCode(c.code), options) << c.code;
    }
    // Every kind, secret-door amount and time round-trips, each its own code.
    std::set<std::string> codes;
    for (std::size_t kind = 0; kind < optionValues<Kind>().size(); ++kind)
        for (std::size_t secrets = 0; secrets < optionValues<SecretDoorAmount>().size(); ++secrets)
            for (std::size_t time = 0; time < optionValues<TimeOfDay>().size(); ++time) {
                GenerationOptions options;
                options.FurnishAs = static_cast<Kind>(kind);
                options.SecretDoors = static_cast<SecretDoorAmount>(secrets);
                options.Time = static_cast<TimeOfDay>(time);
                const std::string code = formatBuildingCode(options);
                EXPECT_EQ(parseBuildingCode(code), options) << code;
                EXPECT_TRUE(codes.insert(code).second) << code << " names two buildings";
            }
}

TEST(BuildingCode, ALongCodeIsQuotedShortInItsMessage)
{
    // A page pasted as a code: the message quotes the start of the code and of the field once each.
    const std::string seed(128 * 1024, '7');
    const std::string error = errorOf([&] { (void)parseBuildingCode("PW1-" + seed + "-huge-irregular-lots-6e-5f"); });
    EXPECT_LT(error.size(), 200U) << error;
    EXPECT_EQ(error, "building code 'PW1-" + std::string(56, '7') + "\u2026': the seed '" + std::string(20, '7') +
                         "\u2026' is not a whole number from -2147483648 to 2147483647");
}

TEST(BuildingCode, EchoesAreCutAtACharacterWithAnEllipsis)
{
    struct Case
    {
        std::string text;
        std::size_t limit;
        std::string echo;
    };
    const Case cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc\u2026"},
        // Two-, three- and four-byte characters count one each and are never cut in two.
        {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9\u2026"},
        {"\u20ac\U0001F600x", 2, "\u20ac\U0001F600\u2026"},
        // A byte that is no UTF-8 counts one.
        {"\xff\xfe\x80z", 3, "\xff\xfe\x80\u2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(echoed(c.text, c.limit), c.echo) << c.text;
}

TEST(BuildingCode, OptionsThatCannotMakeABuildingHaveNoCode)
{
    GenerationOptions options;
    options.SeedText = "abc";
    EXPECT_EQ(errorOf([&] { (void)formatBuildingCode(options); }), "'abc' is not a valid integer value");
    options = GenerationOptions{};
    options.FloorCount = 6;
    EXPECT_EQ(errorOf([&] { (void)formatBuildingCode(options); }), "floor count 6 is outside 1 to 5");
}

TEST(BuildingCode, OnlyTextsBeginningWithPwAreTakenForCodes)
{
    for (const char *code : {"PW1-1-tiny-square-few-1e-1f", "  pw9", "Pw", "pW1"})
        EXPECT_TRUE(looksLikeBuildingCode(code)) << code;
    for (const char *text : {"", "P", "42", " $2A", "x2A", "-PW1", "QW1-"})
        EXPECT_FALSE(looksLikeBuildingCode(text)) << text;
}
