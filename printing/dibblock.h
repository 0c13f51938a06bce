// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Plotwright::Printing {

/**
 * A zero-filled memory block holding part of a picture in BMP layout: the info block (the 40-byte header followed
 * by the colour table) or the pixel block (bottom row first, rows padded to 4 bytes). The block frees itself when it
 * goes out of scope; FreeDibBlock frees it earlier.
 */
class DibBlock
{
public:
    DibBlock() = default;
    ~DibBlock();
    DibBlock(DibBlock &&other) noexcept;
    DibBlock &operator=(DibBlock &&other) noexcept;
    DibBlock(const DibBlock &) = delete;
    DibBlock &operator=(const DibBlock &) = delete;

    /** Makes a zero-filled block of @p size bytes; an empty block when memory runs out. */
    [[nodiscard]] static DibBlock allocate(std::size_t size);

    [[nodiscard]] bool isNull() const { return !m_data; }
    [[nodiscard]] std::byte *data() { return m_data.get(); }
    [[nodiscard]] const std::byte *data() const { return m_data.get(); }
    [[nodiscard]] std::size_t size() const { return m_size; }

    /** Frees the block now; an empty block is left alone. */
    void release();

    /** The number of blocks now allocated in the process, so that tests can see every block freed. */
    [[nodiscard]] static int liveBlocks();

    /** Makes every allocation larger than @p bytes fail, so that tests can run out of memory on purpose. */
    static void setAllocationLimit(std::size_t bytes);

private:
    std::unique_ptr<std::byte[]> m_data;
    std::size_t m_size = 0;
};

/** Size of the header at the start of an info block. */
inline constexpr std::size_t DibHeaderSize = 40;

/**
 * Copies @p bitmap into an info block and a pixel block in BMP layout: 8 bits per pixel with its colour table for an
 * indexed picture, else 24 bits per pixel without a table. The blocks are written as a BMP file and read back, and
 * @p width and @p height are set from what was read. On failure both blocks are empty and false is returned.
 */
[[nodiscard]] bool BitmapToDibBlocks(const QImage &bitmap, DibBlock &info, DibBlock &bits, int &width, int &height);

/** Releases @p block; an empty block is ignored. */
void FreeDibBlock(DibBlock &block);

/** Reads a signed 32-bit little-endian field at @p offset of @p block (0 when the block is too short). */
[[nodiscard]] std::int32_t DibField32(const DibBlock &block, std::size_t offset);

/**
 * Turns the part @p source (in picture pixels, y from the top) of a picture in BMP layout into a QImage of the same
 * depth and colours, rows top-down. Returns a null image when the blocks do not describe a picture this layer prints
 * or do not hold @p source; @p readFailed then says whether the blocks themselves were unreadable.
 */
[[nodiscard]] QImage DibToImage(const DibBlock &info, const DibBlock &bits, const QRect &source, bool *readFailed);

} // namespace Plotwright::Printing
