// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/seedtext.h"

#include <gtest/gtest.h>
#include <stdexcept>

using Plotwright::Generator::parseSeedText;
using Plotwright::Generator::seedFromText;

TEST(SeedText, ValidTexts)
{
    const std::pair<const char *, std::int32_t> cases[] = {
        {"68026724", 68026724},
        {" 42", 42},
        {"+42", 42},
        {"$2A", 42},
        {"0x2A", 42},
        {"0X2a", 42},
        {"x2a", 42},
        {"X2A", 42},
        {"-42", -42},
        {"0", 0},
        {"00000042", 42},
        {"-0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"   7", 7},
    };
    for (const auto &[text, value] : cases) {
        const auto parsed = parseSeedText(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
}

TEST(SeedText, InvalidTexts)
{
    for (const char *text : {"4 2", "42 ", "", "   ", "-$2A", "abc", "+", "-", "$", "0x", "x", "+0x2A", "2A",
                             "2147483648", "-2147483649", "$100000000", "4\t", "\t4", "42x"}) {
        EXPECT_FALSE(parseSeedText(text).has_value()) << '"' << text << '"';
    }
}

TEST(SeedText, ErrorNamesTheTextUnchanged)
{
    try {
        (void)seedFromText("abc");
        FAIL() << "abc was accepted";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW((void)seedFromText(" 4 2"), std::invalid_argument);
    EXPECT_EQ(seedFromText("$2A"), 42);
}
