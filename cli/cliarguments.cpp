// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "cliarguments.h"

#include "generator/seedtext.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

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

/** A length in millimetres: a decimal number, such as 6 or 2.5. */
double millimetres(const std::string &name, const std::string &value)
{
    double number = 0;
    const char *end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (value.empty() || ec != std::errc() || ptr != end || !std::isfinite(number))
        throw CliError{"--" + name + " takes a length in millimetres, such as 6 or 2.5, not '" + value + "'"};
    return number;
}

/** The names of the formats that @p test picks, for a message: "png or svg". */
template <typename Test> std::string formatsWhere(Test test)
{
    std::vector<std::string_view> names;
    for (const Export::FormatInfo &format : Export::formats())
        if (test(format))
            names.push_back(format.name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return text;
}

} // namespace

std::string usageText()
{
    return "usage: plotwright-cli [--seed N | --seed-text TEXT] [--size tiny|small|medium|large|huge]\n"
           "                      [--shape square|rectangular|irregular] [--walls few|normal|lots]\n"
           "                      [--entrances 1-6] [--floors 1-5] [--title TEXT] [--count K]\n"
           "                      [--format json|text]\n"
           "                      [--format key [--output FILE]]\n"
           "                      [--format png --output FILE [--level L] [--ppg N] [--rooms]]\n"
           "                      [--format svg --output FILE [--level L] [--rooms]]\n"
           "                      [--format uvtt --output PREFIX [--ppg N]]\n"
           "                      [--format pdf --output FILE [--level L|all] [--layout scale|fit]\n"
           "                       [--paper a4|letter|legal|a3|tabloid] [--margin MM] [--overlap MM] [--no-marks]]\n"
           "                      [--style plan|ink] (png, svg and pdf)\n"
           "Generates buildings as plotwright generates them: the same seed and options give the same building.\n"
           "  json   one line per building: cells, doors, seed, title and options (the default)\n"
           "  text   the floors as the plan shows them, with their doors and a legend\n"
           "  png    the plan picture of level L (1 unless given), N pixels per cell (16 to 256, default 16)\n"
           "  svg    the same plan as vector shapes, in the picture's pixels\n"
           "  uvtt   one Universal VTT file per floor, PREFIX-L1.dd2vtt, PREFIX-L2.dd2vtt, ...: walls,\n"
           "         doors and the picture at N pixels per cell (16 to 256, default 16)\n"
           "  key    the game master's key in Markdown: per floor a table of the numbered rooms, their size,\n"
           "         area and exits; on standard output, or into FILE with --output\n"
           "  pdf    level L (or all) ready to print: --layout scale (the default) at 25.6 mm per grid cell\n"
           "         over as many pages as it takes, an assembly page first, margin 10 mm, overlap 6 mm,\n"
           "         cut marks unless --no-marks; --layout fit one page per level\n"
           "--style ink draws black on white for paper instead of the plan's colours.\n"
           "--rooms draws each room's number on the png, svg or pdf plan, as the key numbers them; a pdf\n"
           "gets the key after its plan pages.\n"
           "With --count K the picture formats put each building's seed into the file name:\n"
           "FILE before its extension (keep.png gives keep-42.png), PREFIX at its end (keep-42-L1.dd2vtt).\n"
           "Each option may be given once; --help anywhere shows this text.\n";
}

bool isValidUtf8(const std::string &text) noexcept
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        const std::uint32_t smallest = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
        if (code < smallest || (code >= 0xD800u && code <= 0xDFFFu) || code > 0x10FFFFu)
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

