// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "printing/dibblock.h"

#include <QBuffer>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace Plotwright::Printing {

namespace {

std::atomic<int> g_liveBlocks{0};
std::atomic<std::size_t> g_allocationLimit{~std::size_t{0}};

constexpr std::size_t FileHeaderSize = 14;

void put16(QByteArray &out, std::size_t at, std::uint16_t value)
{
    out[qsizetype(at)] = char(value & 0xff);
    out[qsizetype(at + 1)] = char(value >> 8);
}

void put32(QByteArray &out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[qsizetype(at) + i] = char((value >> (8 * i)) & 0xff);
}

std::uint32_t get32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t get16(const unsigned char *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::size_t rowBytes(std::int64_t width, int bitCount)
{
    return std::size_t(((width * bitCount + 31) / 32) * 4);
}

/** Writes @p image as a BMP file: 8 bits with its colour table when indexed, else 24 bits. Empty on failure. */
QByteArray writeBmpFile(const QImage &image)
{
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QImage source = indexed ? image : image.convertToFormat(QImage::Format_RGB888);
    if (source.isNull())
        return {};
    const int bitCount = indexed ? 8 : 24;
    const QList<QRgb> table = indexed ? source.colorTable() : QList<QRgb>();
    const std::size_t stride = rowBytes(source.width(), bitCount);
    const std::size_t tableBytes = std::size_t(table.size()) * 4;
    const std::size_t pixelBytes = stride * std::size_t(source.height());
    const std::size_t offBits = FileHeaderSize + DibHeaderSize + tableBytes;
    QByteArray file(qsizetype(offBits + pixelBytes), '\0');
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, std::uint32_t(file.size()));
    put32(file, 10, std::uint32_t(offBits));
    const std::size_t h = FileHeaderSize;
    put32(file, h + 0, DibHeaderSize);
    put32(file, h + 4, std::uint32_t(source.width()));
    put32(file, h + 8, std::uint32_t(source.height())); // positive: bottom row first
    put16(file, h + 12, 1);
    put16(file, h + 14, std::uint16_t(bitCount));
    put32(file, h + 16, 0); // no compression
    put32(file, h + 20, std::uint32_t(pixelBytes));
    put32(file, h + 24, 2835); // 72 dots per inch; the print commands set the scale themselves
    put32(file, h + 28, 2835);
    put32(file, h + 32, std::uint32_t(table.size()));
    put32(file, h + 36, 0);
    std::size_t at = FileHeaderSize + DibHeaderSize;
    for (QRgb colour : table) {
        file[qsizetype(at)] = char(qBlue(colour));
        file[qsizetype(at + 1)] = char(qGreen(colour));
        file[qsizetype(at + 2)] = char(qRed(colour));
        at += 4;
    }
    for (int y = 0; y < source.height(); ++y) {
        char *row = file.data() + offBits + std::size_t(source.height() - 1 - y) * stride;
        const uchar *line = source.constScanLine(y);
        if (indexed) {
            std::memcpy(row, line, std::size_t(source.width()));
        } else {
            for (int x = 0; x < source.width(); ++x) { // BMP keeps blue first
                row[3 * x] = char(line[3 * x + 2]);
                row[3 * x + 1] = char(line[3 * x + 1]);
                row[3 * x + 2] = char(line[3 * x]);
            }
        }
    }
    return file;
}

/** The header fields this layer relies on, checked against the block sizes. */
struct DibHeader
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitCount = 0;
    std::size_t colours = 0;
    std::size_t stride = 0;
};

bool readHeader(const unsigned char *p, std::size_t available, DibHeader &header)
{
    if (available < DibHeaderSize || get32(p) != DibHeaderSize)
        return false;
    header.width = std::int32_t(get32(p + 4));
    header.height = std::int32_t(get32(p + 8));
    header.bitCount = get16(p + 14);
    if (get16(p + 12) != 1 || get32(p + 16) != 0 || header.width < 1 || header.height < 1)
        return false;
    if (header.bitCount != 8 && header.bitCount != 24)
        return false;
    header.colours = get32(p + 32);
    if (header.bitCount == 8 && header.colours == 0)
        header.colours = 256;
    if (header.colours > 256 || (header.bitCount == 24 && header.colours != 0))
        return false;
    header.stride = rowBytes(header.width, header.bitCount);
    return available >= DibHeaderSize + header.colours * 4;
}

} // namespace

DibBlock::~DibBlock()
{
    release();
}

DibBlock::DibBlock(DibBlock &&other) noexcept : m_data(std::move(other.m_data)), m_size(other.m_size)
{
    other.m_size = 0;
}

DibBlock &DibBlock::operator=(DibBlock &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::move(other.m_data);
        m_size = other.m_size;
        other.m_size = 0;
    }
    return *this;
}

