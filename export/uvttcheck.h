// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSize>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Export {

/**
 * Picture limits of the common Universal VTT importers (the README's format section says where
 * each comes from). A side above UvttMaxPictureSide cannot be loaded as one texture by Unity
 * (Fantasy Grounds) or Direct3D; browsers on hardware that stops at UvttSafePictureSide show
 * nothing. Owlbear Rodeo's importer shrinks a picture above OwlbearShrinkPixels in its default
 * mode and keeps the file's grid, and the Fantasy Grounds converter's JPEG step refuses one above
 * PillowRefusedPixels.
 */
inline constexpr int UvttMaxPictureSide = 16384;
inline constexpr int UvttSafePictureSide = 8192;
inline constexpr std::int64_t OwlbearShrinkPixels = 67LL * 1024 * 1024;
inline constexpr std::int64_t PillowRefusedPixels = 2LL * 89'478'485;

/** Foundry's smallest grid, CONST.GRID_MIN_SIZE: a scene's grid.size is never below it. */
inline constexpr int FoundryMinGridPixels = 20;

/** How much a finding matters: an error breaks an import, a warning spoils one somewhere. */
enum class UvttSeverity
{
    Error,
    Warning
};

/** One rule a file breaks: the first place it does, how often, and what that does to an importer. */
struct UvttFinding
{
    UvttSeverity severity = UvttSeverity::Error;
    std::string message;
};

/**
 * The largest Universal VTT file the checker reads: far above the largest this program writes
 * (under 1 MB at 256 pixels per grid) and roomy for other programs' pictures of 16384 pixels a side.
 */
inline constexpr std::uint64_t UvttMaxFileBytes = 256ULL * 1024 * 1024;

/** How far the picture of a file is read. */
enum class UvttPictureCheck
{
    Whole,  ///< decoded to its end, so that a picture cut short or with broken data is found
    Header, ///< its kind and size only, for checking a document's geometry at scales whose picture is not made
};

/**
 * Every rule of the common importers that the Universal VTT file @p bytes breaks, one finding a
 * rule, errors first. An empty list means that every importer reads it as written. @p path, when
 * given, is the file's name, which an importer may read too.
 */
[[nodiscard]] std::vector<UvttFinding> checkUvtt(const QByteArray &bytes, const std::string &path = {});

/** checkUvtt() for a document already parsed. */
[[nodiscard]] std::vector<UvttFinding> checkUvttDocument(const QJsonObject &document,
                                                         UvttPictureCheck picture = UvttPictureCheck::Whole);

/**
 * The largest pixels per grid at which a map of @p columns × @p rows cells keeps both picture
 * sides at or below @p side pixels and its area at or below @p area pixels; 0 when not even one
 * pixel per cell does.
 */
[[nodiscard]] int largestPixelsPerGrid(double columns, double rows, std::int64_t side, std::int64_t area);

/**
 * Why @p picture (as the reason names it) of @p columns × @p rows cells at @p pixelsPerGrid is not
 * written: a side above UvttMaxPictureSide. The reason names the largest pixels per grid that fits,
 * or is empty when the picture fits.
 */
[[nodiscard]] std::string uvttPictureProblem(int columns, int rows, int pixelsPerGrid,
                                             std::string_view picture = "a Universal VTT picture");

} // namespace Plotwright::Export
