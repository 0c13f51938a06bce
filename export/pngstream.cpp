// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "export/pngstream.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <png.h>
#include <ranges>
#include <unordered_map>
#include <vector>
#include <zlib.h>

namespace Plotwright::Export {

namespace {

// Scaled plan pictures repeat each row ppg/16 times and each pixel as often along a row. The Up filter turns a repeated
// row into zeros. Plain deflate at level 6 then also finds the tiles that repeat along a row: on the largest building
// its files are a half (70 pixels per grid) to a third (256) of what Qt's own writer makes, where run-length deflate,
// about a third faster, makes them two and a half times larger at 70.
constexpr int RowFilter = PNG_FILTER_UP;
constexpr int ZlibLevel = 6;
// A picture at its own size repeats no row, and there level 6 took most of a batch's time: level 3 takes under half
// of it for files about twice as large (some 20 KB for a Huge building at 16 pixels per grid, 11 KB at level 6).
constexpr int UnscaledZlibLevel = 3;
constexpr int ZlibStrategy = Z_DEFAULT_STRATEGY;
// Fewer, larger writes to the device.
constexpr size_t ZlibBufferSize = 64 * 1024;

QString tr(const char *text)
{
    return QCoreApplication::translate("Plotwright::Export::PngStream", text);
}

/** Where an output column or row takes its pixel from: one source index per output index. */
using SourceMap = std::vector<int>;

/**
 * The source index of each of the @p target output pixels along one axis, for @p source pixels along it, as Qt's
 * nearest-neighbour scaling picks them. Qt's own fixed-point stepping is used by scaling a one-pixel-thick strip whose
 * pixels hold their own index; the scaling is separable (each output column takes the same source column on every
 * row, and likewise for rows), so a strip along each axis gives the whole picture.
 */
bool probeSourceMap(int source, int target, bool columns, SourceMap &map)
{
    if (source > 0xffffff)
        return false; // the index must fit the 24 colour bits
    QImage strip(columns ? source : 1, columns ? 1 : source, QImage::Format_RGB32);
    for (int i = 0; i < source; ++i) {
        const QRgb index = 0xff000000u | static_cast<QRgb>(i);
        strip.setPixel(columns ? i : 0, columns ? 0 : i, index);
    }
    const QImage scaled =
        strip.scaled(columns ? target : 1, columns ? 1 : target, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.size() != QSize(columns ? target : 1, columns ? 1 : target))
        return false;
    map.resize(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
        const int index = static_cast<int>(scaled.pixel(columns ? i : 0, columns ? 0 : i) & 0x00ffffffu);
        if (index >= source)
            return false;
        map[static_cast<size_t>(i)] = index;
    }
    return true;
}

/**
 * The indices of at most 256 colours: open addressing in a fixed table a quarter full at most. A plan's tiles change
 * colour every few pixels, and on the largest pictures a general hash table spent more time than the compression.
 */
class PaletteIndex
{
public:
    /** The index of @p colour (opaque, so never 0), or -1 when it is not known yet; @p slot is where it goes. */
    int find(QRgb colour, std::size_t &slot) const noexcept
    {
        slot = (colour * 0x9E3779B1u) >> (32 - SlotBits);
        while (m_keys[slot] != 0) {
            if (m_keys[slot] == colour)
                return m_values[slot];
            slot = (slot + 1) & (Slots - 1);
        }
        return -1;
    }
    void insert(std::size_t slot, QRgb colour, uchar index) noexcept
    {
        m_keys[slot] = colour;
        m_values[slot] = index;
    }

private:
    static constexpr int SlotBits = 10;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    std::array<QRgb, Slots> m_keys{};
    std::array<uchar, Slots> m_values{};
};

/**
 * The picture's colours in the order they first appear row by row and each pixel's index among them, or false when
 * it has more than 256 colours.
 */
bool buildPalette(const QImage &picture, std::vector<QRgb> &colours, std::vector<uchar> &indices, PaletteIndex &known)
{
    const auto width = static_cast<size_t>(picture.width());
    indices.resize(width * static_cast<size_t>(picture.height()));
    QRgb last = 0;
    uchar lastIndex = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        uchar *row = indices.data() + static_cast<size_t>(y) * width;
        for (size_t x = 0; x < width; ++x) {
            const QRgb colour = line[x] | 0xff000000u;
            // Runs of one colour need no look-up; last is 0, no colour, until the first pixel.
            if (colour != last) {
                std::size_t slot = 0;
                const int found = known.find(colour, slot);
                if (found >= 0) {
                    lastIndex = static_cast<uchar>(found);
                } else {
                    if (colours.size() == 256)
                        return false;
                    lastIndex = static_cast<uchar>(colours.size());
                    known.insert(slot, colour, lastIndex);
                    colours.push_back(colour);
                }
                last = colour;
            }
            row[x] = lastIndex;
        }
    }
    return true;
}

/** What the libpng callbacks share with the writer; plain data only, as libpng leaves by longjmp. */
struct Session
{
    QIODevice *out = nullptr;
    QString message;
};

void reportError(png_structp png, png_const_charp text)
{
    auto *session = static_cast<Session *>(png_get_error_ptr(png));
    // A failed write has already said why; libpng's own wording of it adds nothing.
    if (session->message.isEmpty())
        session->message = tr("PNG encoding failed: %1").arg(QString::fromUtf8(text));
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void writeToDevice(png_structp png, png_bytep data, size_t length)
{
    auto *session = static_cast<Session *>(png_get_io_ptr(png));
    auto *bytes = reinterpret_cast<const char *>(data);
    auto left = static_cast<qint64>(length);
    // A file on a filling disk first takes part of a write; only the next one says why the rest did not fit.
    while (left > 0) {
        const qint64 written = session->out->write(bytes, left);
        if (written <= 0)
            break;
        bytes += written;
        left -= written;
    }
    if (left == 0)
        return;
    {
        // Ends before png_error leaves by longjmp, which would skip its destructor.
        const QString reason = session->out->errorString();
        session->message = reason.isEmpty() ? tr("Could not write the PNG: short write")
                                            : tr("Could not write the PNG: %1").arg(reason);
    }
    png_error(png, "write failed");
}

// The device is flushed once at the end, where a failure can be reported without libpng.
void flushDevice(png_structp) {}

/** The encoder's input, made ready before libpng starts so that nothing below needs cleaning up after a longjmp. */
struct Plan
{
    const QImage *picture = nullptr; // Format_RGB32
    const SourceMap *columns = nullptr;
    const SourceMap *rows = nullptr;
    const std::vector<QRgb> *palette = nullptr; // empty for RGB
    const std::vector<uchar> *indices = nullptr;
    uchar *rowBuffer = nullptr;
    bool sameColumns = false;                           // every output column is the source column of its own index
    const PngOverlay *overlay = nullptr;                // drawn over the scaled rows band by band
    QImage *band = nullptr;                             // Format_RGB32, the scaled width by BandRows
    const PaletteIndex *known = nullptr;                // the palette's colours, for the band's pixels
    std::unordered_map<QRgb, uchar> *nearest = nullptr; // other colours the overlay made, and their stand-ins
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

/** Fills @p row with output row pixels taken from source row @p y. */
void scaleRow(const Plan &plan, int y, uchar *row)
{
    const SourceMap &columns = *plan.columns;
    const size_t width = columns.size();
    if (!plan.palette->empty()) {
        const uchar *source =
            plan.indices->data() + static_cast<size_t>(y) * static_cast<size_t>(plan.picture->width());
        if (plan.sameColumns) {
            std::memcpy(row, source, width);
            return;
        }
        for (size_t x = 0; x < width; ++x)
            row[x] = source[columns[x]];
        return;
    }
    const auto *source = reinterpret_cast<const QRgb *>(plan.picture->constScanLine(y));
    for (size_t x = 0; x < width; ++x) {
        const QRgb pixel = source[columns[x]];
        row[3 * x] = static_cast<uchar>(qRed(pixel));
        row[3 * x + 1] = static_cast<uchar>(qGreen(pixel));
        row[3 * x + 2] = static_cast<uchar>(qBlue(pixel));
    }
}

constexpr int BandRows = 64;

/** Scales the output rows from @p top into the band and draws the overlay over them. */
void renderBand(const Plan &plan, int top)
{
    QImage &band = *plan.band;
    const int rows = std::min(BandRows, static_cast<int>(plan.rows->size()) - top);
    const SourceMap &columns = *plan.columns;
    for (int r = 0; r < rows; ++r) {
        auto *target = reinterpret_cast<QRgb *>(band.scanLine(r));
        // Rows scaled from the same source row are the same: copied rather than made again.
        if (r > 0 && (*plan.rows)[top + r] == (*plan.rows)[top + r - 1]) {
            std::memcpy(target, band.constScanLine(r - 1), columns.size() * sizeof(QRgb));
            continue;
        }
        const auto *source = reinterpret_cast<const QRgb *>(plan.picture->constScanLine((*plan.rows)[top + r]));
        for (size_t x = 0; x < columns.size(); ++x)
            target[x] = source[columns[x]];
    }
    QPainter painter(&band);
    // Smoothing would mix colours the palette does not have.
    painter.setRenderHint(QPainter::Antialiasing, plan.palette->empty());
    const QRect area(0, top, band.width(), rows);
    painter.translate(0, -top);
    painter.setClipRect(area);
    plan.overlay->draw(painter, area);
}

/** The palette index of @p colour, or of the palette colour nearest it. */
uchar paletteIndex(const Plan &plan, QRgb colour)
{
    colour |= 0xff000000u;
    std::size_t slot = 0;
    if (const int found = plan.known->find(colour, slot); found >= 0)
        return static_cast<uchar>(found);
    if (const auto it = plan.nearest->find(colour); it != plan.nearest->end())
        return it->second;
    const std::vector<QRgb> &palette = *plan.palette;
    std::size_t best = 0;
    int bestDistance = INT_MAX;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int r = qRed(colour) - qRed(palette[i]);
        const int g = qGreen(colour) - qGreen(palette[i]);
        const int b = qBlue(colour) - qBlue(palette[i]);
        if (const int distance = r * r + g * g + b * b; distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    plan.nearest->emplace(colour, static_cast<uchar>(best));
    return static_cast<uchar>(best);
}

/** Fills @p row with the palette indices of row @p r of the band. */
void bandIndexRow(const Plan &plan, int r, uchar *row)
{
    const auto *source = reinterpret_cast<const QRgb *>(plan.band->constScanLine(r));
    const size_t width = plan.columns->size();
    QRgb last = source[0];
    uchar lastIndex = paletteIndex(plan, last);
    for (size_t x = 0; x < width; ++x) {
        if (source[x] != last) {
            last = source[x];
            lastIndex = paletteIndex(plan, last);
        }
        row[x] = lastIndex;
    }
}

/** Fills @p row with the RGB bytes of row @p r of the band. */
void bandRow(const Plan &plan, int r, uchar *row)
{
    const auto *source = reinterpret_cast<const QRgb *>(plan.band->constScanLine(r));
    const size_t width = plan.columns->size();
    for (size_t x = 0; x < width; ++x) {
        row[3 * x] = static_cast<uchar>(qRed(source[x]));
        row[3 * x + 1] = static_cast<uchar>(qGreen(source[x]));
        row[3 * x + 2] = static_cast<uchar>(qBlue(source[x]));
    }
}

/**
 * Runs libpng over the prepared @p plan. Between setjmp and the end no object with a destructor is made here, so
 * leaving by longjmp skips no clean-up; the libpng structures are freed on both ways out.
 */
bool encode(const Plan &plan, Session &session)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, reportError, ignoreWarning);
    if (!png) {
        session.message = tr("PNG encoding failed: out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        session.message = tr("PNG encoding failed: out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, &session, writeToDevice, flushDevice);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, RowFilter);
    png_set_compression_level(png, plan.rows->size() > static_cast<size_t>(plan.picture->height()) ? ZlibLevel
                                                                                                   : UnscaledZlibLevel);
    png_set_compression_strategy(png, ZlibStrategy);
    png_set_compression_buffer_size(png, ZlibBufferSize);

    const auto width = static_cast<png_uint_32>(plan.columns->size());
    const auto height = static_cast<png_uint_32>(plan.rows->size());
    const bool indexed = !plan.palette->empty();
    png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (indexed) {
        png_color entries[256];
        const size_t count = plan.palette->size();
        for (size_t i = 0; i < count; ++i) {
            const QRgb colour = (*plan.palette)[i];
            entries[i] = {static_cast<png_byte>(qRed(colour)), static_cast<png_byte>(qGreen(colour)),
                          static_cast<png_byte>(qBlue(colour))};
        }
        png_set_PLTE(png, info, entries, static_cast<int>(count));
    }
    if (plan.dotsPerMeterX > 0 && plan.dotsPerMeterY > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(plan.dotsPerMeterX),
                     static_cast<png_uint_32>(plan.dotsPerMeterY), PNG_RESOLUTION_METER);
    png_write_info(png, info);

    // Consecutive output rows mostly come from the same source row: the scaled row is made once per source row.
    int madeFrom = -1;
    for (png_uint_32 y = 0; y < height; ++y) {
        if (plan.overlay) {
            // renderBand() returns before libpng runs again, so a longjmp never skips its painter.
            if (y % BandRows == 0)
                renderBand(plan, static_cast<int>(y));
            if (plan.palette->empty())
                bandRow(plan, static_cast<int>(y % BandRows), plan.rowBuffer);
            else
                bandIndexRow(plan, static_cast<int>(y % BandRows), plan.rowBuffer);
            png_write_row(png, plan.rowBuffer);
            continue;
        }
        const int source = (*plan.rows)[y];
        if (source != madeFrom) {
            scaleRow(plan, source, plan.rowBuffer);
            madeFrom = source;
        }
        png_write_row(png, plan.rowBuffer);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool writeScaledPng(QIODevice &out, const QImage &picture, QSize size, QString *error)
{
    return writeScaledPng(out, picture, size, error, PngOverlay());
}

bool writeScaledPng(QIODevice &out, const QImage &picture, QSize size, QString *error, const PngOverlay &overlay)
{
    if (picture.isNull())
        return fail(error, tr("Cannot write an empty picture as PNG."));
    if (size.width() <= 0 || size.height() <= 0)
        return fail(error, tr("Cannot write a PNG of %1 × %2 pixels.").arg(size.width()).arg(size.height()));
    if (!out.isWritable())
        return fail(error, tr("Cannot write the PNG: the device is not open for writing."));

    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    if (source.isNull())
        return fail(error, tr("Cannot write the PNG: out of memory."));
    SourceMap columns;
    SourceMap rows;
    if (!probeSourceMap(source.width(), size.width(), true, columns) ||
        !probeSourceMap(source.height(), size.height(), false, rows))
        return fail(error, tr("Cannot scale the picture to %1 × %2 pixels.").arg(size.width()).arg(size.height()));

    std::vector<QRgb> palette;
    std::vector<uchar> indices;
    PaletteIndex known;
    bool indexed = buildPalette(source, palette, indices, known);
    // What the overlay draws brings colours of its own: the palette takes them while it has room.
    for (std::size_t i = 0; indexed && overlay && i < overlay.colours.size(); ++i) {
        const QRgb colour = overlay.colours[i] | 0xff000000u;
        std::size_t slot = 0;
        if (known.find(colour, slot) >= 0)
            continue;
        if (palette.size() == 256) {
            indexed = false;
            break;
        }
        known.insert(slot, colour, static_cast<uchar>(palette.size()));
        palette.push_back(colour);
    }
    if (!indexed) {
        palette.clear();
        indices = {};
    }
    std::unordered_map<QRgb, uchar> nearest;
    QImage band;
    if (overlay) {
        band = QImage(size.width(), std::min(BandRows, size.height()), QImage::Format_RGB32);
        if (band.isNull())
            return fail(error, tr("Cannot write the PNG: out of memory."));
    }
    std::vector<uchar> rowBuffer(static_cast<size_t>(size.width()) * (palette.empty() ? 3 : 1));

    Plan plan;
    plan.picture = &source;
    plan.columns = &columns;
    plan.rows = &rows;
    plan.palette = &palette;
    plan.indices = &indices;
    plan.rowBuffer = rowBuffer.data();
    plan.sameColumns = columns.size() == static_cast<size_t>(source.width()) &&
                       std::equal(columns.begin(), columns.end(), std::views::iota(0).begin());
    plan.overlay = overlay ? &overlay : nullptr;
    plan.band = overlay ? &band : nullptr;
    plan.known = &known;
    plan.nearest = &nearest;
    // A picture scaled keeps its size on paper: the tag grows with the pixels.
    plan.dotsPerMeterX = int(std::lround(double(source.dotsPerMeterX()) * size.width() / std::max(source.width(), 1)));
    plan.dotsPerMeterY =
        int(std::lround(double(source.dotsPerMeterY()) * size.height() / std::max(source.height(), 1)));
    Session session;
    session.out = &out;
    if (!encode(plan, session))
        return fail(error, session.message);
    // A file keeps the last bytes in its buffer; a full disk may only show now.
    if (auto *file = qobject_cast<QFileDevice *>(&out); file && !file->flush())
        return fail(error, tr("Could not write the PNG: %1").arg(file->errorString()));
    return true;
}

bool writePng(QIODevice &out, const QImage &picture, QString *error)
{
    return writeScaledPng(out, picture, picture.size(), error);
}

} // namespace Plotwright::Export
