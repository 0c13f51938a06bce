// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/rejigpallete.h"
#include "testhost.h"

#include <QPainter>

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string_view>

using namespace Plotwright::Printing;

namespace {

// Red runs from 0 to 255 across and green from 0 to 255 down, while blue mixes both coordinates,
// which gives far more colours than a palette can hold. The divisor is kept at 1 or more so that a
// picture one pixel wide or high does not divide by zero.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(x * 255 / std::max(1, width - 1), y * 255 / std::max(1, height - 1), (x ^ y) & 0xff));
    return image;
}

// On an indexed image setPixel() takes a table index, not a colour. Each row shifts the three
// 16-pixel tiles by one colour: x = 20, y = 1 gives (1 + 1) % 3 = 2, which is black.
QImage indexedTiles()
{
    QImage image(48, 16, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0xB9, 0xB4, 0xB9), qRgb(0x87, 0x82, 0x87), qRgb(0, 0, 0)});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            image.setPixel(x, y, (x / 16 + y) % 3);
    return image;
}

struct PictureCase
{
    const char *name;
    QImage picture;
};

// The tests that loop over these pictures name the case with SCOPED_TRACE, so a failure tells
// which input caused it.
std::vector<PictureCase> pictures()
{
    return {{"plan 28x38", Testing::planPicture({28, 38})},
            {"many colours", gradient(300, 200)},
            {"odd size", gradient(17, 3)},
            {"one pixel", gradient(1, 1)},
            {"indexed input", indexedTiles()},
            {"huge plan", Testing::planPicture({58, 58})}};
}

} // namespace

TEST(ReJigPallete, GivesAnEightBitCopyOfTheSameSizeWithAtMost236Colours)
{
    for (const PictureCase &c : pictures()) {
        SCOPED_TRACE(c.name);
        QImage copy;
        QString error;
        ASSERT_TRUE(ReJigPallete(c.picture, copy, &error)) << error.toStdString();
        EXPECT_EQ(copy.format(), QImage::Format_Indexed8);
        EXPECT_EQ(copy.depth(), 8);
        EXPECT_EQ(copy.size(), c.picture.size());
        EXPECT_GE(copy.colorCount(), 1);
        EXPECT_LE(copy.colorCount(), PrintPaletteColours);
        std::set<int> used;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x)
                used.insert(copy.pixelIndex(x, y));
        // The set is sorted, so its last element is the largest index in use; if that one is
        // inside the table, the others are too.
        EXPECT_LT(*used.rbegin(), copy.colorCount()) << "every pixel must index the colour table";
    }
}

TEST(ReJigPallete, KeepsTheColoursOfThePicture)
{
    // The palette comes from the decoder's colour map: a wrong table (or a wrong order) shows as large errors.
    for (const PictureCase &c : pictures()) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name) == "odd size")
            continue; // three rows of noise: JPEG may rightly lose much of it
        QImage copy;
        ASSERT_TRUE(ReJigPallete(c.picture, copy));
        const QImage original = c.picture.convertToFormat(QImage::Format_RGB32);
        double total = 0;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x) {
                const QRgb a = original.pixel(x, y);
                const QRgb b = copy.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // This is the mean error per channel on the scale of 0 to 255. A copy that is off by 12 in
        // red, green and blue at every pixel gives exactly 12.0 and fails.
        EXPECT_LT(total / (3.0 * copy.width() * copy.height()), 12.0);
    }
}

TEST(ReJigPallete, TwoCallsOnTheSamePictureGiveIdenticalCopies)
{
    for (const PictureCase &c : pictures()) {
        SCOPED_TRACE(c.name);
        QImage first;
        QImage second = c.picture; // the old content is replaced, whatever it was
        ASSERT_TRUE(ReJigPallete(c.picture, first));
        ASSERT_TRUE(ReJigPallete(c.picture, second));
        EXPECT_EQ(first.colorTable(), second.colorTable());
        EXPECT_EQ(first, second);
    }
}

TEST(ReJigPallete, RemakesTheCopyFromTheNewPicture)
{
    QImage copy;
    ASSERT_TRUE(ReJigPallete(Testing::planPicture({10, 12}), copy));
    ASSERT_TRUE(ReJigPallete(Testing::planPicture({30, 20}), copy));
    // A plan measures 16 pixels a cell plus 64: 30 × 16 + 64 = 544 and 20 × 16 + 64 = 384. The
    // size of the first plan, 224 × 256, must not survive.
    EXPECT_EQ(copy.size(), QSize(544, 384));
}

TEST(ReJigPallete, FailsWithAMessageAndLeavesTheCopyAloneWhenThereIsNoPicture)
{
    // The copy starts with known content, so the comparison at the end shows whether the failed
    // call touched it.
    QImage copy = indexedTiles();
    QString error;
    EXPECT_FALSE(ReJigPallete(QImage(), copy, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(copy, indexedTiles());
}

TEST(ReJigPallete, ReportsCodecErrorsInsteadOfEndingTheProcess)
{
    // Wider than a JPEG frame may be: libjpeg's own handler would call exit().
    QImage tooWide(70000, 1, QImage::Format_RGB32);
    // JPEG stores the width in 16 bits, so 65535 is the most it can express, and 70000 has to be
    // refused by the codec.
    tooWide.fill(Qt::white);
    QImage copy;
    QString error;
    EXPECT_FALSE(ReJigPallete(tooWide, copy, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("JPEG"))) << error.toStdString();
    EXPECT_TRUE(copy.isNull());
}
