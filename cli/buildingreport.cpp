// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "buildingreport.h"

#include <cstdio>
#include <sstream>

namespace Plotwright::Cli {

using namespace Generator;

namespace {

// The grid is indexed column first, so one line of text takes the cell at height y from each
// column in turn. Both reports print through this function, so they show a floor with the same
// characters. The caller must pass a y and a width that lie inside the grid.
std::string row(const TileGrid &grid, int y, int width)
{
    std::string text;
    for (int x = 0; x < width; ++x)
        text += tileChar(grid[x][static_cast<std::size_t>(y)]);
    return text;
}

// Gives a cell such as 3 and 7 as "[3, 7]". That form is a valid JSON array, which lets the JSON
// line and the readable text share it.
std::string pair(int a, int b)
{
    // Appended in place: GCC 12 at -O3 takes "[" + std::string(...) for an overlapping copy (-Wrestrict).
    std::string text(1, '[');
    text.append(std::to_string(a)).append(", ").append(std::to_string(b)).append("]");
    return text;
}

} // namespace

std::string sizeName(BuildingSize size)
{
    // There is no default case, so a compiler that checks switches can point out a newly added
    // size that has no word here. The same holds for the two functions below.
    switch (size) {
    case BuildingSize::Tiny:
        return "tiny";
    case BuildingSize::Small:
        return "small";
    case BuildingSize::Medium:
        return "medium";
    case BuildingSize::Large:
        return "large";
    case BuildingSize::Huge:
        return "huge";
    }
    // Reached only by a value that is none of the named sizes; the report then shows an empty
    // word.
    return {};
}

std::string shapeName(BuildingShape shape)
{
    switch (shape) {
    case BuildingShape::Square:
        return "square";
    case BuildingShape::Rectangular:
        return "rectangular";
    case BuildingShape::Irregular:
        return "irregular";
    }
    return {};
}

std::string wallsName(WallAmount walls)
{
    switch (walls) {
    case WallAmount::AFew:
        return "few";
    case WallAmount::Normal:
        return "normal";
    case WallAmount::Lots:
        return "lots";
    }
    return {};
}

// Escapes what JSON forbids inside a string and copies the other bytes as they are. Text beyond
// ASCII is not checked here, so it must already be valid UTF-8 for the literal to be valid JSON.
std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        // A plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and
        // pass for a control character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string buildingJson(const BuildingGenerator &generator, std::int32_t seed)
{
    std::ostringstream out;
    out << "{\"seed\": " << seed << ", \"grid_width\": " << generator.GridWidth
        << ", \"grid_height\": " << generator.GridHeight << ", \"wall_count\": " << generator.WallCount
        << ", \"lump_size\": " << generator.LumpSize << ", \"entry\": " << pair(generator.EntryX, generator.EntryY)
        << ", \"stair\": " << pair(generator.StairX, generator.StairY) << ", \"draws\": " << generator.drawCount()
        << ", \"fallback\": [";
    const auto &fallback = generator.fallbackLevels();
    // The separator goes before each element but the first, so an empty list gives "[]" and no
    // comma trails. The loops below do the same.
    for (std::size_t i = 0; i < fallback.size(); ++i)
        out << (i ? ", " : "") << fallback[i];
    out << "], \"floors\": [";

    // Levels count from 1, and the same number indexes FloorGrids directly, with nothing
    // subtracted.
    for (int level = 1; level <= generator.Options.FloorCount; ++level) {
        const TileGrid &floor = generator.FloorGrids[level];
        out << (level > 1 ? ", " : "") << "{\"level\": " << level << ", \"doors\": [";
        const auto &doors = generator.floorDoors(level);
        for (std::size_t i = 0; i < doors.size(); ++i)
            out << (i ? ", " : "") << jsonString(doors[i]);
        out << "], \"rows\": [";
        for (int y = 0; y < generator.GridHeight; ++y)
            out << (y ? ", " : "") << jsonString(row(floor, y, generator.GridWidth));
        out << "]}";
    }
    // The title and the options last, the options with the values of the command line's flags,
    // so that the line alone is enough to make the building again. The seed is there already as a
    // number; the text it was read from is left out, so equal seeds written differently give equal lines.
    const GenerationOptions &options = generator.Options;
    // The first bracket closes the floors; the two braces at the end close the options and then
    // the whole object.
    out << "], \"title\": " << jsonString(options.Title)
        << ", \"options\": {\"size\": " << jsonString(sizeName(options.SizeClass))
        << ", \"shape\": " << jsonString(shapeName(options.Shape))
        << ", \"walls\": " << jsonString(wallsName(options.WallDensity)) << ", \"entrances\": " << options.EntranceCount
        << ", \"floors\": " << options.FloorCount << "}}";
    return out.str();
}

// Reads the same generator state as buildingJson, so the generator must have finished this seed's
// building first. Unlike the JSON, it leaves out an empty title and an empty list of fallback
// levels.
std::string buildingText(const BuildingGenerator &generator, std::int32_t seed)
{
    std::ostringstream out;
    const GenerationOptions &options = generator.Options;
    out << "Seed " << seed << ": " << generator.GridWidth << " x " << generator.GridHeight << " cells, wall count "
        << generator.WallCount << ", lump size " << generator.LumpSize << "\n";
    if (!options.Title.empty())
        out << "Title: " << options.Title << "\n";
    out << "Main entrance inside at " << pair(generator.EntryX, generator.EntryY) << ", stairs at "
        << pair(generator.StairX, generator.StairY) << ", " << generator.drawCount() << " draws\n";
    if (!generator.fallbackLevels().empty()) {
        out << "Levels where the searches could not succeed:";
        for (int level : generator.fallbackLevels())
            out << " " << level;
        out << "\n";
    }
    for (int level = 1; level <= options.FloorCount; ++level) {
        out << "\nLevel " << level << "\nDoors:";
        const auto &doors = generator.floorDoors(level);
        if (doors.empty())
            out << " none";
        for (const std::string &door : doors)
            out << " " << door;
        out << "\n";
        for (int y = 0; y < generator.GridHeight; ++y)
            out << row(generator.FloorGrids[level], y, generator.GridWidth) << "\n";
    }
    out << "\nLegend: # outer wall, w interior wall, . floor, E entrance, | door (opens left-right),\n"
           "        - door (opens up-down), ~ outside, S stairs, r reached, ? unknown\n";
    return out.str();
}

} // namespace Plotwright::Cli
