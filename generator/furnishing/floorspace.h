// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

// The floor of one level as the furniture sees it, kept in a header so placing a piece stays inlined.
#include "generator/furnishing/furnishingparts.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

namespace Plotwright::Generator::FurnishingParts {

/**
 * A byte for every cell of a floor, with a border of one cell round the grid: a step off a cell of the grid, or
 * off a piece that lies within it, needs no bounds test and reads as nothing.
 */
class CellMarks
{
public:
    [[nodiscard]] std::uint8_t at(int x, int y) const noexcept { return m_marks[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) noexcept { m_marks[index(x, y)] = value; }
    void add(int x, int y, std::uint8_t bits) noexcept { m_marks[index(x, y)] |= bits; }
    void remove(int x, int y, std::uint8_t bits) noexcept { m_marks[index(x, y)] &= static_cast<std::uint8_t>(~bits); }

    /** Whether each of the @p length cells from (x, y) on, one step of (dx, dy) >= 0 apart, has a bit of @p bits. */
    [[nodiscard]] bool runHas(int x, int y, int dx, int dy, int length, std::uint8_t bits) const noexcept
    {
        std::size_t at = index(x, y);
        const auto stride = static_cast<std::size_t>(dx * Side + dy);
        for (int i = 0; i < length; ++i, at += stride)
            if ((m_marks[at] & bits) == 0)
                return false;
        return true;
    }

    /** Whether every cell of the box at (x, y), @p width by @p height, reads @p value under @p mask. */
    [[nodiscard]] bool boxIs(int x, int y, int width, int height, std::uint8_t mask, std::uint8_t value) const noexcept
    {
        std::size_t column = index(x, y);
        for (int dx = 0; dx < width; ++dx, column += Side)
            for (int dy = 0; dy < height; ++dy)
                if ((m_marks[column + static_cast<std::size_t>(dy)] & mask) != value)
                    return false;
        return true;
    }

private:
    static constexpr int Side = GridSize + 2;
    static std::size_t index(int x, int y) noexcept
    {
        assert(x >= -1 && x <= GridSize && y >= -1 && y <= GridSize);
        return static_cast<std::size_t>((x + 1) * Side + y + 1);
    }
    std::array<std::uint8_t, Side * Side> m_marks{};
};

/**
 * The floor of one level as the furniture sees it: which cells are the room's, what a piece may not
 * cover, and what stands where. Made once per floor and used room by room: pieces of different rooms
 * never share a cell, so nothing needs clearing between rooms.
 */
class FloorSpace
{
public:
    FloorSpace(const Building &building, const TileGrid &cells, const FloorRooms &floor,
               const std::vector<Window> &windows)
    {
        const bool stairs = building.options.FloorCount >= 2;
        // The stairs, and the square in front of every door, entrance and stair opening, stay free: found from
        // those cells, a few on a floor, rather than from every cell of every room.
        const auto keepFree = [&floor, this](int x, int y) {
            if (TileGrid::inBounds(x, y) && floor.numbers[x][y] != 0)
                m_flags.add(x, y, Reserved);
        };
        for (int x = 0; x < GridSize; ++x)
            for (int y = 0; y < GridSize; ++y) {
                const TileCode code = cells[x][y];
                if (isWall(code))
                    m_flags.add(x, y, code == tcExtWall ? Wall | Outline : Wall);
                const bool stair = stairs && Cell{x, y} == building.stair;
                if (stair)
                    keepFree(x, y);
                if (stair || isDoor(code) || code == tcEntrance || code == tcStairs)
                    for (int step = 0; step < 4; ++step)
                        keepFree(x + StepX[step], y + StepY[step]);
            }
        for (const Window &window : windows)
            m_flags.add(window.at.x, window.at.y, WindowHere);
    }

