// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plan/json.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace Plotwright::Document;

namespace {

struct BadJson
{
    const char *name;
    std::string text;
    const char *says;
};

std::string errorOf(const std::string &text, std::size_t mostValues = std::numeric_limits<std::size_t>::max())
{
    try {
        (void)parseJson(text, mostValues);
    } catch (const JsonError &error) {
        return error.what();
    }
    return "accepted";
}

TEST(Json, RefusesWhatStrictJsonRefusesNamingTheLineAndColumn)
{
    const BadJson cases[] = {
        {"empty", "", "line 1, column 1: the text ends where a value was expected"},
        {"truncated object", "{\"a\": [1, 2", "the text ends inside an array"},
        {"truncated string", "{\"a\": \"abc", "the text ends inside a string"},
        {"trailing comma", "[1, 2,]", "a value was expected"},
        {"comment", "// no\n{}", "line 1, column 1: a value was expected"},
        {"NaN", "{\"a\": NaN}", "line 1, column 7: a value was expected"},
        {"Infinity", "[-Infinity]", "a digit expected"},
        {"huge number", "[1e999]", "a number too large"},
        {"leading zero", "[012]", "may not start with 0"},
        {"duplicate key", "{\"a\": 1,\n \"a\": 2}", "line 2, column 2: the key \"a\" appears twice"},
        {"byte-order mark", "\xEF\xBB\xBF{}", "a byte-order mark is not allowed"},
        {"invalid UTF-8", "[\"\xFF\"]", "not UTF-8"},
        {"overlong UTF-8", "[\"\xC0\xAF\"]", "not UTF-8"},
        {"encoded surrogate", "[\"\xED\xA0\x80\"]", "not UTF-8"},
        {"lone low surrogate", "[\"\\uDC00\"]", "a lone low surrogate"},
        {"high surrogate alone", "[\"\\uD800x\"]", "a high surrogate without its low one"},
        {"raw control character", "[\"a\tb\"]", "must be escaped"},
        {"unknown escape", "[\"\\q\"]", "an unknown escape"},
        {"text after the document", "{} {}", "unexpected text after the document"},
        {"deep nesting", std::string(100, '[') + std::string(100, ']'), "nested more than 64 deep"},
    };
    for (const BadJson &bad : cases)
        EXPECT_NE(errorOf(bad.text).find(bad.says), std::string::npos)
            << bad.name << ": " << errorOf(bad.text) << " lacks " << bad.says;
}

TEST(Json, ReadsValuesKeepingOrderAndExactWholeNumbers)
{
    const JsonValue value = parseJson(
        "{\"z\": 9007199254740993, \"a\": -0.5, \"s\": \"\\u00e9\\ud83d\\ude00\\n\", \"t\": true, \"n\": null, "
        "\"big\": 99999999999999999999, \"deep\": " +
        std::string(63, '[') + std::string(63, ']') + "}");
    ASSERT_EQ(value.type, JsonValue::Type::Object);
    ASSERT_EQ(value.members.size(), 7u);
    EXPECT_EQ(value.members[0].first, "z");
    EXPECT_EQ(value.members[1].first, "a");
    EXPECT_EQ(value.member("z")->type, JsonValue::Type::Integer);
    EXPECT_EQ(value.member("z")->integer, 9007199254740993);
    EXPECT_EQ(value.member("a")->type, JsonValue::Type::Number);
    EXPECT_EQ(value.member("a")->number, -0.5);
    EXPECT_EQ(value.member("s")->string, "\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_TRUE(value.member("t")->boolean);
    EXPECT_EQ(value.member("n")->type, JsonValue::Type::Null);
    // Too large for 64 bits: a number, never a wrapped whole one.
    EXPECT_EQ(value.member("big")->type, JsonValue::Type::Number);
    EXPECT_EQ(value.member("missing"), nullptr);
}

TEST(Json, QuotedTextReadsBackAsItWas)
{
    const std::string texts[] = {"",
                                 "plain",
                                 "quote \" and backslash \\",
                                 "lines\nand\ttabs",
                                 std::string("nul\0x", 5),
                                 "\x7f del",
                                 "\xC3\xA9t\xC3\xA9"};
    for (const std::string &text : texts) {
        const JsonValue value = parseJson("[" + jsonQuoted(text) + "]");
        ASSERT_EQ(value.items.size(), 1u);
        EXPECT_EQ(value.items[0].string, text);
    }
}

TEST(Json, FindsARepeatedKeyAmongManyAndQuotesItCut)
{
    // Past a few keys an object's keys are hashed: the repeat is still found, at its own place.
    std::string text = "{";
    for (int i = 0; i < 50'000; ++i)
        text += "\"key" + std::to_string(i) + "\": 0,\n";
    text += "\"key49999\": 1}";
    EXPECT_NE(errorOf(text).find("line 50001, column 1: the key \"key49999\" appears twice"), std::string::npos)
        << errorOf(text);
    // The few keys of the first object are searched: a repeat of the first one among them too.
    EXPECT_NE(errorOf("{\"a\": 1, \"b\": 2, \"a\": 3}").find("column 18: the key \"a\" appears twice"),
              std::string::npos);
    const std::string longKey(5000, 'k');
    const std::string error = errorOf("{\"" + longKey + "\": 1, \"" + longKey + "\": 2}");
    EXPECT_NE(error.find("the key \"" + std::string(60, 'k') + "\xE2\x80\xA6\" appears twice"), std::string::npos)
        << error.substr(0, 200);
    EXPECT_LT(error.size(), 200u);
}

TEST(Json, RefusesMoreValuesThanTheCallerAllows)
{
    // Lists, objects, numbers and strings count one each; keys do not.
    EXPECT_EQ(parseJson("[0, [1, {\"a\": \"x\"}]]", 6).items.size(), 2u);
    EXPECT_NE(errorOf("[0, [1, {\"a\": \"x\"}], 2]", 6).find("column 22: more values than a file of this kind holds"),
              std::string::npos)
        << errorOf("[0, [1, {\"a\": \"x\"}], 2]", 6);
}

TEST(Json, ReadsNumbersOfEveryFormTheGrammarAllows)
{
    const JsonValue value = parseJson("[0.75, -0.0, 5E-1, 1e+2, 0.5e1, 123456789012345678901234567890, 2.5e-300]");
    ASSERT_EQ(value.items.size(), 7u);
    const double expected[] = {0.75, -0.0, 0.5, 100.0, 5.0, 1.2345678901234568e29, 2.5e-300};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(value.items[i].number, expected[i]) << i;
    EXPECT_TRUE(std::signbit(value.items[1].number));
    EXPECT_NE(errorOf("[1e-999]").find("a number too large or too small"), std::string::npos);
}

} // namespace

TEST(JsonWriting, QuotesEveryByteTheOneWayBothFilesWriteIt)
{
    struct Case
    {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases{
        {"", "\"\""},
        {"plain words", "\"plain words\""},
        {"quote \" backslash \\ slash /", "\"quote \\\" backslash \\\\ slash /\""},
        {"line\nfeed", "\"line\\nfeed\""},
        {"a\ttab", "\"a\\ttab\""},
        {"return\r", "\"return\\u000d\""},
        {std::string("nul\0", 4), "\"nul\\u0000\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        // JSON lets DEL stand, but it is a control character: escaped too, as the plan file always had it.
        {"\x7f", "\"\\u007f\""},
        {" ~", "\" ~\""},
        {"\xC3\xA9t\xC3\xA9 \xE2\x80\xAE", "\"\xC3\xA9t\xC3\xA9 \xE2\x80\xAE\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(jsonQuoted(c.text), c.written);
        std::string appended = "[";
        appendJsonString(appended, c.text);
        EXPECT_EQ(appended, "[" + c.written);
        EXPECT_EQ(parseJson(c.written).string, c.text);
    }
}

TEST(JsonWriting, WritesNumbersPairsAndRunsOfCellsAsTheyReadBack)
{
    struct Number
    {
        double value;
        const char *written;
    };
    for (const Number &n : std::vector<Number>{{0.0, "0"}, {1.0, "1"}, {0.5, "0.5"}, {0.1, "0.1"}, {0.35, "0.35"}}) {
        std::string out;
        appendJsonNumber(out, n.value);
        EXPECT_EQ(out, n.written);
        EXPECT_EQ(parseJson(out).number, n.value);
    }
    std::string out;
    appendJsonInteger(out, -42);
    out += ' ';
    appendJsonInteger(out, std::int64_t{1} << 40);
    out += ' ';
    appendJsonPair(out, 3, -1);
    EXPECT_EQ(out, "-42 1099511627776 [3, -1]");

    // Two runs on row 2 parted by a gap, one on row 3.
    const std::vector<Plotwright::Generator::Cell> cells{{1, 2}, {2, 2}, {3, 2}, {5, 2}, {1, 3}};
    std::string runs;
    appendJsonCellRuns(runs, cells);
    EXPECT_EQ(runs, "[[1, 2, 3], [5, 2, 1], [1, 3, 1]]");
    std::string none;
    appendJsonCellRuns(none, {});
    EXPECT_EQ(none, "[]");
}
