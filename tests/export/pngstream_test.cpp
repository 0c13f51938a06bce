// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "export/pngstream.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Plotwright::Export;

namespace {

/**
 * A plan-like picture of @p cells 16-pixel tiles, each of one of @p colours colours picked from a fixed seed, with a
 * diagonal and a top edge in other colours so that a pixel taken from the wrong row or column inside a tile shows.
 */
QImage tilePicture(QSize cells, int colours = 6, unsigned seed = 7)
{
    // The raw generator output is taken with % instead of through a distribution: the standard
    // fixes the sequence of std::mt19937 but leaves the distributions to the library, so one seed
    // gives the same tiles on every platform.
    std::mt19937 random(seed);
    std::vector<QRgb> table;
    // The index goes into the blue channel, so the table's colours differ from one another even
    // when red and green happen to repeat. With the diagonal and the edge, six colours make a
    // picture of at most eight, few enough for a palette.
    for (int i = 0; i < colours; ++i)
        table.push_back(qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256), i));
    const QRgb diagonal = qRgb(250, 250, 250);
    const QRgb edge = qRgb(1, 1, 1);
    QImage picture(cells.width() * 16, cells.height() * 16, QImage::Format_RGB32);
    for (int cy = 0; cy < cells.height(); ++cy) {
        for (int cx = 0; cx < cells.width(); ++cx) {
            const QRgb fill = table[random() % table.size()];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    picture.setPixel(cx * 16 + x, cy * 16 + y, x == y ? diagonal : y == 0 ? edge : fill);
        }
    }
    return picture;
}

/** A picture whose every pixel differs from its neighbours, with far more than 256 colours. */
QImage manyColourPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    return picture;
}

// The checks are EXPECT because ASSERT cannot return from a function that has a result; a failed
// write is reported here and the caller still gets the bytes written so far. Success must also
// leave the error text empty.
QByteArray encode(const QImage &picture, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    QString error;
    EXPECT_TRUE(writeScaledPng(buffer, picture, size, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return bytes;
}

/** What Qt itself writes for the scaled picture, decoded again. */
QImage qtReference(const QImage &picture, QSize size)
{
    // Fast transformation takes the nearest source pixel and blends nothing, so the scaled picture
    // holds just the source's colours and can be compared exactly. The trip through Qt's own PNG
    // writer and reader gives the reference the same decoding as the tested bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_TRUE(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(&buffer, "png"));
    return QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32);
}

/** The colour type byte of the PNG header: 3 for a palette, 2 for RGB. */
int colourType(const QByteArray &png)
{
    // A PNG starts with 8 signature bytes, then the header chunk's length (4), type (4), width
    // (4), height (4) and bit depth (1), which puts the colour type at 8 + 4 + 4 + 4 + 4 + 1 = 25.
    // Shorter output gives -1, which matches neither type.
    return png.size() > 25 ? static_cast<unsigned char>(png[25]) : -1;
}

/** The first pixel where @p actual and @p expected differ, as text, or an empty string. */
std::string firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) + " instead of " +
               std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    for (int y = 0; y < expected.height(); ++y) {
        // Reading a line as QRgb works only for formats of 32 bits a pixel, so callers convert to
        // Format_RGB32 before comparing; a palette picture has one byte a pixel.
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if (a[x] != e[x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return {};
}

/**
 * Takes at most @p chunk bytes a write and fails after @p limit bytes, as a filling disk does: the write that reaches
 * the limit is cut short, and the next one fails with the reason.
 */
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 limit, qint64 chunk = 1 << 30) : m_limit(limit), m_chunk(chunk)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 written() const { return m_written; }
    const QByteArray &bytes() const { return m_bytes; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        // Three bounds meet here: what is offered, the chunk and the room left. With limit 5, an
        // 8-byte write takes 5 and reports 5, and the next has 0 left and fails. With limit 0 the
        // first write fails.
        const qint64 take = std::min({length, m_chunk, m_limit - m_written});
        if (take <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_bytes.append(data, take);
        m_written += take;
        return take;
    }

private:
    qint64 m_limit;
    qint64 m_chunk;
    qint64 m_written = 0;
    QByteArray m_bytes;
};

} // namespace

