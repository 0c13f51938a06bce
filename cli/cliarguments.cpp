// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "cliarguments.h"

#include "export/foundryscene.h"
#include "generator/seedtext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <stdexcept>

namespace Plotwright::Cli {

using namespace Generator;

namespace {

using Export::FormatInfo;

template <typename Enum> Enum choose(const std::string &name, const std::string &value)
{
    if (const auto chosen = parseOption<Enum>(value, Vocabulary::Word))
        return *chosen;
    throw CliError{"--" + name + " takes one of " + optionNames<Enum>(Vocabulary::Word, ", ") + ", not '" +
                   echoed(value) + "'"};
}

template <typename Enum>
Enum chooseFrom(const std::string &name, const std::string &value,
                std::initializer_list<std::pair<const char *, Enum>> choices)
{
    std::string names;
    for (const auto &[word, chosen] : choices) {
        if (value == word)
            return chosen;
        names += (names.empty() ? "" : ", ") + std::string(word);
    }
    throw CliError{"--" + name + " takes one of " + names + ", not '" + echoed(value) + "'"};
}

long long wholeNumber(const std::string &name, const std::string &value, long long low, long long high)
{
    long long number = 0;
    const char *end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (value.empty() || ec != std::errc() || ptr != end || number < low || number > high)
        throw CliError{"--" + name + " takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not '" + echoed(value) + "'"};
    return number;
}

/** A length in millimetres: a decimal number, such as 6 or 2.5. */
double millimetres(const std::string &name, const std::string &value)
{
    double number = 0;
    const char *end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (value.empty() || ec != std::errc() || ptr != end || !std::isfinite(number))
        throw CliError{"--" + name + " takes a length in millimetres, such as 6 or 2.5, not '" + echoed(value) + "'"};
    return number;
}

/** The names of the formats that @p test picks, for a message: "png or svg". */
template <typename Test> std::string formatsWhere(Test test)
{
    std::vector<std::string_view> names;
    for (const FormatInfo &format : Export::formats())
        if (test(format))
            names.push_back(format.name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return text;
}

/** One option of the command line: its name, whether it takes a value, and what it does to the result. */
struct OptionSpec
{
    std::string_view name;
    bool takesValue;
    /** Whether it chooses the building, which --code names whole. */
    bool building;
    void (*apply)(CliArguments &result, const std::string &name, const std::string &value);
};

using Args = CliArguments;
using Str = const std::string &;

/** Every option of the command line; long because it is a table, one row an option. */
const std::vector<OptionSpec> &optionTable()
{
    static const std::vector<OptionSpec> table{
        {"seed", true, true,
         [](Args &r, Str n, Str v) { r.options.SeedText = std::to_string(wholeNumber(n, v, INT32_MIN, INT32_MAX)); }},
        {"seed-text", true, true,
         [](Args &r, Str, Str v) {
             if (!parseSeedText(v))
                 throw CliError{invalidSeedMessage(echoed(v)) + ".", false};
             r.options.SeedText = v;
         }},
        {"size", true, true, [](Args &r, Str n, Str v) { r.options.SizeClass = choose<BuildingSize>(n, v); }},
        {"shape", true, true, [](Args &r, Str n, Str v) { r.options.Shape = choose<BuildingShape>(n, v); }},
        {"walls", true, true, [](Args &r, Str n, Str v) { r.options.WallDensity = choose<WallAmount>(n, v); }},
        {"furnish", true, true, [](Args &r, Str n, Str v) { r.options.FurnishAs = choose<Kind>(n, v); }},
        {"secret-doors", true, true,
         [](Args &r, Str n, Str v) { r.options.SecretDoors = choose<SecretDoorAmount>(n, v); }},
        {"time", true, true, [](Args &r, Str n, Str v) { r.options.Time = choose<TimeOfDay>(n, v); }},
        {"entrances", true, true,
         [](Args &r, Str n, Str v) {
             r.options.EntranceCount = static_cast<int>(wholeNumber(n, v, MinEntrances, MaxEntrances));
         }},
        {"floors", true, true,
         [](Args &r, Str n, Str v) {
             r.options.FloorCount = static_cast<int>(wholeNumber(n, v, MinFloors, MaxFloors));
         }},
        {"code", true, false,
         [](Args &r, Str, Str v) {
             // The title is no part of a code: one given with it stays.
             const std::string title = r.options.Title;
             try {
                 r.options = parseBuildingCode(v);
             } catch (const std::invalid_argument &error) {
                 throw CliError{error.what(), false};
             }
             r.options.Title = title;
         }},
        {"open", true, false,
         [](Args &r, Str, Str v) {
             if (v.empty())
                 throw CliError{"--open needs a file name"};
             r.open = v;
         }},
        {"title", true, false,
         [](Args &r, Str, Str v) {
             // The title goes into JSON, SVG and file captions, which must stay valid text.
             if (!isValidUtf8(v))
                 throw CliError{"--title is not valid UTF-8 text", false};
             r.options.Title = v;
         }},
        {"count", true, false,
         [](Args &r, Str n, Str v) { r.count = static_cast<int>(wholeNumber(n, v, 1, 1000000)); }},
        {"format", true, false,
         [](Args &r, Str, Str v) {
             const auto format = Export::formatNamed(v);
             if (!format)
                 throw CliError{"--format takes " + Export::formatNames() + ", not '" + echoed(v) + "'"};
             r.format = *format;
         }},
        {"output", true, false,
         [](Args &r, Str, Str v) {
             if (v.empty())
                 throw CliError{"--output needs a file name"};
             r.output = v;
         }},
        {"level", true, false,
         [](Args &r, Str n, Str v) {
             if (v == "all")
                 r.settings.everyLevel = true;
             else
                 r.settings.level = static_cast<int>(wholeNumber(n, v, 1, MaxFloors));
         }},
        {"ppg", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.pixelsPerGrid =
                 static_cast<int>(wholeNumber(n, v, Export::MinPixelsPerGrid, Export::MaxPixelsPerGrid));
         }},
        {"style", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.style = chooseFrom<Display::PlanStyle>(n, v,
                                                               {{"plan", Display::PlanStyle::Plan},
                                                                {"ink", Display::PlanStyle::Ink},
                                                                {"table", Display::PlanStyle::Table}});
         }},
        {"grid", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.grid = chooseFrom<bool>(n, v, {{"on", true}, {"off", false}});
         }},
        {"picture", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.picture = chooseFrom<Export::PictureFormat>(
                 n, v, {{"png", Export::PictureFormat::Png}, {"webp", Export::PictureFormat::Webp}});
         }},
        {"rooms", false, false, [](Args &r, Str, Str) { r.settings.roomNumbers = true; }},
        {"for", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.audience = chooseFrom<Display::Audience>(
                 n, v, {{"gm", Display::Audience::GameMaster}, {"players", Display::Audience::Players}});
         }},
        {"layout", true, false,
         [](Args &r, Str n, Str v) {
             const auto layout = Export::pdfLayoutNamed(v);
             if (!layout)
                 throw CliError{"--" + n + " takes one of " + Export::pdfLayoutNames() + ", not '" + echoed(v) + "'"};
             r.settings.layout = *layout;
         }},
        {"paper", true, false,
         [](Args &r, Str, Str v) {
             const auto paper = Export::paperNamed(v);
             if (!paper)
                 throw CliError{"--paper takes " + Export::paperNames() + ", not '" + echoed(v) + "'"};
             r.settings.paper = *paper;
         }},
        {"margin", true, false, [](Args &r, Str n, Str v) { r.settings.marginMm = millimetres(n, v); }},
        {"overlap", true, false, [](Args &r, Str n, Str v) { r.settings.overlapMm = millimetres(n, v); }},
        {"no-marks", false, false, [](Args &r, Str, Str) { r.settings.marks = false; }},
        {"square", true, false,
         [](Args &r, Str, Str v) {
             const auto square = Export::squareNamed(v);
             if (!square)
                 throw CliError{"--square takes " + Export::squareNames() + ", not '" + echoed(v) + "'"};
             r.settings.square = *square;
         }},
        {"vtt-windows", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.windowPortals = chooseFrom<bool>(n, v, {{"wall", false}, {"portal", true}});
         }},
        {"floor-height", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.floorHeightFt =
                 static_cast<int>(wholeNumber(n, v, Export::MinFloorHeightFt, Export::MaxFloorHeightFt));
         }},
        {"foundry-folder", true, false, [](Args &r, Str, Str v) { r.settings.foundryFolder = v; }},
        {"vtt-lights", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.vttLights = chooseFrom<bool>(n, v, {{"none", false}, {"on", true}});
         }},
        {"vtt-square", true, false,
         [](Args &r, Str n, Str v) {
             r.settings.vttSquare = chooseFrom<bool>(n, v, {{"on", true}, {"off", false}});
         }},
    };
    return table;
}

