// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "display/audience.h"
#include "display/tileset.h"
#include "generator/building.h"
#include "plan/plan.h"
#include "printlayout.h"
#include "safefile.h"
#include "tablepicture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Export {

/** Every file format Plotwright writes. */
enum class Format
{
    Json,
    Text,
    Png,
    Svg,
    Uvtt,
    Foundry, ///< one Foundry VTT scene with every floor a level, and the levels' pictures
    Key,
    Pdf,
    Plan ///< the plan document itself, to open again
};

/**
 * How a PDF lays a level out: at scale over as many pages as it takes, fitted to one page, or at
 * scale as room sheets, one piece per room, to lay down as the players explore.
 */
enum class PdfLayout
{
    Scale,
    Fit,
    Rooms
};

/** One layout of a PDF: its name as the command line spells it, and what the Export dialog calls it and keeps it as. */
struct PdfLayoutInfo
{
    PdfLayout layout;
    std::string_view name;  ///< "scale"
    std::string_view label; ///< "PDF, 25 mm scale"
    std::string_view key;   ///< "pdf-scale", the Export dialog's setting
};

/** Every layout, in the order of the enum. */
[[nodiscard]] const std::vector<PdfLayoutInfo> &pdfLayouts();

/** The layout the command line calls @p name, if any. */
[[nodiscard]] std::optional<PdfLayout> pdfLayoutNamed(std::string_view name);

/** The layouts' names for a message: "scale, fit, rooms". */
[[nodiscard]] std::string pdfLayoutNames();

/** The margin and overlap a PDF gets unless asked otherwise: home printers lose nothing and the pages assemble. */
inline constexpr double DefaultMarginMm = 10.0;
inline constexpr double DefaultOverlapMm = 6.0;

/**
 * Pixels per grid cell of a scaled picture: a PNG keeps the plan's own 16 unless asked otherwise;
 * Universal VTT files get 100, what the common virtual tabletops expect, up to 256.
 */
inline constexpr int DefaultPixelsPerGrid = 16;
inline constexpr int DefaultVttPixelsPerGrid = 100;
inline constexpr int MinPixelsPerGrid = 16;
inline constexpr int MaxPixelsPerGrid = 256;

/** How far apart the floors of a Foundry scene stand, in feet, unless asked otherwise, and how far they may. */
inline constexpr int DefaultFloorHeightFt = 10;
inline constexpr int MinFloorHeightFt = 1;
inline constexpr int MaxFloorHeightFt = 100;

/** The folder of Foundry's user data that a scene's pictures are uploaded to, unless asked otherwise. */
inline constexpr std::string_view DefaultFoundryFolder = "plotwright";

/** What an export is asked for besides the building and the format. */
struct ExportSettings
{
    int level = 1;                            ///< the level of a one-level format
    int pixelsPerGrid = DefaultPixelsPerGrid; ///< picture scale of the formats that take one
    /** The look of the formats whose row says styled (unless asked, defaultStyle() of the format). */
    Display::PlanStyle style = Display::PlanStyle::Plan;
    bool everyLevel = false; ///< a PDF of every floor rather than of the level
    PdfLayout layout = PdfLayout::Scale;
    Paper paper = Paper::A4;
    double marginMm = DefaultMarginMm;   ///< nothing is drawn nearer the paper's edge
    double overlapMm = DefaultOverlapMm; ///< how much of its left and upper neighbours a scale page repeats
    bool marks = true;                   ///< cut lines and registration marks on scale pages
    Square square = Square::Mm25_6;      ///< the size of a grid square on paper
    bool roomNumbers = false;            ///< draw each room's number (formats whose row says roomNumbers)
    bool windowPortals = false;          ///< Universal VTT: windows as open portals that sight passes, not wall
    bool vttLights = true;               ///< Universal VTT: the plan's lights as the tabletop's light sources
    /**
     * Universal VTT: the map padded with ground to a square, the picture in its middle, since
     * Foundry's importer 6.0.1 resamples every picture to a square of the map's width.
     */
    bool vttSquare = true;
    /**
     * Whom the map is for (formats whose row says audience): the players' has no numbers, no key
     * and no secret door marks, and a secret door is plain wall in a Universal VTT file's walls;
     * their room sheets have no overview page and letters rather than numbers at the doors.
     */
    Display::Audience audience = Display::Audience::GameMaster;
    /** Foundry scene: the feet from one floor's elevation to the next. */
    int floorHeightFt = DefaultFloorHeightFt;
    /** Foundry scene: the folder, relative to Foundry's user data, that its pictures are named in. */
    std::string foundryFolder{DefaultFoundryFolder};
    /** Whether the picture shows the grid; unset, as the style has it (Display::gridByDefault()). */
    std::optional<bool> grid = std::nullopt;
    /** Universal VTT and Foundry scene: how their pictures are stored. */
    PictureFormat picture = PictureFormat::Png;
};