    /** Makes @p room the one the questions below are about. */
    void setRoom(const Room &room)
    {
        if (m_room)
            for (const Cell &cell : m_room->cells)
                m_flags.remove(cell.x, cell.y, Here | NearWall);
        m_room = &room;
        for (const Cell &cell : room.cells)
            m_flags.add(cell.x, cell.y, Here);
        m_queue.reserve(room.cells.size());
        // The room's edge: every cell and step that leads out of it, in the order of its cells.
        m_edges.clear();
        m_edges.reserve(2 * room.cells.size() + 4);
        // A cell within the room keeps no backing: no other room's cells are ever marked.
        for (const Cell &cell : room.cells) {
            bool nearWall = false;
            for (int step = 0; step < 4; ++step) {
                const int nx = cell.x + StepX[step];
                const int ny = cell.y + StepY[step];
                if (!inRoom(nx, ny)) {
                    nearWall = true;
                    if (TileGrid::inBounds(nx, ny))
                        m_edges.push_back({cell, step});
                }
            }
            if (nearWall) {
                m_flags.add(cell.x, cell.y, NearWall);
                markBacking(cell.x, cell.y);
            }
        }
    }

    /** A cell of the room with a step that leads out of it. */
    struct Edge
    {
        Cell cell;
        int step;
    };

    /** Every cell and step of the room that leads out of it, in the order of the room's cells, then steps. */
    [[nodiscard]] const std::vector<Edge> &edges() const noexcept { return m_edges; }

    /** Whether @p piece lies within the grid: only then may the questions below be asked of its cells. */
    [[nodiscard]] static bool onGrid(const PlacedPiece &piece) noexcept
    {
        return piece.at.x >= 0 && piece.at.y >= 0 && piece.at.x + piece.width <= GridSize &&
               piece.at.y + piece.height <= GridSize;
    }

    /** Whether (x, y) is the room's, for a cell of the grid or one step off it. */
    [[nodiscard]] bool inRoom(int x, int y) const noexcept { return (m_flags.at(x, y) & Here) != 0; }

    /** Whether a piece may cover (x, y): in the room, not kept free and, unless @p walkable, not under another piece.
     */
    [[nodiscard]] bool open(int x, int y, bool walkable) const noexcept
    {
        return (m_flags.at(x, y) & (Here | refusedBy(walkable, false))) == Here;
    }

    /**
     * Whether a piece may cover every cell of @p piece, which lies on the grid: open() of each, and for @p inOpen
     * with room on all four sides of each.
     */
    [[nodiscard]] bool allOpen(const PlacedPiece &piece, bool walkable, bool inOpen) const noexcept
    {
        return m_flags.boxIs(piece.at.x, piece.at.y, piece.width, piece.height, Here | refusedBy(walkable, inOpen),
                             Here);
    }

    /**
     * Whether the cell beyond (x, y), a cell of the room, in @p step is wall, and for @p outer, outline without a
     * window. Of a cell outside the room the answer means nothing.
     */
    [[nodiscard]] bool backed(int x, int y, int step, bool outer) const noexcept
    {
        return (m_backing.at(x, y) & backingBit(step, outer)) != 0;
    }

    /**
     * Whether every cell along the side of @p piece, which lies on the grid, towards @p step is backed(): of a piece
     * not all in the room the answer means nothing.
     */
    [[nodiscard]] bool sideBacked(const PlacedPiece &piece, int step, bool outer) const noexcept
    {
        const bool horizontalEdge = step == StepUp || step == StepDown;
        const int x = piece.at.x + (step == StepRight ? piece.width - 1 : 0);
        const int y = piece.at.y + (step == StepDown ? piece.height - 1 : 0);
        return m_backing.runHas(x, y, horizontalEdge ? 1 : 0, horizontalEdge ? 0 : 1,
                                horizontalEdge ? piece.width : piece.height, backingBit(step, outer));
    }

    void put(const PlacedPiece &piece, bool standing = true) noexcept
    {
        const std::uint8_t bit = isWalkable(piece.piece) ? Rug : Blocked;
        for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
            for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
                if (standing)
                    m_flags.add(x, y, bit);
                else
                    m_flags.remove(x, y, bit);
    }

    void take(const PlacedPiece &piece) noexcept { put(piece, false); }