const OptionSpec *findOption(std::string_view name)
{
    for (const OptionSpec &option : optionTable())
        if (option.name == name)
            return &option;
    return nullptr;
}

/** The options that only a format laid out on paper takes. */
constexpr std::array<std::string_view, 6> PaperOptions{"layout", "paper", "margin", "overlap", "no-marks", "square"};

/** The options that only the Foundry scene takes. */
constexpr std::array<std::string_view, 2> FoundryOptions{"floor-height", "foundry-folder"};

/** Checks what the options say together, against the format's row of the table. */
void checkCombination(CliArguments &result, const std::set<std::string, std::less<>> &given)
{
    if (given.contains("open")) {
        for (const OptionSpec &option : optionTable())
            if ((option.building || option.name == "code" || option.name == "title" || option.name == "count") &&
                given.contains(option.name))
                throw CliError{
                    "--open reads the whole plan from its file; give it without --" + std::string(option.name), false};
        // The plan's own floors are known once it is read: allow any level until then.
        result.options.FloorCount = MaxFloors;
    }
    if (given.contains("code")) {
        for (const OptionSpec &option : optionTable())
            if (option.building && given.contains(option.name))
                throw CliError{"--code names the whole building; give it without --" + std::string(option.name), false};
    }

    const FormatInfo &info = Export::formatInfo(result.format);
    const std::string format = "--format " + std::string(info.name);
    using Export::Destination;
    if (info.destination == Destination::StandardOutput && given.contains("output"))
        throw CliError{"--output goes with --format " +
                       formatsWhere([](const FormatInfo &f) { return f.destination != Destination::StandardOutput; }) +
                       "; " + format + " writes to standard output"};
    const bool needsOutput = info.destination == Destination::File || info.destination == Destination::Prefix;
    if (needsOutput && result.output.empty())
        throw CliError{format + " needs --output " + (info.destination == Destination::Prefix ? "PREFIX" : "FILE")};
    // "-" is standard output, which takes one file; these formats write several.
    if (info.destination == Destination::Prefix && result.output == "-")
        throw CliError{"--output - writes to standard output, which takes one file; " + format +
                       " writes several, so give a prefix for their names, such as keep"};
    if (info.destination == Destination::Prefix && result.output.back() == '/')
        throw CliError{"--output " + echoed(result.output) +
                       " names a folder; give a prefix for the file names, such as " + echoed(result.output) + "keep"};

    if (given.contains("level") && !info.takesLevel())
        throw CliError{"--level goes with --format " +
                       formatsWhere([](const FormatInfo &f) { return f.takesLevel(); }) + "; " + format +
                       " writes every floor"};
    if (result.settings.everyLevel && info.levels != Export::Levels::OneOrEvery)
        throw CliError{"--level all goes with --format " +
                       formatsWhere([](const FormatInfo &f) { return f.levels == Export::Levels::OneOrEvery; }) +
                       "; give a level from 1 to " + std::to_string(MaxFloors)};
    if (info.takesLevel() && !result.settings.everyLevel && result.settings.level > result.options.FloorCount)
        throw CliError{"--level " + std::to_string(result.settings.level) + " is above the building's floor count (" +
                           std::to_string(result.options.FloorCount) + ")",
                       false};

    if (given.contains("ppg") && !info.scalable())
        throw CliError{"--ppg goes with --format " + formatsWhere([](const FormatInfo &f) { return f.scalable(); })};
    if (!given.contains("ppg") && info.scalable())
        result.settings.pixelsPerGrid = info.defaultPixelsPerGrid;
    if (given.contains("style") && !info.styled)
        throw CliError{"--style goes with --format " + formatsWhere([](const FormatInfo &f) { return f.styled; })};
    if (!given.contains("style"))
        result.settings.style = Export::defaultStyle(result.format);
    // A tabletop shows its picture on a screen, where the ink style's paper has no place.
    if (result.settings.style == Display::PlanStyle::Ink &&
        (result.format == Export::Format::Uvtt || result.format == Export::Format::Foundry))
        throw CliError{"--style ink is for paper; --format " + std::string(info.name) + " takes --style table or plan"};
    // Every format that draws the plan has a grid to show or leave out.
    if (given.contains("grid") && !info.styled)
        throw CliError{"--grid goes with --format " + formatsWhere([](const FormatInfo &f) { return f.styled; })};
    if (given.contains("picture") && result.format != Export::Format::Uvtt && result.format != Export::Format::Foundry)
        throw CliError{"--picture goes with --format uvtt or foundry"};
    if (given.contains("for") && !info.audience)
        throw CliError{"--for goes with --format " + formatsWhere([](const FormatInfo &f) { return f.audience; }) +
                       "; --format " + std::string(info.name) + " is for the game master alone"};
    if (given.contains("rooms") && !info.roomNumbers)
        throw CliError{"--rooms goes with --format " + formatsWhere([](const FormatInfo &f) { return f.roomNumbers; }) +
                       (result.format == Export::Format::Key ? "; --format key writes the rooms as a table" : "")};
    // The tabletop formats are the ones that take windows as portals; they carry the lights too.
    for (std::string_view option : {"vtt-windows", "vtt-lights", "vtt-square"})
        if (given.contains(option) && !info.windowPortals)
            throw CliError{"--" + std::string(option) + " goes with --format " +
                           formatsWhere([](const FormatInfo &f) { return f.windowPortals; })};
    for (std::string_view option : PaperOptions)
        if (given.contains(option) && !info.paper)
            throw CliError{"--" + std::string(option) + " goes with --format " +
                           formatsWhere([](const FormatInfo &f) { return f.paper; })};
    for (std::string_view option : FoundryOptions)
        if (given.contains(option) && result.format != Export::Format::Foundry)
            throw CliError{"--" + std::string(option) + " goes with --format foundry"};

    if (const std::string reason = Export::checkSettings(result.options.FloorCount, result.format, result.settings);
        !reason.empty())
        throw CliError{reason, false};
    // A series adds "-<seed>" to the name, which keeps it as safe as it was.
    if (result.format == Export::Format::Foundry) {
        const std::size_t slash = result.output.find_last_of('/');
        const std::string stem = slash == std::string::npos ? result.output : result.output.substr(slash + 1);
        if (const std::string reason = Export::foundryPictureStemProblem(stem); !reason.empty())
            throw CliError{reason, false};
    }
}

} // namespace

