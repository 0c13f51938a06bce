// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "display/tablestyle.h"
#include "export/pngstream.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>
#include <zlib.h>

namespace Plotwright::Export {

namespace {

// A painted picture is RGB, three times a palette's bytes, and deflating it is most of its time: the bands are
// filtered and deflated on several threads at once, each band a piece of the one zlib stream, so the file does not
// depend on how many there are. Level 2 costs a tenth less than 4 for a file a fifth larger, still well within
// what a tabletop takes (the largest floor at 100 pixels a square: 6.4 MB).
constexpr int ZlibLevel = 2;
// Each thread holds a band, its filtered rows and their deflated bytes: at 256 pixels a square, bands of 256 rows and
// a picture 16,384 pixels wide, some 30 MB a thread.
constexpr unsigned MaxThreads = 4;

QString tr(const char *text)
{
    return QCoreApplication::translate("Plotwright::Export::PngStream", text);
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

void putBigEndian(QByteArray &bytes, std::uint32_t value)
{
    const std::array<char, 4> big{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes.append(big.data(), 4);
}

/** One chunk of the PNG file: length, type, data and the CRC of type and data. */
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray bytes;
    bytes.reserve(data.size() + 12);
    putBigEndian(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.append(type, 4);
    bytes.append(data);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(type), 4);
    crc = crc32_z(crc, reinterpret_cast<const Bytef *>(data.constData()), static_cast<z_size_t>(data.size()));
    putBigEndian(bytes, static_cast<std::uint32_t>(crc));
    return bytes;
}

/** One band of the picture on its way to the file. */
struct Band
{
    int top = 0;
    int rows = 0;
    QImage pixels;          ///< Format_RGB32, the picture's width by the band's rows
    std::vector<Bytef> raw; ///< the rows as PNG filters them: a filter byte, then RGB
    QByteArray deflated;    ///< raw deflate, ending on a byte boundary (the last band: the stream's end)
    uLong adler = 1;        ///< Adler-32 of raw
    bool ok = false;
};

void paintBand(Band &band, int width, const PngOverlay &paint)
{
    // The buffers of the band before are kept: fresh ones cost the kernel more than painting into them.
    if (band.pixels.size() != QSize(width, band.rows))
        band.pixels = QImage(width, band.rows, QImage::Format_RGB32);
    band.ok = false;
    if (band.pixels.isNull())
        return;
    band.pixels.fill(Qt::black);
    QPainter painter(&band.pixels);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect area(0, band.top, width, band.rows);
    painter.translate(0, -band.top);
    painter.setClipRect(area);
    paint.draw(painter, area);
    band.ok = true;
}

/**
 * The Paeth filter of one row of @p count RGB bytes @p cur under @p up into @p out. The first pixel has no
 * left and so takes the byte above; the rest go without a branch, so the compiler runs them many bytes at
 * a time: the filter reads only the rows, never its own output.
 */
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("tree-vectorize")]]
#endif
void paethRow(const Bytef *__restrict cur, const Bytef *__restrict up, Bytef *__restrict out, std::size_t count)
{
    const std::size_t first = std::min<std::size_t>(3, count);
    for (std::size_t i = 0; i < first; ++i)
        out[i] = static_cast<Bytef>(cur[i] - up[i]);
    // Sixteen bits hold every sum and difference here, so twice the bytes go through at a time as with int.
    for (std::size_t i = 3; i < count; ++i) {
        const auto left = static_cast<std::int16_t>(cur[i - 3]);
        const auto over = static_cast<std::int16_t>(up[i]);
        const auto corner = static_cast<std::int16_t>(up[i - 3]);
        const auto absolute = [](std::int16_t v) { return static_cast<std::int16_t>(v < 0 ? -v : v); };
        const std::int16_t pa = absolute(static_cast<std::int16_t>(over - corner));
        const std::int16_t pb = absolute(static_cast<std::int16_t>(left - corner));
        const std::int16_t pc = absolute(static_cast<std::int16_t>(left + over - 2 * corner));
        const std::int16_t nearer = pb <= pc ? over : corner;
        const std::int16_t predicted = (pa <= pb) & (pa <= pc) ? left : nearer;
        out[i] = static_cast<Bytef>(cur[i] - predicted);
    }
}

/**
 * Filters the band's rows with the Paeth filter (the row above: @p above, the last row of the band before, or none
 * for the first) and deflates them as one piece of the stream: a full flush ends every band but the last, so
 * each starts afresh and the pieces join as they are.
 */
void deflateBand(Band &band, const QRgb *above, bool last)
{
    band.ok = false;
    const auto width = static_cast<std::size_t>(band.pixels.width());
    const std::size_t stride = 1 + 3 * width;
    band.raw.resize(stride * static_cast<std::size_t>(band.rows));
    // The rows as RGB bytes, this one and the one above (zeros above the picture's first).
    std::vector<Bytef> current(3 * width);
    std::vector<Bytef> previous(3 * width, 0);
    const auto toBytes = [width](const QRgb *line, Bytef *bytes) {
        for (std::size_t x = 0; x < width; ++x) {
            bytes[3 * x] = static_cast<Bytef>(qRed(line[x]));
            bytes[3 * x + 1] = static_cast<Bytef>(qGreen(line[x]));
            bytes[3 * x + 2] = static_cast<Bytef>(qBlue(line[x]));
        }
    };
    if (above)
        toBytes(above, previous.data());
    for (int r = 0; r < band.rows; ++r) {
        toBytes(reinterpret_cast<const QRgb *>(band.pixels.constScanLine(r)), current.data());
        Bytef *out = band.raw.data() + stride * static_cast<std::size_t>(r);
        // Paeth: each byte from the one of left, above and above-left nearest their gradient, which predicts the
        // floors' grain better than the row above alone (smaller files, less to deflate).
        out[0] = 4;
        paethRow(current.data(), previous.data(), out + 1, 3 * width);
        current.swap(previous);
    }
    band.adler = adler32_z(1L, band.raw.data(), band.raw.size());

    z_stream stream{};
    if (deflateInit2(&stream, ZlibLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band.deflated.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(band.raw.size())) + 64));
    stream.next_in = band.raw.data();
    stream.avail_in = static_cast<uInt>(band.raw.size());
    stream.next_out = reinterpret_cast<Bytef *>(band.deflated.data());
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    band.deflated.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    band.ok = done;
}

