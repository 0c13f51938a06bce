// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "fakeprinter.h"
#include "printing/pagemetrics.h"

#include <gtest/gtest.h>

using namespace Plotwright::Printing;

// Checks how the usable page follows from the device caps. The widest unprintable edge is taken
// off all four sides, and the shift is what that edge adds to the printable area's own offset. One
// test feeds caps straight to the calculation, the other goes through a printer.
TEST(PageMetrics, UseTheWidestUnprintableEdgeOnAllFourSides)
{
    struct Case
    {
        const char *name;
        DeviceCaps caps;
        PageMetrics expected;
    };
    // In the "wide top edge" row the edges are 30, 90, 50 and 18, so 90 wins: 2480 - 180 = 2300,
    // 3508 - 180 = 3328, shifts 90 - 30 = 60 and 90 - 90 = 0.
    const Case cases[] = {
        {"no margins", Testing::makeCaps({4800, 6600}, {0, 0, 4800, 6600}, 600), {4800, 6600, 0, 0, 600, 600}},
        {"even margins", Testing::makeCaps({5000, 6800}, {100, 100, 4800, 6600}, 600), {4800, 6600, 0, 0, 600, 600}},
        // right edge 5000 - 4700 - 50 = 250 is the widest
        {"wide right edge",
         Testing::makeCaps({5000, 7000}, {50, 120, 4700, 6800}, 600),
         {4500, 6500, 200, 130, 600, 600}},
        {"wide top edge", Testing::makeCaps({2480, 3508}, {30, 90, 2400, 3400}, 300), {2300, 3328, 60, 0, 300, 300}},
        {"paper size unknown",
         [] {
             DeviceCaps caps = Testing::makeCaps({0, 0}, {0, 0, 4000, 5000}, 400);
             // Without a paper size no edge can be worked out, so the printable area is expected
             // whole and unshifted.
             caps.physicalWidth = 0;
             caps.physicalHeight = 0;
             return caps;
         }(),
         {4000, 5000, 0, 0, 400, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PageMetrics m = PageMetricsFromCaps(c.caps);
        EXPECT_EQ(m.UsableWidth, c.expected.UsableWidth);
        EXPECT_EQ(m.UsableHeight, c.expected.UsableHeight);
        EXPECT_EQ(m.ShiftX, c.expected.ShiftX);
        EXPECT_EQ(m.ShiftY, c.expected.ShiftY);
        EXPECT_EQ(m.DpiX, c.expected.DpiX);
        EXPECT_EQ(m.DpiY, c.expected.DpiY);
    }
}

TEST(PageMetrics, AreReadFromTheOpenJob)
{
    Testing::FakePrinter printer(Testing::makeCaps({5100, 6600}, {150, 100, 4800, 6300}, 600));
    PageMetrics metrics;
    EXPECT_TRUE(ReadPageMetrics(printer, metrics));
    // bottom edge 6600 - 6300 - 100 = 200 is the widest
    EXPECT_EQ(metrics.UsableWidth, 4700);
    EXPECT_EQ(metrics.UsableHeight, 6200);
    EXPECT_EQ(metrics.ShiftX, 50);
    EXPECT_EQ(metrics.ShiftY, 100);
    // Default caps describe no page, and the reader has to say so by returning false.
    Testing::FakePrinter blank(DeviceCaps{});
    EXPECT_FALSE(ReadPageMetrics(blank, metrics));
}
