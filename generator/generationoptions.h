// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <string>

namespace Plotwright::Generator {

enum class BuildingSize
{
    Tiny,
    Small,
    Medium,
    Large,
    Huge
};

enum class BuildingShape
{
    Square,
    Rectangular,
    Irregular
};

enum class WallAmount
{
    AFew,
    Normal,
    Lots
};

/** The user's choices for one building. */
struct GenerationOptions
{
    BuildingSize SizeClass = BuildingSize::Medium;
    BuildingShape Shape = BuildingShape::Rectangular;
    WallAmount WallDensity = WallAmount::Normal;
    int EntranceCount = 1; ///< 1 to 6
    int FloorCount = 1;    ///< 1 to 5
    /** The seed as the user wrote it (decimal, or hexadecimal after "$", "x" or "0x"): the one source of the seed. */
    std::string SeedText = "68026724";
    std::string Title;

    friend bool operator==(const GenerationOptions &, const GenerationOptions &) = default;
};

/** Throws std::invalid_argument naming the first field of @p options that is out of range. */
void validate(const GenerationOptions &options);

} // namespace Plotwright::Generator
