// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generationoptions.h"
#include "tilegrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Plotwright::Generator {

/** The five floor stores, indexed by level 1 to 5. */
class FloorStores
{
public:
    /** Store of @p level; throws std::out_of_range outside 1 to 5. */
    [[nodiscard]] TileGrid &operator[](int level);
    [[nodiscard]] const TileGrid &operator[](int level) const;

    static constexpr int Count = 5;

private:
    std::array<TileGrid, Count> m_stores{};
};

/**
 * The state of the building generator and its steps.
 *
 * One object describes one building at a time. It may keep what earlier buildings left
 * (cells outside the rectangle, stores above the floor count), but the Building that
 * makeBuilding() takes from it never depends on that. Every random choice comes from RandomBelow(), and the
 * steps draw from it in a fixed order, so the same seed and options give the same building.
 *
 * The data members carry the names the generation steps use for them and are public, so
 * that the renderer and tests can read and set up a floor directly.
 */
class BuildingGenerator
{
public:
    TileGrid Grid;
    std::int32_t GridWidth = 0;
    std::int32_t GridHeight = 0;
    FloorStores FloorGrids;

    std::int32_t EntryX = -1;
    std::int32_t EntryY = -1;
    std::int32_t StairX = 0;
    std::int32_t StairY = 0;
    std::int32_t DoorX = 0;
    std::int32_t DoorY = 0;
    std::int32_t LumpSize = 0;
    std::int32_t WallCount = 0;
    std::int32_t CurrentLevel = 1;

    /** The whole state of the random source. */
    std::uint32_t GeneratorSeed = 0;

    /** Door list of the floor being built: nine-character DoorEntry lines in the order accepted. */
    std::vector<std::string> doorList;

    /** The options of the building being generated; AddLumps reads its Shape. */
    GenerationOptions Options;

    /** Loads the random source from a seed value (its two's-complement bits) and restarts the draw count. */
    void seed(std::int32_t value) noexcept;

    /** A number in 0 to @p n − 1 from the next state of the random source (n ≥ 1). */
    std::int32_t RandomBelow(std::int32_t n) noexcept;

    /** How many times RandomBelow() ran since the last seed(). */
    [[nodiscard]] std::uint64_t drawCount() const noexcept { return m_drawCount; }

    /**
     * Levels of the last generation on which the random searches could not succeed and the
     * deterministic way out acted (no entrance cell, no stair cell, or no wall cell that could
     * become a door). Empty for almost every building.
     */
    [[nodiscard]] const std::vector<int> &fallbackLevels() const noexcept { return m_fallbackLevels; }

    /** The door list of @p level (1 to 5) as it stood when that floor was stored. */
    [[nodiscard]] const std::vector<std::string> &floorDoors(int level) const;

    /**
     * Builds every floor of a building for @p options from the loaded random source, stores
     * them in FloorGrids 1 to FloorCount and leaves level 1 in Grid. Throws std::invalid_argument
     * for options out of range, before anything changes.
     */
    void GenerateBuilding(const GenerationOptions &options);

    /** Loads store @p level into Grid and makes it the current level. */
    void loadLevel(int level);

    /** Copies all 61 × 61 cells of @p source into @p destination. */
    static void CopyGrid(TileGrid &destination, const TileGrid &source) noexcept;

    // The generation steps, in the order the driver calls them.

    /** Cuts the notch of an Irregular building into the outline; nothing for the other shapes. */
    void AddLumps();
    /** Draws WallCount + 1 interior walls, giving up after 1000 candidate cells. */
    void AddWall();
    /** Lays one wall from the wall cell (@p x, @p y) in the straight direction @p dir. */
    void DrawWall(int x, int y, int dir);
    /** The code of the neighbour of (@p x, @p y) in direction @p dir, or -1 outside the building. */
    [[nodiscard]] TileCode NextTileType(int x, int y, int dir) const;
    /** Thins interior walls two cells thick: the top-left cell of every 2 × 2 block becomes floor. */
    void CheckDoubleWalls();
    /** Opens the main entrance and marks the floor cell inside it as the fill's seed. */
    void AddEntrance();
    /** Opens one more entrance in the outline. */
    void SecEntrance();
    /** Chooses the stair cell among the floor cells of level 1. */
    void FirstStair();
    /** Marks every floor cell joined to a reached cell as reached. */
    void FloodFill();
    /** Whether some floor cell of the scanned range is still unreached. */
    [[nodiscard]] bool UnFilledLeft() const;
    /**
     * Places one door that joins reached to unreached floor. Returns false only when no wall
     * separates them any more (unreached floor sealed off by exterior wall alone), so the reach
     * loop must stop.
     */
    bool FindDoor();
    /** Accepts the wall cell (DoorX, DoorY) as a door of @p kind unless it would not join reached to unreached floor.
     */
    void MarkDoor(int kind);
    /** Turns every reached cell back into plain floor. */
    void CleanFloor();
    /** Writes the doors of doorList into Grid. */
    void DrawDoors();

private:
    [[nodiscard]] bool isOpen(int x, int y) const noexcept;
    [[nodiscard]] bool passesDoorTests(int x, int y) const noexcept;
    [[nodiscard]] bool markDoorAccepts(int x, int y) const noexcept;
    [[nodiscard]] bool anyDoorCandidate() const noexcept;
    [[nodiscard]] bool entranceSideQualifies(int side, int position) const noexcept;
    [[nodiscard]] bool anyEntranceQualifies() const noexcept;
    bool tryEntrance(bool isMain);
    void fallbackEntrance();
    bool openWallRun();
    void noteFallback() noexcept;

    std::uint64_t m_drawCount = 0;
    bool m_doorSearch = false;
    bool m_fallbackActed = false;
    std::vector<int> m_fallbackLevels;
    std::array<std::vector<std::string>, FloorStores::Count> m_floorDoors;
};

} // namespace Plotwright::Generator