/** Whether a picture made with @p settings shows the grid. */
[[nodiscard]] inline bool showsGrid(const ExportSettings &settings) noexcept
{
    return settings.grid.value_or(Display::gridByDefault(settings.style));
}

/** Where a format writes, as the command line sees it. */
enum class Destination
{
    StandardOutput,       ///< the command line prints it (the Export dialog writes it to the file chosen)
    File,                 ///< the file named by --output
    FileOrStandardOutput, ///< the file named by --output, standard output without it
    Prefix,               ///< several files, their names made from the prefix --output gives
};

/** Which levels of a building a format writes. */
enum class Levels
{
    One,          ///< the level chosen
    OneOrEvery,   ///< the level chosen, or every floor in the one file
    FilePerFloor, ///< every floor, one file each
    Every,        ///< every floor in the one file
};

/** One row of the format table: everything the command line and the Export dialog need to know of a format. */
struct FormatInfo
{
    Format format;
    /** The name as the command line spells it. */
    std::string_view name;
    /** What the Export dialog calls it: "PNG picture of this level"; empty for a format it does not offer. */
    std::string_view label;
    /** The file name extension, without the dot. */
    std::string_view extension;
    Destination destination;
    Levels levels;
    /** The picture scale it gets unless asked otherwise (ExportSettings::pixelsPerGrid); 0 when it takes none. */
    int defaultPixelsPerGrid;
    /** Whether it draws the plan, and so takes a style (ExportSettings::style). */
    bool styled;
    /** Whether it can draw the room numbers on its plan (ExportSettings::roomNumbers). */
    bool roomNumbers;
    /** Whether it makes a game master's or a players' map (ExportSettings::audience). */
    bool audience;
    /** Whether it is laid out on paper (ExportSettings::layout, paper, marginMm, overlapMm, marks). */
    bool paper;
    /** Whether it can write windows as open portals (ExportSettings::windowPortals). */
    bool windowPortals;
    /**
     * The files that make up the export of @p plan to @p path (a file name, or for formats
     * that write every floor, the prefix of their names), each with the producer of its contents.
     */
    std::vector<FileJob> (*files)(const Document::Plan &plan, const ExportSettings &settings, const std::string &path);

    /** Whether it takes a picture scale. */
    [[nodiscard]] constexpr bool scalable() const noexcept { return defaultPixelsPerGrid > 0; }
    /** Whether a level can be chosen for it. */
    [[nodiscard]] constexpr bool takesLevel() const noexcept
    {
        return levels == Levels::One || levels == Levels::OneOrEvery;
    }
};

/** The format table, in the order of the enum. */
[[nodiscard]] const std::vector<FormatInfo> &formats();

/** The row of @p format. */
[[nodiscard]] const FormatInfo &formatInfo(Format format);

/** The format the command line calls @p name, if any. */
[[nodiscard]] std::optional<Format> formatNamed(std::string_view name);

/** The formats' names joined for a message: "json, text, png, svg, uvtt, key or pdf". */
[[nodiscard]] std::string formatNames();

/** The fewest pixels per grid cell @p format takes: Foundry's grid has a floor of its own, above MinPixelsPerGrid. */
[[nodiscard]] int minPixelsPerGrid(Format format);

/**
 * Checks @p settings for a building of @p floorCount floors in @p format: the level is one of its
 * floors, the scale in range, on paper the margin and overlap fit it. Returns an empty string or
 * the reason it cannot be exported.
 */