    /** Whether a window is in the wall right behind @p piece, which lies on the grid, as it faces. */
    [[nodiscard]] bool windowBehind(const PlacedPiece &piece) const noexcept
    {
        const int back = oppositeStep(stepOfSide(piece.facing));
        const bool horizontalEdge = back == StepUp || back == StepDown;
        const int x = piece.at.x + (back == StepRight ? piece.width : back == StepLeft ? -1 : 0);
        const int y = piece.at.y + (back == StepDown ? piece.height : back == StepUp ? -1 : 0);
        for (int i = 0; i < (horizontalEdge ? piece.width : piece.height); ++i)
            if ((m_flags.at(x + (horizontalEdge ? i : 0), y + (horizontalEdge ? 0 : i)) & WindowHere) != 0)
                return true;
        return false;
    }

    /** Whether a piece other than a rug stands on (x, y). */
    [[nodiscard]] bool taken(int x, int y) const noexcept { return (m_flags.at(x, y) & Blocked) != 0; }

    /** Forgets the window at (x, y): its wall may back a piece after all. */
    void clearWindow(int x, int y) noexcept
    {
        m_flags.remove(x, y, WindowHere);
        for (int step = 0; step < 4; ++step)
            if (inRoom(x - StepX[step], y - StepY[step]))
                markBacking(x - StepX[step], y - StepY[step]);
    }

    /**
     * Whether the room's free floor is still one piece with @p piece just put down. It was one piece
     * before, so whatever went through the piece's cells went through the free cells round it: it is
     * still one piece exactly when those cells reach each other. When they make one unbroken run
     * round it nothing needs searching; else a search from one run stops as soon as it has met them all.
     */
    [[nodiscard]] bool stillJoinedWith(const PlacedPiece &piece)
    {
        const int left = piece.at.x - 1;
        const int top = piece.at.y - 1;
        const int right = piece.at.x + piece.width;
        const int bottom = piece.at.y + piece.height;
        m_ring.clear();
        for (int x = left; x < right; ++x)
            m_ring.push_back({x, top});
        for (int y = top; y < bottom; ++y)
            m_ring.push_back({right, y});
        for (int x = right; x > left; --x)
            m_ring.push_back({x, bottom});
        for (int y = bottom; y > top; --y)
            m_ring.push_back({left, y});
        // The ring's runs of free cells, each known by its first cell going round.
        m_runs.clear();
        bool before = isFree(m_ring.back().x, m_ring.back().y);
        bool anyFree = false;
        for (const Cell &cell : m_ring) {
            const bool free = isFree(cell.x, cell.y);
            if (free && !before)
                m_runs.push_back(cell);
            anyFree = anyFree || free;
            before = free;
        }
        if (m_runs.empty())
            return anyFree; // the ring all free is one run round it; all taken, nothing is left
        if (m_runs.size() == 1)
            return true;
        return runsMeet();
    }

    /** Whether the room's free floor is one piece, so every door, entrance and the stairs reach each other. */
    [[nodiscard]] bool freeJoined()
    {
        int free = 0;
        Cell start{-1, -1};
        for (const Cell &cell : m_room->cells)
            if (!taken(cell.x, cell.y)) {
                ++free;
                if (start.x < 0)
                    start = cell;
            }
        if (free == 0)
            return false;
        return static_cast<int>(search(start, [](const Cell &) { return false; }).size()) == free;
    }

private:
    /** What a cell is, a bit each. */
    enum Flag : std::uint8_t
    {
        Here = 1,        ///< a cell of the room the questions are about
        Reserved = 2,    ///< kept free: the stairs, the square in front of a door, entrance or stair opening
        Blocked = 4,     ///< under a piece other than a rug
        Rug = 8,         ///< under a rug
        WindowHere = 16, ///< a window in the outline
        Wall = 32,       ///< any wall
        Outline = 64,    ///< the building's outline
        NearWall = 128,  ///< a cell of the room with a side that is not the room's
    };

    /** The flags of a cell that a piece may not cover. */
    static std::uint8_t refusedBy(bool walkable, bool inOpen) noexcept
    {
        return static_cast<std::uint8_t>(Reserved | (walkable ? Rug : Blocked) | (inOpen ? NearWall : 0));
    }