DibBlock DibBlock::allocate(std::size_t size)
{
    DibBlock block;
    if (size > g_allocationLimit.load())
        return block;
    block.m_data.reset(new (std::nothrow) std::byte[size]());
    if (block.m_data) {
        block.m_size = size;
        ++g_liveBlocks;
    }
    return block;
}

void DibBlock::release()
{
    if (m_data) {
        m_data.reset();
        m_size = 0;
        --g_liveBlocks;
    }
}

int DibBlock::liveBlocks()
{
    return g_liveBlocks.load();
}

void DibBlock::setAllocationLimit(std::size_t bytes)
{
    g_allocationLimit = bytes;
}

bool BitmapToDibBlocks(const QImage &bitmap, DibBlock &info, DibBlock &bits, int &width, int &height)
{
    FreeDibBlock(info);
    FreeDibBlock(bits);
    if (bitmap.isNull())
        return false;
    // Through a BMP file and back, so that the blocks hold exactly what a BMP reader accepts.
    const QByteArray file = writeBmpFile(bitmap);
    if (file.size() < qsizetype(FileHeaderSize + DibHeaderSize) || file[0] != 'B' || file[1] != 'M')
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
    const std::size_t offBits = get32(bytes + 10);
    DibHeader header;
    if (offBits > std::size_t(file.size()) ||
        !readHeader(bytes + FileHeaderSize, offBits - std::min(offBits, FileHeaderSize), header))
        return false;
    const std::size_t infoSize = DibHeaderSize + header.colours * 4;
    const std::size_t pixelSize = header.stride * std::size_t(header.height);
    if (offBits + pixelSize > std::size_t(file.size()))
        return false;
    DibBlock newInfo = DibBlock::allocate(infoSize);
    DibBlock newBits = DibBlock::allocate(pixelSize);
    if (newInfo.isNull() || newBits.isNull())
        return false;
    std::memcpy(newInfo.data(), bytes + FileHeaderSize, infoSize);
    std::memcpy(newBits.data(), bytes + offBits, pixelSize);
    info = std::move(newInfo);
    bits = std::move(newBits);
    width = int(header.width);
    height = int(header.height);
    return true;
}

void FreeDibBlock(DibBlock &block)
{
    block.release();
}

std::int32_t DibField32(const DibBlock &block, std::size_t offset)
{
    if (block.isNull() || block.size() < offset + 4)
        return 0;
    return std::int32_t(get32(reinterpret_cast<const unsigned char *>(block.data()) + offset));
}

QImage DibToImage(const DibBlock &info, const DibBlock &bits, const QRect &source, bool *readFailed)
{
    if (readFailed)
        *readFailed = false;
    DibHeader header;
    if (info.isNull() || bits.isNull() ||
        !readHeader(reinterpret_cast<const unsigned char *>(info.data()), info.size(), header) ||
        bits.size() < header.stride * std::size_t(header.height)) {
        if (readFailed)
            *readFailed = true;
        return {};
    }
    if (source.isEmpty() || source.left() < 0 || source.top() < 0 || source.right() >= header.width ||
        source.bottom() >= header.height)
        return {};
    QImage image(source.size(), header.bitCount == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    const auto *table = reinterpret_cast<const unsigned char *>(info.data()) + DibHeaderSize;
    if (header.bitCount == 8) {
        QList<QRgb> colours(qsizetype(header.colours));
        for (std::size_t i = 0; i < header.colours; ++i)
            colours[qsizetype(i)] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
        image.setColorTable(colours);
    }
    const auto *pixels = reinterpret_cast<const unsigned char *>(bits.data());
    const int bytesPerPixel = header.bitCount / 8;
    for (int y = 0; y < source.height(); ++y) {
        const std::int64_t pictureRow = source.top() + y;
        const unsigned char *row = pixels + std::size_t(header.height - 1 - pictureRow) * header.stride;
        uchar *line = image.scanLine(y);
        if (bytesPerPixel == 1) {
            std::memcpy(line, row + source.left(), std::size_t(source.width()));
        } else {
            const unsigned char *from = row + std::size_t(source.left()) * 3;
            for (int x = 0; x < source.width(); ++x) {
                line[3 * x] = from[3 * x + 2];
                line[3 * x + 1] = from[3 * x + 1];
                line[3 * x + 2] = from[3 * x];
            }
        }
    }
    // Indexes past the colour table would make Qt read outside it; show them in the first colour instead.
    if (header.bitCount == 8 && header.colours < 256) {
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (line[x] >= header.colours)
                    line[x] = 0;
        }
    }
    return image;
}

} // namespace Plotwright::Printing
