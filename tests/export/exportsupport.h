// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/buildinggenerator.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace Plotwright::Export::Testing {

/** The options of the building every user tries first: Tiny, Rectangular, A Few, one entrance, one floor. */
Generator::GenerationOptions tinyOptions();

/** A generator that has built the building of @p seed and @p options. */
Generator::BuildingGenerator generated(std::int32_t seed, const Generator::GenerationOptions &options);

/** The plan picture of @p level, as the plan window draws it. */
QImage planPicture(std::int32_t seed, const Generator::GenerationOptions &options, int level);

/**
 * Whether the cell (@p x, @p y) of @p level stops sight, worked out from the tile codes alone:
 * outer and interior wall, and on the upper floors the entrances, which are wall there. The
 * stair cell of a building with floors above is open whatever the store holds; so is everything
 * outside the building rectangle.
 */
bool blocksSight(const Generator::BuildingGenerator &generator, int level, int x, int y);

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString errors;
};

/** Runs plotwright-cli with @p arguments and waits for it. */
CliRun runCli(const QStringList &arguments);

/**
 * The base64 of a PNG that states a size of @p width × @p height pixels and holds no pixels: a
 * reader of picture headers takes it for a picture of that size, at the cost of a few bytes.
 */
QString pngHeaderBase64(int width, int height);

/**
 * A greyscale PNG of @p width × @p height at @p bitDepth whose one IDAT chunk holds @p rows
 * compressed: filter bytes and pixels as they stand, or as many or as few as a test wants.
 */
QByteArray greyPng(int width, int height, int bitDepth, bool interlaced, const QByteArray &rows);

/** The base64 of a whole PNG of @p width × @p height black pixels, small however large it is. */
QString blankPngBase64(int width, int height);

/** The JSON object in the file at @p path; a null object when it cannot be read or parsed. */
QJsonObject readJsonFile(const QString &path);

} // namespace Plotwright::Export::Testing