struct ScaleCase
{
    const char *name;
    QSize size;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScaleCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const ScaleCase &scaleCase, std::ostream *out)
{
    *out << scaleCase.name;
}

class ScaledPng : public testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScaledPng, MatchesQtScalingPixelForPixel)
{
    // 200 × 136 is 12.5 × 8.5 tiles: the last tiles are cut, as the plan margin cuts them.
    QImage picture = tilePicture({13, 9}).copy(0, 0, 200, 136);
    const QImage many = manyColourPicture({200, 136});
    for (const QImage &source : {picture, many}) {
        const QByteArray png = encode(source, GetParam().size);
        const QImage decoded = QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(firstDifference(decoded, qtReference(source, GetParam().size)), "");
    }
}

// The number in a Ppg name is the pixels a 16-pixel tile gets: 250 / 200 = 1.25 and 16 × 1.25 =
// 20; 3200 / 200 = 16 and 16 × 16 = 256. Further sizes bring uneven ratios, ratios that differ by
// axis, and shrinking, where source rows and columns drop out.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledPng,
                         testing::Values(ScaleCase{"OneToOne", {200, 136}}, ScaleCase{"Ppg20", {250, 170}},
                                         ScaleCase{"Ppg40", {500, 340}}, ScaleCase{"Ppg70", {875, 595}},
                                         ScaleCase{"Ppg256", {3200, 2176}}, ScaleCase{"UnequalRatios", {333, 1001}},
                                         ScaleCase{"OddPrimes", {211, 149}}, ScaleCase{"Shrunk", {57, 40}},
                                         ScaleCase{"ShrunkOneWayGrownOther", {61, 500}},
                                         ScaleCase{"SinglePixel", {1, 1}}),
                         [](const testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

TEST(ScaledPngColours, FewColoursMakeAPaletteInFirstAppearanceOrder)
{
    const QImage picture = tilePicture({5, 4}, 9);
    const QByteArray png = encode(picture, {160, 128});
    EXPECT_EQ(colourType(png), 3);

    std::vector<QRgb> expected;
    // Exact doubling from 80 × 64 keeps every source pixel, so colours first appear in the output
    // in the order of this row-by-row scan: the diagonal at 0,0, the edge at 1,0, then the first
    // tile's fill at 0,1.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (std::find(expected.begin(), expected.end(), picture.pixel(x, y)) == expected.end())
                expected.push_back(picture.pixel(x, y));
    const QImage decoded = QImage::fromData(png, "png");
    // No conversion here: the palette can be read only while the picture is still indexed. The
    // whole table is compared, so an extra, repeated or reordered entry fails.
    ASSERT_EQ(decoded.format(), QImage::Format_Indexed8);
    const QList<QRgb> table = decoded.colorTable();
    EXPECT_EQ(std::vector<QRgb>(table.begin(), table.end()), expected);
    EXPECT_EQ(encode(picture, {160, 128}), png) << "the same picture gives the same bytes";
}

TEST(ScaledPngColours, PaletteUpTo256ColoursThenRgb)
{
    // Exactly 256 colours still fit a palette; one more does not.
    for (const int colours : {256, 257}) {
        QImage picture(colours, 3, QImage::Format_RGB32);
        for (int x = 0; x < colours; ++x)
            for (int y = 0; y < 3; ++y)
                picture.setPixel(x, y, qRgb(x % 256, x / 256, 40));
        const QByteArray png = encode(picture, {colours * 3, 10});
        EXPECT_EQ(colourType(png), colours <= 256 ? 3 : 2) << colours;
        const QImage decoded = QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(firstDifference(decoded, qtReference(picture, {colours * 3, 10})), "") << colours;
    }
}

TEST(ScaledPngColours, OtherFormatsAreWrittenAsTheirOpaqueColours)
{
    const QImage tiles = tilePicture({4, 3});
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
        const QImage picture = tiles.convertToFormat(format);
        const QImage decoded =
            QImage::fromData(encode(picture, {150, 90}), "png").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(firstDifference(decoded, qtReference(tiles, {150, 90})), "") << format;
    }
}

