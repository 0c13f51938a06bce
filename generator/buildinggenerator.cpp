// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "buildinggenerator.h"

#include "doorentry.h"

#include <stdexcept>
#include <string>

namespace Plotwright::Generator {

namespace {

// Each draw multiplies the state by this and adds one, modulo 2^32, so any change to it gives
// different buildings for every seed.
constexpr std::uint32_t Multiplier = 134775813u;
// This budget is shared by all the walls of one AddWall() call, not granted afresh to each wall.
constexpr int WallTryLimit = 1000;

// The four straight steps (of tilecodes.h) in the order the fills and the wall-run search look at
// them; the order decides which run of wall the search opens.
constexpr int SearchSteps[4] = {StepUp, StepDown, StepLeft, StepRight};

/** An entrance attempt's cells: the outline cell that opens and the floor cell inside it. */
struct EntranceCells
{
    int entranceX, entranceY;
    int insideX, insideY;
};

// Sides 0 to 3 are top, bottom, left and right; position is a column on the first two and a row on
// the others. With height 12, side 1 at position 4 opens (4, 11) and has (4, 10) inside it.
EntranceCells entranceCells(int side, int position, int width, int height)
{
    switch (side) {
    case 0:
        return {position, 0, position, 1};
    case 1:
        return {position, height - 1, position, height - 2};
    case 2:
        return {0, position, 1, position};
    default:
        return {width - 1, position, width - 2, position};
    }
}

} // namespace

TileGrid &FloorStores::operator[](int level)
{
    if (level < 1 || level > Count)
        throw std::out_of_range("floor store " + std::to_string(level) + " is outside 1 to 5");
    return m_stores[static_cast<std::size_t>(level - 1)];
}

const TileGrid &FloorStores::operator[](int level) const
{
    if (level < 1 || level > Count)
        throw std::out_of_range("floor store " + std::to_string(level) + " is outside 1 to 5");
    return m_stores[static_cast<std::size_t>(level - 1)];
}

void BuildingGenerator::seed(std::int32_t value) noexcept
{
    GeneratorSeed = static_cast<std::uint32_t>(value);
    m_drawCount = 0;
}

// Multiplying the 32-bit state by n and keeping the upper half scales it to 0 to n − 1 without a
// division. From seed 0 the first state is 1, which gives 0; the second is 134775814, which gives
// 3 for n = 100. Every call advances the state, even when the caller discards the number, so
// adding or removing a call shifts all later choices.
std::int32_t BuildingGenerator::RandomBelow(std::int32_t n) noexcept
{
    GeneratorSeed = GeneratorSeed * Multiplier + 1u;
    ++m_drawCount;
    const std::uint64_t product = std::uint64_t{GeneratorSeed} * static_cast<std::uint32_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

void BuildingGenerator::CopyGrid(TileGrid &destination, const TileGrid &source) noexcept
{
    destination = source;
}

// A bad level throws while the store is being looked up, so Grid and CurrentLevel both keep their
// values. The door list is not loaded with the cells; floorDoors() has it.
void BuildingGenerator::loadLevel(int level)
{
    CopyGrid(Grid, FloorGrids[level]);
    CurrentLevel = level;
}

// The check is against the five stores, not the floors of the last building: a level above its
// floor count returns whatever an earlier generation left there.
const std::vector<std::string> &BuildingGenerator::floorDoors(int level) const
{
    if (level < 1 || level > FloorStores::Count)
        throw std::out_of_range("floor " + std::to_string(level) + " is outside 1 to 5");
    return m_floorDoors[static_cast<std::size_t>(level - 1)];
}

// Several steps may call this on one floor; GenerateBuilding() clears the flag for each level and
// records the level once.
void BuildingGenerator::noteFallback() noexcept
{
    m_fallbackActed = true;
}

// One function for the whole generation: its steps and their draws must stay in this one order,
// which reads best from top to bottom.
void BuildingGenerator::GenerateBuilding(const GenerationOptions &options)
{
    validate(options);
    Options = options;
    m_fallbackLevels.clear();
    doorList.clear();

    // Width is drawn before height in every class. The smallest side is larger than LumpSize in
    // each case (20 against 19 for the two largest), which keeps the ranges AddLumps() draws from
    // at 1 or more. The largest side is 20 + 38 = 58, which leaves room in the 61-cell grid for
    // steps that touch the column or row just past the building.
    switch (options.SizeClass) {
    case BuildingSize::Tiny:
        GridWidth = 10 + RandomBelow(9);
        GridHeight = 10 + RandomBelow(9);
        LumpSize = 5;
        break;
    case BuildingSize::Small:
        GridWidth = 15 + RandomBelow(14);
        GridHeight = 15 + RandomBelow(14);
        LumpSize = 10;
        break;
    case BuildingSize::Medium:
        GridWidth = 20 + RandomBelow(19);
        GridHeight = 20 + RandomBelow(19);
        LumpSize = 15;
        break;
    case BuildingSize::Large:
        GridWidth = 20 + RandomBelow(29);
        GridHeight = 20 + RandomBelow(29);
        LumpSize = 19;
        break;
    case BuildingSize::Huge:
        GridWidth = 20 + RandomBelow(39);
        GridHeight = 20 + RandomBelow(39);
        LumpSize = 19;
        break;
    }
    if (options.Shape == BuildingShape::Square)
        GridHeight = GridWidth; // the height draw above is spent all the same

    // The range depends on the final height, so this must follow the square adjustment. A 20 by 14
    // building with Normal walls draws from 34 / 2 = 17, giving 0 to 16, and AddWall() aims for
    // one wall more than that.
    switch (options.WallDensity) {
    case WallAmount::AFew:
        WallCount = RandomBelow((GridWidth + GridHeight) / 5);
        break;
    case WallAmount::Normal:
        WallCount = RandomBelow((GridWidth + GridHeight) / 2);
        break;
    case WallAmount::Lots:
        WallCount = RandomBelow(GridWidth + GridHeight);
        break;
    }

    for (int x = 0; x < GridWidth; ++x)
        for (int y = 0; y < GridHeight; ++y) {
            const bool ring = y == 0 || y == GridHeight - 1 || x == 0 || x == GridWidth - 1;
            Grid[x][y] = ring ? tcExtWall : tcFloor;
        }

    // The notch is cut once, before the floors, so all levels share one outline.
    AddLumps();

    for (int level = 1; level <= options.FloorCount; ++level) {
        m_fallbackActed = false;
        doorList.clear();
        // Grid still holds the floor built before this one. Its walls and doors go back to plain
        // floor, while exterior wall, outside cells and entrances stay, so upper floors keep the
        // outline and the entrance cells of level 1.
        for (int x = 0; x < GridWidth; ++x)
            for (int y = 0; y < GridHeight; ++y) {
                TileCode &cell = Grid[x][y];
                if (cell != tcExtWall && cell != tcOutside && cell != tcEntrance)
                    cell = tcFloor;
            }

        // Walls come before the entrance and stairs because both are chosen from the floor the
        // walls leave free.
        AddWall();
        if (options.Shape == BuildingShape::Irregular)
            CheckDoubleWalls();

        // The entrance goes first: it marks its inside cell as reached, so the stair search, which
        // accepts plain floor only, cannot pick that cell. Upper floors draw neither and start the
        // fill from the cell above the entry, which replaces a wall that happens to stand there.
        if (level == 1) {
            AddEntrance();
            FirstStair();
        } else if (EntryX >= 0) {
            Grid[EntryX][EntryY] = tcReached;
        }

        FloodFill();
        // After a fill, plain floor means unreached floor. Each pass opens a way into some of it
        // and fills on through the opening, so the loop shrinks it until none is left or no
        // opening can be made.
        while (UnFilledLeft()) {
            if (!FindDoor())
                break;
            FloodFill();
        }
        // The fill passes through plain floor only, so doors stay plain floor while the loop runs
        // and get their own codes here, once nothing more has to pass them.
        CleanFloor();
        DrawDoors();

        // This has to wait for CleanFloor(): an entrance needs plain floor inside it, and until
        // then the connected floor is marked as reached.
        if (level == 1)
            for (int extra = 1; extra < options.EntranceCount; ++extra)
                SecEntrance();

        CopyGrid(FloorGrids[level], Grid);
        m_floorDoors[static_cast<std::size_t>(level - 1)] = doorList;
        if (m_fallbackActed)
            m_fallbackLevels.push_back(level);
    }

    // Only the cells return to level 1; doorList still holds the doors of the last floor built.
    CopyGrid(Grid, FloorGrids[1]);
    CurrentLevel = 1;
}

// The variant picks the edge the notch is cut from: 0 top, 1 bottom, 2 left, 3 right. For variant
// 0 with W = 20, a = 6, r = 5 and c = 4, the rectangle is columns 6 to 13 and rows 0 to 4: columns
// 6 and 13 and row 4 become exterior wall, and the cells between them lie outside.
void BuildingGenerator::AddLumps()
{
    if (Options.Shape != BuildingShape::Irregular)
        return;

    const int W = GridWidth;
    const int H = GridHeight;
    const int L = LumpSize;
    const int variant = RandomBelow(4);

    int left = 0, right = 0, top = 0, bottom = 0; // the notch's rectangle, inclusive
    if (variant == 0 || variant == 1) {
        int a = RandomBelow(W - L);
        // Starting at column 2 or later leaves column 1 as floor between the outline and the
        // notch.
        if (a < 2)
            a = 2;
        const int r = RandomBelow(L);
        // The added 2 keeps at least one column between the notch's two side walls, even when r is
        // 0.
        int b = a + r + 2;
        if (b > W - 2)
            b = W; // reaches past the last column, so the corner is cut away
        // This depth has no minimum: a draw of 0 touches only row 0, which is exterior wall
        // already, or row H beyond the building, so the outline stays a rectangle.
        const int c = RandomBelow(H - L);
        left = a;
        right = b;
        top = variant == 0 ? 0 : H - c;
        bottom = variant == 0 ? c : H;
    } else {
        int a = RandomBelow(W - L);
        if (a < 2)
            a = 2;
        int c = RandomBelow(H - L);
        if (c < 2)
            c = 2;
        const int r = RandomBelow(L);
        // Nothing caps this row. With H = 20 and L = 19, c is raised to 2 and r = 18 gives row 22:
        // the lower wall falls beyond the building and the corner is cut away, as with b above,
        // still within the grid.
        const int d = c + r + 2;
        left = variant == 2 ? 0 : W - a;
        right = variant == 2 ? a : W;
        top = c;
        bottom = d;
    }

    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y) {
            bool border = false;
            // The side lying on the building's edge gets no wall of its own, which is what makes
            // the notch open outward.
            switch (variant) {
            case 0:
                border = x == left || x == right || y == bottom;
                break;
            case 1:
                border = x == left || x == right || y == top;
                break;
            case 2:
                border = y == top || y == bottom || x == right;
                break;
            default:
                border = y == top || y == bottom || x == left;
                break;
            }
            Grid[x][y] = border ? tcExtWall : tcOutside;
        }
}

// The limit is the building rectangle, not the grid, so cells left by an earlier, larger building
// are not seen. The -1 fails the comparisons with floor, so walls stop at the edge without a
// separate check.
TileCode BuildingGenerator::NextTileType(int x, int y, int dir) const
{
    const int nx = x + DirX[dir];
    const int ny = y + DirY[dir];
    if (nx < 0 || nx >= GridWidth)
        return -1;
    if (ny < 0 || ny >= GridHeight)
        return -1;
    return Grid[nx][ny];
}

void BuildingGenerator::AddWall()
{
    int tries = 0;
    for (int wall = 0; wall <= WallCount; ++wall) {
        for (;;) {
            // Rejected cells count too, so a crowded floor ends with fewer walls instead of
            // searching on without end.
            if (++tries > WallTryLimit)
                return;
            const int x = RandomBelow(GridWidth);
            const int y = RandomBelow(GridHeight);
            if (Grid[x][y] != tcExtWall && Grid[x][y] != tcIntWall)
                continue;
            // Even directions are the straight ones. The search starts at a random one and tries
            // the other three in turn: a start of 6 tries 6, 0, 2, 4. A cell where none fits is
            // dropped and the same wall is tried from a new cell.
            const int first = 2 * RandomBelow(4);
            int accepted = -1;
            for (int turn = 0; turn < 4 && accepted < 0; ++turn) {
                const int d = (first + 2 * turn) % 8;
                // Straight ahead and both cells diagonally ahead must be floor.
                if (NextTileType(x, y, d) == tcFloor && NextTileType(x, y, d + 1) == tcFloor &&
                    NextTileType(x, y, (d + 7) % 8) == tcFloor)
                    accepted = d;
            }
            if (accepted >= 0) {
                DrawWall(x, y, accepted);
                break;
            }
        }
    }
}

// The first cell is filled without a test, so the caller must know it is floor, as AddWall() does.
// The loop stops one cell before the obstacle and the last line fills that cell, so the wall meets
// what stopped it: with three floor cells before the outline, the loop lays two and the last line
// the third.
void BuildingGenerator::DrawWall(int x, int y, int dir)
{
    x += DirX[dir];
    y += DirY[dir];
    while (NextTileType(x, y, dir) == tcFloor) {
        Grid[x][y] = tcIntWall;
        x += DirX[dir];
        y += DirY[dir];
    }
    Grid[x][y] = tcIntWall;
}

// A block three wide and two high at columns 3 to 5, rows 3 and 4, loses (3, 3) and then (4, 3),
// leaving a single line of wall. The last column and row hold no interior wall, so the first
// comparison fails there before a neighbour beyond the building counts.
void BuildingGenerator::CheckDoubleWalls()
{
    // In place, x outer and y inner: each test reads only cells that later tests change.
    for (int x = 1; x <= GridWidth - 1; ++x)
        for (int y = 1; y <= GridHeight - 1; ++y)
            if (Grid[x][y] == tcIntWall && Grid[x + 1][y] == tcIntWall && Grid[x][y + 1] == tcIntWall &&
                Grid[x + 1][y + 1] == tcIntWall)
                Grid[x][y] = tcFloor;
}

bool BuildingGenerator::entranceSideQualifies(int side, int position) const noexcept
{
    const EntranceCells cells = entranceCells(side, position, GridWidth, GridHeight);
    return Grid[cells.insideX][cells.insideY] == tcFloor;
}

// Takes no draws, and covers exactly the sides and positions tryEntrance() can draw, corners
// excluded. The retry loops of AddEntrance() and SecEntrance() can end only because this found a
// cell first, so the two ranges must change together.
bool BuildingGenerator::anyEntranceQualifies() const noexcept
{
    for (int side = 0; side < 4; ++side) {
        const int span = side < 2 ? GridWidth - 2 : GridHeight - 2;
        for (int position = 1; position <= span; ++position)
            if (entranceSideQualifies(side, position))
                return true;
    }
    return false;
}

// Each attempt spends two draws, and a failed one leaves the grid as it was. Only the main
// entrance sets the entry cell and marks it as reached; a further one leaves the start of the fill
// alone.
bool BuildingGenerator::tryEntrance(bool isMain)
{
    const int side = RandomBelow(4);
    const int position = side < 2 ? RandomBelow(GridWidth - 2) + 1 : RandomBelow(GridHeight - 2) + 1;
    if (!entranceSideQualifies(side, position))
        return false;
    const EntranceCells cells = entranceCells(side, position, GridWidth, GridHeight);
    Grid[cells.entranceX][cells.entranceY] = tcEntrance;
    if (isMain) {
        EntryX = cells.insideX;
        EntryY = cells.insideY;
        Grid[EntryX][EntryY] = tcReached;
    }
    return true;
}

void BuildingGenerator::fallbackEntrance()
{
    // No outline cell has floor inside it: open the first outline cell, sides in draw order and
    // positions ascending, behind which an interior wall ends, and start the fill from that wall cell.
    noteFallback();
    for (int side = 0; side < 4; ++side) {
        const int span = side < 2 ? GridWidth - 2 : GridHeight - 2;
        for (int position = 1; position <= span; ++position) {
            const EntranceCells cells = entranceCells(side, position, GridWidth, GridHeight);
            // The outline cell is checked as well, because a notch may have turned it into an
            // outside cell.
            if (Grid[cells.entranceX][cells.entranceY] == tcExtWall &&
                Grid[cells.insideX][cells.insideY] == tcIntWall) {
                Grid[cells.entranceX][cells.entranceY] = tcEntrance;
                EntryX = cells.insideX;
                EntryY = cells.insideY;
                Grid[EntryX][EntryY] = tcReached;
                return;
            }
        }
    }
}

// Clearing the entry first keeps an earlier building's cell from surviving. It stays at -1 when
// the fallback finds nothing either, and GenerateBuilding() tests for that before marking the
// entry on upper floors.
void BuildingGenerator::AddEntrance()
{
    EntryX = -1;
    EntryY = -1;
    if (!anyEntranceQualifies()) {
        fallbackEntrance();
        return;
    }
    while (!tryEntrance(true)) {
    }
}

void BuildingGenerator::SecEntrance()
{
    if (!anyEntranceQualifies()) {
        noteFallback();
        return;
    }
    while (!tryEntrance(false)) {
    }
}

void BuildingGenerator::FirstStair()
{
    bool anyFloor = false;
    // The scan covers the same cells as the draws below, so finding one plain floor cell means the
    // random loop can end.
    for (int x = 0; x <= GridWidth - 2 && !anyFloor; ++x)
        for (int y = 0; y <= GridHeight - 2 && !anyFloor; ++y)
            anyFloor = Grid[x][y] == tcFloor;
    if (!anyFloor) {
        // The only open cell left is the seed; the stairs go there, or to the first inner cell.
        noteFallback();
        StairX = EntryX >= 0 ? EntryX : 1;
        StairY = EntryY >= 0 ? EntryY : 1;
        return;
    }
    for (;;) {
        const int x = RandomBelow(GridWidth - 1);
        const int y = RandomBelow(GridHeight - 1);
        if (Grid[x][y] == tcFloor) {
            StairX = x;
            StairY = y;
            return;
        }
    }
}

// Reached cells themselves are not queued at the start, only floor beside them. This is how a
// second call continues through a new door: the door cell is plain floor next to reached floor and
// becomes a seed.
void BuildingGenerator::FloodFill()
{
    // Breadth first from the floor beside reached cells; the result is the same fixed point as
    // scanning the range again and again until nothing changes, at a fraction of the cost.
    static_assert(GridSize * GridSize <= 65536);
    // A cell is marked as reached when it is queued, so it enters once at most and one slot per
    // grid cell is enough. Cells are packed as x * GridSize + y: with 61 cells a side, (3, 5) is
    // 188, and dividing gives back 3 with remainder 5.
    std::array<std::uint16_t, GridSize * GridSize> queue;
    std::size_t head = 0;
    std::size_t tail = 0;
    const auto inRange = [&](int x, int y) { return x >= 1 && x <= GridWidth - 1 && y >= 1 && y <= GridHeight - 1; };
    const auto reach = [&](int x, int y) {
        Grid[x][y] = tcReached;
        queue[tail++] = static_cast<std::uint16_t>(x * GridSize + y);
    };

    // The seeds are the floor cells of the range beside a reached cell, in the range or on its
    // border. Between the doors of a floor most reached cells are closed in by walls already, so
    // looking around the floor not yet reached is the shorter way to find them.
    for (int x = 1; x <= GridWidth - 1; ++x)
        for (int y = 1; y <= GridHeight - 1; ++y) {
            if (Grid[x][y] != tcFloor)
                continue;
            for (const int step : SearchSteps)
                if (Grid[x + StepX[step]][y + StepY[step]] == tcReached) {
                    reach(x, y);
                    break;
                }
        }

    while (head < tail) {
        const int x = queue[head] / GridSize;
        const int y = queue[head] % GridSize;
        ++head;
        for (const int step : SearchSteps) {
            const int nx = x + StepX[step];
            const int ny = y + StepY[step];
            if (inRange(nx, ny) && Grid[nx][ny] == tcFloor)
                reach(nx, ny);
        }
    }
}

bool BuildingGenerator::UnFilledLeft() const
{
    for (int y = 1; y <= GridHeight - 1; ++y)
        for (int x = 1; x <= GridWidth - 1; ++x)
            if (Grid[x][y] == tcFloor)
                return true;
    return false;
}

bool BuildingGenerator::isOpen(int x, int y) const noexcept
{
    return isFloor(Grid[x][y]);
}

// Both pairs of neighbours are judged, not only the one the door would join. With reached floor
// above and unreached floor below, the cell is still refused when left and right are both
// unreached.
bool BuildingGenerator::markDoorAccepts(int x, int y) const noexcept
{
    const TileCode up = Grid[x][y - 1];
    const TileCode down = Grid[x][y + 1];
    const TileCode left = Grid[x - 1][y];
    const TileCode right = Grid[x + 1][y];
    if (up == tcReached && down == tcReached)
        return false;
    if (left == tcReached && right == tcReached)
        return false;
    if (up == tcFloor && down == tcFloor)
        return false;
    if (left == tcFloor && right == tcFloor)
        return false;
    return true;
}

// Repeats the choice FindDoor() makes, up and down before left and right. If the two differed,
// anyDoorCandidate() could promise a door the random search cannot accept, and that search would
// not end.
bool BuildingGenerator::passesDoorTests(int x, int y) const noexcept
{
    if (!isWall(Grid[x][y]))
        return false;
    // Only one pair is ever tried: up and down when both are open, else left and right.
    if (isOpen(x, y - 1) && isOpen(x, y + 1))
        return markDoorAccepts(x, y);
    if (isOpen(x - 1, y) && isOpen(x + 1, y))
        return markDoorAccepts(x, y);
    return false;
}

bool BuildingGenerator::anyDoorCandidate() const noexcept
{
    for (int x = 1; x <= GridWidth - 2; ++x)
        for (int y = 1; y <= GridHeight - 2; ++y)
            if (passesDoorTests(x, y))
                return true;
    return false;
}

bool BuildingGenerator::FindDoor()
{
    // The random search below ends only if some wall cell can become a door; check first.
    if (!anyDoorCandidate()) {
        noteFallback();
        return openWallRun();
    }
    m_doorSearch = true;
    // MarkDoor() ends this loop by clearing the flag; a refused cell leaves it set and a new cell
    // is drawn.
    while (m_doorSearch) {
        DoorX = RandomBelow(GridWidth - 2) + 1;
        DoorY = RandomBelow(GridHeight - 2) + 1;
        if (!isWall(Grid[DoorX][DoorY]))
            continue;
        if (isOpen(DoorX, DoorY - 1) && isOpen(DoorX, DoorY + 1))
            MarkDoor(DoorKindAcross);
        else if (isOpen(DoorX - 1, DoorY) && isOpen(DoorX + 1, DoorY))
            MarkDoor(DoorKindUpDown);
    }
    return true;
}

bool BuildingGenerator::openWallRun()
{
    // Unreached floor lies behind walls too thick for one door: open the shortest run of interior
    // wall between reached and unreached floor, breadth first from the reached floor in scan order.
    constexpr std::int16_t Unvisited = -1;
    // One array holds three kinds of value: -1 for unvisited, 0 or more for the index of the cell
    // before, and -2 or less for a cell beside reached floor, with the step packed in. A step
    // numbered 3 is stored as -5 and read back as -2 - (-5) = 3.
    constexpr std::int16_t FromReached = -2;
    std::array<std::int16_t, GridSize * GridSize> previous;
    previous.fill(Unvisited);
    std::array<std::uint16_t, GridSize * GridSize> queue;
    std::size_t head = 0;
    std::size_t tail = 0;
    auto index = [](int x, int y) { return static_cast<std::size_t>(x * GridSize + y); };
    auto inRange = [&](int x, int y) { return x >= 1 && x <= GridWidth - 1 && y >= 1 && y <= GridHeight - 1; };

    for (int y = 1; y <= GridHeight - 1; ++y)
        for (int x = 1; x <= GridWidth - 1; ++x) {
            if (Grid[x][y] != tcReached)
                continue;
            for (const int step : SearchSteps) {
                const int nx = x + StepX[step];
                const int ny = y + StepY[step];
                // Only interior wall is entered, so a run cannot break through the outline or the
                // notch.
                if (inRange(nx, ny) && Grid[nx][ny] == tcIntWall && previous[index(nx, ny)] == Unvisited) {
                    // Remember the direction of the first step, which decides the door's kind.
                    previous[index(nx, ny)] = static_cast<std::int16_t>(FromReached - step);
                    queue[tail++] = static_cast<std::uint16_t>(index(nx, ny));
                }
            }
        }

    while (head < tail) {
        const int x = queue[head] / GridSize;
        const int y = queue[head] % GridSize;
        ++head;
        bool touchesUnreached = false;
        for (const int step : SearchSteps) {
            const int nx = x + StepX[step];
            const int ny = y + StepY[step];
            touchesUnreached = touchesUnreached || (inRange(nx, ny) && Grid[nx][ny] == tcFloor);
        }
        // Cells leave the queue in order of distance from reached floor, so the first one that
        // touches unreached floor ends a shortest run.
        if (touchesUnreached) {
            // Walk back to the reached floor, then open the run from that end outward.
            std::vector<std::pair<int, int>> run; // (cell index, step taken into it)
            std::size_t cell = index(x, y);
            for (;;) {
                const std::int16_t from = previous[cell];
                if (from <= FromReached) {
                    run.emplace_back(static_cast<int>(cell), FromReached - from);
                    break;
                }
                const std::size_t before = static_cast<std::size_t>(from);
                const int dx = static_cast<int>(cell / GridSize) - static_cast<int>(before / GridSize);
                // Only the axis of the step matters for the door's kind, so StepUp stands for both
                // vertical steps and StepLeft for both horizontal ones.
                run.emplace_back(static_cast<int>(cell), dx == 0 ? StepUp : StepLeft);
                cell = before;
            }
            // Every cell of the run becomes a door entry, so a wall two cells thick gets two in a
            // row. The walk back collected them from the far end, hence the reverse order. A
            // vertical step gives DoorKindAcross, matching FindDoor(), where open cells above and
            // below do.
            for (auto it = run.rbegin(); it != run.rend(); ++it) {
                const int cx = it->first / GridSize;
                const int cy = it->first % GridSize;
                const bool vertical = isUpOrDown(it->second);
                Grid[cx][cy] = tcFloor;
                doorList.push_back(makeDoorEntry(cx, cy, vertical ? DoorKindAcross : DoorKindUpDown));
            }
            return true;
        }
        for (const int step : SearchSteps) {
            const int nx = x + StepX[step];
            const int ny = y + StepY[step];
            if (inRange(nx, ny) && Grid[nx][ny] == tcIntWall && previous[index(nx, ny)] == Unvisited) {
                previous[index(nx, ny)] = static_cast<std::int16_t>(index(x, y));
                queue[tail++] = static_cast<std::uint16_t>(index(nx, ny));
            }
        }
    }
    // The queue ran dry without meeting unreached floor; the false result makes GenerateBuilding()
    // stop looking for doors on this floor.
    return false;
}

// An accepted cell becomes plain floor rather than a door code, so that the next FloodFill() can
// pass through it; its kind is kept in doorList until DrawDoors().
void BuildingGenerator::MarkDoor(int kind)
{
    if (!markDoorAccepts(DoorX, DoorY))
        return;
    Grid[DoorX][DoorY] = tcFloor;
    doorList.push_back(makeDoorEntry(DoorX, DoorY, kind));
    m_doorSearch = false;
}

void BuildingGenerator::CleanFloor()
{
    for (int y = 1; y <= GridHeight - 1; ++y)
        for (int x = 1; x <= GridWidth - 1; ++x)
            if (Grid[x][y] == tcReached)
                Grid[x][y] = tcFloor;
}

// Relies on doorList belonging to the floor now in Grid, which holds because GenerateBuilding()
// empties the list at the start of each level.
void BuildingGenerator::DrawDoors()
{
    const std::size_t count = doorList.size();
    for (std::size_t i = 0; i < count; ++i) {
        const DoorEntryCell door = readDoorEntry(doorList[i]);
        Grid[door.x][door.y] = door.code;
    }
}

} // namespace Plotwright::Generator