bool writeAll(QIODevice &out, const QByteArray &bytes, QString *error)
{
    qint64 left = bytes.size();
    const char *data = bytes.constData();
    while (left > 0) {
        const qint64 written = out.write(data, left);
        if (written <= 0) {
            const QString reason = out.errorString();
            return fail(error, reason.isEmpty() ? tr("Could not write the PNG: short write")
                                                : tr("Could not write the PNG: %1").arg(reason));
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

bool writePaintedPng(QIODevice &out, QSize size, const PngOverlay &paint, QString *error, int dotsPerMeter,
                     int bandRows)
{
    if (!paint)
        return fail(error, tr("Cannot write a PNG with nothing to paint it."));
    if (size.width() <= 0 || size.height() <= 0)
        return fail(error, tr("Cannot write a PNG of %1 × %2 pixels.").arg(size.width()).arg(size.height()));
    if (bandRows <= 0)
        return fail(error, tr("Cannot write a PNG in bands of %1 rows.").arg(bandRows));
    if (!out.isWritable())
        return fail(error, tr("Cannot write the PNG: the device is not open for writing."));
    // Every row with its filter byte must fit a deflate input of 32 bits.
    if (static_cast<std::uint64_t>(1 + 3 * std::uint64_t(size.width())) * std::uint64_t(bandRows) > 0xffffffffu)
        return fail(error,
                    tr("Cannot write a PNG %1 pixels wide in bands of %2 rows.").arg(size.width()).arg(bandRows));

    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBigEndian(header, static_cast<std::uint32_t>(size.width()));
    putBigEndian(header, static_cast<std::uint32_t>(size.height()));
    header.append(char(8)); // bits per channel
    header.append(char(2)); // RGB
    header.append(3, char(0));
    head += chunk("IHDR", header);
    if (dotsPerMeter > 0) {
        QByteArray physical;
        putBigEndian(physical, static_cast<std::uint32_t>(dotsPerMeter));
        putBigEndian(physical, static_cast<std::uint32_t>(dotsPerMeter));
        physical.append(char(1)); // per metre
        head += chunk("pHYs", physical);
    }
    if (!writeAll(out, head, error))
        return false;

    const int bandCount = (size.height() + bandRows - 1) / bandRows;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MaxThreads);
    // Two groups of bands: while the threads filter and deflate one, this thread paints the next.
    std::array<std::vector<Band>, 2> groups;
    const auto paintGroup = [&](std::vector<Band> &bands, int start) {
        const int count = std::min(int(threads), bandCount - start);
        bands.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            bands[std::size_t(i)].top = (start + i) * bandRows;
            bands[std::size_t(i)].rows = std::min(bandRows, size.height() - bands[std::size_t(i)].top);
        }
        // Painting on one thread alone: what paints may share data that Qt caches as it draws (a path's bounds).
        const auto paintAll = [&] {
            for (Band &band : bands)
                paintBand(band, size.width(), paint);
        };
        Display::drawOnPoolThread(paintAll);
        return std::all_of(bands.begin(), bands.end(), [](const Band &band) { return band.ok; });
    };
    std::vector<QRgb> lastRow; // the last row of the band before, for the filter
    uLong adler = 1;
    bool first = true;
    if (!paintGroup(groups[0], 0))
        return fail(error, tr("Cannot write the PNG: out of memory."));
    for (int start = 0, current = 0; start < bandCount; start += int(threads), current = 1 - current) {
        std::vector<Band> &bands = groups[std::size_t(current)];
        const int count = int(bands.size());
        // One group is deflated at a time, so the groups pass the filtered and deflated buffers between them.
        std::vector<Band> &other = groups[std::size_t(1 - current)];
        for (std::size_t i = 0; i < bands.size() && i < other.size(); ++i) {
            std::swap(bands[i].raw, other[i].raw);
            std::swap(bands[i].deflated, other[i].deflated);
        }
        // The filters and the compression on threads of their own, each band's filter reading the last row
        // above it, while the next group is painted here.
        std::vector<std::thread> workers;
        for (int i = 0; i < count; ++i)
            workers.emplace_back([&, i] {
                const QRgb *above = nullptr;
                if (i > 0)
                    above = reinterpret_cast<const QRgb *>(
                        bands[std::size_t(i - 1)].pixels.constScanLine(bands[std::size_t(i - 1)].rows - 1));
                else if (!lastRow.empty())
                    above = lastRow.data();
                deflateBand(bands[std::size_t(i)], above, start + i == bandCount - 1);
            });
        const int next = start + int(threads);
        const bool painted = next >= bandCount || paintGroup(other, next);
        for (std::thread &worker : workers)
            worker.join();
        if (!painted)
            return fail(error, tr("Cannot write the PNG: out of memory."));
        if (std::any_of(bands.begin(), bands.end(), [](const Band &band) { return !band.ok; }))
            return fail(error, tr("PNG encoding failed: the picture could not be compressed."));
        const Band &bottom = bands.back();
        const auto *row = reinterpret_cast<const QRgb *>(bottom.pixels.constScanLine(bottom.rows - 1));
        lastRow.assign(row, row + size.width());
        for (Band &band : bands) {
            adler = adler32_combine(adler, band.adler,
                                    static_cast<z_off_t>(std::size_t(band.rows) * (1 + 3 * std::size_t(size.width()))));
            QByteArray data;
            if (first) {
                // The zlib header: deflate with a 32 KB window, the default level, no dictionary.
                data.append(char(0x78));
                data.append(char(0x9c));
                first = false;
            }
            data += band.deflated;
            if (start + (&band - bands.data()) == bandCount - 1)
                putBigEndian(data, static_cast<std::uint32_t>(adler));
            if (!writeAll(out, chunk("IDAT", data), error))
                return false;
        }
    }
    if (!writeAll(out, chunk("IEND", {}), error))
        return false;
    // A file keeps the last bytes in its buffer; a full disk may only show now.
    if (auto *file = qobject_cast<QFileDevice *>(&out); file && !file->flush())
        return fail(error, tr("Could not write the PNG: %1").arg(file->errorString()));
    return true;
}

} // namespace Plotwright::Export
