// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "exportsupport.h"

#include "display/planrenderer.h"
#include "display/tileset.h"
#include "generator/building.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace Plotwright::Export::Testing {

using namespace Generator;

GenerationOptions tinyOptions()
{
    GenerationOptions options;
    options.SizeClass = BuildingSize::Tiny;
    options.Shape = BuildingShape::Rectangular;
    options.WallDensity = WallAmount::AFew;
    options.EntranceCount = 1;
    options.FloorCount = 1;
    return options;
}

BuildingGenerator generated(std::int32_t seed, const GenerationOptions &options)
{
    BuildingGenerator generator;
    generator.seed(seed);
    generator.GenerateBuilding(options);
    return generator;
}

QImage planPicture(std::int32_t seed, const GenerationOptions &options, int level)
{
    GenerationOptions withSeed = options;
    withSeed.SeedText = std::to_string(seed);
    return Display::DrawBuilding(makeBuilding(withSeed), level, Display::TileSet::fromResources())
        .picture.convertToFormat(QImage::Format_RGB32);
}

bool blocksSight(const BuildingGenerator &generator, int level, int x, int y)
{
    if (x < 0 || y < 0 || x >= generator.GridWidth || y >= generator.GridHeight)
        return false;
    if (generator.Options.FloorCount >= 2 && x == generator.StairX && y == generator.StairY)
        return false;
    const TileCode code = generator.FloorGrids[level].at(x, y);
    return code == tcExtWall || code == tcIntWall || code == tcReached || (code == tcEntrance && level > 1);
}

CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLAN_CLI_PATH), arguments);
    if (!process.waitForFinished(300000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

namespace {

std::uint32_t crc32(const QByteArray &bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(std::uint32_t value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xffu));
    return bytes;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc32(typed));
}

} // namespace

QString pngHeaderBase64(int width, int height)
{
    // 1-bit greyscale, no interlacing; the pixels never come.
    const QByteArray header = bigEndian(static_cast<std::uint32_t>(width)) +
                              bigEndian(static_cast<std::uint32_t>(height)) + QByteArray("\x01\x00\x00\x00\x00", 5);
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
                           pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
    return QString::fromLatin1(png.toBase64());
}

QByteArray greyPng(int width, int height, int bitDepth, bool interlaced, const QByteArray &rows)
{
    const QByteArray header = bigEndian(static_cast<std::uint32_t>(width)) +
                              bigEndian(static_cast<std::uint32_t>(height)) + static_cast<char>(bitDepth) +
                              QByteArray(3, '\0') + static_cast<char>(interlaced ? 1 : 0);
    // qCompress writes the length ahead of the zlib stream; PNG takes the stream alone.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(rows).mid(4)) +
           pngChunk("IEND", QByteArray());
}

QString blankPngBase64(int width, int height)
{
    // 1-bit greyscale of zeros: a row is a filter byte and (width + 7) / 8 bytes, and zlib packs
    // even 16,384 × 16,384 of them into a few tens of kilobytes.
    const QByteArray rows(((static_cast<qsizetype>(width) + 7) / 8 + 1) * height, '\0');
    return QString::fromLatin1(greyPng(width, height, 1, false, rows).toBase64());
}

QJsonObject readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace Plotwright::Export::Testing
