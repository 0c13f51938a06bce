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

QJsonObject readJsonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace Plotwright::Export::Testing
