// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/dibblock.h"
#include "printing/rejigpallete.h"
#include "testhost.h"

#include <gtest/gtest.h>

using namespace Plotwright::Printing;

namespace {

// Reads two bytes, low byte first, whatever the byte order of the machine. The unsigned type
// matters: a byte of 0x80 or more would otherwise turn negative where char is signed and spoil the
// result.
int field16(const DibBlock &block, std::size_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(block.data()) + at;
    return p[0] | p[1] << 8;
}

QImage printCopy(QSize cells)
{
    QImage copy;
    EXPECT_TRUE(ReJigPallete(Testing::planPicture(cells), copy));
    return copy;
}

} // namespace

TEST(DibBlocks, HoldAnIndexedPictureInBmpLayout)
{
    const QImage copy = printCopy({3, 2}); // 112 x 96: rows need no padding
    const QImage odd = [] {
        QImage image(5, 3, QImage::Format_Indexed8); // 5-byte rows padded to 8
        image.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.setPixel(x, y, (x + y) % 2);
        return image;
    }();
    // The pair covers both row layouts: 112 is a multiple of 4 and needs no filler, while 5 is
    // not.
    for (const QImage &picture : {copy, odd}) {
        DibBlock info;
        DibBlock bits;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(BitmapToDibBlocks(picture, info, bits, width, height));
        EXPECT_EQ(width, picture.width());
        EXPECT_EQ(height, picture.height());
        EXPECT_EQ(DibField32(info, 0), 40);
        EXPECT_EQ(DibField32(info, 4), picture.width());
        EXPECT_EQ(DibField32(info, 8), picture.height()); // positive: bottom row first
        EXPECT_EQ(field16(info, 12), 1);
        EXPECT_EQ(field16(info, 14), 8);
        EXPECT_EQ(DibField32(info, 16), 0);
        EXPECT_EQ(DibField32(info, 32), picture.colorCount());
        // The colour table follows the 40-byte header directly, four bytes an entry, and holds
        // just the colours in use. The small picture with two colours gives 48 bytes, not room for
        // 256 entries.
        ASSERT_EQ(info.size(), 40u + 4u * std::size_t(picture.colorCount()));
        const auto *table = reinterpret_cast<const unsigned char *>(info.data()) + 40;
        for (int i = 0; i < picture.colorCount(); ++i) {
            const QRgb colour = picture.color(i);
            // Entries are stored blue, green, red and a zero byte, the reverse of the usual
            // reading order. Swapping two of them would still give a valid block, but with wrong
            // colours.
            EXPECT_EQ(table[4 * i], qBlue(colour));
            EXPECT_EQ(table[4 * i + 1], qGreen(colour));
            EXPECT_EQ(table[4 * i + 2], qRed(colour));
            EXPECT_EQ(table[4 * i + 3], 0);
        }
        // Rounds the row length up to a multiple of 4: 5 becomes 8, and 112 stays 112.
        const std::size_t stride = (std::size_t(picture.width()) + 3) / 4 * 4;
        ASSERT_EQ(bits.size(), stride * std::size_t(picture.height()));
        const auto *pixels = reinterpret_cast<const unsigned char *>(bits.data());
        // Rows are stored upside down, so picture row y is at height - 1 - y. In the 5 x 3 picture
        // the top row starts at byte 2 x 8 = 16. Filler bytes are not checked.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_EQ(pixels[std::size_t(picture.height() - 1 - y) * stride + std::size_t(x)],
                          picture.pixelIndex(x, y))
                    << x << "," << y;
    }
}

TEST(DibBlocks, TrueColourPicturesBecomeTwentyFourBitsWithoutATable)
{
    const QImage picture = Testing::planPicture({1, 1}).copy(0, 0, 7, 5);
    DibBlock info;
    DibBlock bits;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(BitmapToDibBlocks(picture, info, bits, width, height));
    EXPECT_EQ(field16(info, 14), 24);
    EXPECT_EQ(info.size(), 40u);
    EXPECT_EQ(bits.size(), 24u * 5u); // 21 bytes a row, padded to 24
    const QImage back = DibToImage(info, bits, QRect(0, 0, 7, 5), nullptr);
    // Both sides go to one format first, because QImage's comparison should turn on the colours
    // here and not on how each image stores them.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
}

TEST(DibBlocks, ReadBackAnyPartOfThePicture)
{
    const QImage copy = printCopy({4, 3});
    DibBlock info;
    DibBlock bits;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(BitmapToDibBlocks(copy, info, bits, width, height));
    // The whole picture, an inner part whose left edge and width are not multiples of 4, the
    // single bottom right pixel, and one full row. Tops count from the top of the picture although
    // the block starts with the bottom row.
    const QRect parts[] = {{0, 0, width, height}, {5, 7, 30, 11}, {width - 1, height - 1, 1, 1}, {0, 40, width, 1}};
    for (const QRect &part : parts) {
        SCOPED_TRACE(part.x());
        const QImage back = DibToImage(info, bits, part, nullptr);
        ASSERT_EQ(back.format(), QImage::Format_Indexed8);
        EXPECT_EQ(back.colorTable(), copy.colorTable());
        EXPECT_EQ(back, copy.copy(part));
    }
    // Starts as true so that the check below proves the function wrote to it. A rectangle one
    // pixel too wide gives a null image but does not count as a failed read.
    bool readFailed = true;
    EXPECT_TRUE(DibToImage(info, bits, QRect(0, 0, width + 1, 1), &readFailed).isNull());
    EXPECT_FALSE(readFailed);
}

TEST(DibBlocks, FailWithNoBlocksForAnEmptyPicture)
{
    // The count covers more than this test's own blocks, so it is compared with a starting value
    // and not with zero.
    const int before = DibBlock::liveBlocks();
    // The blocks go in already filled, which shows that a failed conversion also releases what the
    // caller's variables held before.
    DibBlock info = DibBlock::allocate(8);
    DibBlock bits = DibBlock::allocate(8);
    int width = -1;
    int height = -1;
    EXPECT_FALSE(BitmapToDibBlocks(QImage(), info, bits, width, height));
    EXPECT_TRUE(info.isNull());
    EXPECT_TRUE(bits.isNull());
    EXPECT_EQ(DibBlock::liveBlocks(), before);
}

TEST(DibBlocks, AreCountedUntilFreedAndFreeingTwiceIsHarmless)
{
    const int before = DibBlock::liveBlocks();
    DibBlock info;
    DibBlock bits;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(BitmapToDibBlocks(printCopy({2, 2}), info, bits, width, height));
    EXPECT_EQ(DibBlock::liveBlocks(), before + 2);
    FreeDibBlock(info);
    EXPECT_EQ(DibBlock::liveBlocks(), before + 1);
    // The block is already null here, so a second free must not lower the count again; the total
    // after freeing bits would otherwise be one too low.
    FreeDibBlock(info);
    FreeDibBlock(bits);
    EXPECT_EQ(DibBlock::liveBlocks(), before);
    EXPECT_TRUE(info.isNull());
    {
        // This block is never freed by hand: leaving the scope has to bring the count back.
        DibBlock scoped = DibBlock::allocate(100);
        EXPECT_EQ(DibBlock::liveBlocks(), before + 1);
        for (std::size_t i = 0; i < scoped.size(); ++i)
            ASSERT_EQ(scoped.data()[i], std::byte{0}) << "blocks start zero-filled";
    }
    EXPECT_EQ(DibBlock::liveBlocks(), before);
}
