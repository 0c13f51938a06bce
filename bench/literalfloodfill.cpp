// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "literalfloodfill.h"

namespace Plotwright::Bench {

using namespace Generator;

// Spreads tcReached in place from marked cells into edge-adjacent tcFloor cells, so the caller
// must mark a start first. It reads indices 0 to width and 0 to height, so the grid needs a cell
// beyond each scanned bound.
void literalFloodFill(TileGrid &grid, int width, int height)
{
    int changes = 0;
    do {
        changes = 0;
        for (int y = 1; y <= height - 1; ++y)
            for (int x = 1; x <= width - 1; ++x) {
                const bool touchesReached = grid[x][y - 1] == tcReached || grid[x][y + 1] == tcReached ||
                                            grid[x - 1][y] == tcReached || grid[x + 1][y] == tcReached;
                if (touchesReached && grid[x][y] == tcFloor) {
                    grid[x][y] = tcReached;
                    ++changes;
                }
            }
    } while (changes != 0);
}

} // namespace Plotwright::Bench
