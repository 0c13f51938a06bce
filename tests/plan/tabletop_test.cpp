// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "plan/levelmap.h"
#include "plan/plan.h"
#include "plan/planedit.h"
#include "plan/tabletop.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;

TEST(Tabletop, OpensEveryWindowButThoseOfTheRoomsThePlayersCannotFind)
{
    // A manor with a room behind a secret door, given a window of its own by hand (the furnishing
    // leaves hidden rooms without).
    Plan plan = makePlan(Generator::parseBuildingCode("PW1-1-medium-rectangular-normal-1e-1f-manor-s2"));
    const LevelMap players = levelMap(plan, 1, Audience::Players, false);
    ASSERT_FALSE(players.hiddenRooms.empty());
    const Generator::Room &hiddenRoom = *plan.rooms().room(players.hiddenRooms.front());
    const std::size_t before = plan.furnishing().windows(1).size();
    for (const Generator::Cell &cell : hiddenRoom.cells)
        for (const Generator::Cell &step :
             {Generator::Cell{0, -1}, Generator::Cell{1, 0}, Generator::Cell{0, 1}, Generator::Cell{-1, 0}}) {
            const Generator::Cell at{cell.x + step.x, cell.y + step.y};
            if (plan.furnishing().windows(1).size() == before && !Edit::whyNoWindow(plan, 1, at))
                plan = Edit::addWindow(plan, 1, at);
        }
    ASSERT_GT(plan.furnishing().windows(1).size(), before) << "no window fits the hidden room";
    const std::vector<Generator::Window> &all = plan.furnishing().windows(1);
    const std::vector<Generator::Window> opened = tabletopWindows(plan, 1);
    std::size_t hidden = 0;
    for (const Generator::Window &window : all) {
        const bool ofHiddenRoom = std::ranges::binary_search(players.hiddenRooms, window.room);
        hidden += ofHiddenRoom;
        EXPECT_NE(std::ranges::find(opened, window) != opened.end(), ofHiddenRoom)
            << "the window at [" << window.at.x << ", " << window.at.y << "] of room " << window.room;
    }
    ASSERT_GT(hidden, 0u) << "the plan no longer has a hidden room with a window";
    EXPECT_EQ(opened.size() + hidden, all.size());
    EXPECT_TRUE(std::ranges::is_sorted(opened, [](const auto &a, const auto &b) { return readsBefore(a.at, b.at); }));
    EXPECT_THROW((void)tabletopWindows(plan, 2), std::out_of_range);
}
