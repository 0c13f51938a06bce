// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "buildingreport.h"
#include "cliarguments.h"
#include "generator/buildinggenerator.h"
#ifdef PLOTWRIGHT_PNG_EXPORT
#include "pngexport.h"
#include "svgexport.h"
#include "uvttexport.h"
#endif

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

using namespace Plotwright;

int main(int argc, char **argv)
{
    Cli::CliArguments arguments;
    try {
        arguments = Cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Cli::CliError &error) {
        std::cerr << "plotwright-cli: " << error.message << "\n";
        if (error.showUsage)
            std::cerr << Cli::usageText();
        return 2;
    }
    if (arguments.help) {
        std::cout << Cli::usageText();
        return 0;
    }

#ifndef PLOTWRIGHT_PNG_EXPORT
    if (arguments.format != "json" && arguments.format != "text") {
        std::cerr << "plotwright-cli: this build has no picture export (it was built without Qt)\n";
        return 2;
    }
#endif

    // One generator for every building, as in the desktop program: what one building leaves
    // behind must not change the next.
    Generator::BuildingGenerator generator;
    auto seed = static_cast<std::uint32_t>(arguments.seed);
    for (int i = 0; i < arguments.count; ++i, ++seed) {
        const auto value = static_cast<std::int32_t>(seed);
        Generator::GenerationOptions options = arguments.options;
        if (i > 0)
            options.SeedText = std::to_string(value);
        generator.seed(value);
        generator.GenerateBuilding(options);
#ifdef PLOTWRIGHT_PNG_EXPORT
        if (arguments.format == "png" || arguments.format == "svg" || arguments.format == "uvtt") {
            const std::string path =
                arguments.count > 1 ? Cli::seriesOutputPath(arguments.output, value) : arguments.output;
            std::string error;
            int code = Cli::ExportOk;
            if (arguments.format == "png")
                code = Cli::exportPlanPng(generator, options, arguments.level, path, error);
            else if (arguments.format == "svg")
                code = Cli::exportPlanSvg(generator, options, arguments.level, path, error);
            else
                code = Cli::exportUvtt(generator, options, path, arguments.pixelsPerGrid, error);
            if (code != Cli::ExportOk) {
                std::cerr << "plotwright-cli: " << error << "\n";
                return code;
            }
            continue;
        }
#endif
        if (arguments.format == "text")
            std::cout << (i > 0 ? "\n" : "") << Cli::buildingText(generator, value);
        else
            std::cout << Cli::buildingJson(generator, value) << "\n";
    }
    return std::cout.good() ? 0 : 1;
}