std::string usageText()
{
    const auto words = [](auto first) { return optionNames<decltype(first)>(Vocabulary::Word, "|"); };
    const auto scale = [](Export::Format format) {
        return "N pixels per cell (" + std::to_string(Export::minPixelsPerGrid(format)) + " to " +
               std::to_string(Export::MaxPixelsPerGrid) + ", default " +
               std::to_string(Export::formatInfo(format).defaultPixelsPerGrid) + ")";
    };
    const std::string counts = "[--entrances " + std::to_string(MinEntrances) + "-" + std::to_string(MaxEntrances) +
                               "] [--floors " + std::to_string(MinFloors) + "-" + std::to_string(MaxFloors) + "]";
    return "usage: plotwright-cli [--seed N | --seed-text TEXT] [--size " + words(BuildingSize{}) + "]\n" +
           "                      [--shape " + words(BuildingShape{}) + "] [--walls " + words(WallAmount{}) + "]\n" +
           "                      " + counts + " [--furnish " + words(Kind{}) + "]\n" +
           "                      [--secret-doors " + words(SecretDoorAmount{}) + "] [--time " + words(TimeOfDay{}) +
           "]\n" + "                      [--title TEXT] [--count K]\n" +
           "       plotwright-cli --code CODE [--title TEXT] [--count K]\n"
           "       plotwright-cli --open FILE\n"
           "                      [--format json|text]\n"
           "                      [--format key [--output FILE]] [--format plan [--output FILE]]\n"
           "                      [--format png --output FILE [--level L] [--ppg N] [--rooms]]\n"
           "                      [--format svg --output FILE [--level L] [--rooms]]\n"
           "                      [--format uvtt --output PREFIX [--ppg N] [--vtt-windows wall|portal]\n"
           "                       [--vtt-lights on|none] [--vtt-square on|off]]\n"
           "                      [--format foundry --output PREFIX [--ppg N] [--floor-height FT]\n"
           "                       [--foundry-folder FOLDER]]\n"
           "                      [--format pdf --output FILE [--level L|all] [--layout scale|fit|rooms]\n"
           "                       [--paper a4|letter|legal|a3|tabloid] [--margin MM] [--overlap MM] [--no-marks]\n"
           "                       [--square 25.6mm|1in|25mm]]\n"
           "                      [--style plan|ink|table] (png, svg, pdf; uvtt and foundry plan|table)\n"
           "                      [--grid on|off] (png, svg, pdf, uvtt and foundry)\n"
           "                      [--picture png|webp] (uvtt and foundry) [--for gm|players] (png, svg, uvtt and pdf)\n"
           "       plotwright-cli --check-uvtt FILE...\n"
           "Generates buildings as plotwright generates them: the same seed and options give the same building.\n"
           "--code builds the building a building code names, such as PW1-605-huge-irregular-lots-6e-5f;\n"
           "every output shows the code of its building.\n"
           "  json   one line per building: cells, doors, seed, title, options and code (the default)\n"
           "  text   the floors as the plan shows them, with their doors and a legend\n"
           "  png    the plan picture of level L (1 unless given), " +
           scale(Export::Format::Png) + "\n" +
           "  svg    the same plan as vector shapes, in the picture's pixels\n"
           "  uvtt   one Universal VTT file per floor, PREFIX-L1.dd2vtt, PREFIX-L2.dd2vtt, ...: walls,\n"
           "         doors and the picture at " +
           scale(Export::Format::Uvtt) + "\n" +
           "  foundry one Foundry VTT scene, PREFIX.json, to bring in with a scene's Import Data, and its\n"
           "         pictures PREFIX-L1.png, PREFIX-L2.png, ... at " +
           scale(Export::Format::Foundry) +
           ": every floor a level\n"
           "         --floor-height feet apart (default " +
           std::to_string(Export::DefaultFloorHeightFt) +
           "), with its walls, doors, secret doors, windows and lights,\n"
           "         and the stairs as a region that changes level; the pictures are named in the folder\n"
           "         of Foundry's user data --foundry-folder gives (default " +
           std::string(Export::DefaultFoundryFolder) + "), where they are to be uploaded\n" +
           "  key    the game master's key in Markdown: per floor a table of the numbered rooms, their size,\n"
           "         area and exits; on standard output, or into FILE with --output\n"
           "  pdf    level L (or all) ready to print: --layout scale (the default) at --square per grid cell\n"
           "         (25.6mm, the default, 1in or 25mm) over as many pages as it takes, the building and half\n"
           "         a square around it, pages of only ground left out, an assembly page first, margin 10 mm,\n"
           "         overlap 6 mm, cut marks unless --no-marks; --layout fit one page per level;\n"
           "         --layout rooms room sheets at --square: an overview page with each room's page, then\n"
           "         each room cut out along its walls, the room behind each door at the door (\"\u2192 4\")\n"
           "  plan   the plan itself, a .plotwright file that --open and the desktop's Open read again;\n"
           "         on standard output, or into FILE with --output\n"
           "--open reads a .plotwright plan in place of the seed, the options or a code; every format then\n"
           "shows that plan, with the names and notes kept in it.\n"
           "--furnish gives every room a purpose, furniture and windows for the kind of building, with every\n"
           "format; the walls and doors stay those of the bare plan (none, the default).\n"
           "--vtt-windows portal writes a furnished building's windows as open portals that sight passes\n"
           "(wall, the default, keeps them wall, which every tabletop reads alike).\n"
           "--vtt-lights none leaves out the lights of hearths, ovens, braziers, candles and sconces that a\n"
           "furnished building's Universal VTT files carry as the tabletop's light sources (on, the default).\n"
           "--vtt-square off leaves a Universal VTT map its own shape; on, the default, pads it with ground to a\n"
           "square, which Foundry's importer 6.0.1 takes without squashing the picture under the walls.\n"
           "--secret-doors few hides at most one door a floor, some about a third of the doors that could be\n"
           "hidden: only a room's one way in, where it has no entrance and no stairs, so nothing is cut off.\n"
           "The game master's map draws each as wall with an S across it, the key calls it a secret door.\n"
           "--time sets the hour a furnished building's people are shown at (evening, the default): who is\n"
           "where and what they are doing, which the key, the json and the Foundry journal tell the game\n"
           "master and no players' map shows.\n"
           "--for players makes the map to show the players: no room numbers, no key, no S marks (a secret\n"
           "door is only wall, and in a uvtt file a wall with no door); --for gm (the default) is the\n"
           "game master's.\n"
           "--style ink draws black on white for paper instead of the plan's colours; --style table draws\n"
           "floors, walls, doors, stairs and furniture with their materials at the output's own scale, as a\n"
           "battle map (the default of uvtt and foundry; --style plan gives their plan-style pictures).\n"
           "--grid off leaves the grid out of the picture (the default of the table style, since the\n"
           "tabletops draw their own); --grid on draws thin lines at the square edges (the plan and ink\n"
           "styles' default).\n"
           "--picture webp stores uvtt and foundry pictures as WebP (lossless in the plan style, lossy in\n"
           "the table style), a fraction of a PNG's size; Foundry reads them, and so do the importers that\n"
           "decode the image field with the browser's own decoder (see the README). png is the default.\n"
           "A picture over " +
           std::to_string(Export::WarnPictureSide) +
           " pixels a side or a file over 10 MB is warned of on standard error.\n"
           "--rooms draws each room's number on the png, svg or pdf plan, as the key numbers them; a pdf\n"
           "gets the key after its plan pages.\n"
           "With --count K the picture formats put each building's seed into the file name:\n"
           "FILE before its extension (keep.png gives keep-42.png), PREFIX at its end (keep-42-L1.dd2vtt);\n"
           "any other dot in the name becomes - (st.mary.png gives st-mary-42.png).\n"
           "--check-uvtt reads Universal VTT files (.dd2vtt, .uvtt) and prints one line for each rule of the\n"
           "common importers (Foundry, Owlbear Rodeo, MapTool, Roll20, Fantasy Grounds) that a file breaks,\n"
           "as FILE: error: ... or FILE: warning: ...; a clean file prints FILE: ok. It ends with exit code 0\n"
           "when no file has an error (warnings alone included), 1 when one has, 2 when one cannot be read\n"
           "(a folder, a pipe, a device, a read error or a file over 256 MB); the others are still checked.\n"
           "Each option may be given once; --help anywhere shows this text.\n";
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

    // Everything after --check-uvtt is a file name, so it comes first and alone.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--check-uvtt")
            continue;
        if (i > 0)
            throw CliError{"--check-uvtt takes only file names; give it first, without other options"};
        if (args.size() == 1)
            throw CliError{"--check-uvtt needs one or more Universal VTT files"};
        result.checkFiles.assign(args.begin() + 1, args.end());
        return result;
    }

    std::set<std::string, std::less<>> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i].starts_with("--"))
            throw CliError{"unexpected argument '" + echoed(args[i]) + "'"};
        const std::string name = args[i].substr(2, args[i].find('=') - 2);
        const OptionSpec *option = findOption(name);
        if (option == nullptr)
            throw CliError{"unknown option '" + echoed(args[i]) + "'"};
        const bool hasInlineValue = args[i].find('=') != std::string::npos;
        std::string value;
        if (!option->takesValue) {
            if (hasInlineValue)
                throw CliError{"--" + name + " takes no value"};
        } else if (hasInlineValue) {
            value = args[i].substr(args[i].find('=') + 1);
        } else {
            if (i + 1 >= args.size())
                throw CliError{"--" + name + " needs a value"};
            value = args[++i];
        }
        // --seed and --seed-text say the same thing, so they count as one option.
        const std::string key = name == "seed-text" ? "seed" : name;
        if (!given.insert(key).second)
            throw CliError{key == "seed" ? "give either --seed or --seed-text, once" : "--" + name + " is given twice"};
        option->apply(result, name, value);
    }
    checkCombination(result, given);
    Generator::validate(result.options);
    return result;
}

} // namespace Plotwright::Cli
