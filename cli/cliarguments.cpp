// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "cliarguments.h"

#include "app/seedtext.h"

#include <charconv>
#include <map>

namespace Plotwright::Cli {

using namespace Generator;

namespace {

template <typename Enum>
Enum choose(const std::string &name, const std::string &value, const std::map<std::string, Enum> &choices)
{
    const auto found = choices.find(value);
    if (found != choices.end())
        return found->second;
    std::string names;
    for (const auto &[key, unused] : choices)
        names += (names.empty() ? "" : ", ") + key;
    throw CliError{"--" + name + " takes one of " + names + ", not '" + value + "'"};
}

long long wholeNumber(const std::string &name, const std::string &value, long long low, long long high)
{
    long long number = 0;
    const char *end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (value.empty() || ec != std::errc() || ptr != end || number < low || number > high)
        throw CliError{"--" + name + " takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not '" + value + "'"};
    return number;
}

} // namespace

std::string usageText()
{
    return "usage: plotwright-cli [--seed N | --seed-text TEXT] [--size tiny|small|medium|large|huge]\n"
           "                      [--shape square|rectangular|irregular] [--walls few|normal|lots]\n"
           "                      [--entrances 1-6] [--floors 1-5] [--title TEXT] [--count K]\n"
           "                      [--format json|text]\n"
           "                      [--format png|svg --output FILE [--level L]]\n"
           "                      [--format uvtt --output PREFIX [--ppg N]]\n"
           "Generates buildings as plotwright generates them: the same seed and options give the same building.\n"
           "  json   one line per building: cells, doors, seed, title and options (the default)\n"
           "  text   the floors as rows of characters, with a legend\n"
           "  png    the plan picture of level L (1 unless given), 16 pixels per cell\n"
           "  svg    the same plan as vector shapes, in the picture's pixels\n"
           "  uvtt   one Universal VTT file per floor, PREFIX-L1.dd2vtt, PREFIX-L2.dd2vtt, ...: walls,\n"
           "         doors and the picture at N pixels per cell (16 to 256, default 16)\n"
           "With --count K the picture formats put each building's seed into the file name:\n"
           "FILE before its extension (keep.png gives keep-42.png), PREFIX at its end (keep-42-L1.dd2vtt).\n";
}

CliArguments parseArguments(const std::vector<std::string> &args)
{
    CliArguments result;
    bool seedGiven = false;
    bool levelGiven = false;
    bool ppgGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        if (name == "--help" || name == "-h") {
            result.help = true;
            continue;
        }
        if (!name.starts_with("--"))
            throw CliError{"unexpected argument '" + name + "'"};
        name.erase(0, 2);
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        } else {
            if (i + 1 >= args.size())
                throw CliError{"--" + name + " needs a value"};
            value = args[++i];
        }

        if (name == "seed" || name == "seed-text") {
            if (seedGiven)
                throw CliError{"give either --seed or --seed-text, once"};
            seedGiven = true;
            if (name == "seed") {
                result.seed = static_cast<std::int32_t>(wholeNumber(name, value, INT32_MIN, INT32_MAX));
                result.options.SeedText = std::to_string(result.seed);
            } else {
                const auto converted = App::parseSeedText(value);
                if (!converted)
                    throw CliError{App::invalidSeedMessage(value) + ".", false};
                result.seed = *converted;
                result.options.SeedText = value;
            }
        } else if (name == "size") {
            result.options.SizeClass = choose<BuildingSize>(name, value,
                                                            {{"tiny", BuildingSize::Tiny},
                                                             {"small", BuildingSize::Small},
                                                             {"medium", BuildingSize::Medium},
                                                             {"large", BuildingSize::Large},
                                                             {"huge", BuildingSize::Huge}});
        } else if (name == "shape") {
            result.options.Shape = choose<BuildingShape>(name, value,
                                                         {{"square", BuildingShape::Square},
                                                          {"rectangular", BuildingShape::Rectangular},
                                                          {"irregular", BuildingShape::Irregular}});
        } else if (name == "walls") {
            result.options.WallDensity = choose<WallAmount>(
                name, value, {{"few", WallAmount::AFew}, {"normal", WallAmount::Normal}, {"lots", WallAmount::Lots}});
        } else if (name == "entrances") {
            result.options.EntranceCount = static_cast<int>(wholeNumber(name, value, 1, 6));
        } else if (name == "floors") {
            result.options.FloorCount = static_cast<int>(wholeNumber(name, value, 1, 5));
        } else if (name == "title") {
            result.options.Title = value;
        } else if (name == "count") {
            result.count = static_cast<int>(wholeNumber(name, value, 1, 1000000));
        } else if (name == "format") {
            if (value != "json" && value != "text" && value != "png" && value != "svg" && value != "uvtt")
                throw CliError{"--format takes json, text, png, svg or uvtt, not '" + value + "'"};
            result.format = value;
        } else if (name == "output") {
            if (value.empty())
                throw CliError{"--output needs a file name"};
            result.output = value;
        } else if (name == "level") {
            result.level = static_cast<int>(wholeNumber(name, value, 1, 5));
            levelGiven = true;
        } else if (name == "ppg") {
            result.pixelsPerGrid = static_cast<int>(wholeNumber(name, value, 16, 256));
            ppgGiven = true;
        } else {
            throw CliError{"unknown option '--" + name + "'"};
        }
    }
    const bool oneLevel = result.format == "png" || result.format == "svg";
    if (oneLevel || result.format == "uvtt") {
        if (result.output.empty())
            throw CliError{"--format " + result.format + " needs --output " + (oneLevel ? "FILE" : "PREFIX")};
        if (levelGiven && !oneLevel)
            throw CliError{"--level goes with --format png or svg; --format uvtt writes every floor"};
        if (result.level > result.options.FloorCount)
            throw CliError{"--level " + std::to_string(result.level) + " is above the building's floor count (" +
                               std::to_string(result.options.FloorCount) + ")",
                           false};
    } else if (!result.output.empty() || levelGiven) {
        throw CliError{"--output and --level go with --format png, svg or uvtt"};
    }
    if (ppgGiven && result.format != "uvtt")
        throw CliError{"--ppg goes with --format uvtt"};
    return result;
}

} // namespace Plotwright::Cli
