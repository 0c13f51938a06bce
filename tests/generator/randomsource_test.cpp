// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/buildinggenerator.h"

#include <gtest/gtest.h>

using namespace Plotwright::Generator;

TEST(RandomSource, FirstStepsFromTheDefaultSeed)
{
    BuildingGenerator g;
    g.seed(68026724);
    // Value and state are checked after each draw; the pairs fit state * 19 / 2^32 rounded down:
    // 8.91 gives 8.
    EXPECT_EQ(g.RandomBelow(19), 8);
    EXPECT_EQ(g.GeneratorSeed, 2015205109u);
    EXPECT_EQ(g.RandomBelow(19), 18);
    EXPECT_EQ(g.GeneratorSeed, 4195501770u);
}