[[nodiscard]] std::string checkSettings(int floorCount, Format format, const ExportSettings &settings);

/** checkSettings() for @p building. */
[[nodiscard]] std::string checkSettings(const Generator::Building &building, Format format,
                                        const ExportSettings &settings);

/** The levels a PDF of @p building holds: every floor with ExportSettings::everyLevel, else the level. */
[[nodiscard]] std::vector<int> exportedLevels(const Generator::Building &building, const ExportSettings &settings);

/**
 * The page grid of the scale layout of @p building as @p settings ask: the printed cells of its
 * levels (printedCells()) at the square chosen, on the paper with the margin and overlap chosen.
 */
[[nodiscard]] ScalePageGrid scaleGridOf(const Generator::Building &building, const ExportSettings &settings);

/**
 * Writes @p plan in @p format to @p path: every file or none (a failure keeps any old files
 * and leaves nothing behind). Returns false with @p error naming the file and the reason.
 */
[[nodiscard]] bool exportPlan(const Document::Plan &plan, Format format, const ExportSettings &settings,
                              const std::string &path, std::string &error);

/** exportPlan() of the plan of @p building (Document::planOf()). */
[[nodiscard]] bool exportBuilding(const Generator::Building &building, Format format, const ExportSettings &settings,
                                  const std::string &path, std::string &error);

/** The files exportBuilding() writes for @p format at @p path, in order. */
[[nodiscard]] std::vector<std::string> exportPaths(const Generator::Building &building, Format format,
                                                   const std::string &path);

/**
 * The file of one building of a series written from @p output: the seed goes before the
 * extension, so "plans/keep.png" and seed 42 give "plans/keep-42.png" ("keep" gives "keep-42"),
 * and any other dot in the name becomes "-" ("st.mary.png" gives "st-mary-42.png"). A @p prefix
 * (of the files of a format that writes several) has no extension: the seed goes at its end.
 */
[[nodiscard]] std::string seriesOutputPath(const std::string &output, std::int32_t seed, bool prefix = false);

/** exportPaths() of the files exportBuilding() writes with @p settings (a Foundry scene's pictures' extension). */
[[nodiscard]] std::vector<std::string> exportPaths(const Generator::Building &building, Format format,
                                                   const ExportSettings &settings, const std::string &path);

/**
 * The style @p format draws in unless asked otherwise: the tabletops' files the table style, the rest the plan
 * style.
 */
[[nodiscard]] Display::PlanStyle defaultStyle(Format format) noexcept;

/** A picture wider or taller than this many pixels is warned of: many graphics cards and Foundry load no more. */
inline constexpr int WarnPictureSide = 8192;
/** The side that the largest graphics cards load, for the warning's words. */
inline constexpr int MaxGpuPictureSide = 16384;
/** A picture file larger than this is warned of: Roll20 takes no larger upload on a free account. */
inline constexpr std::uint64_t WarnFileBytes = 10'000'000;

/**
 * A warning, before writing, that a picture @p format makes of @p building with @p settings is over
 * WarnPictureSide pixels on a side (the Universal VTT map padded to a square included), saying what scale keeps
 * it within; empty when none is, and for formats with no scaled picture.
 */
[[nodiscard]] std::string pictureSizeWarning(const Generator::Building &building, Format format,
                                             const ExportSettings &settings);

/**
 * A warning, after writing, that a file of @p bytes that @p format wrote is over WarnFileBytes, saying what makes
 * it smaller; empty when it is not, and for formats with no scaled picture.
 */
[[nodiscard]] std::string fileSizeWarning(std::uint64_t bytes, Format format);

/** The file of @p level written from @p prefix: "<prefix>-L<level>.dd2vtt". */
[[nodiscard]] std::string uvttLevelPath(const std::string &prefix, int level);

/**
 * The files of a Foundry scene written from @p prefix: the scene "<prefix>.json" and "<prefix>-L<level>.png"
 * (".webp" for WebP pictures).
 */
[[nodiscard]] std::string foundryScenePath(const std::string &prefix);
[[nodiscard]] std::string foundryPicturePath(const std::string &prefix, int level,
                                             PictureFormat picture = PictureFormat::Png);

} // namespace Plotwright::Export
