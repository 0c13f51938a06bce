// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "pngexport.h"

#include "display/planrenderer.h"
#include "display/tileset.h"

#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace Plotwright::Cli {

// Draws one floor of a generated building into a PNG file and builds the file names for a series
// of buildings. The export checks the level, loads it into the generator, renders it and encodes
// the picture straight into a QSaveFile. The generator is changed on the way, as the requested
// level gets loaded into it.
bool checkExportLevel(int level, const Generator::GenerationOptions &options, std::string &error)
{
    if (level >= 1 && level <= options.FloorCount)
        return true;
    error = "--level " + std::to_string(level) + " is not a floor of this building, which has " +
            std::to_string(options.FloorCount) + (options.FloorCount == 1 ? " floor" : " floors");
    return false;
}

int exportPlanPng(Generator::BuildingGenerator &generator, const Generator::GenerationOptions &options, int level,
                  const std::string &path, std::string &error)
{
    if (!checkExportLevel(level, options, error))
        return ExportBadRequest;
    // DrawBuilding is given no level, so the right one has to be loaded before it runs.
    generator.loadLevel(level);
    const Display::PlanRender render = Display::DrawBuilding(generator, options, Display::TileSet::fromResources());

    const QString fileName = QString::fromStdString(path);
    QSaveFile file(fileName);
    auto failed = [&](const QString &reason) {
        file.cancelWriting();
        error = "cannot write " + path + ": " + reason.toStdString();
        return ExportWriteFailed;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // Naming the format here keeps the output PNG whatever extension the path has.
    QImageWriter writer(&file, "png");
    if (!writer.write(render.picture))
        return failed(writer.errorString());
    if (!file.commit())
        return failed(file.errorString());
    return ExportOk;
}

std::string seriesOutputPath(const std::string &output, std::int32_t seed)
{
    // The extension is the last dot after the last folder separator, unless the name starts with it.
    const std::size_t slash = output.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = output.find_last_of('.');
    // A dot in a folder name or at the start of the file name marks no extension, so the seed goes
    // at the end: "a.b/keep" has its dot at 1 and its name at 4, which gives "a.b/keep-42".
    if (dot == std::string::npos || dot <= nameStart)
        dot = output.size();
    return output.substr(0, dot) + "-" + std::to_string(seed) + output.substr(dot);
}

} // namespace Plotwright::Cli
