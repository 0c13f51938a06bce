// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "buildingreport.h"

#include "display/plantiles.h"
#include "generator/doorentry.h"
#include "generator/rooms.h"
#include "generator/seedtext.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace Plotwright::Export {

using namespace Generator;

namespace {

std::string row(const TileGrid &grid, int y, int width)
{
    std::string text;
    for (int x = 0; x < width; ++x)
        text += tileChar(grid[x][static_cast<std::size_t>(y)]);
    return text;
}

std::string pair(int a, int b)
{
    // Appended in place: GCC 12 at -O3 takes "[" + std::string(...) for an overlapping copy (-Wrestrict).
    std::string text(1, '[');
    text.append(std::to_string(a)).append(", ").append(std::to_string(b)).append("]");
    return text;
}

} // namespace

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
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

std::string buildingJson(const Building &building)
{
    std::ostringstream out;
    const Cell entry = building.entry.value_or(Cell{-1, -1});
    out << "{\"seed\": " << building.seed << ", \"grid_width\": " << building.GridWidth
        << ", \"grid_height\": " << building.GridHeight << ", \"wall_count\": " << building.WallCount
        << ", \"lump_size\": " << building.LumpSize << ", \"entry\": " << pair(entry.x, entry.y)
        << ", \"stair\": " << pair(building.stair.x, building.stair.y) << ", \"draws\": " << building.draws
        << ", \"fallback\": [";
    const auto &fallback = building.fallbackLevels;
    for (std::size_t i = 0; i < fallback.size(); ++i)
        out << (i ? ", " : "") << fallback[i];
    out << "], \"floors\": [";

    const BuildingRooms rooms = findRooms(building);
    for (int level = 1; level <= building.floorCount(); ++level) {
        const BuildingFloor &floor = building.floor(level);
        out << (level > 1 ? ", " : "") << "{\"level\": " << level << ", \"doors\": [";
        for (std::size_t i = 0; i < floor.doors.size(); ++i)
            out << (i ? ", " : "") << jsonString(floor.doors[i]);
        out << "], \"rows\": [";
        for (int y = 0; y < building.GridHeight; ++y)
            out << (y ? ", " : "") << jsonString(row(floor.cells, y, building.GridWidth));
        out << "], \"rooms\": [";
        const auto &levelRooms = rooms.floor(level).rooms;
        for (std::size_t r = 0; r < levelRooms.size(); ++r) {
            const Room &room = levelRooms[r];
            out << (r ? ", " : "") << "{\"number\": " << room.number << ", \"cells\": [";
            for (std::size_t i = 0; i < room.cells.size(); ++i)
                out << (i ? ", " : "") << pair(room.cells[i].x, room.cells[i].y);
            out << "], \"box\": {\"x\": " << room.box.left << ", \"y\": " << room.box.top
                << ", \"width\": " << room.box.width << ", \"height\": " << room.box.height
                << "}, \"area\": " << room.area() << ", \"corridor\": " << (room.corridor ? "true" : "false")
                << ", \"doors\": [";
            for (std::size_t i = 0; i < room.doors.size(); ++i)
                out << (i ? ", " : "") << "{\"at\": " << pair(room.doors[i].at.x, room.doors[i].at.y)
                    << ", \"to\": " << room.doors[i].to << ", \"side\": \"" << sideLetter(room.doors[i].side) << "\"}";
            out << "], \"entrances\": [";
            for (std::size_t i = 0; i < room.entrances.size(); ++i)
                out << (i ? ", " : "") << "{\"at\": " << pair(room.entrances[i].at.x, room.entrances[i].at.y)
                    << ", \"main\": " << (room.entrances[i].main ? "true" : "false") << ", \"side\": \""
                    << sideLetter(room.entrances[i].side) << "\"}";
            out << "], \"stair\": " << (room.stair ? "true" : "false") << "}";
        }
        out << "]}";
    }
    // The title and the options last, the options with the values of the command line's flags,
    // so that the line alone is enough to make the building again; then the building code, which
    // names the building with the seed as it was written.
    const GenerationOptions &options = building.options;
    out << "], \"title\": " << jsonString(options.Title) << ", \"options\": {\"" << optionField<BuildingSize>()
        << "\": " << jsonString(std::string(optionName(options.SizeClass, Vocabulary::Word))) << ", \""
        << optionField<BuildingShape>()
        << "\": " << jsonString(std::string(optionName(options.Shape, Vocabulary::Word))) << ", \""
        << optionField<WallAmount>()
        << "\": " << jsonString(std::string(optionName(options.WallDensity, Vocabulary::Word)))
        << ", \"entrances\": " << options.EntranceCount << ", \"floors\": " << options.FloorCount
        << "}, \"code\": " << jsonString(formatBuildingCode(options)) << "}";
    return out.str();
}

