// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generationoptions.h"

#include <stdexcept>

namespace Plotwright::Generator {

void validate(const GenerationOptions &options)
{
    const auto sizeIndex = static_cast<int>(options.SizeClass);
    if (sizeIndex < static_cast<int>(BuildingSize::Tiny) || sizeIndex > static_cast<int>(BuildingSize::Huge))
        throw std::invalid_argument("unknown building size " + std::to_string(sizeIndex));
    const auto shapeIndex = static_cast<int>(options.Shape);
    if (shapeIndex < static_cast<int>(BuildingShape::Square) || shapeIndex > static_cast<int>(BuildingShape::Irregular))
        throw std::invalid_argument("unknown building shape " + std::to_string(shapeIndex));
    const auto densityIndex = static_cast<int>(options.WallDensity);
    if (densityIndex < static_cast<int>(WallAmount::AFew) || densityIndex > static_cast<int>(WallAmount::Lots))
        throw std::invalid_argument("unknown interior wall density " + std::to_string(densityIndex));
    if (options.EntranceCount < 1 || options.EntranceCount > 6)
        throw std::invalid_argument("entrance count " + std::to_string(options.EntranceCount) + " is outside 1 to 6");
    if (options.FloorCount < 1 || options.FloorCount > 5)
        throw std::invalid_argument("floor count " + std::to_string(options.FloorCount) + " is outside 1 to 5");
}

} // namespace Plotwright::Generator