CliArguments parseArguments(const std::vector<std::string> &args)
{
    CliArguments result;
    // Help wins over everything else on the line, mistakes included.
    for (const std::string &arg : args) {
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            return result;
        }
    }

    static const std::set<std::string> known{
        "seed",   "seed-text", "size", "shape",  "walls", "entrances", "floors",  "title",    "count", "format",
        "output", "level",     "ppg",  "layout", "paper", "margin",    "overlap", "no-marks", "style", "rooms"};
    // Switches take no value.
    static const std::set<std::string> flags{"no-marks", "rooms"};
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        if (!name.starts_with("--"))
            throw CliError{"unexpected argument '" + name + "'"};
        name.erase(0, 2);
        const auto equals = name.find('=');
        const std::string bare = equals == std::string::npos ? name : name.substr(0, equals);
        if (!known.contains(bare))
            throw CliError{"unknown option '" + args[i] + "'"};
        if (flags.contains(bare)) {
            if (equals != std::string::npos)
                throw CliError{"--" + bare + " takes no value"};
        } else if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = bare;
        } else {
            if (i + 1 >= args.size())
                throw CliError{"--" + name + " needs a value"};
            value = args[++i];
        }
        // --seed and --seed-text say the same thing, so they count as one option.
        const std::string key = name == "seed-text" ? "seed" : name;
        if (!given.insert(key).second)
            throw CliError{key == "seed" ? "give either --seed or --seed-text, once" : "--" + name + " is given twice"};

        if (name == "seed") {
            result.options.SeedText = std::to_string(wholeNumber(name, value, INT32_MIN, INT32_MAX));
        } else if (name == "seed-text") {
            if (!parseSeedText(value))
                throw CliError{invalidSeedMessage(value) + ".", false};
            result.options.SeedText = value;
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
            // The title goes into JSON, SVG and file captions, which must stay valid text.
            if (!isValidUtf8(value))
                throw CliError{"--title is not valid UTF-8 text", false};
            result.options.Title = value;
        } else if (name == "count") {
            result.count = static_cast<int>(wholeNumber(name, value, 1, 1000000));
        } else if (name == "format") {
            const auto format = Export::formatNamed(value);
            if (!format)
                throw CliError{"--format takes " + Export::formatNames() + ", not '" + value + "'"};
            result.format = *format;
        } else if (name == "output") {
            if (value.empty())
                throw CliError{"--output needs a file name"};
            result.output = value;
        } else if (name == "level") {
            if (value == "all")
                result.settings.everyLevel = true;
            else
                result.settings.level = static_cast<int>(wholeNumber(name, value, 1, 5));
        } else if (name == "layout") {
            result.settings.layout = choose<Export::PdfLayout>(
                name, value, {{"scale", Export::PdfLayout::Scale}, {"fit", Export::PdfLayout::Fit}});
        } else if (name == "paper") {
            const auto paper = Export::paperNamed(value);
            if (!paper)
                throw CliError{"--paper takes " + Export::paperNames() + ", not '" + value + "'"};
            result.settings.paper = *paper;
        } else if (name == "margin") {
            result.settings.marginMm = millimetres(name, value);
        } else if (name == "overlap") {
            result.settings.overlapMm = millimetres(name, value);
        } else if (name == "no-marks") {
            result.settings.marks = false;
        } else if (name == "style") {
            result.settings.style = choose<Display::PlanStyle>(
                name, value, {{"plan", Display::PlanStyle::Plan}, {"ink", Display::PlanStyle::Ink}});
        } else if (name == "rooms") {
            result.settings.roomNumbers = true;
        } else if (name == "ppg") {
            result.settings.pixelsPerGrid =
                static_cast<int>(wholeNumber(name, value, Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid));
        }
    }

    const Export::FormatInfo &info = Export::formatInfo(result.format);
    const std::string formatName(info.name);
    // json and text always go to standard output, the key unless --output names a file.
    const bool key = result.format == Export::Format::Key;
    const bool toFiles = result.format != Export::Format::Json && result.format != Export::Format::Text &&
                         !(key && result.output.empty());
    if (key && given.contains("level"))
        throw CliError{"--level goes with --format " + formatsWhere([](const auto &f) { return !f.everyFloor; }) +
                       "; --format key lists every floor"};
    if (toFiles) {
        if (result.output.empty())
            throw CliError{"--format " + formatName + " needs --output " + (info.everyFloor ? "PREFIX" : "FILE")};
        if (info.everyFloor && !key && result.output.back() == '/')
            throw CliError{"--output " + result.output + " names a folder; give a prefix for the file names, such as " +
                           result.output + "keep"};
        if (given.contains("level") && info.everyFloor)
            throw CliError{"--level goes with --format " + formatsWhere([](const auto &f) { return !f.everyFloor; }) +
                           "; --format " + formatName + " writes every floor"};
        if (!result.settings.everyLevel && result.settings.level > result.options.FloorCount)
            throw CliError{"--level " + std::to_string(result.settings.level) +
                               " is above the building's floor count (" + std::to_string(result.options.FloorCount) +
                               ")",
                           false};
    } else if (given.contains("output") || given.contains("level")) {
        throw CliError{"--output and --level go with --format " + formatsWhere([](const auto &f) {
                           return f.format != Export::Format::Json && f.format != Export::Format::Text;
                       })};
    }
    if (given.contains("rooms") && !Export::drawsRoomNumbers(result.format))
        throw CliError{"--rooms goes with --format " +
                       formatsWhere([](const auto &f) { return Export::drawsRoomNumbers(f.format); }) +
                       "; --format key writes the rooms as a table"};
    if (given.contains("ppg") && !info.scalable)
        throw CliError{"--ppg goes with --format " + formatsWhere([](const auto &f) { return f.scalable; })};
    if (given.contains("style") && !info.styled)
        throw CliError{"--style goes with --format " + formatsWhere([](const auto &f) { return f.styled; })};
    const bool pdf = result.format == Export::Format::Pdf;
    for (const char *option : {"layout", "paper", "margin", "overlap", "no-marks"})
        if (given.contains(option) && !pdf)
            throw CliError{"--" + std::string(option) + " goes with --format pdf"};
    if (result.settings.everyLevel && !pdf)
        throw CliError{"--level all goes with --format pdf; give a level from 1 to 5"};
    if (pdf) {
        if (const std::string reason =
                Export::checkPaperSettings(result.settings.paper, result.settings.marginMm, result.settings.overlapMm);
            !reason.empty())
            throw CliError{reason, false};
    }
    return result;
}

} // namespace Plotwright::Cli
