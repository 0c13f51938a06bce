// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generationoptions.h"
#include "tilegrid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Plotwright::Generator {

class BuildingGenerator;
struct BuildingRooms;
struct Furnishing;
struct KeptNumber;

/** A cell of the building: column @p x, row @p y. */
struct Cell
{
    int x = 0;
    int y = 0;
    friend bool operator==(const Cell &, const Cell &) = default;
};

/** Reading order, the order every list of cells is kept in: top to bottom, then left to right. */
[[nodiscard]] constexpr bool readsBefore(const Cell &a, const Cell &b) noexcept
{
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

/**
 * One stored floor, its cells inside the building rectangle (zero outside it), and the doors that
 * were accepted on it, in order (nine-character DoorEntry lines).
 */
struct BuildingFloor
{
    TileGrid cells;
    std::vector<std::string> doors;
    friend bool operator==(const BuildingFloor &, const BuildingFloor &) = default;
};

/**
 * One generated building, as a value: everything a view or an exporter needs, and nothing that
 * changes when another building is generated. Copies share the floors, which never change, and
 * the rooms, which are found from them once, on first use.
 */
class Building
{
public:
    /** The seed the building was generated from and the options, whose SeedText is the text it came from. */
    std::int32_t seed = 0;
    GenerationOptions options;

    std::int32_t GridWidth = 0;
    std::int32_t GridHeight = 0;
    std::int32_t WallCount = 0;
    std::int32_t LumpSize = 0;
    /** The floor cell inside the main entrance, or nothing when no entrance could be opened. */
    std::optional<Cell> entry;
    Cell stair;

    /** How many random draws the generation took, and the levels where its searches fell back. */
    std::uint64_t draws = 0;
    std::vector<int> fallbackLevels;

    [[nodiscard]] const std::string &title() const noexcept { return options.Title; }
    [[nodiscard]] const std::string &seedText() const noexcept { return options.SeedText; }
    [[nodiscard]] int floorCount() const noexcept { return static_cast<int>(floors().size()); }

    /** Level @p level (1 to floorCount()); throws std::out_of_range for any other level. */
    [[nodiscard]] const BuildingFloor &floor(int level) const;

    /** Every floor, level 1 first. */
    [[nodiscard]] const std::vector<BuildingFloor> &floors() const noexcept;
    /** Sets the floors; the rooms are found again from them when next asked for, numbered through the doors. */
    void setFloors(std::vector<BuildingFloor> floors);

    /**
     * The rooms of every floor (findRooms()), found on the first call and shared by every copy
     * made from this building since setFloors(), so a plan that shows no numbers never pays for
     * them. Safe to call from several threads at once. The extents, entry and stair cells are read
     * at that first call: throws std::logic_error when a copy asks after changing one of them.
     */
    [[nodiscard]] const BuildingRooms &rooms() const;

    /**
     * The furnishing of this building as its options' kind, with its options' secret doors
     * (furnish()), made on the first call for that kind and amount and shared like the rooms; empty
     * for Kind::None without secret doors. Safe to call from several threads.
     */
    [[nodiscard]] const Furnishing &furnishing() const;

    /**
     * Gives the building @p furnishing as it was kept (a plan read from a file or changed by hand):
     * furnishing() returns it while the options ask for its kind and secret-door amount, and makes
     * one from the seed for any other. setFloors() forgets it.
     */
    void setFurnishing(Furnishing furnishing);
    /** Whether furnishing() gives a furnishing kept with setFurnishing() rather than one made from the seed. */
    [[nodiscard]] bool hasKeptFurnishing() const noexcept;

    /**
     * Numbers the rooms as @p numbers says (edits keep numbers where the doors would give others):
     * rooms() applies them from now on. Numbers the doors give anyway are not kept, so a building
     * numbered as found compares equal to one never renumbered. Throws std::invalid_argument, changing
     * nothing, when a room has no number there or two share one. setFloors() forgets them.
     */
    void setRoomNumbers(const std::vector<KeptNumber> &numbers);
    /** Whether rooms() gives numbers kept with setRoomNumbers() rather than the doors' order. */
    [[nodiscard]] bool hasKeptRoomNumbers() const noexcept { return m_keptNumbers != nullptr; }
    /** Forgets numbers kept with setRoomNumbers(): rooms() numbers them through the doors again. */
    void forgetRoomNumbers();

    friend bool operator==(const Building &a, const Building &b);

private:
    struct RoomsCache;
    /** The furnishing the options ask for, made from the seed and numbered as the rooms are. */
    [[nodiscard]] static Furnishing furnishedAsKept(const Building &building);
    std::shared_ptr<const std::vector<BuildingFloor>> m_floors;
    std::shared_ptr<RoomsCache> m_rooms;
    std::shared_ptr<const Furnishing> m_keptFurnishing;
    std::shared_ptr<const std::vector<KeptNumber>> m_keptNumbers;
};

/**
 * The building that @p generator generated last: its state after GenerateBuilding(), read as a
 * value. The seed is the one its options' SeedText gives.
 */
[[nodiscard]] Building takeBuilding(const BuildingGenerator &generator);

/**
 * Seeds @p generator from @p options.SeedText and generates the building. Throws
 * std::invalid_argument for a seed text that is not a number or options out of range, before
 * the generator changes.
 */
[[nodiscard]] Building makeBuilding(BuildingGenerator &generator, const GenerationOptions &options);

/** makeBuilding() with a generator of its own. */
[[nodiscard]] Building makeBuilding(const GenerationOptions &options);

/**
 * The cells of @p level as the plan shows them: the stored floor, with the stair mark on the
 * stair cell when the building has two or more floors. Throws std::out_of_range for a level the
 * building does not have or a stair cell outside the grid.
 */
[[nodiscard]] TileGrid shownCells(const Building &building, int level);

/**
 * The cells of @p level as its picture is drawn from: shownCells() with each secret door of the
 * building's furnishing as interior wall, so the door is drawn exactly as the wall around it.
 */
[[nodiscard]] TileGrid pictureCells(const Building &building, int level);

/**
 * The cells of @p level as the players' map is drawn from: pictureCells() with every room that only
 * a secret door leads into (hiddenRooms()) walled in as interior wall, and the doors between such
 * rooms with it, so the map shows solid wall where they are.
 */
[[nodiscard]] TileGrid playersPictureCells(const Building &building, int level);

} // namespace Plotwright::Generator
