// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "tilecodes.h"

#include <array>
#include <string>

namespace Plotwright::Generator {

/** Cells per side of every grid; a building uses at most 58 of them. */
inline constexpr int GridSize = 61;

/**
 * A 61 × 61 array of tile codes indexed [x][y]: x is the column, y the row.
 * The cells of one column are contiguous. operator[] is unchecked; at() throws.
 */
class TileGrid
{
public:
    using Column = std::array<TileCode, GridSize>;

    /** Unchecked access to column @p x, so that grid[x][y] reads one cell. */
    [[nodiscard]] Column &operator[](int x) noexcept { return m_columns[static_cast<std::size_t>(x)]; }
    [[nodiscard]] const Column &operator[](int x) const noexcept { return m_columns[static_cast<std::size_t>(x)]; }

    /** Checked access to cell (@p x, @p y); throws std::out_of_range naming the index. */
    [[nodiscard]] TileCode &at(int x, int y);
    [[nodiscard]] const TileCode &at(int x, int y) const;

    /** Whether (@p x, @p y) lies inside the 61 × 61 array. */
    [[nodiscard]] static constexpr bool inBounds(int x, int y) noexcept
    {
        return x >= 0 && x < GridSize && y >= 0 && y < GridSize;
    }

    /** Sets every cell to @p code. */
    void fill(TileCode code) noexcept;

    [[nodiscard]] auto begin() noexcept { return m_columns.begin(); }
    [[nodiscard]] auto end() noexcept { return m_columns.end(); }
    [[nodiscard]] auto begin() const noexcept { return m_columns.begin(); }
    [[nodiscard]] auto end() const noexcept { return m_columns.end(); }

    [[nodiscard]] bool operator==(const TileGrid &) const = default;

private:
    std::array<Column, GridSize> m_columns{};
};

/** The character that stands for @p code in text dumps: r # . w E | - S ~, '?' for anything else. */
[[nodiscard]] char tileChar(TileCode code) noexcept;

/**
 * The rectangle @p width × @p height of @p grid as text: one line per row, row 0 first,
 * one tileChar() per cell, each line ended by '\n'.
 */
[[nodiscard]] std::string toText(const TileGrid &grid, int width, int height);

} // namespace Plotwright::Generator