std::optional<GenerationOptions> optionsFromJson(const std::string &line)
{
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    const QJsonObject given = object.value(QStringLiteral("options")).toObject();
    const QJsonValue seed = object.value(QStringLiteral("seed"));
    if (!seed.isDouble() || given.isEmpty())
        return std::nullopt;
    GenerationOptions options;
    options.SeedText = std::to_string(seed.toInteger());
    options.Title = object.value(QStringLiteral("title")).toString().toStdString();
    const auto pick = [&given](auto &field) {
        using Enum = std::remove_cvref_t<decltype(field)>;
        const std::string_view key = optionField<Enum>();
        const std::string name =
            given.value(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()))).toString().toStdString();
        const auto value = parseOption<Enum>(name, Vocabulary::Word);
        if (value)
            field = *value;
        return value.has_value();
    };
    if (!pick(options.SizeClass) || !pick(options.Shape) || !pick(options.WallDensity))
        return std::nullopt;
    options.EntranceCount = given.value(QStringLiteral("entrances")).toInt();
    options.FloorCount = given.value(QStringLiteral("floors")).toInt();
    // The code keeps the seed as it was written ("$2A" rather than 42); it must name the same building.
    if (const QJsonValue code = object.value(QStringLiteral("code")); code.isString()) {
        try {
            GenerationOptions named = parseBuildingCode(code.toString().toStdString());
            named.Title = options.Title;
            if (parseSeedText(named.SeedText) != parseSeedText(options.SeedText) ||
                named.SizeClass != options.SizeClass || named.Shape != options.Shape ||
                named.WallDensity != options.WallDensity || named.EntranceCount != options.EntranceCount ||
                named.FloorCount != options.FloorCount)
                return std::nullopt;
            return named;
        } catch (const std::invalid_argument &) {
            return std::nullopt;
        }
    }
    return options;
}

std::string printableText(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

/** The character of a cell as the plan shows it. */
char shownChar(Display::PlanTiles::Tile tile)
{
    using Tile = Display::PlanTiles::Tile;
    switch (tile) {
    case Tile::ExtWall:
        return '#';
    case Tile::IntWall:
    case Tile::IntWallV:
    case Tile::IntWallH:
        return 'w';
    case Tile::IntFloor:
        return '.';
    case Tile::IntDoorV:
        return '|';
    case Tile::IntDoorH:
    case Tile::IntDoor:
        return '-';
    case Tile::IntStairs:
        return 'S';
    case Tile::FieldS:
    case Tile::ExtSky:
        return '~';
    }
    return '?';
}

} // namespace

std::string buildingText(const Building &building)
{
    std::ostringstream out;
    const GenerationOptions &options = building.options;
    out << "Seed " << building.seed << ": " << building.GridWidth << " x " << building.GridHeight << " cells, "
        << keyOptionsText(options) << "\nBuilding code " << formatBuildingCode(options) << "\n";
    if (!options.Title.empty())
        out << "Title: " << printableText(options.Title) << "\n";
    if (building.entry)
        out << "Main entrance inside at " << pair(building.entry->x, building.entry->y);
    else
        out << "No main entrance";
    if (building.floorCount() >= 2)
        out << ", stairs at " << pair(building.stair.x, building.stair.y);
    out << "\n";
    if (!building.fallbackLevels.empty()) {
        out << "Levels where the searches could not succeed:";
        for (int level : building.fallbackLevels)
            out << " " << level;
        out << "\n";
    }
    for (int level = 1; level <= building.floorCount(); ++level) {
        const Display::PlanTiles tiles = Display::PlanTiles::of(building, level);
        out << "\nLevel " << level << "\nDoors:";
        const auto &doors = building.floor(level).doors;
        if (doors.empty())
            out << " none";
        for (std::size_t i = 0; i < doors.size(); ++i) {
            const DoorEntryCell door = readDoorEntry(doors[i]);
            out << (i ? ", " : " ") << pair(door.x, door.y) << (door.code == tcDoorV ? " left-right" : " up-down");
        }
        out << "\n";
        for (int y = 0; y < tiles.height(); ++y) {
            std::string line;
            for (int x = 0; x < tiles.width(); ++x)
                line += shownChar(tiles.at(x, y));
            out << line << "\n";
        }
    }
    out << "\nLegend: # outer wall, w interior wall, . floor, | door or entrance (opens left-right),\n"
           "        - door or entrance (opens up-down), S stairs, ~ outside\n";
    return out.str();
}

} // namespace Plotwright::Export