    static std::uint8_t backingBit(int step, bool outer) noexcept
    {
        return static_cast<std::uint8_t>(1u << (outer ? step + 4 : step));
    }

    /** Notes for the room's cell (x, y) which of its sides are wall (bits 0-3) and outline with no window (4-7). */
    void markBacking(int x, int y) noexcept
    {
        std::uint8_t sides = 0;
        for (int step = 0; step < 4; ++step) {
            const std::uint8_t beyond = m_flags.at(x + StepX[step], y + StepY[step]);
            if ((beyond & (Here | Wall)) == Wall)
                sides |= static_cast<std::uint8_t>(1u << step);
            if ((beyond & (Here | Outline | WindowHere)) == Outline)
                sides |= static_cast<std::uint8_t>(1u << (step + 4));
        }
        m_backing.set(x, y, sides);
    }

    [[nodiscard]] bool isFree(int x, int y) const noexcept { return (m_flags.at(x, y) & (Here | Blocked)) == Here; }

    /** Whether a search of the free floor from the first run of the ring meets every other run. */
    [[nodiscard]] bool runsMeet()
    {
        // The runs' first cells are told apart from the rest of the floor by a mark of their own.
        for (std::size_t i = 1; i < m_runs.size(); ++i)
            m_target.set(m_runs[i].x, m_runs[i].y, 1);
        std::size_t missing = m_runs.size() - 1;
        search(m_runs.front(), [&](const Cell &cell) {
            if (m_target.at(cell.x, cell.y) != 0)
                --missing;
            return missing == 0;
        });
        for (std::size_t i = 1; i < m_runs.size(); ++i)
            m_target.set(m_runs[i].x, m_runs[i].y, 0);
        return missing == 0;
    }

    /**
     * The free floor reached from @p start, searched breadth first until @p done says so for a cell just
     * reached.
     */
    template <typename Done> const std::vector<Cell> &search(Cell start, Done done)
    {
        // Visits are told apart by a stamp, so the marks are never cleared; a wrap starts them afresh.
        if (++m_visit == 0) {
            m_seen = CellMarks();
            m_visit = 1;
        }
        m_queue.clear();
        m_queue.push_back(start);
        m_seen.set(start.x, start.y, m_visit);
        if (done(start))
            return m_queue;
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const Cell here = m_queue[head];
            for (int step = 0; step < 4; ++step) {
                const int nx = here.x + StepX[step];
                const int ny = here.y + StepY[step];
                if (isFree(nx, ny) && m_seen.at(nx, ny) != m_visit) {
                    m_seen.set(nx, ny, m_visit);
                    m_queue.push_back({nx, ny});
                    if (done(m_queue.back()))
                        return m_queue;
                }
            }
        }
        return m_queue;
    }

    const Room *m_room = nullptr;
    std::vector<Edge> m_edges;
    std::vector<Cell> m_ring;
    std::vector<Cell> m_runs;
    CellMarks m_flags;
    CellMarks m_backing; ///< markBacking() of each cell of the room
    CellMarks m_target;
    CellMarks m_seen;
    std::uint8_t m_visit = 0;
    std::vector<Cell> m_queue;
};

/**
 * Furnishes @p room as @p purpose: rugs first (what stands on them is drawn over them), then what makes
 * the purpose, then the rest. Returns nothing, with nothing left standing, when a need group got no piece.
 */
std::optional<std::vector<PlacedPiece>> furnishRoom(FloorSpace &space, const Room &room, const Purpose &purpose,
                                                    OverlayRandom &random);

/**
 * Puts the light sources of @p purpose into @p room after its other @p pieces, as many as stand. A light that
 * finds no place where it would rather stand (a brazier in the open, candles in a corner) goes against a wall,
 * else anywhere free, so a room whose purpose is lit is never left dark for want of the best place.
 */
void placeLights(FloorSpace &space, const Room &room, const Purpose &purpose, std::vector<PlacedPiece> &pieces,
                 OverlayRandom &random);

} // namespace Plotwright::Generator::FurnishingParts