TEST(ScaledPngLarge, PlanPictureAt256PixelsPerGridMatchesOnSamples)
{
    // 62 tiles of 16 pixels make 992, and 16 times that is 15872 a side: a source pixel covers 16
    // × 16 and a tile 256 × 256. That is about 252 million pixels, over Qt's limit even at one
    // byte each.
    const QImage picture = tilePicture({62, 62});
    const QSize size(992 * 16, 992 * 16);
    const QByteArray png = encode(picture, size);
    EXPECT_EQ(colourType(png), 3);
    // Qt refuses to decode pictures over 128 MB unless told otherwise.
    const int allocationLimit = QImageReader::allocationLimit();
    // 0 lifts the limit. It is shared by the whole process, so it is put back straight after
    // decoding, ahead of the ASSERT that could leave the test.
    QImageReader::setAllocationLimit(0);
    const QImage decoded = QImage::fromData(png, "png");
    QImageReader::setAllocationLimit(allocationLimit);
    ASSERT_EQ(decoded.size(), size);
    const QImage expected = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ASSERT_EQ(expected.size(), size);

    int checked = 0;
    int wrong = 0;
    const auto check = [&](int x, int y) {
        ++checked;
        if (decoded.pixel(x, y) != expected.pixel(x, y) && ++wrong <= 5)
            ADD_FAILURE() << "pixel " << x << "," << y;
    };
    const qint64 pixels = qint64(size.width()) * size.height();
    for (qint64 i = 0; i < pixels; i += 97)
        check(static_cast<int>(i % size.width()), static_cast<int>(i / size.width()));
    // Whole rows and columns on both sides of source pixel, tile and picture edges.
    for (const int at :
         {0, 1, 255, 256, 257, 4095, 4096, 4097, 8191, 8192, 12288, size.width() - 2, size.width() - 1}) {
        for (int i = 0; i < size.width(); ++i) {
            check(i, at);
            check(at, i);
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

TEST(ScaledPngFiles, WritesAFileThatQtReads)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("plan.png"));
    const QImage picture = tilePicture({6, 5});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(writePng(file, picture, &error)) << error.toStdString();
    file.close();
    EXPECT_EQ(firstDifference(QImage(path).convertToFormat(QImage::Format_RGB32), picture), "");
}

TEST(ScaledPngFailures, AFailingDeviceGivesItsReason)
{
    const QImage tiles = tilePicture({8, 6});
    const QImage many = manyColourPicture({128, 96});
    for (const QImage &picture : {tiles, many}) {
        const QSize size(picture.width() * 5, picture.height() * 5);
        // The full length from an undisturbed run places the limits below, which relies on the
        // same picture giving the same bytes. Limit 30 lands in the header chunk's checksum, which
        // follows 8 + 4 + 4 + 13 = 29 bytes.
        const qint64 total = encode(picture, size).size();
        // In the signature, the header, the middle of the pixels and the very last byte.
        for (const qint64 limit : {qint64(0), qint64(5), qint64(30), total / 2, total - 1}) {
            FailingDevice device(limit);
            QString error;
            EXPECT_FALSE(writeScaledPng(device, picture, size, &error)) << limit;
            EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
            EXPECT_LE(device.written(), limit);
        }
        // Writes cut short but never failing still make the whole PNG.
        for (const qint64 chunk : {qint64(1), qint64(7), qint64(4096)}) {
            // The limit equals the exact length, so one surplus byte would fail. With chunk 1 each
            // write takes a single byte, and the writer must go on from where the device stopped.
            FailingDevice exact(total, chunk);
            QString error;
            EXPECT_TRUE(writeScaledPng(exact, picture, size, &error)) << chunk << error.toStdString();
            EXPECT_EQ(exact.bytes(), encode(picture, size)) << chunk;
        }
    }
}

TEST(ScaledPngFailures, RefusesWhatCannotBeWritten)
{
    const QImage picture = tilePicture({2, 2});
    struct Case
    {
        const char *name;
        QImage picture;
        QSize size;
    };
    const Case cases[] = {
        {"null picture", QImage(), {32, 32}},
        {"empty picture", QImage(0, 5, QImage::Format_RGB32), {32, 32}},
        {"zero width", picture, {0, 32}},
        {"negative height", picture, {32, -1}},
    };
    for (const Case &c : cases) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QString error;
        EXPECT_FALSE(writeScaledPng(buffer, c.picture, c.size, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        // A refusal must come before the first byte, signature included.
        EXPECT_TRUE(bytes.isEmpty()) << c.name;
    }

    QBuffer closed;
    QString error;
    EXPECT_FALSE(writeScaledPng(closed, picture, {32, 32}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The error pointer may be null; the refusal must then come back as the result alone.
    EXPECT_FALSE(writePng(closed, QImage(), nullptr)) << "no message wanted";
}

TEST(PaintedPng, BandByBandIsThePictureDrawnWholeForAnyBandHeight)
{
    // Shapes that cross the bands' edges: a smoothed circle, a gradient and a thin diagonal line.
    const QSize size(301, 203);
    std::vector<QRect> bands;
    PngOverlay paint;
    paint.draw = [&bands](QPainter &painter, const QRect &band) {
        bands.push_back(band);
        painter.fillRect(band, QColor(0x30, 0x60, 0x20));
        QLinearGradient gradient(0, 0, 0, 203);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::darkRed);
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(20.5, 10.25, 250, 180));
        // As the table style draws its lines: a path stroked. (Qt strokes a line under a pixel wide with its
        // cosmetic stroker, which may put it a pixel aside where a band clips it.)
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(301, 203);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    };
    QImage whole(size, QImage::Format_RGB32);
    whole.fill(Qt::black);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        paint.draw(painter, QRect(QPoint(0, 0), size));
    }
    for (const int rows : {1, 7, 64, 100, 203, 500}) {
        SCOPED_TRACE(rows);
        bands.clear();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QString error;
        ASSERT_TRUE(writePaintedPng(buffer, size, paint, &error, 3906, rows)) << error.toStdString();
        const QImage read = QImage::fromData(bytes, "PNG");
        ASSERT_EQ(read.size(), size);
        // Smoothing where a band clips a shape rounds its coverage a little otherwise: a few levels, never more.
        const QImage got = read.convertToFormat(QImage::Format_RGB32);
        int largest = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb p = got.pixel(x, y);
                const QRgb q = whole.pixel(x, y);
                const int d = std::max(
                    {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
                largest = std::max(largest, d);
            }
        EXPECT_LE(largest, 6);
        EXPECT_EQ(read.dotsPerMeterX(), 3906);
        // Each band once, top to bottom, each within the picture and rows tall but the last.
        ASSERT_EQ(bands.size(), std::size_t((size.height() + rows - 1) / rows));
        for (std::size_t i = 0; i < bands.size(); ++i)
            EXPECT_EQ(bands[i], QRect(0, int(i) * rows, size.width(), std::min(rows, size.height() - int(i) * rows)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QString error;
    EXPECT_FALSE(writePaintedPng(buffer, size, PngOverlay(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writePaintedPng(buffer, size, paint, &error, 0, 0));
}

// What paints may throw (a plan that cannot be drawn): the fault reaches the caller, not the thread that painted.
TEST(PaintedPng, AFaultWhilePaintingReachesTheCaller)
{
    PngOverlay paint;
    int calls = 0;
    paint.draw = [&calls](QPainter &, const QRect &band) {
        if (++calls == 2 || band.top() > 100)
            throw std::runtime_error("cannot draw this band");
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QString error;
    EXPECT_THROW((void)writePaintedPng(buffer, QSize(64, 200), paint, &error, 0, 16), std::runtime_error);
    EXPECT_GE(calls, 2);
}
